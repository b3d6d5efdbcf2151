#pragma once
// What the order rules share: the company state and unit class bits they read, and the helpers
// that fill the task forces they build. Only the rules' sources include it.
// Rules: logic thread only.
#include <cstdint>
#include <memory>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "engine/Math/FloatMath.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "logic/Orders/Movement.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Orders/Shape.h"
#include "logic/Tactics/TaskForces.h"
#include "logic/Units/UnitPrototype.h"

namespace logic::rule {

namespace rules_detail {

using TaskForcePtr = std::unique_ptr<taskforce::TaskForce>;

// Company state bits, as the task forces of the tactics, transport and fortification layers set
// them.
constexpr uint32_t kInFortification = 0x10001;   // both bits
constexpr uint32_t kEnteringFortification = 0x80;
constexpr uint32_t kNoTaskForceYet = 0x400;
constexpr uint32_t kInTransport = 0x10002;  // both bits
constexpr uint32_t kCarrier = 0x4;          // a transport company made for a passenger company
constexpr uint32_t kBoarding = 0x20;
constexpr uint32_t kUnloading = 0x40;

// Unit class bits and movement classes of the company's unit prototype.
constexpr int32_t kFiresAtAircraft = 0x1000;
constexpr int32_t kSalvo = 0x2000;
constexpr int32_t kSingleShot = 0x1000000;
constexpr int32_t kMovementClassMask = 0xF;
constexpr int32_t kMovementClassAircraft = 4;

// Obstacles of this property bit never block a straight line.
constexpr int32_t kSmallObstacle = 0x800000;
// Within this distance of its place a company goes straight into its fortification.
constexpr float kFortificationReach = 30.0f;
// Bits of OrderBase::m_Modifiers.
constexpr int32_t kModifierIgnoreEnemies = 0x1;
constexpr int32_t kModifierIgnoreCommonSpeed = 0x2;

inline bool HasBits(const Company* company, uint32_t bits) {
  return company != nullptr && (company->m_companyState & bits) == bits;
}

inline bool InFortification(const Company* company) { return HasBits(company, kInFortification); }

inline int32_t TypeOf(const order::OrderBase* order) { return order != nullptr ? order->getTypeId() : -1; }

inline int32_t UnitClassOf(const Company& company) { return company.getUnitPrototype()->unit_class; }

// Whether the straight line from (x0, y0) to (x1, y1) crosses an obstacle piece that blocks the
// passability layer.
inline bool LineBlocked(const CombatState& state, float x0, float y0, float x1, float y1, int32_t layer) {
  if (state.m_pSegmentCells == nullptr) return false;
  const GridSegmentWalker walker(*state.m_pSegmentCells);
  return walker.walk(x0, y0, x1, y1, 1 << layer, kSmallObstacle);
}

// The company's place in the order's destination and how far its centre is from it, and whether
// the straight way there is blocked on the company's own layer.
struct WayToPlace {
  float distance = 0.0f;
  bool blocked = false;
};

inline WayToPlace MeasureWay(const CombatState& state, const Company& company, const order::OrderBase& order) {
  const Shape& shape = order.getCompanyShape(company.m_companyID);
  const Position centre = company.GetCenterAndDirection();
  WayToPlace way;
  way.distance = FloatLength(centre.x - shape.getX(), centre.y - shape.getY());
  way.blocked = LineBlocked(state, shape.getX(), shape.getY(), centre.x, centre.y, company.getMapLayerIndex());
  return way;
}

// A movement task force (or an attack kind built on it) filled from the order for the company.
inline void FillMovement(taskforce::Movement& taskForce, const Company& company, const order::OrderBase& order) {
  taskForce.m_Destination = order.getDestination();
  if (const auto* move = dynamic_cast<const order::Movement*>(&order)) {
    taskForce.m_IntermediatePoints = move->getIntermediatePoints(company.m_companyID);
    taskForce.m_fSpeedLimit = move->fSpeedLimit;
    taskForce.setTempShape(move->sTempShape);
  }
  taskForce.m_bIgnoreEnemies = (order.m_Modifiers & kModifierIgnoreEnemies) != 0;
  taskForce.m_bIgnoreCommonSpeed = (order.m_Modifiers & kModifierIgnoreCommonSpeed) != 0;
}

inline std::unique_ptr<taskforce::Movement> MakeMovement(const Company& company, const order::OrderBase& order) {
  auto taskForce = std::make_unique<taskforce::Movement>();
  FillMovement(*taskForce, company, order);
  return taskForce;
}

// A task force that carries no data of the order; none only when there is neither a company nor
// an order to carry out.
template <class T>
TaskForcePtr MakePlain(const Company* company, const order::OrderBase* order) {
  if (company == nullptr && order == nullptr) return nullptr;
  return std::make_unique<T>();
}

}  // namespace rules_detail

}  // namespace logic::rule
