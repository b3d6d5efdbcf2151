/*
 * Builds and drives the battle HUDs of a combatant (the player's, an observer's and the
 * tutorial's) and keeps the markers floating over the battlefield. The player's HUD makes a few
 * children in its constructor, so that they exist even where the screen cannot load yet, and
 * registers itself with the battle window. Its run then binds the screen's controls once, on the
 * main thread, and after that watches for idleness. Mouse and key handlers share the HUD's state
 * bits and the drag start, and turn input into selections, toggles, menu calls or control
 * commands. Child windows are mostly remembered by id and looked up again at each use, since the
 * window tree may have destroyed them meanwhile.
 */
#include "ui/InGame/UICombatantHUDs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "app/Camera/ShortcutManager.h"
#include "app/Localization/Localization.h"
#include "app/Process/CombatAlerts.h"
#include "app/Process/CombatScreen.h"
#include "app/Process/MovieScreen.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Display/DisplayServices.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/BattleCommands.h"
#include "ui/InGame/UIActionContainer.h"
#include "ui/InGame/UIGamePauser.h"
#include "ui/InGame/UIHudControls.h"
#include "ui/InGame/UIIngameMenu.h"
#include "ui/InGame/UIPlayMovie.h"
#include "ui/InGame/UISlider.h"
#include "ui/Registrations/InterfaceRegistrations.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

// Read only in the HUD's constructor: a change affects HUDs made afterwards, not those that
// already exist.
bool UICombatantHuman::s_withObjectiveContainer = true;

namespace {

// A child window of the name that raises the event; the event's id (-1 without an event manager).
int32_t AddEventChild(kv::XWin& parent, const char16_t* name, const char16_t* eventName) {
  auto* child = new kv::XWin(&parent, kv::kvString(name));
  return child->RegisterEvent(eventName);
}

// A visible HUD's run: its colour profile becomes the display dispatcher's.
void GiveProfile(const kv::XWin& hud, const logic::CombatProfile* profile) {
  // Tests the HUD's own flag only, not its parents'. A null profile is passed on too, so a visible
  // HUD without one clears the dispatcher's.
  if (!hud.HasFlag(kv::XWin::kVisible)) return;
  if (dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance()) dispatcher->SetCombatProfile(profile);
}

// A HUD going away takes its profile from the dispatcher when it is the one in force.
void TakeProfileBack(const logic::CombatProfile* profile) {
  // The dispatcher is handed a plain pointer while the HUD shares ownership, so the pointer has to
  // be withdrawn before the HUD lets go. Comparing first leaves alone a profile that another HUD
  // has put in force since.
  dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  if (dispatcher != nullptr && profile != nullptr && dispatcher->GetCombatProfile() == profile)
    dispatcher->SetCombatProfile(nullptr);
}

}  // namespace

// A marker id of -1 asks for a free one. The search steps over ids that callers chose themselves:
// with m_nextId at 3 and markers 3 and 4 present, the new marker gets 5 and m_nextId becomes 6.
void UIFloatingManager::Attach(Marker marker, int32_t markerId) {
  if (markerId == -1) {
    while (m_markers.contains(m_nextId)) ++m_nextId;
    markerId = m_nextId++;
  }
  m_markers.emplace(markerId, std::move(marker));
}

void UIFloatingManager::AttachMapPoint(int32_t objective, float x, float z, float height, int32_t markerId) {
  Attach({Kind::MapPoint, objective, x, z, height, {}}, markerId);
}

// A group's place is not fixed here: the coordinates and the height stay 0 and the marker carries
// the company ids instead.
void UIFloatingManager::AttachGroup(int32_t objective, const std::vector<int32_t>& companies, int32_t markerId) {
  Attach({Kind::Group, objective, 0.0f, 0.0f, 0.0f, companies}, markerId);
}

// Like a group marker, but it keeps a height and its id list names objects, so the kind decides
// how the list must be read.
void UIFloatingManager::AttachTaggedObject(int32_t objective, float height, const std::vector<int32_t>& objects,
                                           int32_t markerId) {
  Attach({Kind::TaggedObject, objective, 0.0f, 0.0f, height, objects}, markerId);
}

// ---- The player's HUD ----

