#pragma once
// The messenger's LAN plug-ins over the LAN services for real: two copies of the program as online
// engines in one process on 127.0.0.1 (GT2 sockets, report, browser, the one chat service), Ann's
// published, both listed by Ann's browser; a messenger core with Ann's plug-ins. The copies share
// the process, so a line may come in through either GT2 layer: the resolver asks both.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "online/Online/gsChatService.h"
#include "online/Online/gsQRWrapper.h"
#include "tests/online/Online/LanServicesFixture.h"
#include "tests/ui/Messenger/MessengerTestSupport.h"
#include "ui/Messenger/IMChatProtocol.h"
#include "ui/Multiplayer/Catalogue/RouteAddress.h"

namespace fieldrun_test {

class LanMessengerFixture : public test::LanServicesTest {
 protected:
  void SetUp() override {
    LanServicesTest::SetUp();
    ann = &LanEngine();
    bob = &LanEngine();
    ann->SetInstance(ann);
    Report(*ann, u"Ann");
    Report(*bob, nullptr);  // publishes no name
    {
      gs::LocableGuard hold(*ann);
      ASSERT_TRUE(ann->GetSBWrapper()->Start());
    }
    ASSERT_TRUE(TickUntil([&] { return Listed(*ann) && Listed(*bob); })) << "the browser lists both copies";
    messengerClock.ms = 10000;
    core = std::make_unique<TestMessengerCore>();
    core->Publish();
    core->listed = true;  // the own entry is listed: the own echo shows
  }
  void TearDown() override {
    core.reset();
    ann->SetInstance(nullptr);
    LanServicesTest::TearDown();
  }

  static void Report(gs::Engine& engine, const char16_t* nick, const char16_t* status = u"browse") {
    gs::LocableGuard hold(engine);
    engine.GetQRWrapper()->SetKey(5, engine.GetUniqueId());
    if (nick != nullptr) engine.GetQRWrapper()->SetKey(0, kv::kvString(nick));
    engine.GetQRWrapper()->SetKey(2, kv::kvString(status));
  }
  bool Listed(gs::Engine& copy, const char16_t* status = nullptr) {
    gs::LocableGuard hold(*ann);
    gs::SBWrapper* sb = ann->GetSBWrapper();
    gs::LocableGuard browsed(*sb);
    const gs::SBServerInfo* entry = nullptr;
    if (sb->FindServer(copy.GetUniqueId(), &entry) != 3) return false;
    return status == nullptr || entry->status == StatusIndex(status);
  }
  static int32_t StatusIndex(const char16_t* status) {
    const std::u16string text(status);
    const char16_t* names[] = {u"browse", u"openwaiting", u"client_waiting", u"closedplaying", u"client_playing"};
    for (int32_t i = 0; i < 5; ++i)
      if (text == names[i]) return i;
    return -1;
  }
  template <typename Done>
  bool TickUntil(Done done, int rounds = 400) {
    for (int i = 0; i < rounds && !done(); ++i) Pump();
    return done();
  }
  void Pump() {
    Tick();
    Process();
    if (m_queue != 0) m_events->ProcessQueue(0);
  }
  static kv::kvString Address(gs::Engine& copy) {
    return kv::kvString::FromUtf8("127.0.0.1:" + std::to_string(GT2Port(copy)));
  }
  IMChatProtocol::SenderResolver Resolver() {
    return [this](const TransportRoute& route) {
      for (gs::Engine* copy : {ann, bob}) {
        const kv::kvString address = GT2RouteAddress(copy->GetGT2Layer(), route);
        if (!address.empty()) return address;
      }
      return kv::kvString();
    };
  }
  gs::ChatService& Chat() { return *ann->GetChatService(); }
  // A received line as the service posts it: the text, a NUL, the route.
  void Receive(const std::u16string& text, TransportRoute route) {
    std::vector<uint8_t> payload;
    for (char16_t unit : text) payload.insert(payload.end(), {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)});
    payload.insert(payload.end(), {0, 0});
    for (int32_t value : {route.layerId, route.connectionId})
      for (int shift = 0; shift < 32; shift += 8) payload.push_back(static_cast<uint8_t>(value >> shift));
    m_events->PostEvent(Chat().GetReceiveEventId(), Chat().GetEventerId(), payload.data(),
                        static_cast<uint32_t>(payload.size()));
    Process();
    if (m_queue != 0) m_events->ProcessQueue(0);
  }

  gs::Engine* ann = nullptr;
  gs::Engine* bob = nullptr;
  ManualMessengerClock messengerClock;
  std::unique_ptr<TestMessengerCore> core;
};

}  // namespace fieldrun_test
