// The Lua data loader's table walk: the input runs as a data script in a sandboxed machine of its
// own, then the loader walks the table it left in "t" into a data node, as an element with
// loader="LUA" and loader_data="file.lua:t" is filled. The script's work and memory are bounded
// here (a data script that never ends would hang the program's start the same way).
#include <lua.hpp>

#include <cstdlib>
#include <string_view>

#include "fuzz/Support/FuzzTarget.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeLUALoader.h"
#include "zorez/Script/kvLuaMachine.h"

namespace {

constexpr size_t kMemoryBudget = 64u << 20;
constexpr int kInstructionBudget = 1 << 20;
size_t g_used = 0;

void* BudgetAllocator(void*, void* block, size_t oldSize, size_t newSize) {
  if (newSize == 0) {
    g_used -= block ? oldSize : 0;
    std::free(block);
    return nullptr;
  }
  const size_t before = block ? oldSize : 0;
  if (newSize > before && g_used + (newSize - before) > kMemoryBudget) return nullptr;
  void* grown = std::realloc(block, newSize);
  if (grown) g_used = g_used - before + newSize;
  return grown;
}

void OutOfInstructions(lua_State* state, lua_Debug*) { luaL_error(state, "instruction budget spent"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::kvLuaMachine machine(&BudgetAllocator);
  if (!machine.GetState()) return 0;
  lua_sethook(machine.GetState(), OutOfInstructions, LUA_MASKCOUNT, kInstructionBudget);
  machine.ExecBuffer(std::string_view(reinterpret_cast<const char*>(data), size), "=data");
  kv::kvDMNode node(u"data");
  node.SetAttribute(u"loader", u"LUA");
  node.SetAttribute(u"loader_data", u"t");
  kv::kvDMNodeLUALoader loader(&machine);
  loader.Load(node);
  return 0;
}
