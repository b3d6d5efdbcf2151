#pragma once
// logic::order::Movement: move the group's companies to the shapes of the destination layout,
// each company passing its intermediate points on the way. A queued move appended behind a
// Movement is absorbed by it: the old destination becomes one more intermediate point and the
// newer order's destination the new one (waypoint chaining). A carried company travels along its
// transport's points.
// Archived as "BaseClass<OrderBase>(*this)", "m_IntermediatePoints", "sTempShape", "fSpeedLimit".
// Rules: logic thread only; the order owns its point lists, the shapes belong to its layouts.
#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "logic/Core/CombatStateAccessor.h"
#include "logic/Orders/OrderBase.h"
#include "zorez/Text/kvString.h"

namespace logic::order {

class Movement : public OrderBase, public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::order::Movement";
  // The largest float: no speed limit.
  static constexpr float kNoSpeedLimit = 3.4028235e38f;

  Movement() = default;
  int32_t getTypeId() const override { return kOrderMovement; }
  std::unique_ptr<OrderBase> clone() const override { return std::unique_ptr<OrderBase>(new Movement(*this)); }
  void Serialize(kv::Archive& ar) override;
  // The company's intermediate points and then its destination shape's anchor. Empty for an id
  // that names no company; a carried company (state bits 0x10000 and 0x2) whose transport exists
  // takes its transport's intermediate points instead of its own.
  std::list<common::PointT<float>> getWaypoints(int32_t companyID) const override;
  // Waypoint chaining of a newer Movement (any other order is refused): each company with a
  // destination shape, in ascending id, passes that shape's anchor and then the newer order's
  // points for it; the newer destination becomes this order's in both layouts and every company
  // has to complete the order again.
  bool absorb(const OrderBase& newer) override;
  // As the base's; without a shape the company's points are forgotten too, with one a company
  // without points inherits those of its transport partner (m_transportCompany).
  void setCompanyShape(int32_t companyID, std::unique_ptr<Shape> shape) override;

  // Appends the points to the company's list, creating the list (also for no points).
  void addIntermediatePoints(int32_t companyID, const std::list<common::PointT<float>>& points);
  // The company's list; a shared empty list when it has none.
  const std::list<common::PointT<float>>& getIntermediatePoints(int32_t companyID) const;
  // The company's own list for the task force that walks it; null when it has none.
  std::list<common::PointT<float>>* findIntermediatePoints(int32_t companyID);

  std::map<int32_t, std::list<common::PointT<float>>> m_IntermediatePoints;  // by company id
  kv::kvString sTempShape;  // a formation shape name handed on to the task force; empty: none
  float fSpeedLimit = kNoSpeedLimit;

 protected:
  Movement(const Movement&) = default;
};

}  // namespace logic::order
