/*
 * Keeps a local picture of the companies' queued orders, so that an order can be drawn before the
 * logic has taken it up. The order calls write into m_paths and mark the path as pending;
 * SyncWithLogic later merges the logic's own paths into it and clears the mark. Run drives the
 * rest: it refreshes m_info and m_selected, merges, trades legs for routes with the path gatherer
 * while the display is active, and updates the display last. ApplyResetRule decides whether a new
 * order extends a path or starts it afresh.
 */
#include "ui/Mission/UIWaypointCollector.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "engine/Facade/corvidEng.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/UnitPrototype.h"
#include "ui/Gatherers/CompaniesGatherer.h"
#include "ui/Gatherers/MissionGatherers.h"
#include "zorez/Log/kvLog.h"

namespace waypoints {

namespace {

// The passable-point search around a movement order's waypoint.
constexpr float kPassableSearch = 1.0f;

}  // namespace

// The display is handed m_selected and m_paths, which are declared after m_display and so are not
// constructed yet; its constructor must not read them.
UIWaypointCollector::UIWaypointCollector(kv::XWin* parent, WaypointHost& host, PathDrawing& drawing)
    : kv::XWin(parent, kv::kvString(kName)),
      m_host(host),
      m_display(std::make_unique<WaypointPathDisplay>(m_selected, m_paths, drawing)) {}

bool UIWaypointCollector::IsDisplayActive() const {
  // The comparison is strict: shown at 10.0 s, the display turns on only after 10.5 s, so a short
  // tap of Shift draws nothing.
  return m_shown && IsVisibleChain() && corvidEngGetRealTotalTime() - m_shownSince > kShowDelay;
}

// Each call with true restarts the delay, so calling it again while the key stays down puts the
// display off once more.
void UIWaypointCollector::SetShown(bool shown) {
  m_shown = shown;
  if (!shown) {
    // Only the gatherer's tasks are cleared; m_paths stays, so the next showing starts from the
    // recorded orders.
    if (gatherer::PathGatherer* routes = m_host.GetPathGatherer()) {
      std::lock_guard<std::recursive_mutex> guard(routes->GetLock());
      routes->ClearTasks();
    }
    return;
  }
  m_shownSince = corvidEngGetRealTotalTime();
  for (int32_t company : m_selected) {
    CompanyPath* path = m_paths.FindPath(company);
    if (path == nullptr) path = &m_paths.CreatePath(company);
    const CompanyInfo& info = InfoOf(company);
    // Run refreshes these fields only while the display is active, so they may be old by now and
    // are set before the legs are rebuilt.
    path->x = info.centreX;
    path->y = info.centreY;
    path->direction = info.direction;
    path->RebuildLegs();
  }
}

// True for an empty list and for a single known company; companies that all have groupID -1 also
// count as one group. An unknown company gives false, and find is used because InfoOf would create
// a record for it.
bool UIWaypointCollector::AllInSameGroup(const std::vector<int32_t>& companies) const {
  int32_t group = 0;
  bool first = true;
  for (int32_t company : companies) {
    auto info = m_info.find(company);
    if (info == m_info.end()) return false;
    if (!first && info->second.groupID != group) return false;
    group = info->second.groupID;
    first = false;
  }
  return true;
}

// While hidden, an order always resets the path. While shown, companies of one group keep theirs;
// otherwise a path without waypoints is reset, and so is one whose last waypoint is confirmed with
// no order pending. Example: for groups 3 and 4 with confirmed waypoints, the first movement order
// finds pendingOrders 0 and resets; a second one before the next merge finds 1 and a waypoint, and
// extends the path.
void UIWaypointCollector::ApplyResetRule(int32_t companyID, bool sameGroup) {
  if (!m_shown) {
    m_paths.ResetPath(companyID);
    return;
  }
  const CompanyPath* path = m_paths.FindPath(companyID);
  if (sameGroup || path == nullptr) return;
  if (path->waypoints.empty() || (path->pendingOrders != 1 && path->waypoints.back().confirmed))
    m_paths.ResetPath(companyID);
}

void UIWaypointCollector::ResetPaths(const std::vector<int32_t>& companies) {
  for (int32_t company : companies) m_paths.ResetPath(company);
}

void UIWaypointCollector::NoteOrder(const std::vector<int32_t>& companies) {
  const bool sameGroup = AllInSameGroup(companies);
  for (int32_t company : companies) {
    // The rule reads pendingOrders, so it must run before the 1 is stored; the other way round, a
    // confirmed last waypoint would never cause a reset while shown.
    ApplyResetRule(company, sameGroup);
    m_paths.PathOf(company).pendingOrders = 1;
  }
}

void UIWaypointCollector::AddMovement(const std::vector<int32_t>& companies, const logic::Layout& layout) {
  const bool sameGroup = AllInSameGroup(companies);
  for (int32_t company : companies) {
    const CompanyInfo& info = InfoOf(company);
    const logic::Shape* shape = layout.getShape(company);
    // A carried company goes where its carrier is sent.
    if (shape == nullptr && info.carrierID != -1) shape = layout.getShape(info.carrierID);
    // With no shape for the company or its carrier, the path stays as it was, neither reset nor
    // marked pending.
    if (shape == nullptr) continue;
    Waypoint waypoint;
    waypoint.x = shape->getX();
    waypoint.y = shape->getY();
    waypoint.heading = shape->getDirection();
    ApplyResetRule(company, sameGroup);
    const common::PointT<float> standing =
        logic::FindBattlePassablePoint(info.layer, {waypoint.x, waypoint.y}, kPassableSearch, layout.getX(), layout.getY());
    waypoint.x = standing.x;
    waypoint.y = standing.y;
    m_paths.AddWaypoint(company, waypoint);
    m_paths.PathOf(company).pendingOrders = 1;
  }
}

void UIWaypointCollector::AddAttack(const std::vector<int32_t>& companies, int32_t target) {
  const bool sameGroup = AllInSameGroup(companies);
  for (int32_t company : companies) {
    ApplyResetRule(company, sameGroup);
    // The display looks attack targets up by company id, so target must be a company, not a unit.
    m_paths.AddAttackTargets(company, {target});
    m_paths.PathOf(company).pendingOrders = 1;
  }
}

void UIWaypointCollector::UpdateCompaniesInfo() {
  const std::vector<int32_t> selection = m_host.GetWaypointSelection();
  // The selection is replaced even without a companies gatherer. Records in m_info are overwritten
  // but not removed here, so a company that is gone keeps its last values.
  m_selected = std::set<int32_t>(selection.begin(), selection.end());
  gatherer::CompaniesBase* companies = m_host.GetCompaniesGatherer();
  if (companies == nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(companies->GetLock());
  for (const auto& [id, record] : companies->GetCompanies()) {
    CompanyInfo info;
    info.layer = record.unitPrototype != nullptr ? record.unitPrototype->getMapLayerIndex() : 1;
    info.frontWidth = kFallbackFrontWidth;
    info.depth = kFallbackDepth;
    // A negative unit count is clamped to 0 first, because the cast would turn -1 into 4294967295.
    std::unique_ptr<logic::Shape> shape;
    if (record.companyPrototype != nullptr && record.unitPrototype != nullptr)
      shape = logic::rule::LayoutManager::CreateShapeForMode(record.companyPrototype->prototypeID,
                                                             static_cast<uint32_t>(std::max(record.unitCount, 0)),
                                                             record.unitPrototype->radius,
                                                             logic::rule::LayoutManager::kModeDefault);
    if (shape != nullptr) {
      info.frontWidth = shape->getSize().y;
      info.depth = shape->getSize().x;
    } else {
      // Also reached when the prototypes exist but no shape came back; the fallback sizes then
      // stay, and the message repeats at each refresh.
      kv::kvLog::ErrorA("UIWaypointCollector::UpdateCompaniesInfo - can't get unit & company prototypes");
    }
    info.centreX = record.centreX;
    info.centreY = record.centreY;
    info.direction = record.direction;
    info.carrierID = record.transportCompanyID;
    info.groupID = record.groupID;
    m_info[id] = info;
  }
}

void UIWaypointCollector::SyncWithLogic(gatherer::WaypointGatherer& gatherer) {
  if (!gatherer.IsChanged()) return;
  // Cleared before the container is read: a change flagged during the merge stays flagged for the
  // next sync, whereas clearing afterwards would lose it.
  gatherer.SetChanged(false);
  std::lock_guard<std::recursive_mutex> guard(gatherer.GetLock());
  const CompanyPathContainer& logic = gatherer.GetContainer();
  for (const auto& [company, path] : m_paths.GetPaths()) {
    // Only companies that already have a local path are merged.
    path->MergeFromLogic(logic.FindPath(company));
    path->pendingOrders = 0;
  }
}

void UIWaypointCollector::SyncRoutes(gatherer::PathGatherer& gatherer) {
  std::lock_guard<std::recursive_mutex> guard(gatherer.GetLock());
  for (int32_t company : m_selected) {
    CompanyPath& path = m_paths.PathOf(company);
    path.BuildLegs();
    const CompanyInfo& info = InfoOf(company);
    for (const PathLeg& leg : path.TakeLegs()) {
      auto request = std::make_unique<gatherer::PathTask>();
      request->id = company;
      request->startX = leg.from.x;
      request->startY = leg.from.y;
      request->endX = leg.to.x;
      request->endY = leg.to.y;
      request->active = leg.fromCompany;
      request->layer = info.layer;
      request->radius = info.frontWidth;
      request->sortKey = leg.index;
      request->resultIndex = -1;
      gatherer.AddTask(std::move(request));
    }
  }
  // Results are matched by company and leg end points, not by index, and may belong to a company
  // deselected since its request.
  std::list<std::unique_ptr<gatherer::PathTask>> results;
  gatherer.TakeResults(results);
  for (const std::unique_ptr<gatherer::PathTask>& result : results)
    m_paths.PathOf(result->id)
        .SetLegPath({result->startX, result->startY}, {result->endX, result->endY}, result->points, result->active);
}

bool UIWaypointCollector::Run() {
  const float now = corvidEngGetRealTotalTime();
  if (now - m_lastInfoUpdate > kInfoPeriod) {
    UpdateCompaniesInfo();
    m_lastInfoUpdate = now;
  }
  if (now - m_lastLogicSync > kLogicPeriod) {
    if (gatherer::WaypointGatherer* logic = m_host.GetWaypointGatherer()) SyncWithLogic(*logic);
    m_lastLogicSync = now;
  }
  const bool active = IsDisplayActive();
  if (active) {
    for (const auto& [company, path] : m_paths.GetPaths()) {
      const CompanyInfo& info = InfoOf(company);
      path->x = info.centreX;
      path->y = info.centreY;
      path->direction = info.direction;
      path->size = info.depth;
    }
    if (now - m_lastRouteSync > kRoutePeriod) {
      if (gatherer::PathGatherer* routes = m_host.GetPathGatherer()) SyncRoutes(*routes);
      m_lastRouteSync = now;
    }
    for (const auto& entry : m_paths.GetPaths()) {
      // Done every frame, not only after a route sync, because the company's position was just
      // updated above.
      entry.second->RebuildPoints();
      entry.second->TrimPassedPoints();
    }
  }
  // Called when inactive too, since the display hides itself on the first update that is off.
  m_display->Update(active, m_host.GetDisplayEntities());
  return false;
}

}  // namespace waypoints
