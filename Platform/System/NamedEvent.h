#pragma once
// Named manual-reset events inside the process: one thread creates an event under a name and
// waits on it, another opens it by that name and sets it (the loading screen telling the logic
// thread that it is visible). An event lives while any handle to it is held; the name is free
// again once the last handle is gone.
// Rules: any thread; names compare by UTF-16 code unit.
#include <memory>
#include <string>

#include "platform/System/Sync.h"

namespace platform {

using EventHandle = std::shared_ptr<ManualResetEvent>;

// The event of that name, created reset when none exists yet, else the existing one. Null for an
// empty name.
EventHandle CreateNamedEvent(const std::u16string& name);
// The existing event of that name; null when no handle to such an event is held.
EventHandle OpenNamedEvent(const std::u16string& name);

}  // namespace platform
