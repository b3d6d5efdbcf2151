/*
 * Supplies the behaviour an order has unless its class overrides it, and keeps the state orders
 * share: two layouts, the completed companies and the archived flags. setCompanyShape changes both
 * layouts together, while setLayout can change the destination alone. Readers get a company's
 * shape through getCompanyShape, which falls back to a default rectangle, so they need no null
 * check.
 */
#include "logic/Orders/OrderBase.h"

namespace logic::order {

std::list<common::PointT<float>> WaypointsInfo::getWaypoints(int32_t /*companyID*/) const { return {}; }

std::list<int32_t> WaypointsInfo::getTargetCompanies(int32_t /*companyID*/) const { return {}; }

WaypointTarget WaypointsInfo::getTarget(int32_t /*companyID*/) const { return {}; }

void OrderBase::takeOver(const OrderBase* /*last*/) {}

void OrderBase::showFormationOf(const OrderBase* last) {
  if (last != nullptr) m_VisualizationLayout = last->getVisualizationLayout();
}

void OrderBase::Serialize(kv::Archive& ar) {
  ar.Member("m_Modifiers", m_Modifiers)
      .Member("m_Destination", m_Destination)
      .Member("m_CompleteCompanies", m_CompleteCompanies)
      .Member("m_StartTime", m_StartTime)
      .Member("m_prolonged", m_prolonged)
      .Member("m_initialized", m_initialized)
      .Member("m_VisualizationLayout", m_VisualizationLayout);
}

bool OrderBase::absorb(const OrderBase& /*newer*/) { return false; }

int32_t OrderBase::initialize(int32_t /*groupID*/) {
  m_initialized = true;
  return 0;
}

const Shape& OrderBase::getCompanyShape(int32_t companyID) const {
  if (const Shape* shape = m_Destination.getShape(companyID)) return *shape;
  // Made on first use on the logic thread and kept until exit; callers only read it.
  static const RectangularShape kDefaultShape;
  return kDefaultShape;
}

void OrderBase::setLayout(const Layout& layout, bool both) {
  // Without both, the shown formation stays as it was and may differ from the destination.
  m_Destination = layout;
  if (both) m_VisualizationLayout = layout;
}

void OrderBase::setCompanyShape(int32_t companyID, std::unique_ptr<Shape> shape) {
  if (!shape) {
    m_Destination.removeShape(companyID);
    m_VisualizationLayout.removeShape(companyID);
    return;
  }
  // The clone must be taken before the move, which leaves shape null. Each layout thus owns a
  // separate shape object.
  m_VisualizationLayout.setShape(companyID, shape->clone());
  m_Destination.setShape(companyID, std::move(shape));
}

kv::kvString OrderBase::getName() const {
  // The lookup goes by the object itself, so a call through the base yields the derived class's
  // record. Without a record or a type name the result is an empty string.
  const auto* record = kv::PatternFactory<OrderBase>::getInstance().GetFactoryInfoOf(this);
  return kv::kvString::FromUtf8(record != nullptr && record->GetTypeName() != nullptr ? record->GetTypeName() : "");
}

kv::kvString OrderBase::getDebugDescription() const {
  return kv::kvString::Format(u"%s (type %d)", getName().c_str(), getTypeId());
}

void OrderBase::setCompanyComplete(int32_t companyID, bool complete) {
  if (companyID == -1) return;
  // The ids form a set, so marking a company twice or unmarking one that was never marked changes
  // nothing.
  if (complete)
    m_CompleteCompanies.insert(companyID);
  else
    m_CompleteCompanies.erase(companyID);
}

}  // namespace logic::order