namespace {

kv::kvProfile& Profile() { return kv::kvProfile::Instance(); }

// The two clocks must not be mixed: the idle watch stores and compares StepClock times, the Escape
// delay WallClock times. A time from one means nothing against the other.
float StepClock() { return kv::XWinServices::Get().GetTimeSeconds(false); }
float WallClock() { return kv::XWinServices::Get().GetTimeSeconds(true); }

bool DevGui() { return kv::kvEnvironmentVariables::getInstance()->GetInt(u"dev_gui", 0) != 0; }

// Accepts null, so callers can pass the result of a lookup or a cast straight in. The first
// argument of ModifyFlags sets bits, the second clears them; other flags are kept.
void SetVisible(kv::XWin* window, bool visible) {
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

// Adds up all twelve numbers of the transform, which gives one value to compare two cameras by: a
// shift of 0.5 along one axis alone changes the sum by 0.5.
float Sum(const crvMat34& m) {
  float sum = 0.0f;
  for (const crvVec3* row : {&m.x, &m.y, &m.z, &m.translation}) sum += row->x + row->y + row->z;
  return sum;
}

// Subscribes under the sender's eventer name, a dot and the event name, and has the call delivered
// through the window's own event queue. Without an event manager nothing is subscribed and nothing
// is reported.
template <class Window>
void Listen(kv::XWin& sender, const char16_t* event, Window* window, void (Window::*method)()) {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    events->AddListener(kv::kvString::Format(u"%s.%s", sender.GetEventerName().c_str(), event), window->GetEventerId(),
                        window, method, window->GetEventQueue());
  }
}

// The names of the three marker buttons, by mode.
constexpr const char16_t* kMarkerButtons[] = {u"switchMarkers0", u"switchMarkers1", u"switchMarkers2"};

// The required controls, looked up first, in this order.
constexpr const char16_t* kRequiredControls[] = {u"gui_backplane",          u"debug_info",   u"group_actions",
                                                 u"companies_place",        u"minimap",      u"reinforcement_instance",
                                                 u"selection_box"};

}  // namespace

UICombatantHuman::UICombatantHuman(app::CombatScreen* parent, int32_t combatantId, int32_t /*flags*/)
    : UICommon(nullptr, kv::kvString::Format(u"UICombatantHuman_%d", combatantId)),
      m_gatherers(std::make_unique<BaseGatherers_t>(combatantId)),
      m_combatantId(combatantId) {
  if (s_withObjectiveContainer) m_showObjectiveInfo = AddEventChild(*this, u"objectiveContainer", u"ShowObjectiveInfo");
  m_pressFlashBotton = RegisterEvent(u"PressFlashBotton");
  // The HUD's list of ordinary alerts, its floating-marker manager and its survival clock are
  // asked for by the scene commands from the start, before the screen may load.
  new kv::XContainer(this, app::CombatAlerts::kAlertContainer);
  // Only the id is kept. The binding step later finds the manager by it and moves it to the bottom
  // of the child list.
  auto* manager = new UIFloatingManager(this);
  m_floatingManager = manager->GetId();
  auto* clock = new kv::XWin(this, kv::kvString(app::CombatAlerts::kSurvivalClock));
  clock->ModifyFlags(0, kv::XWin::kVisible);
  // Off the main thread the screen is left alone here; the first run on the main thread loads it
  // through onGUICreate.
  if (kv::UICreator::Instance().IsMainThread()) LoadScreen();
  // The minimap as well: made here when the screen cannot load yet, adopted by its load.
  if (FindChildByName(kv::kvString(UIMinimap::kName), false) == nullptr) new UIMinimap(this);
  SetState(kBattlefieldBit);
  // Counts as an Escape press at construction, so Escape opens no menu during the HUD's first
  // second.
  m_escapeTime = WallClock();
  // Registered last, so that the battle window receives a HUD whose early children already exist.
  // Its controls are not bound yet at this point.
  if (parent) parent->AddCombatantUI(this, combatantId);
}

// The body runs before the members are destroyed, so m_viewer is still valid for the comparison
// with the dispatcher's profile.
UICombatantHuman::~UICombatantHuman() { TakeProfileBack(m_viewer.get()); }

kv::kvString UICombatantHuman::GetClassName() const { return kv::kvString(u"UICombatantHuman"); }

// Loads at most once, whether the constructor or onGUICreate comes first. The flag is set before
// InitUI, so a call made from within the load returns at once and a failed load is not repeated.
void UICombatantHuman::LoadScreen() {
  if (m_screenLoaded) return;
  m_screenLoaded = true;
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript), true);
}

