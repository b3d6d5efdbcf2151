#pragma once
// The waypoint routes in the 3D battlefield: for each shown company a route wireframe from where
// its units are drawn through its queued waypoints, a "pointer3" marker item at each waypoint and
// a two-point wireframe to every enemy company it is to attack (WaypointPathDisplay over one
// PathLine per company). The reinforcement path preview reuses PathLine's route alone.
// Objects are reused frame after frame: a route only grows (extra vertices fold onto its last
// point), markers and attack lines are pools trimmed from the front and grown at the back.
// Rules: main thread. Drawing goes through a PathDrawing back end (the engine's by default).
// Ownership: a PathLine owns its wireframes and marker items; the display owns its lines.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/Landscape/crvWireframe.h"
#include "ui/Gatherers/CompanyPathContainer.h"

namespace dsp {
class BaseController;
class CmdDispatcher;
class InterfaceGraphic;
}  // namespace dsp

namespace waypoints {

// Where the routes are drawn: wireframes of the scene, marker items and the ground height.
class PathDrawing {
 public:
  virtual ~PathDrawing() = default;
  // Null when the scene has none to give.
  virtual std::unique_ptr<crv::crvWireframe> CreateWireframe();
  // Null when there is no graphics back end.
  virtual dsp::InterfaceGraphic* Graphics();
  float GroundHeight(float x, float y);
  // The engine's drawing, shared by whoever is given no other.
  static PathDrawing& Engine();
};

// The mean map position of the company's displayed units, else the default.
MapPoint GetCompanyDisplayPosition(const dsp::CmdDispatcher* entities, int32_t companyID, const MapPoint& fallback);

struct AttackLine {
  MapPoint start{-1.0f, -1.0f};  // (-1, -1): from the company
  float heading = 0.0f;
  int32_t target = -1;
  MapPoint end;
};
std::vector<AttackLine> GetAttackLines(const CompanyPath& path);

class PathLine {
 public:
  static constexpr float kLift = 2.0f;
  static constexpr float kWidth = 0.5f;
  // Red, green and blue 0x25A2B6 and 0xCB270C; opaque, since the wireframe drawing blends by the
  // colour's alpha and a zero alpha would leave the lines unseen.
  static constexpr uint32_t kRouteColour = 0xFF25A2B6u;
  static constexpr uint32_t kAttackColour = 0xFFCB270Cu;
  static constexpr const char16_t* kMarkerModel = u"Data\\Models\\Models_Rus\\W_Experiment\\pointer3\\pointer3Entity.lua";

  explicit PathLine(PathDrawing& drawing);
  PathLine(const PathLine&) = delete;
  PathLine& operator=(const PathLine&) = delete;
  ~PathLine() { Clear(); }

  void Update(const dsp::CmdDispatcher* entities, const CompanyPath& path);
  void UpdateRoute(const MapPoint& start, const CompanyPath& path);
  void SyncMarkers(const CompanyPath& path);
  void UpdateAttackLines(const dsp::CmdDispatcher* entities, const MapPoint& start, const CompanyPath& path);
  // Deletes the route, the attack lines and releases every marker item.
  void Clear();

  struct PathMarker {
    Waypoint waypoint;
    dsp::BaseController* item = nullptr;  // owned; given back through the graphics back end
  };
  const crv::crvWireframe* GetRoute() const { return m_route.get(); }
  int32_t GetVertexCount() const { return m_vertexCount; }
  const std::list<PathMarker>& GetMarkers() const { return m_markers; }
  const std::list<std::unique_ptr<crv::crvWireframe>>& GetAttackWireframes() const { return m_attackLines; }

 private:
  void SetLifted(crv::crvWireframe& wire, int32_t index, const MapPoint& at);
  void ReleaseMarker(PathMarker& marker);

  PathDrawing& m_drawing;
  std::list<PathMarker> m_markers;
  int32_t m_vertexCount = 0;
  std::vector<int32_t> m_lineHandles;  // entry i - 1: the line ending at vertex i
  std::unique_ptr<crv::crvWireframe> m_route;
  std::list<std::unique_ptr<crv::crvWireframe>> m_attackLines;
};

class WaypointPathDisplay {
 public:
  // The selection and paths read every frame belong to the caller and outlive the display.
  WaypointPathDisplay(const std::set<int32_t>& selected, const CompanyPathContainer& paths,
                      PathDrawing& drawing = PathDrawing::Engine())
      : m_selected(selected), m_paths(paths), m_drawing(drawing) {}

  // On: drops the lines of companies no longer selected, adds the missing ones and draws those
  // with a path; off after on: every line goes.
  void Update(bool on, const dsp::CmdDispatcher* entities);
  void Hide() { m_lines.clear(); }
  bool IsOn() const { return m_on; }
  const std::map<int32_t, std::unique_ptr<PathLine>>& GetLines() const { return m_lines; }

 private:
  void Prune();
  void AddMissing();
  void Draw(const dsp::CmdDispatcher* entities);

  bool m_on = false;
  const std::set<int32_t>& m_selected;
  const CompanyPathContainer& m_paths;
  PathDrawing& m_drawing;
  std::map<int32_t, std::unique_ptr<PathLine>> m_lines;
};

}  // namespace waypoints
