// A battle with the computer opponent's state saved between two script steps, loaded into a fresh
// battle and run on: the register and the queued damage events come back as they were, so the
// loaded battle sends the same commands, calls the same hooks and keeps the checksums of the battle
// never saved.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "logic/AI/AIActions.h"
#include "logic/AI/AIGroup.h"
#include "logic/AI/CommonAIData.h"
#include "logic/AI/GroupActions.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/Script/LuaState.h"
#include "logic/Units/Unit.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/SavedBattle.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvCRCStream.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using namespace logic::aiaction;
using logic::AIGroup;
using Bytes = std::vector<uint8_t>;

constexpr const char* kRecorder =
    "calls = ''\n"
    "function hook(id, t) calls = calls .. string.format('%d:%d:%d;', id, t.attacker, t.damage) end\n";

// The battle with the computer opponent's state: the shared AI data after the combat state, as the
// battle entry saves them, then the register its helper saves.
struct AIBattle {
  logic::CombatState cs;  // made first: the AI data hears of the current state's damage
  logic::CommonAIData ai;
  GroupActions actions;
  void Serialize(kv::Archive& ar) {
    combat_test::SavedBattle game{cs};
    ar.Member("game", game).Member("m_pCommonAIData", ai).Member("m_GroupsActions", actions);
  }
};

ActionMove* Move(float x) {
  auto* move = new ActionMove();
  move->point = {x, 10.0f};
  return move;
}

class AIBattleSaveTest : public testing::Test {
 protected:
  void SetUp() override {
    lua.OpenLibs();
    ASSERT_TRUE(lua.ExecuteString(kRecorder, false));
  }
  void TearDown() override {
    client->Destroy();
    logic::SetCurrentCombatState(nullptr);
  }
  std::string TakeCalls() {
    lua_getglobal(lua.GetState(), "calls");
    std::string out = lua_tostring(lua.GetState(), -1);
    lua_pop(lua.GetState(), 1);
    lua.ExecuteString("calls = ''", false);
    return out;
  }
  size_t SentCount() const { return client->GetOutgoingControls().size(); }
  // The combat state's checksum with the saved form of the AI data and the register.
  static uint32_t Checksum(AIBattle& battle) {
    ArchiveHolder holder;
    kv::kvCRCStream ai, actions;
    kv::SaveRoot(*holder.CreateSimple(), ai, battle.ai);
    kv::SaveRoot(*holder.CreateSimple(), actions, battle.actions);
    return battle.cs.CalcCRC(15) ^ ai.GetCRC() ^ (actions.GetCRC() * 31u);
  }
  // The script's second step, the same in both runs: the hooks hear of the damage, the same move
  // is asked for again and company 4 gets a new one; then the battle runs on.
  struct StepResult {
    std::string calls;
    size_t sent = 0;
    std::vector<uint32_t> sums;
    bool operator==(const StepResult&) const = default;
  };
  StepResult RunOn(AIBattle& battle) {
    logic::SetCurrentCombatState(&battle.cs);
    StepResult result;
    const size_t before = SentCount();
    battle.ai.GetEventsManager().DispatchAll(lua.GetState(), &battle.cs);
    battle.ai.GetEventsManager().DispatchAll(lua.GetState(), &battle.cs);
    battle.actions.AddCandidate(AIGroup({1, 2}), Move(50.01f));
    battle.actions.AddCandidate(AIGroup({4}), Move(70));
    battle.actions.Update({battle.cs, *client, &battle.ai, side});
    result.calls = TakeCalls();
    result.sent = SentCount() - before;
    result.sums.push_back(Checksum(battle));
    battle.cs.m_evaluationQueue->RunUntil(battle.cs.GetTime() + 500);
    result.sums.push_back(Checksum(battle));
    return result;
  }

  LuaState lua;
  logic::GameClient* client = new logic::GameClient();
  int32_t side = -1;
};

TEST_F(AIBattleSaveTest, ABattleSavedBetweenScriptStepsRunsOnAsTheBattleNeverSaved) {
  test::LogCapture quiet(kv::kLogChannelFile | kv::kLogChannelStatus);  // a battle without a map says so
  AIBattle battle;
  battle.cs.Start();
  side = battle.cs.AddCombatant(std::make_unique<logic::Combatant>());
  const int32_t enemy = battle.cs.AddCombatant(std::make_unique<logic::Combatant>());
  for (int32_t id : {1, 2, 4, 9}) {
    battle.cs.AddCompany(std::make_unique<logic::Company>(), id == 9 ? enemy : side, id);
    auto unit = std::make_unique<logic::Unit>();
    unit->m_position = {static_cast<float>(id) * 10.0f, 0.0f, 0.0f};
    battle.cs.AddUnit(std::move(unit), id);
  }
  battle.cs.m_evaluationQueue->RunUntil(200);
  // The first step: a move for three companies, a stop for the fourth, damage hooked on company 1.
  battle.ai.HookEvent(1, 0, "hook");
  battle.actions.AddCandidate(AIGroup({1, 2, 4}), Move(50));
  battle.actions.AddCandidate(AIGroup({9}), new Stop());
  battle.actions.Update({battle.cs, *client, &battle.ai, side});
  ASSERT_EQ(SentCount(), 2u);
  // Between the steps: one shot hits two units' worth of company 1.
  battle.cs.onDamageCompany(1, 10, 9, 3);
  battle.cs.onDamageCompany(1, 15, 9, 3);

  ArchiveHolder holder;
  kv::kvMemStream stream;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, battle));
  const Bytes saved = stream.ToBytes();
  const uint32_t atSave = Checksum(battle);
  const StepResult unsaved = RunOn(battle);
  EXPECT_EQ(unsaved.calls, "1:9:25;") << "the queued events dispatch once, with the shot's sum";
  EXPECT_EQ(unsaved.sent, 1u) << "only company 4's new move is sent";

  auto loaded = std::make_unique<AIBattle>();
  kv::kvMemStream in(const_cast<uint8_t*>(saved.data()), static_cast<uint32_t>(saved.size()), true);
  ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), in, *loaded));
  EXPECT_EQ(Checksum(*loaded), atSave);
  const GroupActions& back = loaded->actions;
  EXPECT_TRUE(back.GetCandidates().empty());
  ASSERT_EQ(back.GetCompaniesActions().size(), 4u);
  std::set<const IAction*> distinct;
  for (const auto& [id, action] : back.GetCompaniesActions()) distinct.insert(action);
  EXPECT_EQ(distinct.size(), 2u) << "one object per action";
  EXPECT_EQ(back.GetCompaniesActions().at(1), back.GetCompaniesActions().at(4));
  EXPECT_EQ(back.GetCompaniesActions().at(1)->GetRefCount(), 3u) << "one reference per company holding it";
  EXPECT_EQ(back.GetCompaniesActions().at(9)->GetRefCount(), 1u);
  ASSERT_EQ(loaded->ai.GetEventsManager().GetEvents(1, 0).size(), 1u);

  EXPECT_EQ(RunOn(*loaded), unsaved);
  EXPECT_EQ(back.GetCompaniesActions().at(1)->GetRefCount(), 2u) << "company 4 let go of the first move";
  loaded.reset();
  logic::SetCurrentCombatState(&battle.cs);
}

}  // namespace
