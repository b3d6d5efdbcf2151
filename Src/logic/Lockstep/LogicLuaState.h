#pragma once
// logic::LogicLuaState: the game client's battle script state. Preparing it for a scenario puts
// the scenario's description into the state as ordinary Lua tables (the globals `scenario` and
// `properties`, the latter being scenario.objects) and runs the mission scripts' entry file.
//
// A data-tree node becomes a table by these rules (NodeToLuaTable):
// - each attribute is a field: its name -> its text parsed as a data value (a string for text, a
//   number otherwise, nil for none), in the order of the attribute map;
// - children are grouped by node name, groups in ascending name order, each group in document
//   order; a child of a group of n gets the position -1 when n is 1, else 1..n;
// - the child's key is its "name" attribute; else, with an "id" attribute, no key and the
//   position becomes the id's integer value; else its node name when it is alone in its group;
//   else no key. Without a key the field is stored under the position;
// - a child without children whose attributes are at most "id" and "name" is a leaf: its field
//   holds the child's own value. Any other child is a sub-table: with children, built by the
//   same rules; without, its attributes plus, again under its key or position, its own value.
// Keys and texts reach Lua as UTF-8.
// Rules: logic thread; preparation holds the state's lock. A state that could not be created
// skips preparation; script errors are the wrapper's to report and never fail preparation.
#include <cstdint>

#include "logic/Scenario/Script/LuaState.h"

struct lua_State;

namespace kv {
class kvDMNode;
}

namespace logic {

class LogicLuaState : public LuaState {
 public:
  static constexpr const char* kTypeName = "class logic::LogicLuaState";
  // The mission scripts' entry file.
  static constexpr const char16_t* kMainScript = u"Game/Scenarios/LogicMain.lua";
  // Deeper nodes than this are left out of the tables (logged): the conversion recurses.
  static constexpr int32_t kMaxNodeDepth = 64;

  // Opens the libraries (OpenLibs), then, while the state is alive, the script API, sets the
  // scenario globals and runs kMainScript. Nothing but the libraries without a live state.
  void Prepare(kv::kvDMNode* scenario);
  // `scenario` = the node as a table; `properties` = its field "objects" (nil when none).
  void SetScenarioGlobals(kv::kvDMNode* scenario);
};

// Fills the table on the top of the stack from the node; a null node leaves it untouched.
void NodeToLuaTable(lua_State* state, kv::kvDMNode* node);

}  // namespace logic
