#pragma once
// The messenger's windows over the service hub: the GUI fixture's world, an online engine
// published with its presence wrapper logged in as Ann (profile 101), and the accounts of Bob
// (202) and Cid (303). Pump ticks the engine and delivers queue 0.
#include <gtest/gtest.h>

#include <cstdint>

#include "online/Online/gsPresenceWrapper.h"
#include "platform/GameSpy/PresenceHub.h"
#include "platform/GameSpy/ServiceHub.h"
#include "tests/online/Online/PresenceTestSupport.h"
#include "tests/ui/Messenger/MessengerGuiFixture.h"
#include "zorez/Events/kvEventManager.h"

namespace fieldrun_test {

class MessengerPresenceFixture : public MessengerGuiFixture {
 protected:
  static constexpr int32_t kAnn = 101;
  static constexpr int32_t kBob = 202;
  static constexpr int32_t kCid = 303;

  void SetUp() override {
    MessengerGuiFixture::SetUp();
    engine.SetInstance(&engine);
    platform::gamespy::InstallServiceHub(&m_hub);
    Hub().AddAccount({u"ann@example.test", u"pw-ann", u"Ann", u"AnnU", kAnn, "ANNTICKET", {}});
    Hub().AddAccount({u"bob@example.test", u"pw-bob", u"Bob", u"BobU", kBob, "BOBTICKET", {}});
    Hub().AddAccount({u"cid@example.test", u"pw-cid", u"Cid", u"CidU", kCid, "CIDTICKET", {}});
    const gs::LoginInfo ann{kv::kvString(u"ann@example.test"), kv::kvString(u"pw-ann"), kv::kvString(u"Ann"), {}};
    ASSERT_EQ(Presence().Login(ann, false), 1);
    Pump(2);
    ASSERT_TRUE(Presence().IsConnected());
  }
  void TearDown() override {
    engine.DropServices();
    platform::gamespy::InstallServiceHub(nullptr);
    engine.SetInstance(nullptr);
    MessengerGuiFixture::TearDown();
  }
  platform::gamespy::PresenceHub& Hub() { return m_hub.Presence(); }
  gs::PresenceWrapper& Presence() { return *engine.GetPresenceWrapper(); }
  void Pump(int32_t ticks = 1) {
    for (int32_t i = 0; i < ticks; ++i) engine.Think();
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }

  // Declared first: it outlives the engine's wrappers.
  platform::gamespy::ServiceHub m_hub;
  test::PresenceEngine engine;
};

}  // namespace fieldrun_test
