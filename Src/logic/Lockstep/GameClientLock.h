#pragma once
// The game-client lock and the binding of a client's battle as the current combat state.
// Rules: the lock is recursive and process-wide; it guards the current-client pointer and every
// client's outgoing commands.
#include <mutex>

namespace logic {

class GameClient;

// The one process-wide game-client lock.
std::recursive_mutex& GameClientLock();
// Makes the client's battle state (when it has one) the current combat state.
void BindCombatStateOf(GameClient* client);

}  // namespace logic
