#pragma once
// The online jobs' tests: the lobby tests' transport and event queue, with an engine that enters
// a mode without making net layers and makes its lobby client and server on the test's queue.
// Jobs run in a processor of the test's, polled once per tick of the engine.
#include <memory>

#include "online/Online/gsJob.h"
#include "online/Online/gsLobbyClient.h"
#include "online/Online/gsLobbyServer.h"
#include "tests/online/Online/LobbyTestSupport.h"

namespace test {

class JobsEngine : public gs::Engine {
 public:
  void Enter(int32_t mode) { EnterMode(mode); }
  int32_t queue = -1;

 protected:
  std::unique_ptr<gs::LobbyClient> MakeLobbyClient() override { return std::make_unique<gs::LobbyClient>(queue); }
  std::unique_ptr<gs::LobbyServer> MakeLobbyServer() override { return std::make_unique<gs::LobbyServer>(queue); }
};

class OnlineJobsTest : public LobbyTest {
 protected:
  OnlineJobsTest() : LobbyTest(std::make_unique<JobsEngine>()) {
    Engine().queue = m_queue;
    Engine().Enter(app::OnlineSession::kModeLAN);
    m_engine->SetUniqueId(kHostUid);
  }
  ~OnlineJobsTest() override { Engine().Enter(app::OnlineSession::kModeOff); }

  JobsEngine& Engine() { return static_cast<JobsEngine&>(*m_engine); }
  // Leaves LAN mode and enters it again: the services go.
  void ChangeMode() {
    Engine().Enter(app::OnlineSession::kModeOff);
    Engine().Enter(app::OnlineSession::kModeLAN);
    m_engine->SetUniqueId(kHostUid);
  }

  // One turn of the transport thread: events, the engine's tick (its services), events.
  void Tick() {
    Process();
    m_engine->Think();
    Process();
  }
  // Polls the processor once per tick, at most `ticks` times; true once it ended.
  bool Run(gs::JobProcessor& processor, int ticks) {
    for (int i = 0; i < ticks; ++i) {
      if (processor.IsFinished()) return true;
      Tick();
    }
    return processor.IsFinished();
  }
};

}  // namespace test
