// A battle saved while tractors tow their guns to their places: it reloads to the same bytes and
// runs on with the positions, the mover's decisions and the checksums of the battle never saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "tests/logic/Transport/SavedRunOn.h"

namespace {

using transport_test::PassengerInTransport;
using transport_test::Seen;
using transport_test::TransportMover;

class TransportSaveLoadTest : public transport_test::SavedRunOnTest {
 protected:
  tactics_test::SavedBattle Battle(logic::CombatState& battle) { return {battle, {}, {&truck, &soldier, &gun}}; }

  void SaveAndRunOn(int32_t saveTime, const std::function<void(const TransportMover&)>& atSave);
};

// Two tractors with their guns drive to their slots; the battle is saved at saveTime, reloaded,
// and both run on to 16 s.
void TransportSaveLoadTest::SaveAndRunOn(int32_t saveTime, const std::function<void(const TransportMover&)>& atSave) {
  for (int32_t i = 0; i < 2; ++i) {
    const float y = 100.0f + 40.0f * static_cast<float>(i);
    const int32_t tractor = MemberOf(company, truck, 100.0f, y);
    watched.push_back(tractor);
    watched.push_back(Passenger(gun, tractor, 95.0f, y, -logic::kPi));
  }
  Drive(TransportMover::kSlotApproach | TransportMover::kWaitAfterApproach | TransportMover::kImmuneWhileDriving,
        {{160.0f, 100.0f}, {160.0f, 140.0f}});
  Ride(false);
  Run(saveTime);
  ASSERT_GT(U(watched[0]).m_position.x, 101.0f) << "the tractors are under way";
  ASSERT_FALSE(Force(cs).m_squads.at(0)->IsFinished());
  atSave(static_cast<const TransportMover&>(*Force(cs).m_squads.at(0)));

  // What the mover holds: the tractors still driving, then the ones arrived.
  const auto look = [this](logic::CombatState& battle, Seen& seen) {
    const auto& mover = static_cast<const TransportMover&>(*Force(battle).m_squads.at(0));
    seen.lists.emplace_back(mover.m_units.begin(), mover.m_units.end());
    seen.lists.emplace_back(mover.m_listArrivedUnitIDs.begin(), mover.m_listArrivedUnitIDs.end());
  };
  const std::vector<Seen> unsaved = transport_test::SavedRunOnTest::SaveAndRunOn(
      [this](logic::CombatState& battle) { return Battle(battle); }, 1000, 16000, look,
      [this](logic::CombatState& loaded) {
        ASSERT_EQ(Force(loaded).m_squads.size(), 2u);
        const auto* passengers = dynamic_cast<const PassengerInTransport*>(Force(loaded).m_squads.at(1).get());
        ASSERT_NE(passengers, nullptr);
        EXPECT_EQ(passengers->m_listLastFrameInfo.size(), 2u);
      });
  ASSERT_FALSE(unsaved.empty());
  EXPECT_EQ(unsaved.back().lists[1].size(), 2u) << "both tractors reached their slots in the run";
}

TEST_F(TransportSaveLoadTest, ABattleSavedWhileTheTractorsDriveRunsOnAsTheBattleNeverSaved) {
  SaveAndRunOn(2000, [](const TransportMover& mover) { EXPECT_EQ(mover.m_units.size(), 2u); });
}

TEST_F(TransportSaveLoadTest, ABattleSavedDuringTheSlotApproachRunsOnAsTheBattleNeverSaved) {
  SaveAndRunOn(10750, [](const TransportMover& mover) {
    EXPECT_FALSE(mover.m_setOfIndisputableDestUnitIDs.empty()) << "a tractor is on its final approach";
  });
}

}  // namespace
