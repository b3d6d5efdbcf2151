/*
 * Runs one Lua file in the engine's shared state and turns the object it leaves in a global into a
 * counted item pointer.
 */
#include "engine/Scene/ItemScript.h"

#include <tolua++.h>

#include <mutex>

#include "engine/Core/EngineServices.h"
#include "engine/Scene/Item.h"
#include "engine/Core/ScriptReader.h"

namespace crv {

Pointer<Item> RunItemScript(const char* script) {
  auto* vm = dynamic_cast<ScriptReader*>(EngineServices::pScriptEngine);
  if (vm == nullptr || vm->state() == nullptr || script == nullptr) return {};
  Item* item = nullptr;
  {
    // Held from clearing the global until it is read, so no other holder of this lock can replace
    // the value in between.
    std::lock_guard<ScriptReader> guard(*vm);
    vm->setGlobalNil("item");
    vm->ExecuteFile(script);
    lua_State* L = vm->state();
    lua_getglobal(L, "item");
    tolua_Error error;
    // A script may leave any value in the global.
    if (tolua_isusertype(L, -1, "Item", 0, &error)) item = static_cast<Item*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
  }
  vm->setGlobalNil("item");
  return Pointer<Item>(item);
}

}  // namespace crv
