#include "zorez/Data/kvDMNodeLUALoader.h"

#include <lua.hpp>

#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Text/CodePage.h"

namespace kv {
namespace {

constexpr const char* kMetatable = "kv.kvDMNodeLUALoader";

// The walking script: visits the table's entries in Lua's iteration order and ends every table,
// the outermost one included, with onEndTable.
constexpr const char16_t* kWalkScript =
    u"function eval_lua_table(table, loader)\n"
    u"for i,v in pairs(table) do\n"
    u"if type(v) ~= \"table\" then\n"
    u"loader:onElementA(i, tostring(v))\n"
    u"else\n"
    u"loader:onBeginTableA(i)\n"
    u"eval_lua_table(v, loader)\n"
    u"end\n"
    u"end\n"
    u"loader:onEndTable()\n"
    u"end\n"
    u"eval_lua_table(%s, DM_getDMNodeLUALoader())";

// The table name is pasted into script text, so it must be a Lua name (with fields), nothing more.
bool IsLuaName(const kvString& name) {
  bool start = true;
  for (char16_t c : name) {
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    const bool digit = c >= u'0' && c <= u'9';
    if (c == u'.' && !start) {
      start = true;
    } else if (letter || (digit && !start)) {
      start = false;
    } else {
      return false;
    }
  }
  return !start;
}

kvString NodeName(const kvString& key) {
  if (!key.empty() && key[0] >= u'0' && key[0] <= u'9') return kvString(u"node_" + key);
  return key;
}

kvDMNodeLUALoader* CheckLoader(lua_State* state) {
  auto** slot = static_cast<kvDMNodeLUALoader**>(luaL_checkudata(state, 1, kMetatable));
  return *slot;
}

kvString Argument(lua_State* state, int index) {
  size_t length = 0;
  const char* text = luaL_checklstring(state, index, &length);
  return kvString(NarrowToWide(std::string_view(text, length)));
}

int OnElementA(lua_State* state) {
  CheckLoader(state)->onElement(Argument(state, 2), Argument(state, 3));
  return 0;
}

int OnBeginTableA(lua_State* state) {
  CheckLoader(state)->onBeginTable(Argument(state, 2));
  return 0;
}

int OnEndTable(lua_State* state) {
  CheckLoader(state)->onEndTable();
  return 0;
}

int GetLoader(lua_State* state) {
  auto* loader = static_cast<kvDMNodeLUALoader*>(lua_touserdata(state, lua_upvalueindex(1)));
  auto** slot = static_cast<kvDMNodeLUALoader**>(lua_newuserdata(state, sizeof(kvDMNodeLUALoader*)));
  *slot = loader;
  luaL_getmetatable(state, kMetatable);
  lua_setmetatable(state, -2);
  return 1;
}

}  // namespace

kvLuaMachine* kvDMNodeLUALoader::Machine() const { return m_machine ? m_machine : kvLuaMachine::Current(); }

void kvDMNodeLUALoader::Bind(kvLuaMachine& machine) {
  lua_State* state = machine.GetState();
  if (luaL_newmetatable(state, kMetatable)) {
    static const luaL_Reg kMethods[] = {
        {"onElementA", OnElementA}, {"onBeginTableA", OnBeginTableA}, {"onEndTable", OnEndTable}, {nullptr, nullptr}};
    lua_newtable(state);
    luaL_register(state, nullptr, kMethods);
    lua_setfield(state, -2, "__index");
  }
  lua_pop(state, 1);
  lua_pushlightuserdata(state, this);
  lua_pushcclosure(state, GetLoader, 1);
  lua_setglobal(state, "DM_getDMNodeLUALoader");
}

bool kvDMNodeLUALoader::Load(kvDMNode& node) {
  const kvString* loader = node.GetAttribute(u"loader");
  const kvString* spec = node.GetAttribute(u"loader_data");
  if (!loader || !spec) return true;
  if (spec->empty()) return false;
  const size_t colon = spec->rfind(u':');
  const kvString file = colon == kvString::npos ? kvString() : spec->substr(0, colon);
  const kvString table = colon == kvString::npos ? *spec : kvString(spec->substr(colon + 1));
  if (!IsLuaName(table)) {
    kvLog::Error(u"%S: '%s' is not a Lua table name", "kv::kvDMNodeLUALoader::Load", table.c_str());
    return false;
  }
  kvLuaMachine* machine = Machine();
  if (!machine || !machine->GetState()) {
    kvLog::Error(u"%S: no Lua machine to run '%s'", "kv::kvDMNodeLUALoader::Load", spec->c_str());
    return false;
  }
  Bind(*machine);
  node.SetAttribute(u"name", table.c_str());
  const size_t depth = m_stack.size();
  m_stack.push_back(&node);
  if (!file.empty()) {
    machine->ExecString(table + u" = 0");
    machine->ExecFile(file);
  }
  machine->ExecString(kvString::FormatUnchecked(kWalkScript, table.c_str()));
  // A walk that stopped early (a script error) left its open tables on the stack: the next load
  // must not append to them.
  m_stack.resize(depth);
  return true;
}

void kvDMNodeLUALoader::onElement(const kvString& key, const kvString& text) {
  if (m_stack.empty()) return;
  auto* child = new kvDMNode(NodeName(key));
  child->SetAttribute(u"name", key.c_str());
  child->setValue(kvDataManager::ParseValue(text));
  m_stack.back()->AddChild(child);
}

void kvDMNodeLUALoader::onBeginTable(const kvString& key) {
  if (m_stack.empty()) return;
  auto* child = new kvDMNode(NodeName(key));
  child->SetAttribute(u"name", key.c_str());
  m_stack.push_back(m_stack.back()->AddChild(child));
}

void kvDMNodeLUALoader::onEndTable() {
  if (!m_stack.empty()) m_stack.pop_back();
}

}  // namespace kv
