// A transport order carried end to end by the tactics layer on the fixture field: ten soldiers and
// their two lorries, or two towed guns and their two tractors, are ordered to a point; they board
// (or are hooked), ride, get out (or are unhooked) in the ordered formation and the empty vehicles
// leave and vanish. The battle is saved at each stage and a reloaded copy runs on with the same
// task forces and checksums as the battle never saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Core/Angles.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/TransportOrders.h"
#include "logic/Units/PrototypeData.h"
#include "logic/Transport/TransportTaskForces.h"
#include "tests/logic/Tactics/SavedBattle.h"
#include "tests/logic/Transport/TaskForcesFixture.h"

namespace {

using logic::taskforce::TransportInside;
using logic::taskforce::TransportLoading;
using logic::taskforce::TransportUnloading;

// The fixture field with every cell of every layer in one basin, so that the order finds places
// to unload on it: clearance 20 but in the strip x 300-320, with 2.
Map& OrderField() {
  static Map map = [] {
    Map m = transport_test::FieldMap();
    for (MapLayer& layer : m.m_layers)
      movement_test::FillLayer(layer, transport_test::kMapSide, transport_test::kMapSide, [](uint32_t x, uint32_t) {
        return movement_test::LayerCell{0, static_cast<int16_t>(x >= 300 && x < 320 ? 2 : 20), -1};
      });
    return m;
  }();
  return map;
}

class TransportOrderEndToEndTest : public transport_test::TransportTest {
 protected:
  TransportOrderEndToEndTest() {
    cs.m_pMap = &OrderField();
    cs.m_tactics->unregisterTaskForce(group, force, true);
    force = nullptr;
    transport_test::PairForTaskForces(cs, company, passengers);
    // The vehicles come from the west.
    for (const float y : {100.0f, 112.0f}) lorries.push_back(MemberOf(company, truck, 40.0f, y));
  }
  ~TransportOrderEndToEndTest() override { logic::ForgetChosenStates(&gun); }
  tactics_test::SavedBattle Battle(logic::CombatState& battle) {
    return {battle, {&infantry, &artillery}, {&truck, &soldier, &gun}};
  }

  // Ten soldiers east of the lorries, facing them, so that they wait between both.
  void Soldiers() {
    InfantryPassengers();
    for (int32_t i = 0; i < 10; ++i)
      carried.push_back(MemberOf(passengers, soldier, 100.0f + 3.0f * static_cast<float>(i / 5),
                                 100.0f + 3.0f * static_cast<float>(i % 5), logic::kPi));
  }
  // Two towed guns east of the tractors, armed and barrels at rest. A gun moves (state 0), waits
  // for its tractor (1) and is towed (2); hooking and unhooking take 1.5 s.
  void Guns() {
    gun.unit_class = 0x102;  // towed artillery
    logic::ForgetChosenStates(&gun);
    gun.m_states.resize(3, gun.m_states.front());
    gun.m_states[1].name = u"WaitingForTransport";
    gun.m_states[2].name = u"InTransport";
    gun.m_changeoverTime = {std::vector<int32_t>(9, 0), 3, 3};
    gun.m_changeoverTime.cells[1 * 3 + 2] = gun.m_changeoverTime.cells[2 * 3 + 0] = 1500;
    artillery.m_pPrimaryUnit = &gun;
    cs.GetCompany(passengers)->m_pPrototype = &artillery;
    for (const float y : {100.0f, 112.0f}) {
      carried.push_back(MemberOf(passengers, gun, 100.0f, y));
      U(carried.back()).m_WeaponsData.resize(1);  // its gun, barrel at rest
    }
  }

  // The order: the passengers get out at the slots, in a formation at the anchor.
  void Order(logic::Position anchor, const std::vector<common::PointT<float>>& slots) {
    logic::cmd::control::TransportUnloading command;
    command.m_companies = {passengers, company};
    command.m_layout.setShape(passengers, Formation(anchor, slots));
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
    reloaded.m_pMap = &OrderField();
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
    for (const int32_t s : carried) n += cs.GetUnit(s) != nullptr && cs.GetUnit(s)->m_transportID != -1 ? 1 : 0;
    return n;
  }

  std::vector<int32_t> lorries;  // or tractors
  std::vector<int32_t> carried;  // soldiers or guns
  logic::CompanyPrototype artillery;  // of guns
};

TEST_F(TransportOrderEndToEndTest, SoldiersBoardRideGetOutAndTheLorriesLeaveWithSavesAtEveryStage) {
  Soldiers();
  // In a row at (220, 220) facing +x.
  std::vector<common::PointT<float>> row;
  for (int32_t i = 0; i < 10; ++i) row.push_back({220.0f, 210.0f + 2.0f * static_cast<float>(i)});
  Order({220.0f, 220.0f, 0.0f}, row);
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
  for (const int32_t s : carried) {
    ASSERT_NE(cs.GetUnit(s), nullptr);
    EXPECT_GT(cs.GetUnit(s)->m_position.x, 190.0f) << "soldier " << s << " got out near the ordered point";
  }
}

TEST_F(TransportOrderEndToEndTest, GunsAreHookedTowedAndUnhookedAndTheTractorsLeaveWithSavesAtEveryStage) {
  Guns();
  // North, so that the tractors leave northward too, clear of the narrow strip.
  Order({120.0f, 260.0f, 0.5f * logic::kPi}, {{115.0f, 260.0f}, {125.0f, 260.0f}});
  ASSERT_TRUE(RunUntilStage('L', 5000)) << Stage(cs);
  Advance(cs, cs.GetTime() + 3000);
  SaveAndRunOn(4000);

  ASSERT_TRUE(RunUntilStage('I', 120000)) << "the guns were never hooked: " << Stage(cs) << ", aboard " << Aboard();
  EXPECT_EQ(Aboard(), 2);
  for (size_t i = 0; i < carried.size(); ++i) {
    const logic::Unit& towed = *cs.GetUnit(carried[i]);
    EXPECT_NE(towed.m_transportID, -1) << "gun " << carried[i];
    EXPECT_EQ(towed.m_StateID, 2) << "towed";
  }
  Advance(cs, cs.GetTime() + 2000);
  SaveAndRunOn(4000);

  ASSERT_TRUE(RunUntilStage('U', 240000)) << "unloading never began: " << Stage(cs);
  SaveAndRunOn(4000);

  Advance(cs, cs.GetTime() + 120000);
  EXPECT_EQ(Aboard(), 0) << "every gun unhooked";
  EXPECT_EQ(cs.GetCompany(passengers)->m_companyState & 0x10062u, 0u);
  EXPECT_EQ(cs.GetCompany(passengers)->m_transportCompany, -1);
  for (const int32_t v : lorries) EXPECT_TRUE(Dead(v)) << "tractor " << v << " vanished";
  for (const int32_t g : carried) {
    ASSERT_NE(cs.GetUnit(g), nullptr);
    EXPECT_GT(cs.GetUnit(g)->m_position.y, 240.0f) << "gun " << g << " set down near the ordered point";
    EXPECT_NE(cs.GetUnit(g)->m_StateID, 2) << "no longer towed";
  }
}

}  // namespace
