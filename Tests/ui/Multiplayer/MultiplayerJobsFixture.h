#pragma once
// The multiplayer jobs' tests: the peer tests' service hub (peer and statistics faces, the
// statistics over an in-process HTTP route), the event queue 0, a transport with the in-process
// layer registered for "udp", and online engines in Internet mode without net layers whose peer
// wrappers run on the test's clock. "own" is the published engine, logged in as Ann (profile
// 101); the other engines stand for other copies of the program and are ticked by Pump too
// (which delivers the events of queue 0 once, after all its ticks).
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

class MultiplayerEngine : public gs::Engine {
 public:
  void Enter(int32_t mode) { EnterMode(mode); }
  std::function<double()> clock;

 protected:
  std::unique_ptr<gs::PeerWrapper> MakePeerWrapper() override {
    auto peer = std::make_unique<TestPeer>();
    peer->SetClock(clock);
    return peer;
  }
};

class MultiplayerJobsTest : public PeerTest {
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