// Makes the control classes that the screen names by type. It answers only while this HUD is the
// interface being created; another interface, a null parent or an unknown type gives null.
kv::XWinLua* UICombatantHuman::CreateControl(kv::XWinLua* parent, const char* typeName,
                                             const kv::kvString& controlName) {
  if (kv::UICreator::Instance().GetCurrentUI() != this || parent == nullptr) return nullptr;
  const std::string_view type(typeName != nullptr ? typeName : "");
  if (type == "UIMinimap") {
    // A minimap made before the screen could load keeps its markers: it moves into the place a
    // new one would take, the end of the parent's children (drawn over the controls before it).
    if (auto* early = dynamic_cast<UIMinimap*>(FindChildByName(controlName, false))) {
      // It must leave its old parent before it is inserted into the new one. The window object
      // stays the same, and so does what was stored in it.
      early->GetParent()->RemoveChild(early);
      parent->InsertChild(early, true);
      return early;
    }
    return new UIMinimap(parent, controlName);
  }
  if (type == "UICompaniesContainer") return new UICompaniesContainer(parent, controlName);
  if (type == "UISelectionInfoPanel") return new UISelectionDbgInfoCtrl(parent, controlName);
  if (type == "UIActionContainer") {
    auto* actions = new UIActionContainer(parent, controlName);
    // The container needs its HUD, which need not be its direct parent: the screen decides where
    // the control sits.
    actions->SetOwner(this);
    return actions;
  }
  if (type == "UIReinforcement") return new UIReinforcement(parent, controlName);
  if (type == "CountdownButton") return new UICountdownButton(parent, controlName);
  if (type == "AnimatedActionOwner") return new UIAnimatedActionOwner(parent, controlName);
  if (type == "UIScenarioInfo") return new UIScenarioInfo(parent, controlName);
  if (type == "UISlider") return new UISlider(parent, controlName);
  if (type == "UISurvivalClock") return new UISurvivalClock(parent, controlName);
  if (type == "UIResourcesCounter") return new UIResourcesCounter(parent, controlName);
  return nullptr;
}

// The flag changes only the wording of the log entry. A null result is returned in both cases, and
// the caller decides whether binding can go on.
kv::XWin* UICombatantHuman::Control(const char16_t* name, bool required) {
  kv::XWin* control = FindChildByName(kv::kvString(name), false);
  if (control != nullptr) return control;
  if (required) {
    kv::kvLog::Error(u"UIInit: control not found - %s", name);
  } else {
    kv::kvLog::Error(u"UI control not found - %s", name);
  }
  return control;
}

