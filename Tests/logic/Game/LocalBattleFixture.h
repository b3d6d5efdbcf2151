#pragma once
// A local battle under its game mode for the game client's tests: a server clock the test moves
// on, and turns of the logic thread (the tree's tick, then its events).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "logic/Lockstep/GameClient.h"
#include "tests/logic/Game/GameModeFixture.h"
#include "tests/logic/Game/SteppedClock.h"

namespace test {

class LocalBattle : public GameModeTest {
 protected:
  // Ticks the logic tree, the clock 100 ms on each time, until the client plays or the turns run out.
  bool TickUntilRunning(int32_t turns) {
    for (int32_t i = 0; i < turns; ++i) {
      Turn();
      const logic::GameClient* client = logic::GetCurrentGameClient();
      if (client == nullptr) return false;
      if (client->GetPhase() == logic::ClientPhase::Running) return true;
    }
    return false;
  }
  // One turn of the logic thread: the tree's tick, then its events; the clock moves 100 ms on.
  void Turn() {
    Root().Tick();
    kv::kvEventManager::Instance()->ProcessQueue(Root().GetEventQueue());
    m_clock.seconds += 0.1;
  }
  bool HasStatus(const std::u16string& line) const {
    const auto lines = StatusLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  bool HasStatusStartingWith(const std::u16string& prefix) const {
    for (const auto& line : StatusLines())
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }

  SteppedClock m_clock;
};

}  // namespace test
