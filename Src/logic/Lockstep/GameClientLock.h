#pragma once
// The game-client lock and the binding of a client's battle as the current combat state.
// Rules: the lock is recursive and process-wide; it guards the current-client pointer and every
// client's outgoing commands, and keeps the client and its battle alive while another thread
// reads them. It comes after the current-game lock and before the data lock. The main thread's
// interface takes it, so a wait for the main thread lets go of it (app/Process/MainThreadSharedLock.h).
#include "app/Process/MainThreadSharedLock.h"

namespace logic {

class GameClient;

// The one process-wide game-client lock.
app::MainThreadSharedLock& GameClientLock();
// Makes the client's battle state (when it has one) the current combat state.
void BindCombatStateOf(GameClient* client);

}  // namespace logic
