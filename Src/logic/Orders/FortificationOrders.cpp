/*
 * Turns a fortification number into a map position through the combat state's manager. That
 * position becomes the order's waypoint and, on initialisation, its destination and the place of
 * the company's shape. initialize stores the number it settles on in the order, so later waypoint
 * queries and archives use the same fortification.
 */
#include "logic/Orders/FortificationOrders.h"

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Units/UnitPrototype.h"

namespace logic::order {

namespace {

constexpr int32_t kDefaultFormationMode = 1;

// Null both without a combat state and without a manager, so callers need one test.
const LFortificationManager* Manager(const CombatState* state) {
  return state != nullptr ? state->m_poFortificationManager.get() : nullptr;
}

}  // namespace

void FortificationOccupy::Serialize(kv::Archive& ar) {
  ar.BaseClass<OrderBase>(*this).Member("m_nFortNumber", m_nFortNumber);
}

std::list<common::PointT<float>> FortificationOccupy::getWaypoints(int32_t /*companyID*/) const {
  const LFortificationManager* manager = Manager(GetCombatState());
  if (manager == nullptr) return {};
  const LFortification& fortification = manager->getFortification(m_nFortNumber);
  // The lookup returns a reference, so a missing record shows as id -1, not as null.
  if (fortification.m_nFortID == -1) return {};
  return {common::PointT<float>{fortification.m_Centre.x, fortification.m_Centre.y}};
}

int32_t FortificationOccupy::initialize(int32_t groupID) {
  // Set before the checks: an early return still leaves the order initialised, with number,
  // destination and shape untouched.
  m_initialized = true;
  const CombatState* state = GetCombatState();
  const Group* group = state ? state->GetGroup(groupID) : nullptr;
  if (group == nullptr || group->m_companies.empty()) return 0;
  const int32_t companyID = group->m_companies.front();
  const Company* company = state->GetCompany(companyID);
  if (company == nullptr || (company->m_companyState & Company::kStateInitial) == 0) return 0;
  const LFortificationManager* manager = Manager(state);
  if (manager == nullptr) return 0;

  // Searches from the destination as ordered, so it must run before transform moves it.
  if (m_nFortNumber == -1) m_nFortNumber = manager->findNearestFortification({m_Destination.getX(), m_Destination.getY()});
  const Position& place = manager->getFortification(m_nFortNumber).m_Centre;
  m_Destination.transform(place, true);

  std::unique_ptr<Shape> shape = rule::LayoutManager::CreateShapeForMode(
      company->GetPrototype()->prototypeID, static_cast<uint32_t>(company->m_units.size()),
      company->getUnitPrototype()->radius, kDefaultFormationMode);
  shape->setPosition(place);
  // Ownership passes on here, so the shape is positioned first.
  setCompanyShape(companyID, std::move(shape));
  return 0;
}

void FirepointSupport::Serialize(kv::Archive& ar) {
  ar.BaseClass<OrderBase>(*this).Member("m_nFortNumber", m_nFortNumber);
}

}  // namespace logic::order
