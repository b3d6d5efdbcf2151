/*
 * Answers small questions about companies, units and orders for the transport task forces and
 * makes a few shared changes to them. CurrentOrder, Replan and FormationWhereTheyStand all go
 * through GroupOf, so a company without a group yields no order, asks for nothing and is not
 * reshaped. Ids are looked up in the combat state on each call, and nothing is kept between calls.
 */
#include "logic/Transport/TransportTaskForceHelpers.h"

#include "logic/Orders/Group.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"

namespace logic::taskforce::transport {

bool IsInfantry(const Company& company) {
  const UnitPrototype* prototype = company.getUnitPrototype();
  return prototype != nullptr && (prototype->unit_class & 0xF) == static_cast<int32_t>(Unit::kInfantry);
}

bool Linked(const Company& a, const Company& b) {
  return a.m_transportCompany == b.m_companyID && a.m_nLastTransportCompany == b.m_companyID &&
         b.m_transportCompany == a.m_companyID && b.m_nLastTransportCompany == a.m_companyID;
}

int32_t CountAboard(const CombatState& state, const Company& company) {
  int32_t aboard = 0;
  for (const int32_t id : company.m_units) {
    const Unit* unit = state.GetUnit(id);
    // A transport id can outlast its vehicle, so it is looked up too: units with transport ids -1,
    // 7 (gone) and 9 (present) count as 1.
    if (unit != nullptr && unit->m_transportID != -1 && state.GetUnit(unit->m_transportID) != nullptr) ++aboard;
  }
  return aboard;
}

Group* GroupOf(const CombatState& state, const Company& company) { return state.GetGroup(company.m_groupID); }

order::OrderBase* CurrentOrder(const CombatState& state, const Company& company) {
  const Group* group = GroupOf(state, company);
  return group != nullptr ? group->currentOrder() : nullptr;
}

order::OrderBase* OrderOfType(order::OrderBase* order, int32_t type, int32_t otherType) {
  if (order == nullptr) return nullptr;
  const int32_t id = order->getTypeId();
  return id == type || id == otherType ? order : nullptr;
}

void Replan(const CombatState& state, const Company& company) {
  if (Group* group = GroupOf(state, company)) group->resetUpdateTime();
}

void FormationWhereTheyStand(const CombatState& state, const order::OrderBase& source, order::OrderBase& target,
                             const std::vector<int32_t>& companies) {
  // Starts from the source's shapes, so a listed company skipped in the loop keeps the shape it
  // has there.
  Layout layout(source.getDestination());
  for (const int32_t id : companies) {
    const Company* company = state.GetCompany(id);
    if (company == nullptr || GroupOf(state, *company) == nullptr) continue;
    layout.setShape(id, MakeCompanyAbsoluteShape(id));
  }
  layout.transform(target.getDestination().getReference(), true);
  target.setLayout(layout, true);
}

void RemoveEverySquad(TaskForce& taskForce) {
  // The pointers are gathered first so that the loop below does not walk m_squads while
  // removeSquad changes it.
  std::vector<squad::SquadBase*> held;
  for (const auto& squad : taskForce.m_squads) held.push_back(squad.get());
  for (squad::SquadBase* squad : held)
    if (squad != nullptr) taskForce.removeSquad(squad);
  std::erase_if(taskForce.m_squads, [](const auto& squad) { return squad == nullptr; });
}

}  // namespace logic::taskforce::transport
