/*
 * Previews the route of a company about to be placed by passing one request to the path gatherer
 * and drawing what comes back. ShowPath stores the target and files the request; on later frames
 * Run collects the result through ApplyPathResult, and onDraw hands it to the route line. Run also
 * compares the combatant's open points with the set copied at the last request, then asks again or
 * hides the route.
 */
#include "ui/Mission/UIReinforcementPath.h"

#include <algorithm>
#include <mutex>

#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "ui/Gatherers/CombatProperties.h"
#include "ui/Gatherers/MissionGatherers.h"

namespace waypoints {

// Both references are kept for later calls, so the drawing, like the host, must outlive the
// window.
UIReinforcementPath::UIReinforcementPath(kv::XWin* parent, ReinforcementPathHost& host, PathDrawing& drawing)
    : kv::XWin(parent, kv::kvString(kName)), m_host(host), m_drawing(drawing) {}

int32_t UIReinforcementPath::BlockingBitOfLayer(int32_t layer) {
  if (layer == 0) return 0x1;
  if (layer == 2) return 0x4;
  return 0x2;
}

void UIReinforcementPath::ShowPath(float x, float y, int32_t companyPrototype) {
  // Remembered before any early return, because Run repeats the request with these values when the
  // open points change.
  m_targetX = x;
  m_targetY = y;
  m_prototype = companyPrototype;
  m_active = true;

  const logic::CompanyPrototype* company = logic::GetCompanyPrototypeByID(static_cast<uint32_t>(companyPrototype));
  const logic::UnitPrototype* unit = company != nullptr ? company->GetPrimaryUnitPrototype() : nullptr;
  const int32_t layer = unit != nullptr ? unit->getMapLayerIndex() : 1;
  // The cell first: a target where the company cannot stand needs no shape.
  const int32_t cell = m_host.GetBattleGridCell(x, y);
  // Tested before the bits: a negative word such as -1 has all bits set and would pass as always
  // passable.
  if (cell < 0) return;
  // For layer 2, a cell of 0x4 is refused, while 0x800004 is accepted.
  if ((cell & kCellAlwaysPassable) == 0 && (cell & BlockingBitOfLayer(layer)) != 0) return;

  auto request = std::make_unique<gatherer::PathTask>();
  request->id = m_host.GetCombatantId();
  request->endX = x;
  request->endY = y;
  request->active = true;  // the leg starts at the company, here its entry point
  request->sortKey = 0;
  request->layer = layer;
  if (company != nullptr && unit != nullptr) {
    // A negative count is raised to 0 before the cast, which would otherwise turn -1 into
    // 4294967295. Without a shape the request keeps its default radius.
    if (std::unique_ptr<logic::Shape> shape = logic::rule::LayoutManager::CreateShapeForMode(
            company->prototypeID, static_cast<uint32_t>(std::max(company->units_count, 0)), unit->radius,
            logic::rule::LayoutManager::kModeDefault))
      request->radius = shape->getSize().y;
  }

  if (gatherer::CombatProperties* properties = m_host.GetCombatPropertiesGatherer()) {
    // Run already holds this lock when it calls ShowPath, so the mutex has to be recursive.
    std::lock_guard<std::recursive_mutex> guard(properties->GetLock());
    if (const gatherer::CombatantData* data = properties->FindCombatant(m_host.GetCombatantId()))
      m_points = data->teamControlPoints;
  }
  gatherer::PathGatherer* paths = m_host.GetPathGatherer();
  if (paths == nullptr) return;
  {
    std::lock_guard<std::recursive_mutex> guard(paths->GetLock());
    paths->SetRequest(std::move(request));
  }
  m_host.GatherPathsSoon();
}

void UIReinforcementPath::HidePath() {
  m_active = false;
  m_path.reset();
  m_line.reset();
  m_host.SetHighlightedReinforcementPoint(-1);
  if (gatherer::PathGatherer* paths = m_host.GetPathGatherer()) {
    std::lock_guard<std::recursive_mutex> guard(paths->GetLock());
    paths->ClearRequest();
  }
  m_points.clear();
}

void UIReinforcementPath::ApplyPathResult() {
  gatherer::PathGatherer* paths = m_host.GetPathGatherer();
  if (paths == nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(paths->GetLock());
  // Taking the result removes it from the gatherer, so a route is built once per answer; null
  // means there is nothing new.
  const std::unique_ptr<gatherer::PathTask> result = paths->TakeRequestResult();
  if (result == nullptr) return;
  m_path = std::make_unique<CompanyPath>(-1);
  m_path->x = result->startX;
  m_path->y = result->startY;
  m_path->direction = 0.0f;
  Waypoint end;
  end.x = result->endX;
  end.y = result->endY;
  end.needsPath = true;
  // The single waypoint must be in place before SetLegPath supplies its leg, and RebuildPoints
  // comes last to use both.
  m_path->waypoints.push_back(end);
  m_path->pointsDirty = true;
  m_path->SetLegPath({result->startX, result->startY}, {result->endX, result->endY}, result->points, result->active);
  m_path->RebuildPoints();
  m_host.SetHighlightedReinforcementPoint(result->resultIndex);
}

bool UIReinforcementPath::Run() {
  if (!m_active) return false;
  ApplyPathResult();
  gatherer::CombatProperties* properties = m_host.GetCombatPropertiesGatherer();
  if (properties == nullptr) return false;
  std::lock_guard<std::recursive_mutex> guard(properties->GetLock());
  const gatherer::CombatantData* data = properties->FindCombatant(m_host.GetCombatantId());
  // Asked with {3, 7}: still {3, 7} changes nothing, {3} asks again, and an empty set or a
  // vanished combatant hides the route.
  if (data == nullptr) {
    HidePath();
  } else if (data->teamControlPoints == m_points) {
    // The open points are those the route was asked with.
  } else if (data->teamControlPoints.empty()) {
    HidePath();
  } else {
    ShowPath(m_targetX, m_targetY, m_prototype);
  }
  return false;
}

void UIReinforcementPath::onDraw() {
  if (!m_active || m_path == nullptr) return;
  // Made at the first draw with a route, and again after HidePath has dropped it.
  if (m_line == nullptr) m_line = std::make_unique<PathLine>(m_drawing);
  m_line->UpdateRoute({m_path->x, m_path->y}, *m_path);
}

}  // namespace waypoints
