// A transport order carried end to end by the tactics layer on the fixture field: ten soldiers and
// their two lorries are ordered to a point; they board, ride, get out in the ordered formation and
// the empty lorries drive off and vanish. The battle is saved at each stage and a reloaded copy
// runs on with the same task forces and checksums as the battle never saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Core/Angles.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/TransportOrders.h"
#include "logic/Transport/TransportTaskForces.h"
#include "tests/logic/Tactics/SavedBattle.h"
#include "tests/logic/Transport/TaskForcesFixture.h"

namespace {

using logic::taskforce::TransportInside;
using logic::taskforce::TransportLoading;
using logic::taskforce::TransportUnloading;

class TransportOrderEndToEndTest : public transport_test::TransportTest {
 protected:
  TransportOrderEndToEndTest() {
    cs.m_tactics->unregisterTaskForce(group, force, true);
    force = nullptr;
    InfantryPassengers();
    transport_test::PairForTaskForces(cs, company, passengers);
    // The lorries come from the west; the soldiers face them, so that they wait between both.
    for (const float y : {100.0f, 112.0f}) lorries.push_back(MemberOf(company, truck, 40.0f, y));
    for (int32_t i = 0; i < 10; ++i)
      soldiers.push_back(MemberOf(passengers, soldier, 100.0f + 3.0f * static_cast<float>(i / 5),
                                  100.0f + 3.0f * static_cast<float>(i % 5), logic::kPi));
  }
  tactics_test::SavedBattle Battle(logic::CombatState& battle) { return {battle, {&infantry}, {&truck, &soldier, &gun}}; }

  // The order: the soldiers get out in a row at (220, 220) facing +x.
  void Order() {
    logic::cmd::control::TransportUnloading command;
    command.m_companies = {passengers, company};
    std::vector<common::PointT<float>> slots;
    for (int32_t i = 0; i < 10; ++i) slots.push_back({220.0f, 210.0f + 2.0f * static_cast<float>(i)});
    command.m_layout.setShape(passengers, Formation({220.0f, 220.0f, 0.0f}, slots));
    command.Apply(cs);
  }
  // The kinds of transport task force the battle runs now, as letters L, I, U.
  static std::string Stage(logic::CombatState& battle) {
    std::string kinds;
    for (auto it = battle.m_groups.begin(); it != battle.m_groups.end(); ++it)
      for (logic::taskforce::TaskForce* tf : battle.m_tactics->GetTaskForces(it.value()->m_groupID)) {
        if (dynamic_cast<TransportLoading*>(tf)) kinds += 'L';
        if (dynamic_cast<TransportInside*>(tf)) kinds += 'I';
        if (dynamic_cast<TransportUnloading*>(tf)) kinds += 'U';
      }
    return kinds;
  }
  // Runs the battle on to time in steps of a second, the tactics planning as they will.
  static void Advance(logic::CombatState& battle, int32_t time) {
    logic::SetCurrentCombatState(&battle);
    for (int32_t now = battle.GetTime(); now < time;) {
      now = std::min(now + 1000, time);
      battle.m_evaluationQueue->RunUntil(now);
    }
  }
  // Saves now, reloads into a fresh battle and runs both on for span ms: the same stage and
  // checksum after every second, the same bytes at the end.
  void SaveAndRunOn(int32_t span) {
    const std::vector<uint8_t> saved = tactics_test::SaveBattle(Battle(cs));
    logic::CombatState reloaded;
    reloaded.m_pMap = &transport_test::FieldMap();
    ASSERT_TRUE(tactics_test::LoadBattle(saved, Battle(reloaded)));
    EXPECT_EQ(reloaded.CalcCRC(15), cs.CalcCRC(15));
    const int32_t start = cs.GetTime();
    std::vector<std::pair<std::string, uint32_t>> fromLoaded, fromLive;
    for (int32_t t = start + 1000; t <= start + span; t += 1000) {
      Advance(reloaded, t);
      fromLoaded.emplace_back(Stage(reloaded), reloaded.CalcCRC(15));
    }
    const std::vector<uint8_t> loadedEnd = tactics_test::SaveBattle(Battle(reloaded));
    for (int32_t t = start + 1000; t <= start + span; t += 1000) {
      Advance(cs, t);
      fromLive.emplace_back(Stage(cs), cs.CalcCRC(15));
    }
    EXPECT_EQ(fromLoaded, fromLive);
    EXPECT_EQ(tactics_test::SaveBattle(Battle(cs)), loadedEnd);
    reloaded.m_tactics->removeAllTaskForces();
    reloaded.m_pMap = nullptr;
    logic::SetCurrentCombatState(&cs);
  }
  // Runs on until the stage holds the letter, at most until limit; false when it never did.
  bool RunUntilStage(char kind, int32_t limit) {
    while (cs.GetTime() < limit) {
      if (Stage(cs).find(kind) != std::string::npos) return true;
      Advance(cs, cs.GetTime() + 500);
    }
    return false;
  }
  int32_t Aboard() const {
    int32_t n = 0;
    for (const int32_t s : soldiers) n += cs.GetUnit(s) != nullptr && cs.GetUnit(s)->m_transportID != -1 ? 1 : 0;
    return n;
  }

  std::vector<int32_t> lorries;
  std::vector<int32_t> soldiers;
};

TEST_F(TransportOrderEndToEndTest, SoldiersBoardRideGetOutAndTheLorriesLeaveWithSavesAtEveryStage) {
  Order();
  ASSERT_TRUE(RunUntilStage('L', 5000)) << Stage(cs);
  Advance(cs, cs.GetTime() + 3000);
  SaveAndRunOn(4000);

  const bool rode = RunUntilStage('I', 120000);
  ASSERT_TRUE(rode) << "boarding never ended: " << Stage(cs) << ", aboard " << Aboard();
  EXPECT_EQ(Aboard(), 10);
  Advance(cs, cs.GetTime() + 2000);
  SaveAndRunOn(4000);

  ASSERT_TRUE(RunUntilStage('U', 240000)) << "unloading never began: " << Stage(cs);
  SaveAndRunOn(4000);

  Advance(cs, cs.GetTime() + 120000);
  EXPECT_EQ(Aboard(), 0) << "everybody got out";
  EXPECT_EQ(cs.GetCompany(passengers)->m_companyState & 0x10062u, 0u);
  EXPECT_EQ(cs.GetCompany(passengers)->m_transportCompany, -1);
  for (const int32_t v : lorries) EXPECT_TRUE(Dead(v)) << "lorry " << v << " drove off and vanished";
  for (const int32_t s : soldiers) {
    ASSERT_NE(cs.GetUnit(s), nullptr);
    EXPECT_GT(cs.GetUnit(s)->m_position.x, 190.0f) << "soldier " << s << " got out near the ordered point";
  }
}

}  // namespace
