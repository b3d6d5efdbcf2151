#pragma once
// A battle with scripted sides for one test: the battle fixture, a current game client (its
// script state) and the scenario's combatants with scripts from Files(). Helpers tick an entry
// at a game time, post a HUD event and read script globals.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <string>

#include "app/Process/CombatantHuds.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Game/CombatProfile.h"
#include "logic/Game/CurrentCombatParams.h"
#include "logic/Game/GameCombatant.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/Script/LuaState.h"
#include "tests/logic/Combat/BattleFixture.h"
#include "zorez/Events/kvEventManager.h"

namespace sides_test {

class SidesTest : public combat_test::BattleTest {
 protected:
  void SetUp() override {
    combat_test::BattleTest::SetUp();
    logic::CombatProfileDataStorage::ResetForTests();
    m_client = new logic::GameClient();
    m_extraRoot =
        "<preferences><combat_profile><profiles><profile combatType=\"0\"/><profile combatType=\"1\"/>"
        "<profile combatType=\"2\"/><profile combatType=\"3\"/></profiles></combat_profile></preferences>";
  }
  void TearDown() override {
    logic::SetCurrentCombatParams(nullptr);
    if (m_root) m_root->Destroy();
    m_root = nullptr;
    m_client->Destroy();
    logic::CombatProfileDataStorage::ResetForTests();
    combat_test::BattleTest::TearDown();
  }

  // A started battle of the combatants' XML, the script file at "scripts/side.lua".
  logic::Combat* Battle(const std::string& items, const std::string& script) {
    m_files["scripts/side.lua"] = script;
    m_files.emplace("game/scenarios/logicmain.lua", "");  // no entry script unless the test gives one
    const int32_t scenario = LoadTree(Scenario("<combat><combatants>" + items + "</combatants></combat>"));
    // The client's state as its scenario start prepares it: libraries, script API, entry script.
    m_client->GetLuaState().Prepare(m_data->GetNodeById(scenario));
    battle = MakeBattle(scenario);
    EXPECT_TRUE(started);
    return battle;
  }
  logic::GameCombatant* Add(const char16_t* kind, int32_t id) { return battle->AddCombatant(kind, id, false); }
  // Lets the battle's clock stand at time, then ticks the entry.
  void TickAt(logic::GameCombatant* entry, int32_t time) {
    battle->GetCombatState()->m_evaluationQueue->RunUntil(time);
    entry->Tick();
  }
  LuaState& Lua() { return m_client->GetLuaState(); }
  // The global as text ("" when it is not a text or number).
  std::string Global(const char* name) {
    lua_State* L = Lua().GetState();
    lua_getglobal(L, name);
    const char* text = lua_tostring(L, -1);
    std::string out = text ? text : "";
    lua_pop(L, 1);
    return out;
  }
  // Posts the event of the window with the payload bytes and delivers the logic queue.
  void Raise(kv::XWin& sender, int32_t eventId, const void* payload, uint32_t size) {
    m_events.PostEvent(eventId, sender.GetEventerId(), payload, size);
    m_events.ProcessQueue(m_queue);
  }
  void RaiseWide(kv::XWin& sender, int32_t eventId, const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
      bytes.push_back(static_cast<char>(c & 0xff));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    bytes.append(2, '\0');
    Raise(sender, eventId, bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  void RaiseNarrow(kv::XWin& sender, int32_t eventId, const std::string& text) {
    Raise(sender, eventId, text.c_str(), static_cast<uint32_t>(text.size() + 1));
  }

  logic::GameClient* m_client = nullptr;
  logic::Combat* battle = nullptr;
};

}  // namespace sides_test
