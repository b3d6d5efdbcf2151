#pragma once
// The mission HUDs of the combatant entries (app/Process/CombatantHuds.h): the human player's HUD,
// the observer's HUD and the tutorial HUD, each a window adopted by the battle's HUD window. Until
// the interface builds the real windows, these stand-ins have the children, event ids and panel
// state that the logic uses, and tests raise their events.
// Rules: created on the logic thread, then run on the main thread; the colour profile is not
// changed after it is handed over.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Process/CombatAlerts.h"
#include "app/Process/CombatantHuds.h"
#include "dsp/Display/ZoneHud.h"

namespace app {
class CombatScreen;
}

// The HUD's minimap ("minimap"). Until the minimap is built, this stand-in keeps the marker
// windows it was given with their map points (a marker destroyed by its owner drops out) and the
// script markers with their sprite descriptions; it draws nothing.
class UIMinimap : public app::MinimapWindow {
 public:
  struct Marker {
    int32_t windowId;
    float x;
    float z;
  };
  struct ShownScriptMarker {
    ScriptMarker marker;
    kv::kvString sprite;
  };
  explicit UIMinimap(kv::XWin* hud) : app::MinimapWindow(hud, kName) {}
  void AddMarkerWindow(kv::XWin* marker, float x, float z) override;
  // The markers that still exist, oldest first.
  std::vector<Marker> GetMarkers() const;
  void AddMarker(const ScriptMarker& marker, const kv::kvString& markerName) override;
  void RemoveMarker(int32_t scriptId) override;
  // Oldest first.
  const std::vector<ShownScriptMarker>& GetScriptMarkers() const { return m_scriptMarkers; }
  // The playable zone's picture (a resource name, opened by whoever draws it); empty for none.
  void SetZoneTexture(const std::u16string& picture) { m_zoneTexture = picture; }
  const std::u16string& GetZoneTexture() const { return m_zoneTexture; }

 private:
  std::u16string m_zoneTexture;
  std::vector<Marker> m_markers;
  std::vector<ShownScriptMarker> m_scriptMarkers;
};

// The HUD's "floatingCtrlManager". Until the floating markers are built, this stand-in keeps each
// marker's kind and target by its id and draws nothing.
class UIFloatingManager : public app::FloatingMarkerManager {
 public:
  enum class Kind { MapPoint, Group, TaggedObject };
  struct Marker {
    Kind kind;
    int32_t objective;
    float x = 0.0f;  // map point
    float z = 0.0f;
    float height = 0.0f;  // map point and tagged objects
    std::vector<int32_t> ids;  // companies or map entities
  };
  explicit UIFloatingManager(kv::XWin* hud) : app::FloatingMarkerManager(hud, kName) {}
  void AttachMapPoint(int32_t objective, float x, float z, float height, int32_t markerId) override;
  void AttachGroup(int32_t objective, const std::vector<int32_t>& companies, int32_t markerId) override;
  void AttachTaggedObject(int32_t objective, float height, const std::vector<int32_t>& objects,
                          int32_t markerId) override;
  void RemoveMarker(int32_t markerId) override { m_markers.erase(markerId); }
  const std::map<int32_t, Marker>& GetMarkers() const { return m_markers; }

 private:
  void Attach(Marker marker, int32_t markerId);
  std::map<int32_t, Marker> m_markers;
  int32_t m_nextId = 0;
};

// A flash frame ("flashBorder") around a HUD control: its effect, Lua event and control, until the
// HUD draws it.
class UIFlashControl : public kv::XWin {
 public:
  static constexpr const char16_t* kName = u"flashBorder";
  UIFlashControl(kv::XWin* hud, const kv::kvString& controlName, const kv::kvString& effect, const kv::kvString& luaEvent)
      : kv::XWin(hud, kName), m_control(controlName), m_effect(effect), m_luaEvent(luaEvent) {}
  const kv::kvString& GetControlName() const { return m_control; }
  // "data/GUI/Game/UIEffect.lua:<effect name>".
  const kv::kvString& GetEffect() const { return m_effect; }
  const kv::kvString& GetLuaEvent() const { return m_luaEvent; }

