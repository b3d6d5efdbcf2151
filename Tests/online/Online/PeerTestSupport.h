#pragma once
// What the peer wrapper's tests share: an online engine published for the error relay, the event
// manager with queue 0, the service hub installed with two accounts, wrappers on an injected wall
// clock (each with a game socket of its own on 127.0.0.1), and a recorder of the wrapper's events
// with their payloads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"
#include "platform/GameSpy/GameSpy.h"
#include "platform/GameSpy/PeerHub.h"
#include "platform/GameSpy/ServiceHub.h"
#include "tests/ZORez/Data/DataFixture.h"
#include "tests/online/Online/WrapperEvents.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"

namespace test {

// A wrapper whose game socket is its own (the engine's GT2 layer is not opened in these tests).
class TestPeer : public gs::PeerWrapper {
 public:
  // Without a socket it has no game socket, as the engine without its GT2 layer.
  explicit TestPeer(bool withSocket = true);
  ~TestPeer() override;
  platform::gamespy::KitSocket* GetGameSocket() override { return m_socket; }

 private:
  platform::gamespy::KitSocket* m_socket = nullptr;
};

using PeerEvent = WrapperEvent;

// The recorder of a peer wrapper's events.
class PeerEvents : public WrapperEvents {
 public:
  explicit PeerEvents(const gs::PeerWrapper& peer);
};

class PeerTest : public DataManagerTest {
 protected:
  static constexpr const char16_t* kAnnMail = u"ann@example.test";
  static constexpr const char16_t* kBobMail = u"bob@example.test";

  void SetUp() override;
  void TearDown() override;
  platform::gamespy::PeerHub& Hub() { return m_hub.Peer(); }
  platform::gamespy::ServiceHub& Services() { return m_hub; }
  // A wrapper on the test's clock, with a recorder of its events.
  TestPeer& MakePeer(bool withSocket = true);
  PeerEvents& EventsOf(gs::PeerWrapper& peer);
  // Connects with the account (password "pw"), ticking until connected; false when it fails.
  bool ConnectAs(gs::PeerWrapper& peer, const char16_t* email, const char16_t* nick);
  // Joins the title room (or group room `group`, or creates the own staging room) and ticks.
  bool EnterTitle(gs::PeerWrapper& peer);
  bool EnterGroup(TestPeer& peer, int32_t group);
  bool EnterOwnStaging(TestPeer& peer);
  // Ticks every wrapper and every engine added, then delivers the events of queue 0.
  void Pump(int32_t ticks = 1);
  // Another engine (another copy of the program) whose tick Pump runs too.
  void AddEngine(gs::Engine& other) { m_engines.push_back(&other); }
  // The engine's error text.
  std::u16string EngineError() { return engine.GetErrorText(); }

  double now = 1000.0;
  gs::Engine engine;

 private:
  platform::gamespy::ServiceHub m_hub;
  kv::kvEventManager* m_events = nullptr;
  std::vector<std::unique_ptr<TestPeer>> m_peers;
  std::vector<std::unique_ptr<PeerEvents>> m_recorders;
  std::vector<gs::Engine*> m_engines;
};

}  // namespace test
