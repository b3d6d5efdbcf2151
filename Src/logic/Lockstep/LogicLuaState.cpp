/*
 * Turns a scenario's data tree into nested Lua tables and readies the battle script state with
 * them. FillTable and ChildNodeToLuaField call each other, one level deeper per sub-table, and
 * work on the table at the top of the Lua stack, so converting a field must leave the stack as it
 * found it. Prepare holds the state's lock throughout and sets the globals before the entry script
 * runs, so that the script can read them at once.
 */
#include "logic/Lockstep/LogicLuaState.h"

#include <lua.hpp>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "logic/Scenario/Script/ScriptApi.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// A field's key: a non-empty text wins, else the position.
struct FieldKey {
  std::u16string_view text;
  int32_t position = -1;
};

void PushText(lua_State* state, std::u16string_view text) {
  const std::string utf8 = kv::kvString(text).ToUtf8();
  lua_pushlstring(state, utf8.data(), utf8.size());
}

void PushKey(lua_State* state, const FieldKey& key) {
  if (!key.text.empty()) PushText(state, key.text);
  else lua_pushnumber(state, static_cast<lua_Number>(key.position));
}

void PushValue(lua_State* state, const Variant& value) {
  switch (value.kind()) {
    case Variant::Int:
      lua_pushnumber(state, static_cast<lua_Number>(value.toInt()));
      break;
    case Variant::Float:
      lua_pushnumber(state, static_cast<lua_Number>(value.toFloat()));
      break;
    case Variant::Text:
      PushText(state, *value.text());
      break;
    default:
      // A nil value makes lua_settable store nothing and clear a field already under that key.
      lua_pushnil(state);
      break;
  }
}

// table[key] = value, the table on the top of the stack.
void SetLuaTableField(lua_State* state, const Variant& value, const FieldKey& key) {
  PushKey(state, key);
  PushValue(state, value);
  lua_settable(state, -3);
}

void SetNodeAttributesInLua(lua_State* state, kv::kvDMNode& node) {
  for (const auto& [name, text] : node.GetAttributes())
    SetLuaTableField(state, kv::kvDataManager::ParseValue(text), FieldKey{name, -1});
}

// Without children, and with no attributes but "id" and "name".
bool IsLeaf(kv::kvDMNode& node) {
  if (node.GetFirstChild() != nullptr) return false;
  for (const auto& [name, text] : node.GetAttributes())
    if (name != u"id" && name != u"name") return false;
  return true;
}

void FillTable(lua_State* state, kv::kvDMNode& node, int32_t depth);

void ChildNodeToLuaField(lua_State* state, kv::kvDMNode& child, int32_t position, int32_t depth) {
  FieldKey key{{}, position};
  // An empty name attribute still wins this choice, but PushKey then falls back to the position,
  // which is -1 for a child alone in its group.
  if (const kv::kvString* name = child.GetAttribute(u"name")) {
    key.text = *name;
  } else if (const kv::kvString* id = child.GetAttribute(u"id")) {
    key.position = kv::kvDataManager::ParseValue(*id).toInt();
  } else if (position == -1) {
    key.text = child.GetName();
  }
  if (IsLeaf(child)) {
    SetLuaTableField(state, child.getValue(), key);
    return;
  }
  // The key goes below the new table and waits there while the contents are filled in, so that the
  // closing lua_settable finds the two on top.
  PushKey(state, key);
  lua_newtable(state);
  if (child.GetFirstChild() != nullptr) {
    FillTable(state, child, depth + 1);
  } else {
    SetNodeAttributesInLua(state, child);
    SetLuaTableField(state, child.getValue(), key);
  }
  lua_settable(state, -3);
}

void ChildrenToLuaFields(lua_State* state, const std::vector<kv::kvDMNode*>& group, int32_t depth) {
  const bool alone = group.size() == 1;
  for (size_t i = 0; i < group.size(); ++i)
    ChildNodeToLuaField(state, *group[i], alone ? -1 : static_cast<int32_t>(i + 1), depth);
}

// Room for four covers a sub-table's waiting key and table plus one field's key and value. Depth
// starts at 0, so levels 0 to 64 are filled; at 65 the table stays empty, but the caller still
// stores it.
void FillTable(lua_State* state, kv::kvDMNode& node, int32_t depth) {
  // Each level keeps a key and a table on the stack.
  if (depth > LogicLuaState::kMaxNodeDepth || !lua_checkstack(state, 4)) {
    kv::kvString path;
    node.GetFullPath(path);
    kv::kvLog::Error(u"NodeToLuaTable: '%s' is nested too deeply; its contents are left out", path.c_str());
    return;
  }
  // Attributes go in first, so a child with the same key replaces the attribute. Within a group, a
  // child with id 2 at position 1 is likewise overwritten by a sibling at position 2 that has
  // neither name nor id.
  SetNodeAttributesInLua(state, node);
  std::map<std::u16string, std::vector<kv::kvDMNode*>> groups;
  for (kv::kvDMNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    groups[std::u16string(child->GetName())].push_back(child);
  for (const auto& [name, group] : groups) ChildrenToLuaFields(state, group, depth);
}

}  // namespace

void NodeToLuaTable(lua_State* state, kv::kvDMNode* node) {
  if (state == nullptr || node == nullptr) return;
  FillTable(state, *node, 0);
}

void LogicLuaState::SetScenarioGlobals(kv::kvDMNode* scenario) {
  // The lock is recursive because Prepare already holds it when it calls this.
  std::lock_guard<std::recursive_mutex> hold(GetLock());
  lua_State* state = GetState();
  if (state == nullptr) return;
  const int top = lua_gettop(state);
  lua_newtable(state);
  NodeToLuaTable(state, scenario);
  lua_setglobal(state, "scenario");
  lua_newtable(state);
  lua_setglobal(state, "properties");
  lua_getglobal(state, "scenario");
  // The lookup works for a null scenario too, since the global is then an empty table and not nil.
  lua_getfield(state, -1, "objects");
  lua_setglobal(state, "properties");
  lua_settop(state, top);
}

void LogicLuaState::Prepare(kv::kvDMNode* scenario) {
  std::lock_guard<std::recursive_mutex> hold(GetLock());
  OpenLibs();
  if (!IsEnabled()) return;
  OpenScriptApiPackageA(GetState());
  OpenScriptApiPackageB(GetState());
  SetScenarioGlobals(scenario);
  ExecuteFileW(kMainScript);
}

}  // namespace logic
