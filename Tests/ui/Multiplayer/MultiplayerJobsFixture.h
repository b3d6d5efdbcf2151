#pragma once
// The multiplayer jobs' tests: the peer tests' service hub (peer and statistics faces, the
// statistics over an in-process HTTP route), the event queue 0, a transport with the in-process
// layer registered for "udp" (its connection named by an address on this machine), and online
// engines in Internet mode without net layers whose peer wrappers run on the test's clock, each
// the published engine while it thinks. "own" is the published engine otherwise, logged in as
// Ann (profile 101); the other engines stand for other copies of the program and are ticked by
// Pump too (which delivers the events of queue 0 once, after all its ticks).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/Http/HttpClient.h"
#include "app/Transport/hrxTransport.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsJob.h"
#include "online/Online/gsPeerWrapper.h"
#include "tests/online/Online/PeerTestSupport.h"

namespace test {

// While it lives, the engine is the published one, as it is in its own program; then the one
// published before is again.
class Published {
 public:
  explicit Published(gs::Engine& engine) : m_engine(engine), m_before(gs::Engine::Instance()) {
    engine.SetInstance(&engine);
  }
  ~Published() { m_engine.SetInstance(m_before); }
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

 private:
  gs::Engine& m_engine;
  gs::Engine* m_before;
};

class MultiplayerEngine : public gs::Engine {
 public:
  void Enter(int32_t mode) { EnterMode(mode); }
  // Thinks as its program's one engine: what its jobs ask the engine goes to this copy.
  void Think() override {
    Published here(*this);
    gs::Engine::Think();
  }
  std::function<double()> clock;

 protected:
  std::unique_ptr<gs::PeerWrapper> MakePeerWrapper() override {
    auto peer = std::make_unique<TestPeer>();
    peer->SetClock(clock);
    return peer;
  }
};

class MultiplayerJobsTest : public PeerTest {
 public:
  // The in-process layer "udp" stands for the other copies: its one connection is named by the
  // address the service hub reports for every player it connected (this machine).
  static constexpr const char16_t* kUdpAddress = u"127.0.0.1:44497";

 protected:
  static constexpr int32_t kGroupId = 7;
  static constexpr int32_t kAnnProfile = 101;
  static constexpr const char* kStatHost = "stats.multiplayer.test";

  void SetUp() override;
  void TearDown() override;

  gs::PeerWrapper& OwnPeer() { return *own.GetPeerWrapper(); }
  // Another copy of the program, in Internet mode, ticked by Pump.
  MultiplayerEngine& AddOtherEngine();
  // Polls the processor once per Pump, at most `ticks` times; true once it ended.
  bool Run(gs::JobProcessor& processor, int ticks);
  // The own engine logs in as Ann and joins the group room.
  bool OwnInGroup();
  // The statistics service knows Ann with the skill; the own engine logs in to it and loads the
  // own profile (real time passes: the HTTP client answers on its own thread).
  bool OwnProfileLoaded(float skill);
  // Queue 0 until the condition holds, twenty seconds at most.
  bool PumpUntil(const std::function<bool()>& done);

  MultiplayerEngine own;
  std::unique_ptr<hrxTransport> transport;

 private:
  std::vector<std::unique_ptr<MultiplayerEngine>> m_others;
  app::HttpClient* m_http = nullptr;
};

}  // namespace test
