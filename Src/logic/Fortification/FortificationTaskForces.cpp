/*
 * Runs two kinds of company work around fortifications: taking companies out, and manning the fire
 * places of a house. Leaving is a single pass, in which Start makes the squads and then calls Step
 * itself to settle states, orders and formations. Support only sets up its squads in Start; its
 * order is completed later, when the house holds no company. Companies are looked up again by id
 * at each use, and a missing one is passed over.
 */
#include "logic/Fortification/FortificationTaskForces.h"

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Fortification/FortificationOrderHelpers.h"
#include "logic/Fortification/FortificationSquads.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Fortification/OccupyingSquads.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/OrderBase.h"

namespace logic::taskforce {

using detail::CurrentOrderOfType;
using detail::ManagerOf;

// --- FortificationLeave --------------------------------------------------------------------------

void FortificationLeave::Serialize(kv::Archive& ar) { ar.BaseClass<TaskForce>(*this); }

void FortificationLeave::Start() {
  CombatState* state = GetCombatState();
  if (ManagerOf(state) == nullptr) return;
  for (const int32_t companyID : m_companies) {
    if (state->GetCompany(companyID) == nullptr) continue;
    auto leaving = std::make_unique<squad::FortificationLeave>();
    leaving->setUnitsOfCompany(companyID);
    addSquad(std::move(leaving));
  }
  // GetPeriod answers kPeriodNever, so this direct call is what finishes the leave; without it
  // states and orders would stay as they are.
  Step(*state);
}

void FortificationLeave::Step(CombatState& state) {
  UpdateOrderCompletion();
  // One unfinished squad holds back every company here, while an empty squad list passes at once.
  for (const auto& squad : m_squads)
    if (squad != nullptr && !squad->IsFinished()) return;
  for (const int32_t companyID : m_companies) {
    Company* company = state.GetCompany(companyID);
    if (company == nullptr) continue;
    // The state is reset before the order lookup, so a company under some other order still ends
    // in state 0 and misses just the completion and the formation.
    company->ChangeState(0, 0xFFFFFFFFu);
    order::OrderBase* order = CurrentOrderOfType(state, *company, order::kOrderFortificationLeave);
    if (order == nullptr) continue;
    order->setCompanyComplete(companyID, true);
    detail::ShowFormationAt(*order, *company, company->GetCenterAndDirection());
  }
  if (LFortificationManager* manager = ManagerOf(&state)) manager->purgeDeadReferences();
}

// --- FirepointSupport ----------------------------------------------------------------------------

void FirepointSupport::Serialize(kv::Archive& ar) {
  ar.BaseClass<TaskForce>(*this).BaseClass<EnemyOwner>(*this).Unnamed(m_nFortNumber);
}

void FirepointSupport::Start() {
  const CombatState* state = GetCombatState();
  if (state == nullptr || m_companies.empty() || state->GetCompany(m_companies.front()) == nullptr) return;
  const int32_t firepoints = m_companies.front();

  auto attacker = std::make_unique<squad::FirepointsAttacker>();
  attacker->setUnitsOfCompany(firepoints);
  // The seater has to be set before addSquad, because the move leaves attacker null.
  if (const LFortificationManager* manager = ManagerOf(state)) attacker->m_iSeaterID = manager->getHouseCompany(m_nFortNumber);
  for (const int32_t enemyID : m_EnemyCompanies) attacker->AddEnemyCompany(enemyID);
  addSquad(std::move(attacker));

  auto arranger = std::make_unique<squad::FirepointArranger>();
  arranger->setUnitsOfCompany(firepoints);
  arranger->m_nFortification = m_nFortNumber;
  addSquad(std::move(arranger));

  auto rotator = std::make_unique<squad::RotatorToTarget>();
  rotator->setUnitsOfCompany(firepoints);
  addSquad(std::move(rotator));
}

bool FirepointSupport::isSameType(const TaskForce* other) const {
  // The cast below is valid only because the base test has already accepted other as the same
  // class.
  if (!TaskForce::isSameType(other)) return false;
  const auto& that = static_cast<const FirepointSupport&>(*other);
  return that.m_nFortNumber == m_nFortNumber && that.m_EnemyCompanies == m_EnemyCompanies;
}

void FirepointSupport::UpdateOrderCompletion() {
  const CombatState* state = GetCombatState();
  if (state == nullptr || m_companies.empty()) return;
  const Company* firepoints = state->GetCompany(m_companies.front());
  if (firepoints == nullptr) return;
  // With no manager the test below falls through and the order is completed, just as for an empty
  // house.
  const LFortificationManager* manager = ManagerOf(state);
  // getLoadedCompanies answers nothing for an id that names no house: an empty house.
  if (manager != nullptr && !manager->getLoadedCompanies(m_nFortNumber).empty()) return;
  if (order::OrderBase* order = CurrentOrderOfType(*state, *firepoints, order::kOrderFirepointSupport))
    order->setCompanyComplete(firepoints->m_companyID, true);
}

}  // namespace logic::taskforce
