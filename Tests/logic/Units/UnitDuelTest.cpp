// Two armed companies fight without a display: the weapon updater leads, aims and fires, the
// dead-units collector lands the shots, units die and the kills are counted; two runs agree on the
// state checksum.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Combat/PeriodicEvaluations.h"
#include "logic/Movement/Grid.h"
#include "logic/Scenario/GameStatistics.h"
#include "tests/logic/Scenario/StatisticsTotals.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"

namespace {

// The weapon of both sides: a three-shot burst every second and a half, half the shots hit, a
// small splash.
const logic::UnitWeaponInfo* DuelGun() {
  // Registered at every call (a held name gives the held one): the store is emptied after each test.
  const logic::UnitWeaponInfo* gun = [] {
    auto weapon = std::make_unique<logic::UnitWeaponInfo>();
    weapon->name = weapon->m_baseName = u"UnitDuelTestGun";
    weapon->max_range = 300.0f;
    weapon->fire_sector = 3.2f;
    weapon->angular_velocity = 2.0f;
    weapon->inv_shell_speed = 5;
    weapon->deviation = 0.05f;
    weapon->hit_chance = 0.5f;
    weapon->burst_shots = 3;
    weapon->burst_inv_rate = 100;
    weapon->reload_time = 1500;
    weapon->max_delay_time = 400;
    weapon->splash_radius = 3;
    weapon->direct_damage[4] = 12;
    weapon->splash_damage[4] = 3;
    weapon->BindRules();
    return logic::RegisterWeaponPrototype(std::move(weapon));
  }();
  return gun;
}

struct Outcome {
  uint32_t checksumMidway = 0;
  uint32_t checksumAtEnd = 0;
  int32_t survivors[2] = {0, 0};
  int32_t kills[2] = {0, 0};
  int32_t shotsInFlightMidway = 0;
};

Outcome Fight() {
  dsp::CmdQueue::getInstance()->Clear();
  logic::UnitPrototype tank;
  tank.max_HP = 60;
  tank.radius = 2.0f;
  tank.unit_class = (4 << 4) | 2;
  logic::UnitStateInfo& state = tank.m_states.emplace_back();
  state.velocity = 5.0f;
  logic::WeaponSetInfo& mount = state.m_weapons.emplace_back();
  mount.m_pWeapon = DuelGun();

  Outcome outcome;
  {
    logic::CombatState cs;
    cs.m_grid->init(400, 400, 5);
    int32_t sides[2];
    std::vector<int32_t> units[2];
    for (int32_t side = 0; side < 2; ++side) {
      sides[side] = cs.AddCombatant(std::make_unique<logic::Combatant>(0));
      cs.m_GameStatistics->insertCombatant(sides[side]);
    }
    for (int32_t side = 0; side < 2; ++side) {
      const int32_t company = cs.AddCompany(std::make_unique<logic::Company>(), sides[side], -1);
      for (int32_t i = 0; i < 3; ++i) {
        auto unit = std::make_unique<logic::Unit>();
        const float x = side == 0 ? 100.0f : 250.0f;
        const float y = 150.0f + 20.0f * static_cast<float>(i);
        unit->m_position = {x, y, side == 0 ? 0.0f : 3.0f};
        const int32_t id = cs.AddUnit(std::move(unit), company);
        logic::Unit& added = *cs.GetUnit(id);
        EXPECT_TRUE(added.assignPrototype(&tank, false));
        added.resetTrajectory();
        cs.m_grid->fileUnit(id, x, y);
        units[side].push_back(id);
      }
    }
    // Each unit aims at the unit facing it.
    for (int32_t side = 0; side < 2; ++side)
      for (size_t i = 0; i < 3; ++i) cs.GetUnit(units[side][i])->m_WeaponsData[0].targetID = units[1 - side][i];

    logic::AddPeriodicEvaluations(*cs.m_evaluationQueue);
    cs.m_evaluationQueue->RunUntil(3000);
    outcome.checksumMidway = cs.CalcCRC(0x8);
    outcome.shotsInFlightMidway = static_cast<int32_t>(cs.m_damages.size());
    cs.m_evaluationQueue->RunUntil(60000);
    outcome.checksumAtEnd = cs.CalcCRC(0x8);
    for (int32_t side = 0; side < 2; ++side) {
      for (int32_t id : units[side]) outcome.survivors[side] += cs.GetUnit(id) != nullptr;
      outcome.kills[side] = statistics_test::Kills(*cs.m_GameStatistics, sides[side]);
    }
  }
  dsp::CmdQueue::getInstance()->Clear();
  return outcome;
}

TEST(UnitDuelTest, BurstsLandUnitsDieAndTwoRunsAgree) {
  const Outcome first = Fight();
  // Every pair fights until one of it is gone (both, when their last shots cross); each death is a
  // kill of the other side.
  EXPECT_LE(first.survivors[0] + first.survivors[1], 3);
  EXPECT_GE(first.kills[0] + first.kills[1], 3);
  EXPECT_EQ(first.kills[0], 3 - first.survivors[1]);
  EXPECT_EQ(first.kills[1], 3 - first.survivors[0]);
  EXPECT_GT(first.shotsInFlightMidway, 0);

  const Outcome second = Fight();
  EXPECT_EQ(second.checksumMidway, first.checksumMidway);
  EXPECT_EQ(second.checksumAtEnd, first.checksumAtEnd);
  EXPECT_EQ(second.kills[0], first.kills[0]);
  EXPECT_NE(first.checksumMidway, 0u);
}

}  // namespace
