// The scenario as the battle scripts see it: a data-tree node becomes Lua tables by the fixed
// rules (compared as a canonical dump), the two globals, and the entry script run on preparation.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logic/Lockstep/LogicLuaState.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"

namespace {

// The value at the index as text: numbers with %g, strings quoted, tables with their entries
// sorted by key ("[n]" for numbers, the text for strings), nil as "nil".
std::string Dump(lua_State* state, int index) {
  index = index < 0 ? lua_gettop(state) + index + 1 : index;
  switch (lua_type(state, index)) {
    case LUA_TNUMBER: {
      char text[32];
      std::snprintf(text, sizeof(text), "%g", lua_tonumber(state, index));
      return text;
    }
    case LUA_TSTRING:
      return "\"" + std::string(lua_tostring(state, index)) + "\"";
    case LUA_TTABLE: {
      std::vector<std::pair<std::string, std::string>> entries;
      lua_pushnil(state);
      while (lua_next(state, index) != 0) {
        std::string key;
        if (lua_type(state, -2) == LUA_TNUMBER) key = "[" + Dump(state, -2) + "]";
        else key = lua_tostring(state, -2);
        entries.emplace_back(key, Dump(state, -1));
        lua_pop(state, 1);
      }
      std::sort(entries.begin(), entries.end());
      std::string text = "{";
      for (const auto& [key, value] : entries) text += (text.size() > 1 ? "," : "") + key + "=" + value;
      return text + "}";
    }
    case LUA_TNIL:
      return "nil";
    default:
      return "?";
  }
}

kv::kvDMNode* Add(kv::kvDMNode& parent, const char16_t* name, std::vector<std::pair<const char16_t*, const char16_t*>> attributes = {},
                  const char16_t* value = nullptr) {
  auto* node = parent.AddChild(new kv::kvDMNode(name));
  for (const auto& [key, text] : attributes) node->SetAttribute(key, text);
  if (value != nullptr) node->setValue(Variant::fromWString(value));
  return node;
}

std::string TableOf(kv::kvDMNode* node) {
  logic::LogicLuaState lua;
  lua_State* state = lua.GetState();
  lua_newtable(state);
  logic::NodeToLuaTable(state, node);
  std::string text = Dump(state, -1);
  lua_pop(state, 1);
  return text;
}

std::string Global(logic::LogicLuaState& lua, const char* name) {
  lua_getglobal(lua.GetState(), name);
  std::string text = Dump(lua.GetState(), -1);
  lua_pop(lua.GetState(), 1);
  return text;
}

TEST(NodeToLuaTable, AttributesAreParsedDataValues) {
  ASSERT_TRUE(kv::kvDataManager::RegisterNamedConstant(u"LUA_TABLE_TEST_SEVEN", Variant::fromInt(7)) ||
              kv::kvDataManager::GetNamedConstant(u"LUA_TABLE_TEST_SEVEN") != nullptr);
  kv::kvDMNode node(u"scenario");
  node.SetAttribute(u"text", u"Ardennes");
  node.SetAttribute(u"int", u"12");
  node.SetAttribute(u"float", u"1.5");
  node.SetAttribute(u"hex", u"0x10");
  node.SetAttribute(u"constant", u"$LUA_TABLE_TEST_SEVEN");
  node.SetAttribute(u"utf8", u"K\u00f6ln");
  EXPECT_EQ(TableOf(&node), "{constant=7,float=1.5,hex=16,int=12,text=\"Ardennes\",utf8=\"K\xc3\xb6ln\"}");
}

TEST(NodeToLuaTable, ChildrenByTheirGroupsKeysAndPositions) {
  kv::kvDMNode node(u"scenario");
  // Alone in its group and without attributes: under its node name, holding its value.
  Add(node, u"a", {}, u"alpha");
  // Two of a kind: positions 1 and 2 of the parent table; the later group "c" (groups go in name
  // order) overwrites them.
  Add(node, u"b", {}, u"b1");
  Add(node, u"b", {}, u"b2");
  Add(node, u"b", {}, u"b3");
  Add(node, u"c", {}, u"c1");
  Add(node, u"c", {}, u"c2");
  // Ids are positions, whatever the group's size.
  Add(node, u"unit", {{u"id", u"5"}}, u"five");
  Add(node, u"unit", {{u"id", u"9"}}, u"nine");
  Add(node, u"gun", {{u"id", u"11"}}, u"eleven");
  // A name wins over an id; with only those two the child stays a leaf.
  Add(node, u"tank", {{u"name", u"tiger"}, {u"id", u"3"}}, u"heavy");
  // A name and a further attribute, no children: a sub-table of both attributes and, again under
  // its name, its own value.
  Add(node, u"squad", {{u"name", u"alpha"}, {u"size", u"12"}}, u"rifles");
  // With children: a sub-table by the same rules, under the node name when alone.
  kv::kvDMNode* group = Add(node, u"group", {{u"side", u"1"}});
  Add(*group, u"k", {}, u"first");
  Add(*group, u"k", {}, u"second");
  // A leaf without a value is nil: no field.
  Add(node, u"empty");
  EXPECT_EQ(TableOf(&node),
            "{[11]=\"eleven\",[1]=\"c1\",[2]=\"c2\",[3]=\"b3\",[5]=\"five\",[9]=\"nine\",a=\"alpha\","
            "alpha={alpha=\"rifles\",name=\"alpha\",size=12},"
            "group={[1]=\"first\",[2]=\"second\",side=1},tiger=\"heavy\"}");
}

TEST(NodeToLuaTable, NoNodeLeavesTheTableAndADeepTreeIsCutWithAnError) {
  EXPECT_EQ(TableOf(nullptr), "{}");
  kv::kvDMNode root(u"root");
  kv::kvDMNode* deepest = &root;
  for (int32_t i = 0; i < logic::LogicLuaState::kMaxNodeDepth + 10; ++i) deepest = Add(*deepest, u"n", {{u"x", u"1"}});
  test::LogCapture log;
  const std::string text = TableOf(&root);
  EXPECT_EQ(text.rfind("{n={n={", 0), 0u);
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(u"nested too deeply"), std::u16string::npos);
}

