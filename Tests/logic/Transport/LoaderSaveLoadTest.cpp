// A battle saved while soldiers board their lorries in columns: it reloads to the same bytes and
// runs on with the same boarding order, positions and checksums as the battle never saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Transport/TransportLoaders.h"
#include "tests/logic/Tactics/SavedBattle.h"
#include "tests/logic/Transport/TransportFixture.h"

namespace {

using logic::squad::InfantryLoader;

class LoaderSaveLoadTest : public transport_test::TransportTest {
 protected:
  LoaderSaveLoadTest() { InfantryPassengers(); }
  tactics_test::SavedBattle Battle(logic::CombatState& battle) { return {battle, {&infantry}, {&truck, &soldier, &gun}}; }

  struct Seen {
    std::vector<logic::Position> poses;
    std::list<int32_t> waiting;                  // the loader's soldiers still to board
    std::vector<std::vector<int32_t>> aboard;  // every vehicle's passengers, in boarding order
    uint32_t checksum = 0;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> RunOn(logic::CombatState& battle) {
    logic::SetCurrentCombatState(&battle);
    std::vector<Seen> seen;
    for (int32_t time = battle.GetTime() / 500 * 500 + 500; time <= 20000; time += 500) {
      RunBattle(battle, group, time);
      Seen now;
      for (int32_t id : units) now.poses.push_back(battle.GetUnit(id)->m_position);
      for (int32_t id : vehicles) now.aboard.push_back(battle.GetUnit(id)->m_Passagers);
      if (!Force(battle).m_squads.empty())
        now.waiting = Force(battle).m_squads.front()->m_units;
      now.checksum = battle.CalcCRC(15);
      seen.push_back(now);
    }
    return seen;
  }
  logic::taskforce::TaskForce& Force(logic::CombatState& battle) {
    int32_t cursor = 0;
    return *battle.m_tactics->nextTaskForceOfGroup(group, cursor);
  }

  std::vector<int32_t> units;
  std::vector<int32_t> vehicles;
};

TEST_F(LoaderSaveLoadTest, ABattleSavedInMidBoardingRunsOnAsTheBattleNeverSaved) {
  for (int32_t i = 0; i < 2; ++i) {
    vehicles.push_back(Vehicle(200.0f, 100.0f + 30.0f * static_cast<float>(i)));
    units.push_back(vehicles.back());
  }
  for (int32_t i = 0; i < 12; ++i)  // soldiers that walk (they take part in the traffic)
    units.push_back(MemberOf(passengers, soldier, 192.0f - 2.0f * static_cast<float>(i % 4),
                             100.0f + 6.0f * static_cast<float>(i / 4)));
  auto loader = std::make_unique<InfantryLoader>();
  loader->setUnitsOfCompany(passengers);
  for (int32_t v : vehicles) loader->AddTransportPlace(U(v).m_position, v);
  auto& added = static_cast<InfantryLoader&>(*force->addSquad(std::move(loader)));
  for (int32_t v : vehicles) added.OnTransportArrived(v);
  Run(6000);
  ASSERT_FALSE(added.IsFinished());
  ASSERT_TRUE(added.m_bAnyUnitLoaded) << "saved in mid-boarding";

  const std::vector<uint8_t> saved = tactics_test::SaveBattle(Battle(cs));
  const uint32_t atSave = cs.CalcCRC(15);
  logic::CombatState loaded;
  loaded.m_pMap = &transport_test::FieldMap();
  ASSERT_TRUE(tactics_test::LoadBattle(saved, Battle(loaded)));
  EXPECT_EQ(tactics_test::SaveBattle(Battle(loaded)), saved);
  EXPECT_EQ(loaded.CalcCRC(15), atSave);
  ASSERT_NE(dynamic_cast<const InfantryLoader*>(Force(loaded).m_squads.at(0).get()), nullptr);

  const std::vector<Seen> fromLoaded = RunOn(loaded);
  const std::vector<uint8_t> loadedEnd = tactics_test::SaveBattle(Battle(loaded));
  const std::vector<Seen> unsaved = RunOn(cs);
  EXPECT_TRUE(fromLoaded == unsaved);
  EXPECT_EQ(tactics_test::SaveBattle(Battle(cs)), loadedEnd);
  size_t aboard = 0;
  for (const auto& list : unsaved.back().aboard) aboard += list.size();
  EXPECT_GT(aboard, 4u) << "boarding went on after the save";
  loaded.m_tactics->removeAllTaskForces();
  loaded.m_pMap = nullptr;
  logic::SetCurrentCombatState(&cs);
}

}  // namespace
