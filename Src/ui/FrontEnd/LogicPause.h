#pragma once
// LogicPause: the main thread's hold on what the logic thread owns (the current game mode, the
// game client and its battle, the data tree) for one scope.
//
// The order is the point: the logic thread is parked first, and only then are the current-game
// lock and the data lock taken (in the order the logic thread takes them); at the end the locks
// go first and the logic thread is let go last. A logic thread that waits for the data lock in
// its tick never reaches its parking place, so taking the lock before asking it to park would
// leave both threads waiting for each other.
//
// Rules: any thread but the logic thread's own parks it (on the logic thread, and without a
// running logic thread, nothing is parked and the locks alone are taken). The park is waited
// for at most kWaitMs; a logic thread that does not park in time is logged and left running,
// and Parked() then says that its battle must not be read.
#include <cstdint>

class hrxProcess;
namespace kv {
class kvDataManager;
}

class LogicPause {
 public:
  static constexpr uint32_t kWaitMs = 5000;

  LogicPause();
  ~LogicPause();
  LogicPause(const LogicPause&) = delete;
  LogicPause& operator=(const LogicPause&) = delete;

  // Whether no other thread runs the logic for the scope: it is parked, or this thread is the
  // logic thread, or no logic thread runs.
  bool Parked() const { return m_parked; }

 private:
  hrxProcess* m_suspended = nullptr;
  bool m_parked = false;
  kv::kvDataManager* m_data = nullptr;
};