 private:
  kv::kvString m_control;
  kv::kvString m_effect;
  kv::kvString m_luaEvent;
};

// The human player's mission HUD, with its minimap, its floating-marker manager, its flash frames
// and its survival clock ("survivalClock", hidden until a survival mission shows it). The interface is a virtual base: the tutorial HUD builds on this
// one and is still one window.
class UICombatantHuman : public virtual app::HumanHud, public dsp::ZoneHud {
 public:

  // Whether new HUDs get their "objectiveContainer" child: the layout stand-in (tests switch it).
  static bool s_withObjectiveContainer;

  // A HUD of the combatant adopted by the battle window (which may be null: then the caller owns it).
  UICombatantHuman(app::CombatScreen* parent, int32_t combatantId, int32_t flags);
  // Takes its colour profile back from the display dispatcher when it is the one in force there.
  ~UICombatantHuman() override;
  // While visible, the HUD's colour profile is the display dispatcher's (the control points'
  // colours come from it); then the children run.
  bool Run() override;

  int32_t GetCombatantId() const override { return m_combatantId; }
  void SetCombatProfile(std::shared_ptr<logic::CombatProfile> profile) override;
  const logic::CombatProfile* GetCombatProfile() const override { return m_profile.get(); }
  int32_t GetPressFlashBottonEventId() const override { return m_pressFlashBotton; }
  int32_t GetShowObjectiveInfoEventId() const override { return m_showObjectiveInfo; }
  bool AddFlashControl(const kv::kvString& effectName, const kv::kvString& luaEvent,
                       const kv::kvString& controlName) override;
  void RemoveFlashControl() override;
  // The flash frames made, by window id (a frame taken away drops out).
  std::vector<UIFlashControl*> GetFlashControls() const;
  // The playable zone: the outline kept (until the HUD draws it), the picture handed to the
  // minimap, which this HUD may have lost.
  void SetPlayableZone(const std::vector<crvVec3>& outline) override { m_zoneOutline = outline; }
  void ClearPlayableZone() override;
  bool SetMinimapZoneTexture(const std::u16string& picture) override;
  const std::vector<crvVec3>& GetPlayableZone() const { return m_zoneOutline; }

 private:
  std::vector<crvVec3> m_zoneOutline;
  std::vector<int32_t> m_flashControls;
  int32_t m_combatantId;
  std::shared_ptr<logic::CombatProfile> m_profile;
  int32_t m_pressFlashBotton = -1;
  int32_t m_showObjectiveInfo = -1;
};

// The observer's HUD.
class UICombatantObserver : public app::ObserverHud {
 public:
  UICombatantObserver(app::CombatScreen* parent, int32_t combatantId, int32_t flags);
  // As the human HUD's.
  ~UICombatantObserver() override;
  bool Run() override;

  int32_t GetCombatantId() const override { return m_combatantId; }
  void SetCombatProfile(std::shared_ptr<logic::CombatProfile> profile) override;
  const logic::CombatProfile* GetCombatProfile() const override { return m_profile.get(); }
  int32_t GetEndGameClickEventId() const override { return m_endGameClick; }

 private:
  int32_t m_combatantId;
  std::shared_ptr<logic::CombatProfile> m_profile;
  int32_t m_endGameClick = -1;
};

// The tutorial HUD: the human HUD with the tutorial's events and its panel. The stand-in keeps the
// panel's and the locks' state (the counted lock of the task and back buttons as the real HUD
// counts it) and the key waited for; the real panel, its screen and the key handling come with
// the tutorial HUD itself.
class UICombatantTutorial : public UICombatantHuman, public app::TutorialHud {
 public:
  UICombatantTutorial(app::CombatScreen* parent, int32_t combatantId, int32_t flags);

