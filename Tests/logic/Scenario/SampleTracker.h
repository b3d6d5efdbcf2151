#pragma once
// A small scenario tracker with a record of every kind its saved form holds: two combatants, a
// control point and one loaded without description, an opened objective whose timer runs, a
// reinforcement point, a company and an aviation catalogue entry, off-map settings, a race's
// texts and medals; the race-keyed support table stays empty.
#include <cstdint>
#include <memory>

#include "logic/Scenario/ScenarioTracker.h"

namespace scenario_test {

inline void FillSampleTracker(logic::ScenarioTracker& tracker) {
  logic::CombatantInfo& allies = tracker.insertCombatant(0);
  allies.currentMoney = 1500.5f;
  allies.companyLimit = 12;
  allies.teamId = 0;
  allies.upgrades = {u"armour"};
  allies.modifiers = {u"fast"};
  allies.statistics[3] = 2.0f;
  tracker.insertCombatant(1).teamId = 1;
  auto info = std::make_unique<logic::ControlPointInfo>();
  info->id = 5;
  info->combatant = 0;
  info->point = {120.0f, 80.0f};
  info->radius = 12.0f;
  info->maxResource = 400.0f;
  info->moneyPerSecond = 2.0f;
  info->name = u"Mill";
  info->reinforcement = {u"Riflemen"};
  tracker.insertControlPoint(std::move(info))->usedResources = 25.0f;
  auto bare = std::make_unique<logic::ControlPointInfo>();
  bare->id = 6;
  tracker.insertControlPoint(std::move(bare))->info.reset();
  logic::MissionObjectiveInfo& objective = tracker.insertObjective(1);
  objective.state = logic::MOB_STATE_OPENED;
  objective.type = 1;
  objective.timer = 2500;
  objective.timerLuaFunction = u"OnTimeout";
  objective.description = u"Hold the mill";
  objective.controlPoints = {5};
  logic::ReinforcementPoint arrival;
  arrival.id = 3;
  arrival.point = {10.0f, 20.0f};
  tracker.insertReinforcementPoint(0, arrival);
  auto riflemen = std::make_unique<logic::BuyingCompanyInfo>();
  riflemen->price = 300;
  riflemen->teamCounters[0] = {1, 1, 0};
  tracker.insertBuyingInfo(u"Riflemen", std::move(riflemen));
  auto stuka = std::make_unique<logic::BuyingAviationInfo>();
  stuka->price = 900;
  stuka->combatantInfos[1] = {0.5f, 60000, 270};
  tracker.insertBuyingInfo(u"Stuka", std::move(stuka));
  tracker.offMapReinfByCombatant(1) = {60000, 45000, 270, 90};
  tracker.race2HeadInfo(u"axis") = {u"head_axis", u"art_axis", u"air_axis"};
  tracker.giveMedal(u"medal_courage");
}

}  // namespace scenario_test