// Binds the screen in one attempt. A call off the main thread returns before the flag is set, so a
// later run tries again; once tried, a failure is final. Every early exit leaves m_guiCreated
// unset, which keeps Run from going past its check.
void UICombatantHuman::onGUICreate() {
  if (m_guiCreationTried || !kv::UICreator::Instance().IsMainThread()) return;
  m_guiCreationTried = true;
  LoadScreen();
  // A window left half bound is still laid out and drawn; it only never runs the HUD's work.
  const auto stop = [this] { kv::XWinLua::onGUICreate(); };
  // The indices below follow the order of kRequiredControls: 0 is the backplane, 2 the actions, 4
  // the minimap and 6 the selection box. Reordering that list means changing them as well.
  kv::XWin* found[std::size(kRequiredControls)] = {};
  for (size_t i = 0; i < std::size(kRequiredControls); ++i) {
    found[i] = Control(kRequiredControls[i], true);
    if (found[i] == nullptr) return stop();
  }
  kv::XWin* backplane = found[0];
  m_backplane = backplane->GetId();
  auto* actions = dynamic_cast<UIActionContainer*>(found[2]);
  // A control of another type is tolerated here and leaves -1, since the users of m_actions check
  // for null. The minimap is stricter: a wrong type ends the binding.
  m_actions = actions != nullptr ? actions->GetId() : -1;
  auto* minimap = dynamic_cast<UIMinimap*>(found[4]);
  if (minimap == nullptr) {
    kv::kvLog::Error(u"UIInit: control not found - %s", u"minimap");
    return stop();
  }
  m_minimap = minimap->GetId();
  m_selectionBox = found[6]->GetId();
  // Shown only while a drag spans a real rectangle; see onMouseMove.
  SetVisible(found[6], false);
  new UICompanyToolTip(this, kv::kvString(u"companyToolTip"));

  kv::XWin* left = Control(u"resource_left_counter", true);
  if (Control(u"resource_counter", true) == nullptr || left == nullptr) return stop();
  auto* leftText = dynamic_cast<kv::XLabel*>(left->FindChildByName(kv::kvString(u"resourceLeft_lbText"), false));
  if (leftText == nullptr) {
    kv::kvLog::Error(u"UIInit: control not found - %s", u"resourceLeft_lbText");
    return stop();
  }
  leftText->SetText(app::Localize(kv::kvString(u"UI_RESOURCES_LEFT_DESC")));

  // The floating markers lie under every other control: first in the child list.
  if (kv::XWin* manager = kv::XWin::FindById(m_floatingManager)) {
    RemoveChild(manager);
    InsertChild(manager, false);
  }
  backplane->ModifyFlags(kTransparent, 0);
  backplane->SetCursorId(-2);
  minimap->SetCursorId(-2);
  ModifyFlags(kTabStop, 0);
  // Made without a parent so that InsertChild can place it first instead of last. It thereby lands
  // below the floating manager moved there just before: markers, then manager, then the other
  // controls.
  auto* markers = new UIFloatingMarkersCtrl(nullptr, kv::kvString(u"floatingMarkers"));
  InsertChild(markers, false);
  m_floatingMarkers = markers->GetId();
  auto* ranges = new UIFireRangesCtrl(this, kv::kvString(u"fireRanges"));
  // Must start hidden, because the saved setting is applied further down by a toggle, which would
  // otherwise switch the ranges off.
  SetVisible(ranges, false);
  m_fireRanges = ranges->GetId();
  new UIUnitsHotTrackCtrl(this, kv::kvString(u"unitsHotTrack"));
  m_waypoints = (new UIWaypointCollector(this, kv::kvString(u"waypointCollector")))->GetId();
  new UIReinforcementPath(this, kv::kvString(u"reinforcementPath"));

  // The buttons bound in here may be missing, which is only logged; the two looked up next are
  // required.
  BindButtons();
  kv::XWin* recording = Control(u"btnRecording", true);
  kv::XWin* macros = Control(u"btnLoadMacros", true);
  if (recording == nullptr || macros == nullptr) return stop();
  Listen(*recording, u"OnClick", this, &UICombatantHuman::onNothing);
  Listen(*macros, u"OnClick", this, &UICombatantHuman::onNothing);

  auto* label = dynamic_cast<kv::XLabel*>(Control(u"lbCombatandID", true));
  if (label == nullptr) return stop();
  // Indices count from 0 and the label from 1, so combatant 0 reads " 1".
  label->SetText(kv::kvString::Format(u" %d", m_combatantId + 1));
  label->SetColour(LabelColour(m_combatantId));

  ReadMapData();
  // The screen has to contain this control, yet it is destroyed as soon as it is found.
  if (kv::XWin* developer = Control(u"developer_gui", true)) {
    developer->Destroy();
  } else {
    return stop();
  }
  kv::XWinLua::onGUICreate();
  SelectCompanies({});
  // The toggle flips the hidden control to visible, ticks the check box and writes the same 1 back
  // to the profile.
  if (Profile().ReadInt(kSection, u"FireRanges", 0) != 0) onSwitchFireRanges();
  // A saved value above 2 becomes 0 and a negative one moves on from the button now showing; the
  // corrected mode is saved again.
  SwitchMarkersModeTo(Profile().ReadInt(kSection, u"Markers", 0));
  // Idle time is counted from here, not from construction, so a slow load does not bring the
  // cinematic camera closer.
  ResetIdleWatch();
  m_guiCreated = true;
  // Focusable only now: a HUD shown before its controls were bound takes the focus here.
  if (IsVisibleChain()) SetFocus();
}

// Connects each button of the table to its handler. A missing one is logged and skipped, so the
// remaining buttons still work. The fire range switch is the one entry that listens for a change
// instead of a click.
void UICombatantHuman::BindButtons() {
  struct Handler {
    const char16_t* name;
    const char16_t* event;
    void (UICombatantHuman::*method)();
  };
  const Handler handlers[] = {
      {u"btnMenu", u"OnClick", &UICombatantHuman::onMenu},
      {u"btnReinforcement", u"OnClick", &UICombatantHuman::onNothing},
      {u"btnRemoveGroup", u"OnClick", &UICombatantHuman::onRemoveGroup},
      {u"btnToggleDebug", u"OnClick", &UICombatantHuman::onToggleDebug},
      {u"btnSaveDisposition", u"OnClick", &UICombatantHuman::onClearSelection},
      {u"btnLoadDisposition", u"OnClick", &UICombatantHuman::onClearSelection},
      {u"switchFancyCamera", u"OnClick", &UICombatantHuman::onFancyCamera},
      {u"switchFireRanges", u"OnChange", &UICombatantHuman::onSwitchFireRanges},
      {u"btnQuickHelp", u"OnClick", &UICombatantHuman::onShowCombatQuickHelp},
      {u"switchMarkers0", u"OnClick", &UICombatantHuman::onMarkersClick},
      {u"switchMarkers1", u"OnClick", &UICombatantHuman::onMarkersClick},
      {u"switchMarkers2", u"OnClick", &UICombatantHuman::onMarkersClick},
  };
  for (const Handler& handler : handlers) {
    if (kv::XWin* button = Control(handler.name, false)) Listen(*button, handler.event, this, handler.method);
  }
}

void UICombatantHuman::ReadMapData() {
  // The battle's map picture and rotation come with the minimap's drawing.
}