TEST(LogicLuaState, GlobalsAreTheScenarioAndItsObjects) {
  kv::kvDMNode scenario(u"scenario");
  scenario.SetAttribute(u"name", u"s1");
  kv::kvDMNode* objects = Add(scenario, u"objects");
  Add(*objects, u"bridge", {{u"id", u"2"}}, u"wooden");
  logic::LogicLuaState lua;
  lua.SetScenarioGlobals(&scenario);
  EXPECT_EQ(Global(lua, "scenario"), "{name=\"s1\",objects={[2]=\"wooden\"}}");
  EXPECT_EQ(Global(lua, "properties"), "{[2]=\"wooden\"}");
  EXPECT_EQ(lua_gettop(lua.GetState()), 0);

  kv::kvDMNode bare(u"scenario");
  lua.SetScenarioGlobals(&bare);
  EXPECT_EQ(Global(lua, "scenario"), "{}");
  EXPECT_EQ(Global(lua, "properties"), "nil");
}

TEST(LogicLuaState, PreparationRunsTheEntryScriptWithTheGlobalsSet) {
  kv::kvDataManager data;
  data.SetInstance(&data);
  std::string script = "seen = scenario.name .. ':' .. type(properties)";
  data.SetResourceReader([&script](const kv::kvString& path, std::string& bytes) {
    if (path != u"Game/Scenarios/LogicMain.lua") return false;
    bytes = script;
    return true;
  });
  kv::kvDMNode scenario(u"scenario");
  scenario.SetAttribute(u"name", u"s1");
  {
    logic::LogicLuaState lua;
    lua.Prepare(&scenario);
    EXPECT_EQ(Global(lua, "seen"), "\"s1:nil\"");
  }
  // A failing entry script is reported by the state and does not stop preparation.
  script = "error('broken')";
  {
    test::LogCapture log;
    logic::LogicLuaState lua;
    lua.Prepare(&scenario);
    EXPECT_EQ(Global(lua, "scenario"), "{name=\"s1\"}");
    const auto lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(u"SCRIPT ERROR"), std::u16string::npos);
  }
  data.SetInstance(nullptr);
}

}  // namespace
