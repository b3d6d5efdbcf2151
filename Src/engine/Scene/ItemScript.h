#pragma once
// Item scripts: Lua files that build one engine item and leave it in the global "item" (entity
// models, debris models). The global is cleared before the file runs, so a file that sets none
// gives no item rather than an earlier file's, and cleared again afterwards.
// Rules: main thread; runs in the engine's Lua state.
#include "engine/Core/Pointer.h"

namespace crv {

class Item;

// The item the file left in "item" (only an engine item counts), or null.
Pointer<Item> RunItemScript(const char* script);

}  // namespace crv