// Moves a full byte to one of four places and sets the top byte by unsigned wraparound. Index 0
// gives 0x000000FF - 0x01000000 = 0xFF0000FF, index 1 gives 0xFF00FF00, index 2 gives 0xFFFF0000
// and index 3 gives 0xFE000000. The double remainder keeps negative indices in range: -1 counts as
// 3.
uint32_t UICombatantHuman::LabelColour(int32_t combatantIndex) {
  const uint32_t shift = 8u * static_cast<uint32_t>(((combatantIndex % 4) + 4) % 4);
  return (255u << shift) - 0x01000000u;
}

kv::XWin* UICombatantHuman::GetSelectionBox() const { return kv::XWin::FindById(m_selectionBox); }

// The profile is handed over before the binding check, so a HUD left half bound still supplies it.
// Here the parents' visibility counts as well, unlike in GiveProfile itself.
bool UICombatantHuman::Run() {
  const bool active = IsVisibleChain();
  if (active) GiveProfile(*this, m_viewer.get());
  if (!m_guiCreationTried) onGUICreate();
  if (!m_guiCreated) return true;
  // The base run may destroy this window. The id is taken beforehand, so the lookup afterwards can
  // tell whether the object still exists without touching it; if it does not, no member may be
  // used.
  const int32_t id = GetId();
  if (!UICommon::Run()) return false;
  if (kv::XWin::FindById(id) != this) return false;
  UpdateIdleCamera();
  return true;
}

void UICombatantHuman::onDraw() {
  // Applied at every draw, so a change of the console variable shows at the next one and overrides
  // whatever set the backplane's visibility before.
  if (kv::XWin* backplane = kv::XWin::FindById(m_backplane))
    SetVisible(backplane, !ui::GetInterfaceConsoleVariables().hide_combat_ui.Get());
  UICommon::onDraw();
}

// Restarts the idle time and drops the warning. Clearing m_fancyStarted is what allows the
// cinematic camera to start again after the next idle spell.
void UICombatantHuman::NoteInput() {
  m_lastInputTime = StepClock();
  m_fancyStarted = false;
  m_fancyWarning = false;
}

void UICombatantHuman::ResetIdleWatch() { NoteInput(); }

void UICombatantHuman::HideSelectionBox() {
  kv::XWin* box = GetSelectionBox();
  if (box == nullptr || !box->HasFlag(kVisible)) return;
  SetVisible(box, false);
  // The mouse is captured when the box appears, so it is released along with it, but only if this
  // HUD still holds the capture.
  if (kv::XWin::GetCaptureWindow() == this) kv::XWin::ReleaseMouse();
}

int32_t UICombatantHuman::onLeftButtonDown(kv::XPoint point) {
  NoteInput();
  // No drag begins while the right button is held; the bit is cleared again in onRightButtonUp.
  if ((GetState() & kRightButtonBit) != 0) return 1;
  SetState(GetState() | kDragBit);
  m_dragStart = point;
  return 0;
}

int32_t UICombatantHuman::onMouseMove(kv::XPoint point, kv::XPoint /*delta*/) {
  NoteInput();
  if ((GetState() & kDragBit) == 0) return 1;
  kv::XWinMain* root = kv::XWinMain::GetRoot();
  // The release may have gone to another window. The drag then ends here without selecting
  // anything, or the box would follow a pointer whose button is up.
  if (root != nullptr && !root->IsMouseButtonDown(0)) {
    SetState(GetState() & ~kDragBit);
    HideSelectionBox();
    return 1;
  }
  const int32_t dx = point.x - m_dragStart.x;
  const int32_t dy = point.y - m_dragStart.y;
  // The larger of the two distances counts, so small movements in any direction still end as a
  // click in onLeftButtonUp.
  if (std::max(std::abs(dx), std::abs(dy)) <= kClickSlack) return 1;
  kv::XWin* box = GetSelectionBox();
  if (box == nullptr) return 1;
  // A rectangle without width or height is not shown. With dx 40 and dy 0 the box is hidden; once
  // dy becomes 3 it comes back, because the drag bit stays set.
  if (dx == 0 || dy == 0) {
    HideSelectionBox();
    return 1;
  }
  if (!box->HasFlag(kVisible)) {
    SetVisible(box, true);
    kv::XWin::CaptureMouse(this);
  }
  // The corner is the smaller coordinate on each axis, so dragging works in all directions: from
  // (100, 80) to (60, 120) the box lies at (60, 80) and measures 40 by 40.
  box->MoveTo(std::min(point.x, m_dragStart.x), std::min(point.y, m_dragStart.y));
  box->SetSize(std::abs(dx), std::abs(dy));
  return 1;
}

