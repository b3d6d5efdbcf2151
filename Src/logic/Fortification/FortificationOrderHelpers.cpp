/*
 * Looks up a company's current order through its group and puts a default formation for the
 * company into an order's layout.
 */
#include "logic/Fortification/FortificationOrderHelpers.h"

#include <memory>
#include <utility>

#include "logic/Combat/Company.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/UnitPrototype.h"

namespace logic::taskforce::detail {

order::OrderBase* CurrentOrderOfType(const CombatState& state, const Company& company, int32_t type) {
  const Group* group = state.GetGroup(company.m_groupID);
  order::OrderBase* order = group != nullptr ? group->currentOrder() : nullptr;
  return order != nullptr && order->getTypeId() == type ? order : nullptr;
}

const Shape* ShowFormationAt(order::OrderBase& order, const Company& company, const Position& anchor) {
  const UnitPrototype* unit = company.GetPrototype()->GetPrimaryUnitPrototype();
  // The formation is sized by the company's present unit count; without a primary unit prototype
  // the radius counts as 0. The company itself must have a prototype.
  std::unique_ptr<Shape> shape = rule::LayoutManager::CreateShapeForMode(
      company.GetPrototype()->prototypeID, static_cast<uint32_t>(company.m_units.size()),
      unit != nullptr ? unit->radius : 0.0f, rule::LayoutManager::kModeDefault);
  if (shape == nullptr) return nullptr;
  shape->setPosition(anchor);
  // Starting from the present destination keeps the rest of the layout; only this company's shape
  // is replaced.
  Layout layout(order.getDestination());
  layout.setShape(company.m_companyID, std::move(shape));
  order.setLayout(layout, true);
  // Asked from the order again, because the shape was moved into the local layout, which ends with
  // this call.
  return order.getDestination().getShape(company.m_companyID);
}

}  // namespace logic::taskforce::detail
