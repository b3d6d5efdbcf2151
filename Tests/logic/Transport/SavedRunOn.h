#pragma once
// The transport battle of TransportFixture.h saved in mid-work and run on: the battle reloads into
// a fresh battle on the same field that saves to the same bytes with the same checksum, and both
// run on with the same poses, squad lists and checksums after every step as the battle never
// saved, ending in the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "tests/logic/Tactics/SavedBattle.h"
#include "tests/logic/Transport/TransportFixture.h"

namespace transport_test {

// What a run shows after each step: the watched poses, the lists the test reads and the checksum.
struct Seen {
  std::vector<logic::Position> poses;
  std::vector<std::vector<int32_t>> lists;
  uint32_t checksum = 0;
  bool operator==(const Seen&) const = default;
};

class SavedRunOnTest : public TransportTest {
 protected:
  // The battle with the prototypes its records refer to, as a saved game holds it.
  using Battle = std::function<tactics_test::SavedBattle(logic::CombatState&)>;
  // Reads, after a step, what the test compares besides the units' poses and the checksum.
  using Look = std::function<void(logic::CombatState&, Seen&)>;

  // The task force of the test's group in the battle.
  logic::taskforce::TaskForce& Force(logic::CombatState& battle) {
    int32_t cursor = 0;
    return *battle.m_tactics->nextTaskForceOfGroup(group, cursor);
  }
  // Runs the battle on, from the next multiple of step after its time to end, noting after every
  // step the poses of the watched units, what look reads and the checksum.
  std::vector<Seen> RunOn(logic::CombatState& battle, int32_t step, int32_t end, const Look& look) {
    logic::SetCurrentCombatState(&battle);
    std::vector<Seen> seen;
    for (int32_t time = battle.GetTime() / step * step + step; time <= end; time += step) {
      RunBattle(battle, group, time);
      Seen now;
      for (int32_t id : watched) now.poses.push_back(battle.GetUnit(id)->m_position);
      if (look) look(battle, now);
      now.checksum = battle.CalcCRC(15);
      seen.push_back(now);
    }
    return seen;
  }
  // Saves the fixture's battle now and reloads it (checked further by loaded), then runs the
  // reloaded and the fixture's battle on: the run of the battle never saved.
  std::vector<Seen> SaveAndRunOn(const Battle& battle, int32_t step, int32_t end, const Look& look,
                                 const std::function<void(logic::CombatState&)>& loaded = {}) {
    const std::vector<uint8_t> saved = tactics_test::SaveBattle(battle(cs));
    const uint32_t atSave = cs.CalcCRC(15);
    logic::CombatState reloaded;
    reloaded.m_pMap = &FieldMap();
    std::vector<Seen> unsaved;
    if (tactics_test::LoadBattle(saved, battle(reloaded))) {
      EXPECT_EQ(tactics_test::SaveBattle(battle(reloaded)), saved);
      EXPECT_EQ(reloaded.CalcCRC(15), atSave);
      if (loaded) loaded(reloaded);
      const std::vector<Seen> fromLoaded = RunOn(reloaded, step, end, look);
      const std::vector<uint8_t> loadedEnd = tactics_test::SaveBattle(battle(reloaded));
      unsaved = RunOn(cs, step, end, look);
      EXPECT_TRUE(fromLoaded == unsaved);
      EXPECT_EQ(tactics_test::SaveBattle(battle(cs)), loadedEnd);
    } else {
      ADD_FAILURE() << "the saved battle does not load";
    }
    reloaded.m_tactics->removeAllTaskForces();
    reloaded.m_pMap = nullptr;
    logic::SetCurrentCombatState(&cs);
    return unsaved;
  }

  std::vector<int32_t> watched;  // the units whose poses are compared
};

}  // namespace transport_test
