#pragma once
// app::CombatReport: the result of an Internet match as the statistics service sends it: one game
// record, and per player (by statistics profile id) a player record and the unit records.
// app::CombatStatistics: what the logic asks of the statistics service ("gs::StatService"), which
// lives in a layer above and is reached through the online engine (app::OnlineSession).
// Rules: the report is built and sent under the online engine's lock, then the service's lock.
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "zorez/Text/kvString.h"

namespace app {

struct CombatReport {
  struct Game {
    bool ScriptVictory = false;
    int32_t Time = 0;  // game time in ms
    int32_t CPCount = 0;
    kv::kvString Map;
    bool HasLastCRC = false;
    uint32_t LastCRC = 0;
  };
  struct Player {
    int32_t Place = 0;  // 1 for a winner
    kv::kvString Army;
    int32_t TeamID = -1;
    int32_t CPLost = 0;
    int32_t CPCaptured = 0;
    int32_t SpendMoney = 0;
    int32_t RaiseMoney = 0;
    int32_t KilledAllies = 0;
    int32_t KilledOwn = 0;
  };
  struct Unit {
    kv::kvString Name;
    int32_t ClassID = 0;
    int32_t Deployed = 0;
    int32_t Killed = 0;
    int32_t Lost = 0;
  };

  Game game;
  std::map<int32_t, Player> players;             // by profile id
  std::map<int32_t, std::vector<Unit>> units;    // by profile id
};

class CombatStatistics {
 public:
  virtual ~CombatStatistics() = default;
  // The service's lock, taken after the online engine's.
  virtual std::recursive_mutex& GetLock() = 0;
  // Starts a new report, discarding the previous one; the report stays the service's.
  virtual CombatReport& NewCombatReport() = 0;
  // Sends the current report ("/action/send_combat_report").
  virtual void SendCombatReport() = 0;
};

}  // namespace app
