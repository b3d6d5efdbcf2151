#pragma once
// Setting a squad going the way a task force does, for any test with a battle's state: units of a
// company that take part in traffic, a formation of world points, and a mover filled from the
// company, the formation and the order's waypoints (construct, fill, shape, waypoints; the caller
// then runs Prepare and steps it every GetPeriod).
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/Mover.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"

namespace movement_test {

// A unit of the prototype at the pose with the velocity, taking part in traffic; its id.
inline int32_t AddMovingUnit(logic::CombatState& cs, const logic::UnitPrototype& prototype, logic::Position pose,
                             float vx = 0.0f, float vy = 0.0f, int32_t companyID = -1) {
  auto unit = std::make_unique<logic::Unit>();
  unit->m_pPrototype = &prototype;
  unit->m_position = pose;
  unit->m_moveVector[0] = vx;
  unit->m_moveVector[1] = vy;
  unit->m_abilitiesMask = logic::Unit::kTakesPartInTraffic | logic::Unit::kMoving;
  const int32_t id = cs.AddUnit(std::move(unit), companyID);
  cs.GetUnit(id)->resetTrajectory();
  return id;
}

// A standing unit of the company at the pose, known to the traffic controller and filed in the grid.
inline int32_t AddCompanyMember(logic::CombatState& cs, const logic::UnitPrototype& prototype, logic::Position pose,
                                int32_t companyID) {
  const int32_t id = AddMovingUnit(cs, prototype, pose, 0.0f, 0.0f, companyID);
  cs.m_trafficCtrlr->registerUnit(id);
  cs.m_grid->fileUnit(id, pose.x, pose.y);
  return id;
}

// A formation at anchor (facing its heading) with one slot per world point.
inline std::unique_ptr<logic::Shape> Formation(logic::Position anchor,
                                               const std::vector<common::PointT<float>>& slots) {
  auto shape = std::make_unique<logic::AbsoluteShape>();
  shape->setPosition(anchor);
  shape->resizePoints(static_cast<int32_t>(slots.size()));
  for (size_t i = 0; i < slots.size(); ++i)
    shape->setUnitPoint(static_cast<int32_t>(i), {slots[i].x, slots[i].y, anchor.heading});
  shape->setUnitCount(static_cast<uint32_t>(slots.size()), 0.0f);
  return shape;
}

// Fills mover as a task force fills it: the company's units, the formation made absolute, and the
// waypoints company centre, through..., the formation's anchor. Not yet prepared.
inline void FillLikeTaskForce(logic::squad::Mover& mover, const logic::CombatState& cs, int32_t companyID,
                              const logic::Shape& shape, const std::list<common::PointT<float>>& through = {}) {
  mover.setUnitsOfCompany(companyID);
  mover.setShape(mover.makeAbsoluteShape(&shape));
  const logic::Position centre = cs.GetCompany(companyID)->GetCenterAndDirection();
  std::list<common::PointT<float>> points{{centre.x, centre.y}};
  points.insert(points.end(), through.begin(), through.end());
  points.push_back({shape.getX(), shape.getY()});
  mover.addPathPoints(points);
}

}  // namespace movement_test
