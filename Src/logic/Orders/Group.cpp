/*
 * Keeps a group's order queue and company list in step with the combat state. Orders enter through
 * pushOrder, which may clear the queue and then hands on to appendOrder, or through
 * insertOrderInFront; finishCurrentOrder takes the front one away. Each of these sets
 * m_LastUpdateTime to kReplanNow, and touch replaces that with the game time. Membership is
 * recorded twice, in m_companies and in the company's m_groupID, so addCompany and removeCompany
 * write both. buildLayout turns the present unit positions into a formation.
 */
#include "logic/Orders/Group.h"

#include <algorithm>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Core/LogicMessages.h"
#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"

namespace logic {

namespace {

// The message name is registered on the first call and its id reused by later ones.
void PostOrderChange() {
  static const int32_t kOrderChange = RegisterLogicMessageName(u"CS::Group::OrderChange");
  PostLogicMessage(kOrderChange);
}

// Without a combat state the time is 0, so orders can still be stamped.
int32_t Now(const CombatState* state) { return state ? state->GetTime() : 0; }

}  // namespace

// Going through appendOrder stamps the first Default and posts the change message for it too.
Group::Group() { appendOrder(std::make_unique<order::Default>()); }

// A Default counts as idle only when it is alone; with a second order behind it the group is
// active.
bool Group::hasActiveOrder() const {
  if (m_Orders.empty()) return false;
  return !(m_Orders.size() == 1 && m_Orders.front()->getTypeId() == order::kOrderDefault);
}

void Group::pushOrder(std::unique_ptr<order::OrderBase> order) {
  if (!order) return;
  // Must run before the clear below, while the queue's last order is still there to take over
  // from.
  order->takeOver(m_Orders.back());
  const order::OrderBase* current = m_Orders.front();
  // The front order is tested as well as the flag, so a prolonged order does not wait behind a
  // Default.
  if (!order->m_prolonged || (current != nullptr && current->getTypeId() == order::kOrderDefault)) {
    m_Orders.clear();
    m_LastUpdateTime = kReplanNow;
  }
  appendOrder(std::move(order));
}

void Group::appendOrder(std::unique_ptr<order::OrderBase> order) {
  if (!order) return;  // the queue never holds a missing order
  // Stamped while `order` still owns the object; after the move below the pointer is null.
  order->m_StartTime = Now(GetCombatState());
  m_Orders.append(std::move(order));
  m_LastUpdateTime = kReplanNow;
  PostOrderChange();
}

void Group::insertOrderInFront(std::unique_ptr<order::OrderBase> order) {
  if (!order) return;
  order->m_StartTime = Now(GetCombatState());
  m_Orders.pushFront(std::move(order));
  m_LastUpdateTime = kReplanNow;
}

void Group::finishCurrentOrder() {
  m_Orders.popOrder();
  m_LastUpdateTime = kReplanNow;
  // Posted after the queue and the time have changed, so a handler finds the new current order.
  PostOrderChange();
}

void Group::touch() { m_LastUpdateTime = Now(GetCombatState()); }

void Group::addCompany(int32_t companyID) {
  CombatState* state = GetCombatState();
  Company* company = state ? state->GetCompany(companyID) : nullptr;
  if (company == nullptr) return;
  // The old group is looked up by m_groupID, so this must precede the new id; removeCompany also
  // resets it to -1. The old group may be this one: adding 7 to 4, 7, 9 gives 4, 9, 7.
  if (Group* old = state->GetGroup(company->m_groupID)) {
    old->removeCompany(companyID);
    old->m_LastUpdateTime = kReplanNow;
  }
  m_companies.push_back(companyID);
  company->m_groupID = m_groupID;
  m_LastUpdateTime = kReplanNow;
}

// Call it on the company's own group, since m_groupID is cleared even when the id is not in this
// list. It does not mark the group for re-planning; addCompany does that itself for the group
// left.
void Group::removeCompany(int32_t companyID) {
  CombatState* state = GetCombatState();
  if (Company* company = state ? state->GetCompany(companyID) : nullptr) company->m_groupID = -1;
  auto it = std::find(m_companies.begin(), m_companies.end(), companyID);
  if (it != m_companies.end()) m_companies.erase(it);
}

int32_t Group::getCombatantId() const {
  if (m_companies.empty()) return -1;
  const CombatState* state = GetCombatState();
  const Company* company = state ? state->GetCompany(m_companies.front()) : nullptr;
  return company ? company->m_combatantID : -1;
}

void Group::buildLayout(Layout& layout) const {
  layout.clear();
  const CombatState* state = GetCombatState();
  if (m_companies.empty() || state == nullptr) return;
  float sumX = 0.0f, sumY = 0.0f, sumSin = 0.0f, sumCos = 0.0f, firstHeading = 0.0f;
  float count = 0.0f;
  for (const int32_t id : m_companies) {
    const Company* company = state->GetCompany(id);
    if (company == nullptr) continue;  // the combat state removes companies from their group first
    const Position centre = company->GetCenterAndDirection();
    if (count == 0.0f) firstHeading = centre.heading;
    sumX += centre.x;
    sumY += centre.y;
    sumSin += FloatSin(centre.heading);
    sumCos += FloatCos(centre.heading);
    count += 1.0f;
  }
  // No listed company was found, so there is no mean to divide for and the layout stays cleared.
  if (count == 0.0f) return;
  // Directions are averaged as directions: companies facing 3.0 and -3.0 face about -pi, not 0.0.
  layout.transform(Position{sumX / count, sumY / count, CircularMeanHeading(sumSin, sumCos, count, firstHeading)},
                   true);
  // Shapes go in after the transform because they already stand at world positions; added earlier,
  // they would be moved along with the reference.
  for (const int32_t id : m_companies) layout.setShape(id, MakeCompanyAbsoluteShape(id));
}

std::unique_ptr<AbsoluteShape> MakeCompanyAbsoluteShape(int32_t companyID, const Position* anchor) {
  auto shape = std::make_unique<AbsoluteShape>();
  const CombatState* state = GetCurrentCombatState();
  const Company* company = state ? state->GetCompany(companyID) : nullptr;
  if (company == nullptr) {
    if (anchor != nullptr) shape->setPosition(*anchor);
    return shape;
  }
  shape->setPosition(anchor != nullptr ? *anchor : company->GetCenterAndDirection());
  shape->resizePoints(static_cast<int32_t>(company->m_units.size()));
  float margin = 0.0f;
  int32_t index = 0;
  for (const int32_t unitID : company->m_units) {
    // A missing unit leaves its point unset but still uses up its index: if the second of three
    // units is missing, the third is still written to index 2.
    if (const Unit* unit = state->GetUnit(unitID)) {
      Position point = unit->m_position;
      point.heading = WrapAngle(point.heading, kPi);
      shape->setUnitPoint(index, point);
      margin = std::max(margin, unit->getPrototype()->radius);
    }
    ++index;
  }
  // The count is the full length of m_units, missing units included, to match the number of
  // points; the margin is known only after the loop.
  shape->setUnitCount(static_cast<uint32_t>(company->m_units.size()), margin);
  return shape;
}

void Group::Serialize(kv::Archive& ar) {
  ar.Member("m_groupID", m_groupID)
      .Member("m_LastUpdateTime", m_LastUpdateTime)
      .Member("m_Orders", m_Orders)
      .Member("m_companies", m_companies);
  // Every group has a current order; a stored group without one cannot run.
  if (ar.IsLoading() && !ar.Failed() && m_Orders.empty())
    ar.MarkFailed("Group::Serialize", "the stored group has no order");
}

}  // namespace logic
