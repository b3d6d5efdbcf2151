#pragma once
// The human player's mission HUD of the combatant entries (app/Process/CombatantHuds.h), a window
// adopted by the battle's HUD window; the observer's HUD (UICombatantObserver.h) and the tutorial
// HUD (UICombatantTutorial.h, built on this one) are the other kinds.
// Rules: created on the logic thread, then run on the main thread; the viewer record and the
// colour profile are not changed after they are handed over.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Process/CombatAlerts.h"
#include "app/Process/CombatantHuds.h"
#include "dsp/Display/ZoneHud.h"
#include "engine/Math/crvMatrix.h"
#include "ui/Gatherers/CombatProperties.h"
#include "ui/Gatherers/CompaniesGatherer.h"
#include "ui/Gatherers/CursorTargetInfo.h"
#include "ui/Gatherers/Executer.h"
#include "ui/Gatherers/MissionGatherers.h"
#include "ui/Hud/UIFlashControl.h"
#include "ui/Hud/UIInfoManager.h"
#include "ui/Hud/UIMinimap.h"
#include "ui/Hud/UIPlayableZoneCtrl.h"
#include "ui/Hud/UIReinforcement.h"
#include "ui/Mission/DeveloperHud.h"
#include "ui/Mission/MarkersHud.h"
#include "ui/Mission/UIFloatingManager.h"
#include "ui/Mission/UILayoutProcessor.h"
#include "ui/Mission/UIReinforcementPath.h"
#include "ui/Mission/UIWaypointCollector.h"
#include "ui/Screens/UICommon.h"
#include "zorez/XWin/UICreator.h"

namespace app {
class CombatScreen;
}
class UICompanyCtrl;
class UICompaniesContainer;
namespace kv {
class kvDMNode;
}
namespace logic {
class ReplayListener;
}
namespace logic::cmd::control {
class ControlBase;
}

