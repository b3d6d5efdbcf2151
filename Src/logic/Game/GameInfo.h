#pragma once
// logic::GAME_INFO: the description at the head of a saved game, filled by the current game mode
// (FillSaveInfo) and read back by the save and load pages. Archived without names: type, creation
// time (a raw block of 16 bytes, the Windows local-time layout), game time, difficulty, local
// combatant id, scenario, campaign points.
// Rules: a plain value; any thread.
#include <cstdint>

#include "app/Process/LocalClock.h"
#include "zorez/Text/kvString.h"

namespace kv {
class Archive;
}

namespace logic {

struct GAME_INFO {
  static constexpr const char* kTypeName = "struct logic::GAME_INFO";
  static constexpr uint32_t kTimeBytes = 16;

  // Empty texts, the local time now, 0 times and points, combatant -1.
  GAME_INFO();

  void Serialize(kv::Archive& ar);

  kv::kvString type;  // "simple", "skirmish", "campaign" or "nest"
  app::LocalClockTime creationTime;
  int32_t gameTime = 0;  // milliseconds of battle time
  int32_t difficulty = 0;
  int32_t localCombatantID = -1;
  kv::kvString scenario;
  int32_t campaignPoints = 0;
};

}  // namespace logic
