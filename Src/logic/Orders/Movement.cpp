/*
 * Keeps a list of intermediate points per company beside the destination layout of the base class
 * and joins the two into a route. Points arrive through addIntermediatePoints, through absorb, or
 * by inheritance from a transport partner in setCompanyShape. Giving a company a null shape drops
 * its points together with its shapes, so both records end at the same time.
 */
#include "logic/Orders/Movement.h"

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"

namespace logic::order {

void Movement::Serialize(kv::Archive& ar) {
  ar.BaseClass<OrderBase>(*this)
      .Member("m_IntermediatePoints", m_IntermediatePoints)
      .Member("sTempShape", sTempShape)
      .Member("fSpeedLimit", fSpeedLimit);
}

std::list<common::PointT<float>> Movement::getWaypoints(int32_t companyID) const {
  const CombatState* state = GetCombatState();
  const Company* company = state != nullptr ? state->GetCompany(companyID) : nullptr;
  if (company == nullptr) return {};
  int32_t routeOf = companyID;
  // Only the intermediate points switch to the transport; the last point still comes from the
  // company's own shape. With company 7 carried by 3, the result is the points of 3 followed by
  // the anchor of 7.
  if (company->TestStateBits() && state->GetCompany(company->m_transportCompany) != nullptr)
    routeOf = company->m_transportCompany;
  std::list<common::PointT<float>> points = getIntermediatePoints(routeOf);
  if (const Shape* shape = m_Destination.getShape(companyID)) points.push_back({shape->getX(), shape->getY()});
  return points;
}

bool Movement::absorb(const OrderBase& newer) {
  if (newer.getTypeId() != kOrderMovement) return false;
  const auto& next = static_cast<const Movement&>(newer);
  // This loop must run before setLayout, which overwrites the anchors it reads. With points [P]
  // and destination A, absorbing an order with points [Q] and destination B leaves [P, A, Q] and
  // destination B.
  for (int32_t id : m_Destination.getCompanyIds()) {
    const Shape* shape = m_Destination.getShape(id);
    std::list<common::PointT<float>>& points = m_IntermediatePoints[id];
    points.push_back({shape->getX(), shape->getY()});
    const std::list<common::PointT<float>>& more = next.getIntermediatePoints(id);
    points.insert(points.end(), more.begin(), more.end());
  }
  setLayout(next.getDestination(), true);
  // The completions recorded so far refer to the destination just replaced.
  m_CompleteCompanies.clear();
  return true;
}

void Movement::setCompanyShape(int32_t companyID, std::unique_ptr<Shape> shape) {
  if (!shape) {
    m_IntermediatePoints.erase(companyID);
    OrderBase::setCompanyShape(companyID, nullptr);
    return;
  }
  // An existing but empty list also counts as an entry and prevents the inheritance. The inherited
  // list is a copy, so later changes to the partner's points do not reach this company.
  if (m_IntermediatePoints.count(companyID) == 0) {
    const CombatState* state = GetCombatState();
    if (const Company* company = state != nullptr ? state->GetCompany(companyID) : nullptr) {
      const auto partner = m_IntermediatePoints.find(company->m_transportCompany);
      if (partner != m_IntermediatePoints.end()) m_IntermediatePoints.emplace(companyID, partner->second);
    }
  }
  OrderBase::setCompanyShape(companyID, std::move(shape));
}

void Movement::addIntermediatePoints(int32_t companyID, const std::list<common::PointT<float>>& points) {
  std::list<common::PointT<float>>& list = m_IntermediatePoints[companyID];
  list.insert(list.end(), points.begin(), points.end());
}

const std::list<common::PointT<float>>& Movement::getIntermediatePoints(int32_t companyID) const {
  // Returning a shared list lets a const lookup answer without adding an entry to the map, which
  // setCompanyShape would take for points of the company's own.
  static const std::list<common::PointT<float>> kNone;
  const auto it = m_IntermediatePoints.find(companyID);
  return it != m_IntermediatePoints.end() ? it->second : kNone;
}

// The pointer stays valid while other companies' lists come and go, as std::map keeps its nodes in
// place, but ends when this company's entry is erased.
std::list<common::PointT<float>>* Movement::findIntermediatePoints(int32_t companyID) {
  const auto it = m_IntermediatePoints.find(companyID);
  return it != m_IntermediatePoints.end() ? &it->second : nullptr;
}

}  // namespace logic::order
