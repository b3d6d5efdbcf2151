// A battle saved while soldiers board their lorries in columns: it reloads to the same bytes and
// runs on with the same boarding order, positions and checksums as the battle never saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Transport/TransportLoaders.h"
#include "tests/logic/Transport/SavedRunOn.h"

namespace {

using logic::squad::InfantryLoader;
using transport_test::Seen;

class LoaderSaveLoadTest : public transport_test::SavedRunOnTest {
 protected:
  LoaderSaveLoadTest() { InfantryPassengers(); }
  tactics_test::SavedBattle Battle(logic::CombatState& battle) { return {battle, {&infantry}, {&truck, &soldier, &gun}}; }

  std::vector<int32_t> vehicles;
};

TEST_F(LoaderSaveLoadTest, ABattleSavedInMidBoardingRunsOnAsTheBattleNeverSaved) {
  for (int32_t i = 0; i < 2; ++i) {
    vehicles.push_back(Vehicle(200.0f, 100.0f + 30.0f * static_cast<float>(i)));
    watched.push_back(vehicles.back());
  }
  for (int32_t i = 0; i < 12; ++i)  // soldiers that walk (they take part in the traffic)
    watched.push_back(MemberOf(passengers, soldier, 192.0f - 2.0f * static_cast<float>(i % 4),
                               100.0f + 6.0f * static_cast<float>(i / 4)));
  auto loader = std::make_unique<InfantryLoader>();
  loader->setUnitsOfCompany(passengers);
  for (int32_t v : vehicles) loader->AddTransportPlace(U(v).m_position, v);
  auto& added = static_cast<InfantryLoader&>(*force->addSquad(std::move(loader)));
  for (int32_t v : vehicles) added.OnTransportArrived(v);
  Run(6000);
  ASSERT_FALSE(added.IsFinished());
  ASSERT_TRUE(added.m_bAnyUnitLoaded) << "saved in mid-boarding";

  // Every vehicle's passengers in boarding order, then the loader's soldiers still to board.
  const auto look = [this](logic::CombatState& battle, Seen& seen) {
    for (int32_t id : vehicles) seen.lists.push_back(battle.GetUnit(id)->m_Passagers);
    if (!Force(battle).m_squads.empty()) {
      const auto& waiting = Force(battle).m_squads.front()->m_units;
      seen.lists.emplace_back(waiting.begin(), waiting.end());
    }
  };
  const std::vector<Seen> unsaved = SaveAndRunOn(
      [this](logic::CombatState& battle) { return Battle(battle); }, 500, 20000, look,
      [this](logic::CombatState& loaded) {
        EXPECT_NE(dynamic_cast<const InfantryLoader*>(Force(loaded).m_squads.at(0).get()), nullptr);
      });
  ASSERT_FALSE(unsaved.empty());
  size_t aboard = 0;
  for (size_t v = 0; v < vehicles.size(); ++v) aboard += unsaved.back().lists[v].size();
  EXPECT_GT(aboard, 4u) << "boarding went on after the save";
}

}  // namespace
