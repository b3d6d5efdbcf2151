/*
 * Turns company paths into markers, attack lines and a route line on the terrain.
 * WaypointPathDisplay keeps one PathLine per selected company and, in each active update, first
 * matches that set to the selection and then passes every line its path. A PathLine keeps its
 * engine objects between frames: it adds or drops some when the counts change and otherwise only
 * moves them. Engine access goes through PathDrawing, whose wireframes and graphics layer may be
 * null, so each user tests for that.
 */
#include "ui/Mission/WaypointPathDisplay.h"

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/crvWireframe.h"

namespace waypoints {

namespace {

// The marker model's item description: moving it leaves its rotation, and its mark flags.
constexpr int32_t kMarkerLandOrientation = 2;
constexpr uint32_t kMarkerMarks = 10;

}  // namespace

// ---- PathDrawing ----

std::unique_ptr<crv::crvWireframe> PathDrawing::CreateWireframe() {
  // The caller owns the wireframe through the unique_ptr.
  return std::unique_ptr<crv::crvWireframe>(corvidEngCreateWireframe());
}

dsp::InterfaceGraphic* PathDrawing::Graphics() { return dsp::InterfaceGraphic::Instance(); }

// Without a graphics layer the ground counts as height 0, so positions can still be computed.
float PathDrawing::GroundHeight(float x, float y) {
  dsp::InterfaceGraphic* graphics = Graphics();
  return graphics != nullptr ? graphics->GetHeight(x, y) : 0.0f;
}

PathDrawing& PathDrawing::Engine() {
  // Built on the first call and kept until the program ends, so lines can hold a reference to it.
  static PathDrawing engine;
  return engine;
}

// Averages the drawn positions of the company's units: units at (10, 4) and (20, 8) give (15, 6).
// Units without an item controller or transform are left out, and if none remain the fallback is
// returned, which also avoids dividing by zero. Every call walks all unit entities.
MapPoint GetCompanyDisplayPosition(const dsp::CmdDispatcher* entities, int32_t companyID, const MapPoint& fallback) {
  if (entities == nullptr) return fallback;
  float sumX = 0.0f;
  float sumY = 0.0f;
  int32_t count = 0;
  entities->ForEachUnitEntity([&](const dsp::UnitEntity& entity) {
    if (entity.m_companyID != companyID) return;
    dsp::BaseController* item = entity.GetItemController();
    const crvMat34* drawn = item != nullptr ? item->GetTransform() : nullptr;
    if (drawn == nullptr) return;
    sumX += drawn->translation.x;
    // In the world y is the height, so the map's y is the transform's z.
    sumY += drawn->translation.z;
    ++count;
  });
  if (count == 0) return fallback;
  return {sumX / static_cast<float>(count), sumY / static_cast<float>(count)};
}

std::vector<AttackLine> GetAttackLines(const CompanyPath& path) {
  std::vector<AttackLine> lines;
  // A start of (-1, -1) means "from the company itself"; UpdateAttackLines puts the real point in.
  // The end is also filled in there.
  for (int32_t target : path.current.attackTargets) lines.push_back({{-1.0f, -1.0f}, 0.0f, target, {}});
  for (const Waypoint& waypoint : path.waypoints) {
    if (waypoint.passed) continue;
    for (int32_t target : waypoint.attackTargets)
      lines.push_back({{waypoint.x, waypoint.y}, waypoint.heading, target, {}});
  }
  return lines;
}

// ---- PathLine ----

PathLine::PathLine(PathDrawing& drawing) : m_drawing(drawing), m_route(drawing.CreateWireframe()) {
  // Vertex 0 is the company's end of the route. From here on, m_lineHandles[j - 1] is the line
  // from vertex j - 1 to vertex j, so there is one handle fewer than vertices.
  if (m_route != nullptr) m_route->addPoint({0.0f, 0.0f, 0.0f}, 0.0f, 0);
  m_vertexCount = 1;
}

// The markers hold raw item pointers, so they must be released before the list is emptied. With
// m_route gone UpdateRoute does nothing, so a cleared line shows no route again.
void PathLine::Clear() {
  m_route.reset();
  for (PathMarker& marker : m_markers) ReleaseMarker(marker);
  m_markers.clear();
  m_attackLines.clear();
  m_lineHandles.clear();
  m_vertexCount = 0;
}

// With a graphics layer the item is handed to RemoveController and must not be deleted here as
// well; without one it is deleted directly. Setting the pointer to null makes a second release
// harmless.
void PathLine::ReleaseMarker(PathMarker& marker) {
  if (marker.item == nullptr) return;
  if (dsp::InterfaceGraphic* graphics = m_drawing.Graphics()) {
    graphics->RemoveController(marker.item, false);
  } else {
    delete marker.item;
  }
  marker.item = nullptr;
}

void PathLine::SetLifted(crv::crvWireframe& wire, int32_t index, const MapPoint& at) {
  // Map (x, y) becomes world (x, height, y); kLift raises the line above the ground height.
  wire.setPoint(index, {at.x, m_drawing.GroundHeight(at.x, at.y) + kLift, at.y}, 0.0f, 0);
}

// The start is worked out once and shared, so attack lines and route leave from the same point;
// with no displayed unit it falls back to the path's own position.
void PathLine::Update(const dsp::CmdDispatcher* entities, const CompanyPath& path) {
  // The line starts where the company's units are drawn, not where the logic last put them.
  const MapPoint start = GetCompanyDisplayPosition(entities, path.companyID, {path.x, path.y});
  SyncMarkers(path);
  UpdateAttackLines(entities, start, path);
  UpdateRoute(start, path);
}

void PathLine::SyncMarkers(const CompanyPath& path) {
  const std::vector<Waypoint> visible = path.GetVisibleWaypoints();
  // Surplus markers go from the front because the oldest waypoints are passed first: when the
  // first of three is passed, the other two markers keep their waypoints.
  while (m_markers.size() > visible.size()) {
    ReleaseMarker(m_markers.front());
    m_markers.pop_front();
  }
  dsp::InterfaceGraphic* graphics = m_drawing.Graphics();
  while (m_markers.size() < visible.size()) {
    PathMarker marker;
    if (graphics != nullptr) {
      dsp::ItemCreateInfo info;
      info.m_szModel = kMarkerModel;
      info.m_nLandOrientation = kMarkerLandOrientation;
      info.m_nMarkFlags = kMarkerMarks;
      marker.item = graphics->CreateItem(&info);
      if (auto* actor = dynamic_cast<dsp::ActorController*>(marker.item)) actor->PlayAnimation(0, false, 1.0f, 0.0f);
    }
    // Added even without an item, so that markers and visible waypoints stay equal in number; the
    // loop below steps through both and would otherwise run past the end.
    m_markers.push_back(marker);
  }
  auto waypoint = visible.begin();
  for (PathMarker& marker : m_markers) {
    marker.waypoint = *waypoint++;
    if (marker.item == nullptr) continue;
    // UpdateAttackLines finds the start of a waypoint's attack line with the same EndPoint call,
    // so change both together.
    const MapPoint at = marker.waypoint.EndPoint(path.size);
    const crvVec3 position{at.x, m_drawing.GroundHeight(at.x, at.y), at.y};
    marker.item->SetPosition(&position);
  }
}

void PathLine::UpdateAttackLines(const dsp::CmdDispatcher* entities, const MapPoint& start, const CompanyPath& path) {
  std::vector<AttackLine> lines;
  for (AttackLine line : GetAttackLines(path)) {
    line.end = GetCompanyDisplayPosition(entities, line.target, {-1.0f, -1.0f});
    // Any negative coordinate counts as "not set" here and in the next test, so real map points
    // must not be negative.
    if (line.end.x < 0.0f || line.end.y < 0.0f) continue;  // the target has no displayed unit
    if (line.start.x < 0.0f || line.start.y < 0.0f) {
      line.start = start;
    } else {
      Waypoint at;
      at.x = line.start.x;
      at.y = line.start.y;
      at.heading = line.heading;
      line.start = at.EndPoint(path.size);
    }
    lines.push_back(line);
  }
  while (m_attackLines.size() > lines.size()) m_attackLines.pop_front();
  while (m_attackLines.size() < lines.size()) {
    std::unique_ptr<crv::crvWireframe> wire = m_drawing.CreateWireframe();
    // Each wire has exactly two vertices and one line, and later frames only move vertices 0 and
    // 1. A null wire is stored too, to keep wires and lines paired.
    if (wire != nullptr) {
      const crvVec3 origin{0.0f, m_drawing.GroundHeight(0.0f, 0.0f) + kLift, 0.0f};
      wire->addPoint(origin, 0.0f, 0);
      wire->addPoint(origin, 0.0f, 0);
      wire->addLine(0, 1, kWidth, kAttackColour);
    }
    m_attackLines.push_back(std::move(wire));
  }
  auto line = lines.begin();
  for (std::unique_ptr<crv::crvWireframe>& wire : m_attackLines) {
    if (wire != nullptr) {
      SetLifted(*wire, 0, line->start);
      SetLifted(*wire, 1, line->end);
    }
    ++line;
  }
}

// With 3 points and only vertex 0 present, three vertices and three lines are added. If 1 point is
// left later, vertices 2 and 3 move onto it and their lines have no length; with no points, all of
// them gather at the start.
void PathLine::UpdateRoute(const MapPoint& start, const CompanyPath& path) {
  if (m_route == nullptr) return;
  const std::vector<MapPoint> points(path.displayPoints.begin(), path.displayPoints.end());
  const int32_t n = static_cast<int32_t>(points.size());
  while (m_vertexCount < n + 1) {
    // The line joins the new vertex to the one before it, which exists because the constructor
    // added vertex 0.
    const int32_t vertex = m_route->addPoint({0.0f, 0.0f, 0.0f}, 0.0f, 0);
    m_lineHandles.push_back(m_route->addLine(vertex - 1, vertex, kWidth, kRouteColour));
    ++m_vertexCount;
  }
  // The route never shrinks: the vertices beyond the points fold onto the last one.
  const MapPoint last = n > 0 ? points.back() : start;
  for (int32_t j = n + 1; j < m_vertexCount; ++j) {
    SetLifted(*m_route, j, last);
    m_route->setLineColor(m_lineHandles[static_cast<size_t>(j - 1)], kRouteColour);
  }
  SetLifted(*m_route, 0, start);
  for (int32_t j = 1; j <= n; ++j) {
    SetLifted(*m_route, j, points[static_cast<size_t>(j - 1)]);
    m_route->setLineColor(m_lineHandles[static_cast<size_t>(j - 1)], kRouteColour);
  }
}

// ---- WaypointPathDisplay ----

void WaypointPathDisplay::Update(bool on, const dsp::CmdDispatcher* entities) {
  if (!on) {
    // m_on limits Hide to the first update after the display was on.
    if (m_on) {
      m_on = false;
      Hide();
    }
    return;
  }
  m_on = true;
  // After these two steps m_lines holds exactly the selected companies, which Draw relies on, as
  // it does not check the selection.
  Prune();
  AddMissing();
  Draw(entities);
}

void WaypointPathDisplay::Prune() {
  for (auto it = m_lines.begin(); it != m_lines.end();)
    it = m_selected.count(it->first) == 0 ? m_lines.erase(it) : std::next(it);
}

void WaypointPathDisplay::AddMissing() {
  for (int32_t company : m_selected)
    if (m_lines.count(company) == 0) m_lines.emplace(company, std::make_unique<PathLine>(m_drawing));
}

void WaypointPathDisplay::Draw(const dsp::CmdDispatcher* entities) {
  // A selected company without a path keeps its line, but the line is not updated.
  for (auto& [company, line] : m_lines)
    if (const CompanyPath* path = m_paths.FindPath(company)) line->Update(entities, *path);
}

}  // namespace waypoints
