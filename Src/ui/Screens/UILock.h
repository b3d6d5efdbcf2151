#pragma once
// The interface's one lock: it guards every screen's event queue (UICommon) and the pause
// overlay's request list, and nothing else. Held only for list operations, never while an event is
// handled. Re-entrant, since the pause overlay's update takes it again inside its own hold.
// Rules: any thread; made on first use (a function-local object, so it exists before any screen).
#include <mutex>

std::recursive_mutex& UILock();