// Ends a drag as a rectangle selection if the box is showing, otherwise as a click. Without the
// drag bit, for instance after a press that was refused, it does nothing but note the input.
int32_t UICombatantHuman::onLeftButtonUp(kv::XPoint point) {
  NoteInput();
  if ((GetState() & kDragBit) == 0) return 1;
  SetState(GetState() & ~kDragBit);
  kv::XWin* box = GetSelectionBox();
  if (box != nullptr && box->HasFlag(kVisible)) {
    // The rectangle is read before the box is hidden and the capture released.
    SelectByRectangle(box->GetRect());
    HideSelectionBox();
    return 0;
  }
  kv::XWin* top = HitTest(point);
  // Counts as a battlefield click only if the hit test finds the HUD itself, not one of its
  // controls.
  if (top == this) OnBattlefieldClick(point);
  return 0;
}

int32_t UICombatantHuman::onRightButtonDown(kv::XPoint point) {
  NoteInput();
  SetState(GetState() | kRightButtonBit);
  auto* actions = dynamic_cast<UIActionContainer*>(kv::XWin::FindById(m_actions));
  return actions != nullptr ? actions->OnRightPress(point) : 1;
}

int32_t UICombatantHuman::onRightButtonUp(kv::XPoint /*point*/) {
  NoteInput();
  SetState(GetState() & ~kRightButtonBit);
  return 0;
}

// Shift switches the waypoint collector on and then goes on like any other key. The HUD's own
// shortcuts need no modifier and come first, so they win over an action on the same key; what is
// left goes to the action container.
int32_t UICombatantHuman::onKeyDown(int32_t key, int32_t modifiers) {
  NoteInput();
  if (key == kKeyLeftShift || key == kKeyRightShift) {
    if (auto* waypoints = dynamic_cast<UIWaypointCollector*>(kv::XWin::FindById(m_waypoints))) waypoints->SetOn(true);
  }
  if (modifiers == 0) {
    if (key == app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_MODE_FANCYCAMERA)) {
      StartFancyCamera();
      return 0;
    }
    if (key == app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_MODE_FIRERANGES)) {
      onSwitchFireRanges();
      return 0;
    }
    if (key == app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_MODE_MARKERS)) {
      SwitchMarkersModeTo(-1);
      return 0;
    }
    if (key == kKeyEscape) {
      const float now = WallClock();
      // Each press restarts the delay, even one that opens nothing. After a quiet second, presses
      // at 10.0, 10.6 and 11.2 open the menu once, at 10.0.
      if (now - m_escapeTime > 1.0f) onMenu();
      m_escapeTime = now;
      return 0;
    }
    if (key == kKeyF1) {
      onShowCombatQuickHelp();
      return 0;
    }
  }
  auto* actions = dynamic_cast<UIActionContainer*>(kv::XWin::FindById(m_actions));
  return actions != nullptr ? actions->OnHotKey(key, modifiers, true) : 1;
}

int32_t UICombatantHuman::onKeyUp(int32_t key, int32_t modifiers) {
  if (key == kKeyLeftShift || key == kKeyRightShift) {
    if (auto* waypoints = dynamic_cast<UIWaypointCollector*>(kv::XWin::FindById(m_waypoints))) waypoints->SetOn(false);
  }
  auto* actions = dynamic_cast<UIActionContainer*>(kv::XWin::FindById(m_actions));
  return actions != nullptr ? actions->OnHotKey(key, modifiers, false) : 1;
}

// Shows one of three buttons, and with it the mode: 0 hides the markers and their manager, 1 and 2
// show them in two styles. A negative mode steps on from the visible button: from 2 it becomes 3,
// which wraps to 0. If a button is missing, nothing is changed or saved.
void UICombatantHuman::SwitchMarkersModeTo(int32_t mode) {
  kv::XWin* buttons[3] = {};
  int32_t current = 0;
  for (int32_t i = 0; i < 3; ++i) {
    buttons[i] = FindChildByName(kv::kvString(kMarkerButtons[i]), false);
    if (buttons[i] == nullptr) {
      kv::kvLog::Error(u"UIInit: control not found - %s", kMarkerButtons[i]);
      return;
    }
    if (buttons[i]->HasFlag(kVisible)) current = i;
  }
  if (mode < 0) mode = current + 1;
  if (mode > 2) mode = 0;
  for (int32_t i = 0; i < 3; ++i) SetVisible(buttons[i], i == mode);
  auto* markers = dynamic_cast<UIFloatingMarkersCtrl*>(kv::XWin::FindById(m_floatingMarkers));
  kv::XWin* manager = kv::XWin::FindById(m_floatingManager);
  SetVisible(markers, mode != 0);
  SetVisible(manager, mode != 0);
  if (markers != nullptr && mode != 0) markers->SetMode(mode == 2);
  Profile().WriteInt(kSection, u"Markers", mode);
}

