#pragma once
// waypoints::UIReinforcementPath: the invisible window of the mission HUD that, while the player
// places a bought company, shows the route the company would take from the reinforcement point
// where it enters the battlefield to the spot under the mouse (a PathLine route 2.0 above the
// ground), and makes that point blink on the minimap. The placement tool calls ShowPath and
// HidePath; the route and the entry point come from the path gatherer's single request, planned
// on the logic thread. A change of the combatant's open reinforcement points asks again; with none
// open the route goes.
// Rules: main thread. The gatherers are read only under their locks; in Run the combat
// properties' lock is held while ShowPath or HidePath take the path gatherer's (nothing takes
// them in the other order).
// Ownership: the window owns its route line and path; the host (the HUD) outlives it.
#include <cstdint>
#include <memory>
#include <set>

#include "ui/Gatherers/CompanyPathContainer.h"
#include "ui/Mission/WaypointPathDisplay.h"
#include "zorez/XWin/XWin.h"

namespace gatherer {
class CombatProperties;
class PathGatherer;
}  // namespace gatherer

namespace waypoints {

// What the preview reads of the HUD that made it; a missing gatherer is skipped.
class ReinforcementPathHost {
 public:
  virtual ~ReinforcementPathHost() = default;
  virtual int32_t GetCombatantId() const = 0;
  virtual gatherer::CombatProperties* GetCombatPropertiesGatherer() = 0;
  virtual gatherer::PathGatherer* GetPathGatherer() = 0;
  // The path gatherer runs at the executer's next step instead of waiting for its period.
  virtual void GatherPathsSoon() = 0;
  // The minimap's blinking reinforcement point (-1: none); nothing without a minimap.
  virtual void SetHighlightedReinforcementPoint(int32_t id) = 0;
  // The cell-flag word of the battle grid under the map point; negative outside the grid or
  // without a running battle.
  virtual int32_t GetBattleGridCell(float x, float y) const = 0;
};

class UIReinforcementPath : public kv::XWin {
 public:
  static constexpr const char16_t* kName = u"UIReinforcementPath";
  // A cell with this bit takes a company whatever its layer's blocking bit says.
  static constexpr int32_t kCellAlwaysPassable = 0x800000;

  UIReinforcementPath(kv::XWin* parent, ReinforcementPathHost& host, PathDrawing& drawing = PathDrawing::Engine());
  kv::kvString GetClassName() const override { return kv::kvString(kName); }

  // The route of a company of the prototype to the map point is wanted: one request to the path
  // gatherer, unless the point lies outside the grid or is blocked for the company's layer.
  void ShowPath(float x, float y, int32_t companyPrototype);
  // No route is wanted any more: the route, the request and the minimap's blink go.
  void HidePath();
  // Takes the gatherer's result, if any, as the route to draw.
  void ApplyPathResult();
  // Per frame while active: the result, then the combatant's open points compared with those of
  // the request. Returns false.
  bool Run() override;
  // Draws the route (no children).
  void onDraw() override;

  bool IsActive() const { return m_active; }
  const CompanyPath* GetPath() const { return m_path.get(); }
  const PathLine* GetRouteLine() const { return m_line.get(); }
  const std::set<int32_t>& GetRequestedPoints() const { return m_points; }

  // The grid's blocking bit of a passability layer: 0x1 for layer 0, 0x4 for 2, 0x2 for any other.
  static int32_t BlockingBitOfLayer(int32_t layer);

 private:
  ReinforcementPathHost& m_host;
  PathDrawing& m_drawing;
  bool m_active = false;
  std::unique_ptr<PathLine> m_line;
  std::unique_ptr<CompanyPath> m_path;
  float m_targetX = -1.0f;
  float m_targetY = -1.0f;
  int32_t m_prototype = -1;
  std::set<int32_t> m_points;
};

}  // namespace waypoints