  int32_t GetNextTutorialStepEventId() const override { return m_next; }
  int32_t GetRollbackTutorialStepEventId() const override { return m_rollback; }
  int32_t GetTutorialKeyDownEventId() const override { return m_keyDown; }
  int32_t GetTutorialControlCmdEventId() const override { return m_controlCmd; }

  bool HasTaskPanel() const override { return m_hasTaskPanel; }
  void ShowTaskPanel(bool visible) override { m_panelVisible = visible; }
  void SetTaskText(const kv::kvString& text) override { m_text = text; }
  void SetTaskIcon(const kv::kvString& sprite) override { m_icon = sprite; }
  void EnableTaskButtons(bool enable) override;
  void EnableRollbackButton(bool enable) override;
  void EnableFancyCameraButton(bool enable) override { m_fancyCameraEnabled = enable; }
  void EnableMinimap(bool enable) override { m_minimapEnabled = enable; }
  void SetScanKey(int32_t keyCode, const std::string& text) override;
  void SelectCompany(int32_t companyId) override { m_selection.assign(1, companyId); }
  bool GetFloatingMarkersVisible() const override { return m_markersVisible; }
  void ShowFloatingMarkers(bool show) override { m_markersVisible = show; }
  void SetFloatingMarkersOn(bool on) override { m_markersOn = on; }
  void EnableMarkersSwitch(bool enable) override { m_markersSwitchEnabled = enable; }
  bool GetFireRangesVisible() const override { return m_fireRangesVisible; }
  void ShowFireRangesWindow(bool show) override { m_fireRangesVisible = show; }
  void EnableFireRangesSwitch(bool enable) override { m_fireRangesSwitchEnabled = enable; }
  bool IsTaskPanelVisible() const override { return m_panelVisible; }
  const kv::kvString& GetTaskText() const override { return m_text; }
  const kv::kvString& GetTaskIcon() const override { return m_icon; }
  bool IsNextButtonEnabled() const override { return m_nextEnabled; }
  bool IsRollbackButtonEnabled() const override { return m_rollbackEnabled; }
  std::vector<int32_t> GetSelectionList() const override { return m_selection; }
  void SetSelectionList(std::vector<int32_t> ids) override { m_selection = std::move(ids); }

  // The stand-in's panel is there from the start; tests take it away to see the commands wait.
  void SetHasTaskPanel(bool has) { m_hasTaskPanel = has; }
  bool IsFancyCameraButtonEnabled() const { return m_fancyCameraEnabled; }
  bool IsMinimapEnabled() const { return m_minimapEnabled; }
  int32_t GetTaskButtonLocks() const { return m_taskButtonLocks; }
  // The key waited for (0: none) and its text.
  int32_t GetScanKey() const { return m_scanKey; }
  const std::string& GetScanKeyText() const { return m_scanKeyText; }
  bool AreFloatingMarkersOn() const { return m_markersOn; }
  bool IsMarkersSwitchEnabled() const { return m_markersSwitchEnabled; }
  bool IsFireRangesSwitchEnabled() const { return m_fireRangesSwitchEnabled; }

 private:
  bool m_markersVisible = true;
  bool m_markersOn = false;
  bool m_markersSwitchEnabled = true;
  bool m_fireRangesVisible = false;
  bool m_fireRangesSwitchEnabled = true;
  int32_t m_next = -1;
  int32_t m_rollback = -1;
  int32_t m_keyDown = -1;
  int32_t m_controlCmd = -1;
  bool m_hasTaskPanel = true;
  bool m_panelVisible = true;
  bool m_nextEnabled = true;
  bool m_rollbackEnabled = true;
  int32_t m_taskButtonLocks = 0;  // may reach -1: an unlock without a lock
  bool m_fancyCameraEnabled = true;
  bool m_minimapEnabled = true;
  int32_t m_scanKey = 0;
  std::string m_scanKeyText;
  kv::kvString m_icon;
  kv::kvString m_text;
  std::vector<int32_t> m_selection;
};
