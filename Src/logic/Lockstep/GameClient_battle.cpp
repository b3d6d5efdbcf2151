// The client's battle set-up, kept apart: the battle subsystem replaces this file with the real
// one (creating logic::Combat under the client, starting it and adding its combatant entries).
#include "logic/Lockstep/GameClient.h"

namespace logic {

bool GameClient::SetUpBattle() { return true; }

}  // namespace logic
