// TransportInside: passenger companies riding in their vehicles.
#include "logic/Orders/OrderBase.h"
#include "logic/Transport/PassengerInTransport.h"
#include "logic/Transport/TransportTaskForceHelpers.h"
#include "logic/Transport/TransportTaskForces.h"

namespace logic::taskforce {

using namespace transport;

// Adds no data of its own; the riding squads are not written here.
void TransportInside::Serialize(kv::Archive& ar) { ar.BaseClass<TaskForce>(*this); }

// Gives each linked company that is completely aboard a squad that carries it along. If even one
// unit is outside, say 5 of 6 aboard, the company is marked for unloading instead and gets no
// squad.
void TransportInside::Start() {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  // Iterates over a copy, so changes to m_companies during the loop cannot disturb it.
  const std::vector<int32_t> companies = m_companies;
  for (const int32_t id : companies) {
    Company* company = state->GetCompany(id);
    const Company* partner = company != nullptr ? state->GetCompany(company->m_transportCompany) : nullptr;
    if (partner == nullptr || !Linked(*company, *partner)) continue;
    if (CountAboard(*state, *company) != static_cast<int32_t>(company->m_units.size())) {
      company->ChangeState(kMarkedForUnloading, 0);
      continue;
    }
    auto riding = std::make_unique<squad::PassengerInTransport>(IsInfantry(*company), HasState(*company, kCreatedAboard));
    riding->setUnitsOfCompany(id);
    // Ownership moves to the task force, so the squad must have its units before this call.
    addSquad(std::move(riding));
  }
}

void TransportInside::UpdateOrderCompletion() {
  const CombatState* state = GetCombatState();
  if (state == nullptr) return;
  for (const int32_t id : m_companies) {
    const Company* company = state->GetCompany(id);
    if (company == nullptr) continue;
    order::OrderBase* order = CurrentOrder(*state, *company);
    // Companies without a current order are skipped.
    if (order != nullptr && !order->isCompanyComplete(company->m_transportCompany)) order->setCompanyComplete(id, true);
  }
}

}  // namespace logic::taskforce
