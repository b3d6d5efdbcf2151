#pragma once
// UISelectionDbgInfoCtrl ("debug_info", Lua type "UISelectionInfoPanel"): the developer's panel of
// the mission HUD that prints what the battle knows of the thing under the cursor (the unit with
// its company, group and upgraded weapon, or the nearest map object within 5 units) into its label
// "lblInfo", and, with its check box "cbDebudAI", floats each company's current order and movement
// task force over the company. It starts hidden; the HUD's "btnToggleDebug" shows it.
// The texts are built on the logic thread by the panel's own gatherer (every 0.25 s while the
// panel is shown) and copied into the label on the main thread; the last text stays while the
// cursor finds nothing.
// Lua keys: "debug_info_font" (the labels' font), "debug_info_bg" (the sprite behind each label).
// Rules: Run and onDraw on the main thread, Gather on the logic thread; the texts and the labels
// are guarded by the gatherer's lock. The HUD outlives the panel or detaches it first.
#include <atomic>
#include <cstdint>
#include <map>

#include "logic/Movement/Grid.h"
#include "ui/Gatherers/GathererBase.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace kv {
class XCheckBox;
class XLabel;
}  // namespace kv
namespace logic {
class CombatState;
}
namespace mission {
class DeveloperHud;
}

namespace debug_info {

// The squared reach of the map-object readout, and half the box searched around the cursor.
inline constexpr float kMapEntityReach2 = 25.0f;
inline constexpr float kMapEntityBox = 2.5f;
// Labels float this far above the ground under their company.
inline constexpr float kLabelHeight = 20.0f;
inline constexpr uint32_t kLabelColour = 0xff99ff99u;
// A dead body in its second stage counts this many times its maximum hit points.
inline constexpr float kDeadBodyHitPointFactor = 2.0f;

// The unit's readout ("--- Unit ---" ...), empty when the unit does not exist.
kv::kvString DescribeUnit(const logic::CombatState& state, int32_t unitId);
// A map object's readout ("--- MapEntity ---" ...); the grid keeps no class name, so "Unknown name"
// stands in for an empty one.
kv::kvString DescribeMapEntity(const logic::Grid::MapEntityData& entity, const kv::kvString& name = kv::kvString());
// The nearest map object whose cells lie within kMapEntityBox of the point and whose position is
// within the reach; -1 when none.
int32_t FindNearestMapEntity(logic::Grid& grid, float x, float y);
// Whether a cursor point is known: neither (-1, -1) nor (-10000, -10000).
bool IsKnownPoint(float x, float y);
// Company id -> its current order's and movement task force's descriptions, for every company a
// movement task force holds.
std::map<int32_t, kv::kvString> CompanyLabels(const logic::CombatState& state);

}  // namespace debug_info

class UISelectionDbgInfoCtrl : public kv::XPanel, public gatherer::GathererBase {
 public:
  struct Label {
    kv::kvString text;
    float screenX = 0.0f;
    float screenY = 0.0f;
    float depth = 1.0f;
  };

  // Hidden; registered with the HUD's gatherers at 0.25 s.
  UISelectionDbgInfoCtrl(kv::XWin* parent, mission::DeveloperHud* hud, const kv::kvString& name);
  ~UISelectionDbgInfoCtrl() override;
  kv::kvString GetClassName() const override { return kv::kvString(u"UISelectionDbgInfoCtrl"); }

  // Finds "lblInfo", "cbDebudAI" and "cbDebudPrototype" (a missing one ends the set-up).
  void onGUICreate() override;
  bool Run() override;
  void onDraw() override;
  void InitValue(const char* key, const kv::variant& value) override;
  // Logic thread.
  void Gather(logic::CombatState& state) override;

  // The HUD's gatherers are going: the panel no longer reaches them.
  void DetachExecuter() { m_registered = false; }
  // The window id of the single unit's fire-range figure shown with the panel (-1: none yet).
  void SetFireRangeWindow(int32_t windowId) { m_fireRange = windowId; }
  bool IsGathering() const { return m_active.load(std::memory_order_acquire); }
  // Copies under the lock (tests and diagnostics).
  kv::kvString GetInfoText() const;
  std::map<int32_t, Label> GetLabels() const;

 private:
  void PlaceLabels();

  mission::DeveloperHud* m_hud;
  bool m_registered = false;
  std::atomic<bool> m_active{false};
  // What the main thread hands the logic thread (under the lock).
  int32_t m_hotUnit = -1;
  float m_cursorX = -1.0f;
  float m_cursorY = -1.0f;
  bool m_labelsWanted = false;
  int32_t m_label = -1;
  int32_t m_ai = -1;
  int32_t m_prototype = -1;
  int32_t m_fireRange = -1;
  kv::kvFontRef m_font;
  kv::kvSpriteDesc m_background;
  kv::kvString m_info;
  std::map<int32_t, Label> m_labels;  // by company id
};
