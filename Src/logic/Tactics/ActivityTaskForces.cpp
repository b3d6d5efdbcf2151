/*
 * Implements three task forces that halt a group or leave it be, and that differ mainly in what
 * they report to the group's order. CancelActivity's Start adds movers built from the group's
 * present layout, and Idle inherits it. UpdateOrderCompletion then marks the companies complete at
 * once, on release, or not at all.
 */
#include "logic/Tactics/ActivityTaskForces.h"

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Movement/Mover.h"
#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Orders/Shape.h"
#include "logic/Tactics/MovementTaskForces.h"

namespace logic::taskforce {

// ---- CancelActivity ----

void CancelActivity::Serialize(kv::Archive& ar) { ar.BaseClass<TaskForce>(*this); }

void CancelActivity::Start() {
  const CombatState* state = GetCombatState();
  Group* group = findGroup();
  if (state == nullptr || group == nullptr) return;
  // The companies settle into the formation they stand in; no attacker: they hold, not engage.
  Layout present;
  // The one layout serves both the movers below and the order, so the two agree on the places
  // held.
  group->buildLayout(present);
  for (int32_t companyID : m_companies) {
    const Company* company = state->GetCompany(companyID);
    const Shape* shape = present.getShape(companyID);
    // A company that is gone or has no place in the layout gets no mover; the others still do.
    if (company == nullptr || shape == nullptr) continue;
    addSquad(MakeFormationMover(*company, *shape));
  }
  group->currentOrder()->setLayout(present, false);
}

void CancelActivity::UpdateOrderCompletion() {
  for (int32_t companyID : m_companies)
    if (order::OrderBase* order = CurrentOrderOf(GetCombatState(), companyID)) order->setCompanyComplete(companyID, true);
}

// ---- Idle ----

void Idle::Serialize(kv::Archive& ar) { ar.BaseClass<CancelActivity>(*this); }

void Idle::UpdateOrderCompletion() {
  for (int32_t companyID : m_companies) {
    auto* idle = dynamic_cast<order::Idle*>(CurrentOrderOf(GetCombatState(), companyID));
    // The cast also accepts classes derived from order::Idle, so the type id is compared as well;
    // a company without an order gives null and is skipped.
    if (idle != nullptr && idle->getTypeId() == order::kOrderIdle && idle->m_eStatus == order::Idle::kReleased)
      idle->setCompanyComplete(companyID, true);
  }
}

// ---- NeutralBehaviour ----

void NeutralBehaviour::Serialize(kv::Archive& ar) { ar.BaseClass<TaskForce>(*this); }

void NeutralBehaviour::UpdateOrderCompletion() {
  const CombatState* state = GetCombatState();
  if (state == nullptr) return;
  for (int32_t companyID : m_companies) {
    if (state->GetCompany(companyID) == nullptr) return;  // the companies after a missing one stay as they are
    if (order::OrderBase* order = CurrentOrderOf(GetCombatState(), companyID)) order->setCompanyComplete(companyID, false);
  }
}

}  // namespace logic::taskforce