void UICombatantHuman::onMarkersClick() {
  kv::XWin* sender = kv::XWin::GetEventSender(GetEventQueue());
  // The tag holds the clicked button's mode, so adding one asks for the next. A tag of 2 gives 3,
  // which wraps to 0.
  if (sender != nullptr) SwitchMarkersModeTo(sender->GetTag() + 1);
}

bool UICombatantHuman::IsFireRangesVisible() const {
  const kv::XWin* ranges = kv::XWin::FindById(m_fireRanges);
  return ranges != nullptr && ranges->HasFlag(kVisible);
}

// Flips what the ranges control shows now, not what the check box says, so the key, the button and
// the saved setting share one path. The choice is saved before the check box is looked up, so a
// missing box is logged but loses nothing.
void UICombatantHuman::onSwitchFireRanges() {
  auto* ranges = dynamic_cast<UIFireRangesCtrl*>(kv::XWin::FindById(m_fireRanges));
  if (ranges == nullptr) return;
  const bool visible = !ranges->HasFlag(kVisible);
  SetVisible(ranges, visible);
  ranges->Update();
  Profile().WriteInt(kSection, u"FireRanges", visible ? 1 : 0);
  auto* box = dynamic_cast<kv::XCheckBox*>(FindChildByName(kv::kvString(u"switchFireRanges"), false));
  if (box == nullptr) {
    kv::kvLog::Error(u"UIInit: control not found - %s", u"switchFireRanges");
    return;
  }
  box->SetChecked(visible, true);
}

void UICombatantHuman::StartFancyCamera() {
  // The movie screen deletes itself when its last mode goes.
  if (app::MovieScreen::Current() == nullptr) new UIPlayMovie(app::MovieScreen::kModeFancy);
}

// Starts the cinematic camera once the player has been idle for FANCY_MODE_TIME seconds. A hidden
// or inactive HUD, a moving camera, an active tool, the developer interface and a pause all count
// as activity and restart the time.
void UICombatantHuman::UpdateIdleCamera() {
  if (!HasFlag(kVisible) || !HasFlag(kActive)) {
    ResetIdleWatch();
    return;
  }
  crvMat34 camera;
  corvidEngGetCameraLocalTransformation(camera);
  if (std::abs(Sum(camera) - Sum(m_lastCamera)) >= kCameraMoveEpsilon) ResetIdleWatch();
  m_lastCamera = camera;
  auto* actions = dynamic_cast<UIActionContainer*>(kv::XWin::FindById(m_actions));
  if ((actions != nullptr && actions->IsToolActive()) || DevGui() || UIGamePauser::IsPausedNow()) ResetIdleWatch();
  const float idle = StepClock() - m_lastInputTime;
  // Read afresh in each run, so a changed setting applies at once. With a limit of 60 the warning
  // is raised kFancyWarningSeconds before 60, and the camera starts as soon as 60 is passed.
  const auto limit = static_cast<float>(dsp::GetGameTweakables().FANCY_MODE_TIME.load());
  if (idle > limit && !m_fancyStarted) {
    m_fancyWarning = false;
    // Keeps the following runs from starting the camera again while the player stays idle;
    // NoteInput clears it.
    m_fancyStarted = true;
    StartFancyCamera();
  } else if (idle > limit - kFancyWarningSeconds && !m_fancyStarted) {
    m_fancyWarning = true;
  }
}

void UICombatantHuman::onMenu() {
  kv::XWin* root = GetParent();
  // The menu is opened for the HUD's parent, or for the HUD itself when it has none.
  UIIngameMenu::Open(root != nullptr ? root->GetId() : GetId());
}

void UICombatantHuman::onShowCombatQuickHelp() { SelectCompanies({}); }

void UICombatantHuman::onClearSelection() { SelectCompanies({}); }

void UICombatantHuman::onFancyCamera() { StartFancyCamera(); }

void UICombatantHuman::onToggleDebug() {
  kv::XWin* debug = FindChildByName(kv::kvString(u"debug_info"), false);
  if (debug != nullptr) SetVisible(debug, !debug->HasFlag(kVisible));
}

void UICombatantHuman::onRemoveGroup() {
  if (m_selection.empty()) return;
  auto command = std::make_unique<logic::cmd::control::DestroyCompanies>();
  // The command carries its own copy of the selection, so later selection changes do not affect
  // it. The HUD removes nothing itself; it only sends the request.
  command->m_companies = m_selection;
  SendControl(std::move(command));
}

