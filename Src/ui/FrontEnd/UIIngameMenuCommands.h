#pragma once
// The in-game menu's commands to the logic process, run on the logic thread: the restart of the
// current battle, and the end of the game (in multiplayer the local client aborts, which leaves
// the server and the other players a lost player; otherwise the current game stops and goes).
// Each carries only its own fixed fields: nothing the player typed or a page showed.
// Rules: made on the main thread, posted to the logic process, run there.
#include <cstdint>
#include <memory>

#include "app/Process/hrxInterprocessCmd.h"

class InterprocessCmdRestart : public hrxInterprocessCmd {
 public:
  void Run(hrxProcess& target) override;
};

class InterprocessCmdEndGame : public hrxInterprocessCmd {
 public:
  // The reason of the client's abort in multiplayer; the wait before ending, in milliseconds.
  static constexpr int32_t kAbortReason = 2;
  static constexpr int32_t kWaitMilliseconds = 500;

  explicit InterprocessCmdEndGame(bool multiplayer) : m_multiplayer(multiplayer) {}
  void Run(hrxProcess& target) override;
  bool IsMultiplayer() const { return m_multiplayer; }

 private:
  bool m_multiplayer;
};

// A pause request of the menu (add, release, clear all) queued for the game server on the logic
// thread, so the main thread never waits for the game client's lock (the logic thread may hold it
// while it waits for the main thread, saving a game).
class InterprocessCmdPause : public hrxInterprocessCmd {
 public:
  explicit InterprocessCmdPause(uint32_t kind) : m_kind(kind) {}
  void Run(hrxProcess& target) override;
  // The request's work: queued through the current game client; nothing without one.
  static void Send(uint32_t kind);

 private:
  uint32_t m_kind;
};

// Posts the command to the logic process; false (logged) when there is none.
bool PostToLogic(std::unique_ptr<hrxInterprocessCmd> command);