// The human player's mission HUD ("UICombatantHuman_<index>"), a screen over the battlefield built
// from "data/GUI/Game/UICombatantHuman.lua" with the controls its own factory makes. It turns the
// player's input on the battlefield into selections, camera jumps and the start of orders; every
// control command it or its order tools make leaves through SendControl. It keeps:
// - the left button's drag: a press and a move of at most 10 pixels is a click on the battlefield,
//   beyond that the selection box follows the mouse (hidden while its width or height is 0) and
//   the release selects by rectangle;
// - the keys: the company shortcuts, Shift for the waypoints, the markers, fire-range and
//   cinematic-camera keys of the key table, Escape (the in-game menu, once per second of wall
//   clock), F1 (the quick help), any other key to the order panel;
// - the idle watch: after FANCY_MODE_TIME seconds of the step clock without input, camera
//   movement, order tool, pause or "dev_gui", the cinematic camera starts (its button warns during
//   the last 5 seconds);
// - the marker and fire-range modes, kept in the profile section "UICombatantHuman";
// - its minimap, its floating-marker manager, its flash frames and its survival clock ("survivalClock",
//   hidden until a survival mission shows it).
// The interface is a virtual base: the tutorial HUD builds on this one and is still one window.
// Rules: constructed on the logic thread or the main thread; the screen is loaded and the controls
// bound on the main thread only (at the first run or draw when made elsewhere). Everything else
// on the main thread.
class UICombatantHuman : public UICommon,
                         public kv::UIProvider,
                         public virtual app::HumanHud,
                         public dsp::ZoneHud,
                         public mission::PreviewHud,
                         public mission::DeveloperHud,
                         public waypoints::WaypointHost,
                         public waypoints::ReinforcementPathHost,
                         public ReinforcementHud,
                         public FloatingHud,
                         public mission::MarkersHud {
 public:
  static constexpr const char16_t* kScript = u"data/GUI/Game/UICombatantHuman.lua";
  static constexpr const char16_t* kSection = u"UICombatantHuman";
  // The state word: the battlefield bit (the window's area is the battlefield), the drag bit and
  // the right-button bit.
  static constexpr uint32_t kBattlefieldBit = 0x800;
  static constexpr uint32_t kDragBit = 0x100000;
  static constexpr uint32_t kRightButtonBit = 0x200000;
  // Pixels a press may move and still be a click.
  static constexpr int32_t kClickSlack = 10;
  // The warning before the cinematic camera starts, seconds.
  static constexpr float kFancyWarningSeconds = 5.0f;
  // The camera counts as moved when its transformation's sum changed by this much.
  static constexpr float kCameraMoveEpsilon = 0.025f;
  // Keys (DirectInput codes).
  static constexpr int32_t kKeyEscape = 1;
  static constexpr int32_t kKeyF1 = 59;
  static constexpr int32_t kKeyLeftShift = 42;
  static constexpr int32_t kKeyRightShift = 54;

  // Whether new HUDs get their objectives panel "objectiveContainer" (tests switch it).
  static bool s_withObjectiveContainer;
  // The hint that names the company tool tip as the window to show it.
  static constexpr const char16_t* kCompanyHint = u"#Company";
  // The cursor point of a mouse over no part of the battle.
  static constexpr float kNowhere = -10000.0f;
  // Two clicks within this many seconds of the wall clock are a double click.
  static constexpr float kDoubleClickSeconds = 0.5f;
  // The reach of a selection by kind, world units.
  static constexpr float kAffinityRadius = 250.0f;
  // The shortcut groups a battle's data may hold (slots 1 to 10).
  static constexpr int32_t kShortcutSlots = 10;

  // The HUD's gatherers with their periods in seconds, and the record of what lies under the
  // cursor. The gatherers run on the logic thread while the HUD is active (UpdateActive).
  class BaseGatherers_t : public gatherer::Executer {
   public:
    explicit BaseGatherers_t(int32_t combatantIndex);
    // Cuts the logic entry off before the gatherers go.
    ~BaseGatherers_t() override;
    gatherer::GroupsBase& GetGroups() { return m_groups; }
    gatherer::CompaniesBase& GetCompanies() { return m_companies; }
    gatherer::CombatProperties& GetCombatProperties() { return m_properties; }
    gatherer::CountdownGatherer& GetCountdowns() { return m_countdowns; }
    gatherer::WaypointGatherer& GetWaypoints() { return m_waypoints; }
    gatherer::PathGatherer& GetPaths() { return m_paths; }
    CursorTargetInfo& GetCursorTarget() { return m_cursorTarget; }

   private:
    gatherer::GroupsBase m_groups;
    gatherer::CompaniesBase m_companies;
    gatherer::CombatProperties m_properties;
    gatherer::CountdownGatherer m_countdowns;
    gatherer::WaypointGatherer m_waypoints;
    gatherer::PathGatherer m_paths;
    CursorTargetInfo m_cursorTarget;
  };

  // A HUD of the combatant registered in the battle window (which may be null: then the caller
  // owns it).
  UICombatantHuman(app::CombatScreen* parent, int32_t combatantId, int32_t flags);
  // Takes its viewer record back from the display dispatcher when it is the one in force there.
  ~UICombatantHuman() override;
  kv::kvString GetClassName() const override;

  // The screen's creation: binds the controls (required ones stop it, see the .cpp), sets the
  // label, the map picture, the registry modes and the cinematic button.
  void onGUICreate() override;
  // While visible, the viewer record is the display dispatcher's; once created: the queued
  // events and jobs, the children, the done flash frames, the idle watch.
  bool Run() override;
  void onDraw() override;
  int32_t onLeftButtonDown(kv::XPoint point) override;
  int32_t onLeftButtonUp(kv::XPoint point) override;
  int32_t onRightButtonDown(kv::XPoint point) override;
  int32_t onRightButtonUp(kv::XPoint point) override;
  int32_t onMouseMove(kv::XPoint point, kv::XPoint delta) override;
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;
  int32_t onKeyUp(int32_t key, int32_t modifiers) override;
  // The hint of the battlefield under the cursor: the company's class and name (a transport's
  // with the transport line), or, in a multiplayer game with the owner's nickname known, the
  // company tool tip's name kCompanyHint. Null without a company prototype under the cursor.
  const char16_t* GetHint(kv::XPoint point) override;
  // For kCompanyHint the company tool tip's id; -1 otherwise (the main window shows the text).
  int32_t ShowHint(const char16_t* text, kv::XPoint point) override;
  // The HUD's own control types, only while its screen loads; null otherwise.
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;

  // FloatingHud: the floating markers read the gathered battle and the viewer's colours; the
  // alert buttons and the objective buttons' parts do not cover them.
  gatherer::CombatProperties* GetFloatingProperties() override;
  int32_t GetViewerCombatant() const override { return m_combatantId; }
  int32_t GetControlPointColumn(int32_t combatant) const override;
  uint32_t GetUnitMarkerColour(int32_t combatant) const override;
  dsp::SupportMarkersEntity* GetSupportMarkers() const override;
  bool IsMarkerPassThrough(const kv::XWin* window) const override;
  // mission::MarkersHud: the company markers and the fire-range and hot-track controls.
  int32_t GetMarkersCombatant() const override { return m_combatantId; }
  bool FindMarkerCompany(int32_t company, bool includeInactive, mission::MarkerCompany* out) override;
  void FindMarkerCompanies(mission::MarkerLookup* lookups, size_t count, bool includeInactive) override;
  std::recursive_mutex* GetMarkerCompaniesLock() override;
  float GetMarkerCountdown(int32_t company) override;
  const CursorTargetInfo& GetMarkerCursorTarget() override { return GetCursorTarget(); }
  const std::vector<int32_t>& GetMarkerSelection() const override { return m_selection; }
  bool IsAttackToolActive() const override;
  bool AreAllies(int32_t a, int32_t b) override;
  bool IsMarkerInPlayableZone(float x, float z) const override { return IsInPlayableZone(x, z); }
  uint32_t GetCompanyMarkerColour(int32_t combatant) const override { return GetUnitMarkerColour(combatant); }

  // app::HumanHud.
  kv::XWin& GetHudWindow() override { return *this; }
  int32_t GetCombatantId() const override { return m_combatantId; }
  // mission::PreviewHud: the formation preview's minimap and ground queries.
  bool IsMinimapPoint(int32_t x, int32_t y) const override;
  crvVec3 ScreenToWorld(int32_t x, int32_t y) const override;
  float GetMinimapRotation() const override;
  void SetMinimapLayoutVisualizer(const logic::Layout* layout) override;
  // mission::DeveloperHud: the hot-tracked unit (-1 while the cursor is over the minimap), the
  // cursor's world point and the HUD's gatherers, for the debug overlay.
  int32_t GetHotTrackedUnit() const override;
  void GetCursorWorldPoint(float& x, float& y) const override;
  gatherer::Executer& GetDeveloperExecuter() override { return *m_gatherers; }
  void SetViewerRecord(std::shared_ptr<logic::CombatProfile> record) override;
  const logic::CombatProfile* GetViewerRecord() const override { return m_viewer.get(); }
  int32_t GetPressFlashBottonEventId() const override { return m_pressFlashBotton; }
  int32_t GetShowObjectiveInfoEventId() const override { return m_showObjectiveInfo; }
  bool AddFlashControl(const kv::kvString& effectName, const kv::kvString& luaEvent,
                       const kv::kvString& controlName) override;
  // Marks the HUD's "flashBorder" frame done (the HUD's run then removes it).
  void RemoveFlashControl() override;
  // The flash frames made, by window id (a frame taken away drops out).
  std::vector<UIFlashControl*> GetFlashControls() const;
  // The frame around "switchFancyCamera" drawn during the idle watch's warning (null: none).
  UIFlashControl* GetFancyWarningFrame() const;
  // The playable zone: its control made on the first zone and given every later one, the
  // picture handed to the minimap (as its overlay), which this HUD may have lost.
  void SetPlayableZone(const std::vector<crvVec3>& outline) override;
  void ClearPlayableZone() override;
  bool SetMinimapZoneTexture(const std::u16string& picture) override;
  // Whether the map point (x, z) lies in the zone; every point does while no zone is set.
  bool IsInPlayableZone(float x, float z) const;
  // The zone's points (x, height, z), null while no zone is set.
  const std::vector<crvVec3>* GetPlayableZonePolygon() const;
  const UIPlayableZoneCtrl* GetPlayableZoneCtrl() const { return m_playableZone.get(); }

  // Whether the topmost window at a screen point is the battlefield (the HUD or a window with the
  // battlefield bit) or the minimap's map area. The preview's queries above: whether the point is
  // on the minimap's map area; the world point (x, ground height, z) there, through the minimap
  // on its map area, else the ground's pick; the minimap's rotation in radians (0 without a
  // minimap); the formation being dragged, for the minimap to draw (null: none).
  bool IsPointOverMap(kv::XPoint point) const;
  // The HUD's minimap, null when it has none (or lost it).
  UIMinimap* GetMinimap() const;

  // Hands the control command to the game client (the one road of the player's orders); without
  // a client it is logged and dropped.
  void SendControl(std::unique_ptr<logic::cmd::control::ControlBase> command) override;
  // Replaces the selection (in selection order) by the player's companies of the list that have
  // a record and are not disabled, each company's transport joining it; the units show the
  // change (one display command when anything changed). Unless silent the order panel follows.
  // An empty list clears the selection.
  virtual void SelectCompanies(const std::vector<int32_t>& companies, bool silent = false, bool noVoice = false);
  const std::vector<int32_t>& GetSelection() const { return m_selection; }
  // The company alone, or, with toggle, the selection with the company added or taken out.
  void SelectCompany(int32_t company, bool toggle, bool silent, bool noVoice);
  // A click on the player's company (a disabled one riding in a transport picks the transport);
  // Shift toggles it.
  void PickCompany(int32_t company);
  // The player's companies of the company's affinity within kAffinityRadius of its centre.
  void SelectAffinityCompanies(int32_t company);
  // The player's companies with a unit inside the screen rectangle (Shift adds them), ascending.
  void SelectInRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // A click on the battlefield: a double click centres the camera on the company (with Alt:
  // selects its kind nearby); a click picks the player's company under the cursor, and, without
  // Shift, a click on no company clears the selection.
  virtual void OnBattlefieldClick(kv::XPoint point);
  // The released box's selection.
  virtual void SelectByRectangle(const kv::XRect& box);
  // Ctrl+A and the company shortcut keys 1 to 0 (Ctrl: store the selection); 0 when handled.
  int32_t HandleShortcutKeys(int32_t key, int32_t modifiers);
  // The shortcut groups in the battle's data ("runtime_data/UICombatantHuman_%d/CompanyShortcuts").
  void SaveCompanyShortcuts();
  void LoadCompanyShortcuts();
  // The same on a given node (the battle's data node).
  void WriteCompanyShortcuts(kv::kvDMNode& battle) const;
  void ReadCompanyShortcuts(kv::kvDMNode& battle);
  const std::map<int32_t, std::vector<int32_t>>& GetCompanyShortcuts() const { return m_shortcuts; }
  // Opens the quick help page over the screen (clearing the selection).
  virtual void onShowCombatQuickHelp();
  // Starts the cinematic camera mode unless a movie screen is open.
  void StartFancyCamera();
  // The marker mode 0, 1 or 2 (negative: the next one), shown by the three buttons and kept in
  // the profile ("Markers").
  void SwitchMarkersModeTo(int32_t mode);
  // Shows or hides the fire ranges, kept in the profile ("FireRanges").
  void onSwitchFireRanges();
  bool IsFireRangesVisible() const override;
  // The floating markers control's visible bit; shown or hidden with the floating control
  // manager; its mode flag (every marker large).
  bool IsMarkersVisible() const;
  void ShowMarkers(bool show);
  void SetMarkersFlag(bool on);
  // The markers' switch ("switchMarkers", or the screen's three mode buttons "switchMarkers0" to
  // "switchMarkers2" that stand for it) takes input or not; missing, logged.
  void EnableMarkersSwitch(bool enable);
  // The fire-range control's visible bit (hidden, its ranges cleared), and its check box
  // "switchFireRanges" enabled or not (missing, logged).
  void ShowFireRanges(bool show);
  void EnableFireRangesSwitch(bool enable);

  // "btnRecording": starts recording the orders the game client applies, or stops and saves them
  // as a macro "replay/<name>.rmc" (a name asked for; an empty recording is reported instead).
  void SaveReplayMacro();
  // "btnLoadMacros": a macro chosen among "replay/*.rmc" goes to every client as one command.
  void LoadReplayMacro();
  bool IsRecordingMacro() const { return m_macroListener != nullptr; }
  // "btnLoadDisposition" (after clearing the selection): a disposition chosen among
  // "replay/*.dsf" and "game/scenarios/*.dsf" goes to every client, with a game client only.
  void LoadDisposition();
  // "btnSaveDisposition" (after clearing the selection): the battle's companies written on the
  // logic thread to "Replay/<name>.dsf" under a name asked for.
  void SaveDisposition();
  // The recording's listener while recording, else null (tests feed it).
  logic::ReplayListener* GetMacroListener() const { return m_macroListener.get(); }

  // Whether the combatant of the index counts as this HUD's player's enemy (the combat
  // properties' table, under their lock).
  bool IsCombatantMarked(int32_t combatantIndex);
  // Locks the reinforcement panel out for a little more than a second of wall clock.
  void MarkReinforcementCalled();
  // Rebuilds the order panel's buttons.
  void RefreshOrders();
  // Every frame: runs the gatherers only while active; a HUD going inactive keeps its selection
  // aside (and shows none), one coming back selects it again.
  virtual void UpdateActive(bool active);
  // Highlights the control point under the cursor (display commands for the one left and the
  // one entered).
  void UpdateHoveredControlPoint();
  // The hovered company button's prototype request and requested company.
  void RequestHoveredButton();

  BaseGatherers_t& GetGatherers() { return *m_gatherers; }
  // The waypoint collector the order tools tell of their orders; null before the screen's creation.
  waypoints::UIWaypointCollector* GetWaypointCollector() const;
  // waypoints::WaypointHost.
  std::vector<int32_t> GetWaypointSelection() const override { return m_selection; }
  gatherer::CompaniesBase* GetCompaniesGatherer() override { return &m_gatherers->GetCompanies(); }
  gatherer::WaypointGatherer* GetWaypointGatherer() override { return &m_gatherers->GetWaypoints(); }
  gatherer::PathGatherer* GetPathGatherer() override { return &m_gatherers->GetPaths(); }
  const dsp::CmdDispatcher* GetDisplayEntities() const override;
  // waypoints::ReinforcementPathHost: the reinforcement path preview's gatherers, minimap and grid.
  gatherer::CombatProperties* GetCombatPropertiesGatherer() override { return &m_gatherers->GetCombatProperties(); }
  void GatherPathsSoon() override { m_gatherers->RequestGather(&m_gatherers->GetPaths()); }
  void SetHighlightedReinforcementPoint(int32_t id) override;
  int32_t GetBattleGridCell(float x, float y) const override;
  // The reinforcement path preview the placement tool drives; null before the screen's creation.
  waypoints::UIReinforcementPath* GetReinforcementPath() const;
  // ReinforcementHud: the reinforcement panel's hovered buttons, clicks and pointer.
  void RequestPrototypeInfo(int32_t priority, int32_t prototype) override;
  void ActivateReinforcementTool(action::ProviderBase& tool, int32_t prototype, int32_t flags) override;
  UICombatantHuman* GetToolOwner() override { return this; }
  void SetMousePosition(int32_t x, int32_t y) override;
  // The reinforcement panel ("reinforcement_instance"), null before the screen's creation.
  UIReinforcement* GetReinforcementPanel() const;
  CursorTargetInfo& GetCursorTarget() { return m_gatherers->GetCursorTarget(); }
  // Null until the screen's creation.
  UIInfoManager* GetInfoManager() { return m_info.get(); }
  // The company buttons by company id (window ids); the buttons live in the companies panel.
  const std::map<int32_t, int32_t>& GetCompanyButtons() const { return m_companyButtons; }
  // Visits the live company buttons in company order (company id, button): from what the last
  // sync found while no window was deleted since, else by their ids. The visit must not add or
  // remove buttons.
  template <class Visit>
  void ForEachCompanyButton(Visit&& visit) {
    if (kv::XWin::GetDeaths() == m_syncedDeaths && m_syncedButtons.size() == m_companyButtons.size()) {
      size_t i = 0;
      for (; i < m_syncedButtons.size() && kv::XWin::GetDeaths() == m_syncedDeaths; ++i) {
        visit(m_syncedButtons[i].first, *m_syncedButtons[i].second);
      }
      if (i == m_syncedButtons.size()) return;
      // A window went meanwhile: the rest by their ids.
      for (auto it = std::next(m_companyButtons.begin(), static_cast<std::ptrdiff_t>(i)); it != m_companyButtons.end(); ++it) {
        if (kv::XWin* button = kv::XWin::FindById(it->second)) visit(it->first, *button);
      }
      return;
    }
    for (const auto& [company, windowId] : m_companyButtons) {
      if (kv::XWin* button = kv::XWin::FindById(windowId)) visit(company, *button);
    }
  }
  // The company's button, null without one.
  UICompanyCtrl* GetCompanyButton(int32_t company) const;
  // The button under the mouse (its window id), noted by the button as the mouse enters and
  // leaves it: the HUD makes its requests each frame, so the buttons have no per-frame work.
  void NoteHoveredButton(int32_t windowId, bool hovered);
  // The companies panel, null before the screen's creation.
  UICompaniesContainer* GetCompaniesPanel() const;
  // Drops the buttons of companies that went, makes the buttons of new ones, refreshes every
  // button from its record (the companies gatherer's changes).
  void SyncCompanyButtons();
  // The synced buttons found again by their ids after a window went, each but the first `skip`
  // (updated already) updated from its record; the next pass is a whole one.
  void RelinkSyncedButtons(size_t skip);
  static UICompanyCtrl* CompanyButtonById(int32_t windowId);
  const std::vector<int32_t>& GetSavedSelection() const { return m_savedSelection; }
  int32_t GetHoveredControlPoint() const { return m_hoveredControlPoint; }
  bool IsMultiplayer() const { return m_multiplayer; }

  // Diagnostics and tests.
  bool IsGuiCreated() const { return m_guiCreated; }
  bool IsFancyWarningShown() const { return m_fancyWarning; }
  bool IsFancyStarted() const { return m_fancyStarted; }
  kv::XWin* GetSelectionBox() const;
  std::vector<kv::XWin*> MarkersSwitches();
  // The label colour of a combatant index: 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFE000000, again.
  static uint32_t LabelColour(int32_t combatantIndex);

 protected:
  // The idle watch starts again from now (no warning, no start).
  void ResetIdleWatch();

 private:
  void LoadScreen();
  void AdoptEarlyAlertList();
  // Destroys the first done flash frame of the list (at most one a frame).
  void RemoveDoneFlashControl();
  // After the HUD drew itself: every listed frame, and the cinematic-camera warning's.
  void DrawFlashControls();
  // In a multiplayer game: the flag and the players' nicknames by combatant.
  void ReadNicknames();
  // What lies under the mouse: the picked display entities and the ground point, the minimap's
  // point, or nowhere; then the cursor target resolves it.
  void UpdateHover(bool active);
  void PickUnderCursor(kv::XPoint mouse, CursorTargetInfo& target);
  // The companies and countdown gatherers' changes, and the information corner's requests.
  void TakeGatheredChanges();
  void FeedInformation(bool active);
  // Finds a control by name among the descendants; a missing one is logged (required: the
  // creation's error) and gives null.
  kv::XWin* Control(const char16_t* name, bool required);
  void BindButtons();
  void ReadMapData();
  void NoteInput();
  void UpdateIdleCamera();
  void HideSelectionBox();
  void onMenu();
  void onRemoveGroup();
  void onToggleDebug();
  void onClearSelection();
  void onLoadDisposition();
  void onSaveDisposition();
  void onReinforcementDev();
  void onFancyCamera();
  void onMarkersClick();
  void onNothing() {}
  // The messenger of a multiplayer battle (UICombatantHuman_Messenger.cpp): resumed at the HUD's
  // creation (false only for a missing "switchMessenger" or "sprMsgIndicator"), suspended when the
  // HUD goes; the window that gets the focus back while the HUD is active; whether its body is
  // open (the idle watch); Enter (with Shift: to the own team) opens its quick game chat (0 when
  // handled).
  bool BindMessenger();
  void ReleaseMessenger();
  void LendFocusToMessenger();
  static bool IsMessengerBodyOpen();
  int32_t OpenQuickChat(int32_t key, int32_t modifiers);
  void onMessengerLine();
  void onMessengerIndicator();
  void onMessengerSwitch();
  void SyncMessengerSwitch();
  // A company button's "OnClick" and "RemoveSelection" (the sender is the button).
  void onCompanyButtonClick();
  void onCompanyRemoveSelection();
  UICompanyCtrl* EventSenderButton() const;

  // The window under a screen point as the root's hit test sees it (null without a root).
  kv::XWin* TopmostAt(kv::XPoint point) const;

  std::unique_ptr<UIPlayableZoneCtrl> m_playableZone;
  std::vector<int32_t> m_flashControls;
  int32_t m_fancyWarningFrame = -1;
  int32_t m_combatantId;
  std::vector<int32_t> m_selection;
  std::vector<int32_t> m_savedSelection;
  std::unique_ptr<BaseGatherers_t> m_gatherers;
  std::unique_ptr<UIInfoManager> m_info;
  int32_t m_hoveredControlPoint = -1;
  int32_t m_hoveredButton = -1;  // window id of the company button under the mouse
  bool m_multiplayer = false;
  std::map<int32_t, kv::kvString> m_nicknames;  // by combatant, in a multiplayer game
  std::unique_ptr<logic::ReplayListener> m_macroListener;  // while recording
  std::map<int32_t, std::vector<int32_t>> m_shortcuts;      // by key slot 1 to 10
  float m_lastBattlefieldClick = -1.0f;                       // wall clock
  kv::kvString m_hint;
  std::shared_ptr<logic::CombatProfile> m_viewer;
  int32_t m_pressFlashBotton = -1;
  int32_t m_showObjectiveInfo = -1;
  bool m_screenLoaded = false;
  bool m_guiCreated = false;
  bool m_guiCreationTried = false;
  // Window ids of the bound controls (-1: none): a control the tree destroyed is not touched.
  int32_t m_backplane = -1;
  int32_t m_actions = -1;
  int32_t m_minimap = -1;
  int32_t m_selectionBox = -1;
  int32_t m_floatingMarkers = -1;
  int32_t m_floatingManager = -1;
  int32_t m_fireRanges = -1;
  int32_t m_waypoints = -1;
  int32_t m_reinforcementPath = -1;
  int32_t m_reinforcement = -1;
  int32_t m_hotTrack = -1;
  int32_t m_toolTip = -1;
  int32_t m_companiesPanel = -1;
  std::map<int32_t, int32_t> m_companyButtons;  // company id -> button window id
  std::map<int32_t, int32_t> m_buttonTransports;  // company id -> its transport at the last change
  // The live buttons as the last sync left them (company id, button), in company order, while no
  // window was deleted since m_syncedDeaths (its storage stays).
  std::vector<std::pair<int32_t, kv::XWin*>> m_syncedButtons;
  uint64_t m_syncedDeaths = ~uint64_t{0};
  // The records the last whole pass handed its buttons (one per button, null for none) and the
  // companies gatherer's roster as it was then: while it stays, they are where they were.
  std::vector<const gatherer::CompanyInfo*> m_syncedRecords;
  struct SyncedRoster {
    const gatherer::CompaniesBase* gatherer = nullptr;
    uint64_t version = 0;
  };
  SyncedRoster m_syncedRoster;
  float m_lastButtonClick = -1.0f;              // wall clock
  int32_t m_lastButtonCompany = -1;
  kv::XPoint m_dragStart;
  float m_lastInputTime = 0.0f;
  float m_escapeTime = 0.0f;
  bool m_fancyStarted = false;
  bool m_fancyWarning = false;
  // The messenger's switch and indicator (window ids, -1: none) and whether this HUD resumed it.
  int32_t m_messengerSwitch = -1;
  int32_t m_messengerIndicator = -1;
  bool m_messengerResumed = false;
  crvMat34 m_lastCamera;
};