// Takes ownership of the command. A null command is ignored; without a game client the command is
// logged and destroyed, not kept for later.
void UICombatantHuman::SendControl(std::unique_ptr<logic::cmd::control::ControlBase> command) {
  if (command == nullptr) return;
  logic::GameClient* client = logic::GetCurrentGameClient();
  if (client == nullptr) {
    kv::kvLog::Error(u"UICombatantHuman::SendControl: no game client, the command is dropped");
    return;
  }
  client->SendControl(std::move(command));
}

// Puts a flash frame on a control that must already exist; false means it was not found and
// nothing was made.
bool UICombatantHuman::AddFlashControl(const kv::kvString& effectName, const kv::kvString& luaEvent,
                                       const kv::kvString& controlName) {
  if (FindChildByName(controlName, false) == nullptr) return false;
  auto* frame = new UIFlashControl(this, controlName, kv::kvString(kFlashEffects) + effectName, luaEvent);
  m_flashControls.push_back(frame->GetId());
  return true;
}

// Removes a single frame, the first found under the name. Its id stays in m_flashControls, where
// GetFlashControls passes over it.
void UICombatantHuman::RemoveFlashControl() {
  if (auto* frame = dynamic_cast<UIFlashControl*>(FindChildByName(UIFlashControl::kName, false))) frame->Destroy();
}

void UICombatantHuman::ClearPlayableZone() {
  m_zoneOutline.clear();
  if (auto* minimap = dynamic_cast<UIMinimap*>(FindChildByName(UIMinimap::kName, false))) minimap->SetZoneTexture({});
}

bool UICombatantHuman::SetMinimapZoneTexture(const std::u16string& picture) {
  auto* minimap = dynamic_cast<UIMinimap*>(FindChildByName(UIMinimap::kName, false));
  if (minimap == nullptr) return false;
  minimap->SetZoneTexture(picture);
  return true;
}

// Returns the frames still alive. The pointers are good for immediate use only, since a frame can
// be destroyed at any later time.
std::vector<UIFlashControl*> UICombatantHuman::GetFlashControls() const {
  std::vector<UIFlashControl*> frames;
  for (int32_t id : m_flashControls)
    if (auto* frame = dynamic_cast<UIFlashControl*>(kv::XWin::FindById(id))) frames.push_back(frame);
  return frames;
}

void UICombatantHuman::SetViewerRecord(std::shared_ptr<logic::CombatProfile> record) { m_viewer = std::move(record); }

// ---- The observer's and the tutorial's HUDs ----

UICombatantObserver::UICombatantObserver(app::CombatScreen* parent, int32_t combatantId, int32_t /*flags*/)
    : m_combatantId(combatantId) {
  m_endGameClick = AddEventChild(*this, u"btnEndGame", u"OnClick");
  // Observers enter the same table as the player HUDs, under their combatant index.
  if (parent) parent->AddCombatantUI(this, combatantId);
}

UICombatantObserver::~UICombatantObserver() { TakeProfileBack(m_profile.get()); }

bool UICombatantObserver::Run() {
  GiveProfile(*this, m_profile.get());
  return kv::XWin::Run();
}

void UICombatantObserver::SetCombatProfile(std::shared_ptr<logic::CombatProfile> profile) {
  m_profile = std::move(profile);
}

// The base constructor has already registered the HUD with the battle window, so the four event
// ids are not set yet when AddCombatantUI sees it.
UICombatantTutorial::UICombatantTutorial(app::CombatScreen* parent, int32_t combatantId, int32_t flags)
    : UICombatantHuman(parent, combatantId, flags) {
  m_next = RegisterEvent(u"NextTutorialStep");
  m_rollback = RegisterEvent(u"RollbackTutorialStep");
  m_keyDown = RegisterEvent(u"TutorialKeyDown");
  m_controlCmd = RegisterEvent(u"TutorialControlCmd");
}

void UICombatantTutorial::EnableTaskButtons(bool enable) {
  m_nextEnabled = enable;
  // The back button shares its lock count with the script's own locks.
  EnableRollbackButton(enable);
}

// Counts locks, so several holders can disable the button and only the last release enables it.
// From 0, two disables give 2, one enable leaves 1 and the button off, and the second brings 0 and
// turns it on. Every enable must therefore answer an earlier disable.
void UICombatantTutorial::EnableRollbackButton(bool enable) {
  if (enable) {
    if (m_taskButtonLocks-- == 1) m_rollbackEnabled = true;
  } else {
    if (m_taskButtonLocks++ == 0) m_rollbackEnabled = false;
  }
}

void UICombatantTutorial::SetScanKey(int32_t keyCode, const std::string& text) {
  m_scanKey = keyCode;
  m_scanKeyText = text;
}
