// A battle saved while tractors tow their guns to their places: it reloads to the same bytes and
// runs on with the positions, the mover's decisions and the checksums of the battle never saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <list>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Tactics/SavedBattle.h"
#include "tests/logic/Transport/TransportFixture.h"

namespace {

using transport_test::PassengerInTransport;
using transport_test::TransportMover;

class TransportSaveLoadTest : public transport_test::TransportTest {
 protected:
  tactics_test::SavedBattle Battle(logic::CombatState& battle) { return {battle, {}, {&truck, &soldier, &gun}}; }

  // What a run shows after each second: every unit's pose, what the mover holds, the checksum.
  struct Seen {
    std::vector<logic::Position> poses;
    std::list<int32_t> driving;
    std::list<int32_t> arrived;
    uint32_t checksum = 0;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> RunOn(logic::CombatState& battle) {
    logic::SetCurrentCombatState(&battle);
    std::vector<Seen> seen;
    for (int32_t time = battle.GetTime() / 1000 * 1000 + 1000; time <= 16000; time += 1000) {
      RunBattle(battle, group, time);
      Seen now;
      for (int32_t id : units) now.poses.push_back(battle.GetUnit(id)->m_position);
      const auto& mover = static_cast<const TransportMover&>(*Force(battle).m_squads.at(0));
      now.driving = mover.m_units;
      now.arrived = mover.m_listArrivedUnitIDs;
      now.checksum = battle.CalcCRC(15);
      seen.push_back(now);
    }
    return seen;
  }
  logic::taskforce::TaskForce& Force(logic::CombatState& battle) {
    int32_t cursor = 0;
    return *battle.m_tactics->nextTaskForceOfGroup(group, cursor);
  }

  void SaveAndRunOn(int32_t saveTime, const std::function<void(const TransportMover&)>& atSave);

  std::vector<int32_t> units;
};

// Two tractors with their guns drive to their slots; the battle is saved at saveTime, reloaded,
// and both run on to 16 s.
void TransportSaveLoadTest::SaveAndRunOn(int32_t saveTime, const std::function<void(const TransportMover&)>& atSave) {
  for (int32_t i = 0; i < 2; ++i) {
    const float y = 100.0f + 40.0f * static_cast<float>(i);
    const int32_t tractor = MemberOf(company, truck, 100.0f, y);
    units.push_back(tractor);
    units.push_back(Passenger(gun, tractor, 95.0f, y, -logic::kPi));
  }
  Drive(TransportMover::kSlotApproach | TransportMover::kWaitAfterApproach | TransportMover::kImmuneWhileDriving,
        {{160.0f, 100.0f}, {160.0f, 140.0f}});
  Ride(false);
  Run(saveTime);
  ASSERT_GT(U(units[0]).m_position.x, 101.0f) << "the tractors are under way";
  ASSERT_FALSE(Force(cs).m_squads.at(0)->IsFinished());
  atSave(static_cast<const TransportMover&>(*Force(cs).m_squads.at(0)));

  const std::vector<uint8_t> saved = tactics_test::SaveBattle(Battle(cs));
  const uint32_t atSave = cs.CalcCRC(15);
  logic::CombatState loaded;
  loaded.m_pMap = &transport_test::FieldMap();
  ASSERT_TRUE(tactics_test::LoadBattle(saved, Battle(loaded)));
  EXPECT_EQ(tactics_test::SaveBattle(Battle(loaded)), saved);
  EXPECT_EQ(loaded.CalcCRC(15), atSave);
  ASSERT_EQ(Force(loaded).m_squads.size(), 2u);
  const auto* passengers = dynamic_cast<const PassengerInTransport*>(Force(loaded).m_squads.at(1).get());
  ASSERT_NE(passengers, nullptr);
  EXPECT_EQ(passengers->m_listLastFrameInfo.size(), 2u);

  const std::vector<Seen> fromLoaded = RunOn(loaded);
  const std::vector<uint8_t> loadedEnd = tactics_test::SaveBattle(Battle(loaded));
  const std::vector<Seen> unsaved = RunOn(cs);
  EXPECT_TRUE(fromLoaded == unsaved);
  EXPECT_EQ(tactics_test::SaveBattle(Battle(cs)), loadedEnd);
  EXPECT_EQ(unsaved.back().arrived.size(), 2u) << "both tractors reached their slots in the run";
  loaded.m_tactics->removeAllTaskForces();
  loaded.m_pMap = nullptr;
  logic::SetCurrentCombatState(&cs);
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
