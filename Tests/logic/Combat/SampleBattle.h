#pragma once
// A small battle with something in every table the combat state archives: two sides that are
// enemies, companies with units (one in a group, one carried by the other), a stray unit, modifier
// data that points at a component, a filled scenario tracker with its repeater (the sample has no
// scenario node to start it from), and a started battle's periodic evaluation.
#include <cstdint>
#include <memory>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Orders/Group.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Units/Unit.h"
#include "tests/logic/Scenario/SampleTracker.h"

namespace combat_test {

inline void FillSampleBattle(logic::CombatState& cs) {
  cs.Start();
  scenario_test::FillSampleTracker(*cs.m_scenarioTracker);
  auto tracker = std::make_unique<logic::eval::Repeater<logic::ScenarioTracker>>(cs.m_scenarioTracker.get());
  tracker->Init(-1, 0, -1);
  cs.m_evaluationQueue->Add(std::move(tracker));
  const int32_t allies = cs.AddCombatant(std::make_unique<logic::Combatant>());
  const int32_t axis = cs.AddCombatant(std::make_unique<logic::Combatant>());
  cs.AddCombatant(std::make_unique<logic::Combatant>(logic::Combatant::kStateNeutral));
  cs.AddEnemy(allies, axis);
  cs.AddEnemy(axis, allies);
  const int32_t riflemen = cs.AddCompany(std::make_unique<logic::Company>(), allies, -1);
  const int32_t trucks = cs.AddCompany(std::make_unique<logic::Company>(), allies, 1010);
  const int32_t tanks = cs.AddCompany(std::make_unique<logic::Company>(), axis, -1);
  cs.GetCombatant(allies)->m_PrimaryCompanyID = riflemen;
  cs.GetCompany(riflemen)->SetTransportCompany(trucks, true);
  cs.GetCompany(riflemen)->ChangeState(logic::Company::kStateTransported, 0);
  cs.GetCompany(tanks)->m_Tag = 7;
  const int32_t group = cs.AddGroup(std::make_unique<logic::Group>(), -1);
  cs.GetGroup(group)->addCompany(tanks);
  float x = 10.0f;
  for (int32_t company : {riflemen, riflemen, trucks, tanks, -1}) {
    auto unit = std::make_unique<logic::Unit>();
    unit->m_position = {x, 20.0f - x, 0.25f * x};
    unit->m_HP = static_cast<int32_t>(x);
    cs.AddUnit(std::move(unit), company);
    x += 3.5f;
  }
  cs.SetModifierData(2, 1003, cs.m_tactics.get());
}

}  // namespace combat_test
