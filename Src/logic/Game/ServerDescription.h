#pragma once
// logic::BuildServerDescription: what a game mode's ReadParameters does for modes 1 and 2: turns
// the start parameters and the scenario's combatant entries into the "_server" description under
// the scenario node, which the game server and the local game client read:
//   _server/clients/client/uid = "LocalUID_<n>"
//   _server/clients/client/combatants/combatant {id, mode, race, difficulty} ...
// Rules: logic thread, holding the data lock of the tree the scenario node lives in.
#include "logic/Game/CombatParams.h"

namespace app {
class Random;
}
namespace kv {
class kvDMNode;
}

namespace logic {

// Most scenario combatant entries looked at.
inline constexpr uint32_t kMaxScenarioCombatants = 2048;

// Replaces the scenario's "_server" for modes 1 and 2; does nothing for other modes or a null
// node. The uid number is drawn from uidSource (the process-wide generator: it is no battle state).
// A scenario without "combat/combatants/*" entries logs "Invalid scenario preferences. RTFM" on
// the log file and status channels and keeps its old "_server"; false then.
bool BuildServerDescription(const COMBAT_PARAMS& params, kv::kvDMNode* scenario, app::Random& uidSource);

}  // namespace logic
