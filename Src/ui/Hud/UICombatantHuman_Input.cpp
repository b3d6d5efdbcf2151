// The player HUD's input: the left button's drag and the selection box, the right button, the keys,
// the marker and fire-range modes, the idle watch that starts the cinematic camera, and the buttons
// of the menu, the quick help and the group's removal.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/Camera/ShortcutManager.h"
#include "app/Process/MovieScreen.h"
#include "dsp/Commands/GameTweakables.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/BattleCommands.h"
#include "ui/Hud/UIActionContainer.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Hud/UIFullscreenHelp.h"
#include "ui/FrontEnd/UIIngameMenu.h"
#include "ui/Mission/UICompanyMarkers.h"
#include "ui/Mission/UIHotTrackControls.h"
#include "ui/Mission/UIWaypointCollector.h"
#include "ui/Screens/UIGamePauser.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace {

// Holds the player's marker mode and fire-range choice, written whenever either is switched from
// the HUD.
kv::kvProfile& Profile() { return kv::kvProfile::Instance(); }

// The idle watch uses this clock for both the stored input time and the current time, while the
// Escape key uses the other one. A difference is meaningful only when both ends come from the same
// clock.
float StepClock() { return kv::XWinServices::Get().GetTimeSeconds(false); }
float WallClock() { return kv::XWinServices::Get().GetTimeSeconds(true); }

// Looked up on each call with a default of 0; a nonzero value keeps the idle watch from running
// out.
bool DevGui() { return kv::kvEnvironmentVariables::getInstance()->GetInt(u"dev_gui", 0) != 0; }

void SetVisible(kv::XWin* window, bool visible) {
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

// Folds the twelve components of the camera matrix into one number, so that two cameras can be
// compared with a single subtraction.
float Sum(const crvMat34& m) {
  float sum = 0.0f;
  for (const crvVec3* row : {&m.x, &m.y, &m.z, &m.translation}) sum += row->x + row->y + row->z;
  return sum;
}

// The names of the three marker buttons, by mode.
constexpr const char16_t* kMarkerButtons[] = {u"switchMarkers0", u"switchMarkers1", u"switchMarkers2"};

}  // namespace

// Restarts the idle count, withdraws a pending warning and re-arms the automatic camera, which
// otherwise starts once per idle period.
void UICombatantHuman::NoteInput() {
  m_lastInputTime = StepClock();
  m_fancyStarted = false;
  m_fancyWarning = false;
}

void UICombatantHuman::ResetIdleWatch() { NoteInput(); }

// Does nothing when the box is already hidden, so callers need not check. The capture is released
// only if this window holds it, leaving another window's capture alone.
void UICombatantHuman::HideSelectionBox() {
  kv::XWin* box = GetSelectionBox();
  if (box == nullptr || !box->HasFlag(kVisible)) return;
  SetVisible(box, false);
  if (kv::XWin::GetCaptureWindow() == this) kv::XWin::ReleaseMouse();
}

int32_t UICombatantHuman::onLeftButtonDown(kv::XPoint point) {
  NoteInput();
  // While the right button is held a left press starts no drag, and the release that follows finds
  // no drag bit and selects nothing.
  if ((GetState() & kRightButtonBit) != 0) return 1;
  SetState(GetState() | kDragBit);
  m_dragStart = point;
  return 0;
}

int32_t UICombatantHuman::onMouseMove(kv::XPoint point, kv::XPoint /*delta*/) {
  NoteInput();
  if ((GetState() & kDragBit) == 0) return 1;
  kv::XWinMain* root = kv::XWinMain::GetRoot();
  // The button may have been released where this window did not see it. The drag is then dropped
  // without selecting anything; otherwise the box would keep following the pointer.
  if (root != nullptr && !root->IsMouseButtonDown(0)) {
    SetState(GetState() & ~kDragBit);
    HideSelectionBox();
    return 1;
  }
  const int32_t dx = point.x - m_dragStart.x;
  const int32_t dy = point.y - m_dragStart.y;
  // The larger of the two distances counts, so offsets of 3 and -7 measure 7. Until that exceeds
  // the slack, the press can still end as a click.
  if (std::max(std::abs(dx), std::abs(dy)) <= kClickSlack) return 1;
  kv::XWin* box = GetSelectionBox();
  if (box == nullptr) return 1;
  // A purely horizontal or vertical drag encloses no area, so the box is hidden. The drag bit
  // stays set, and the box returns once both distances are nonzero.
  if (dx == 0 || dy == 0) {
    HideSelectionBox();
    return 1;
  }
  // Capture is taken once, as the box appears, so moves outside the window still reach this
  // handler; HideSelectionBox gives it back.
  if (!box->HasFlag(kVisible)) {
    SetVisible(box, true);
    kv::XWin::CaptureMouse(this);
  }
  // The drag may go in any direction, so the corner is the smaller of each coordinate. From (100,
  // 80) to (60, 120) the box sits at (60, 80) and measures 40 by 40.
  box->MoveTo(std::min(point.x, m_dragStart.x), std::min(point.y, m_dragStart.y));
  box->SetSize(std::abs(dx), std::abs(dy));
  return 1;
}

int32_t UICombatantHuman::onLeftButtonUp(kv::XPoint point) {
  NoteInput();
  if ((GetState() & kDragBit) == 0) return 1;
  SetState(GetState() & ~kDragBit);
  kv::XWin* box = GetSelectionBox();
  // The box's visibility decides between the two outcomes: shown means a rectangle selection,
  // hidden means a click. The rectangle is read before the box is hidden.
  if (box != nullptr && box->HasFlag(kVisible)) {
    SelectByRectangle(box->GetRect());
    HideSelectionBox();
    return 0;
  }
  kv::XWin* top = HitTest(point);
  // Only a click whose topmost window is the HUD itself reaches the battlefield; one over a child
  // control is left to that control.
  if (top == this) OnBattlefieldClick(point);
  return 0;
}

int32_t UICombatantHuman::onRightButtonDown(kv::XPoint point) {
  NoteInput();
  // Set before the press is passed on and whether or not an action container exists, so left drags
  // stay blocked until the right button is released.
  SetState(GetState() | kRightButtonBit);
  auto* actions = dynamic_cast<UIActionContainer*>(kv::XWin::FindById(m_actions));
  return actions != nullptr ? actions->OnRightPress(point) : 1;
}

int32_t UICombatantHuman::onRightButtonUp(kv::XPoint /*point*/) {
  NoteInput();
  SetState(GetState() & ~kRightButtonBit);
  return 0;
}

// The order sets the priority: shared shortcuts, then the HUD's own keys, quick chat, and the
// action container last. A result of 0 means the key was used and ends the chain. Shift shows the
// waypoint collector but does not stop there.
int32_t UICombatantHuman::onKeyDown(int32_t key, int32_t modifiers) {
  NoteInput();
  if (HandleShortcutKeys(key, modifiers) == 0) return 0;
  if (key == kKeyLeftShift || key == kKeyRightShift) {
    if (waypoints::UIWaypointCollector* collector = GetWaypointCollector()) collector->SetShown(true);
  }
  // The HUD's own keys work only without modifiers, so the same key with a modifier held passes on
  // to quick chat and the actions.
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
      if (now - m_escapeTime > 1.0f) onMenu();
      // Stored on each press, even one that opens nothing, so a repeating key keeps pushing the
      // limit forward. Presses at 10.0, 10.8 and 11.6 seconds open the menu once, at the first, if
      // none came shortly before.
      m_escapeTime = now;
      return 0;
    }
    if (key == kKeyF1) {
      onShowCombatQuickHelp();
      return 0;
    }
  }
  if (OpenQuickChat(key, modifiers) == 0) return 0;
  auto* actions = dynamic_cast<UIActionContainer*>(kv::XWin::FindById(m_actions));
  return actions != nullptr ? actions->OnHotKey(key, modifiers, true) : 1;
}

// Releases go to the action container whatever became of the press, so it also sees those of keys
// that onKeyDown used up itself. A release does not restart the idle count.
int32_t UICombatantHuman::onKeyUp(int32_t key, int32_t modifiers) {
  if (key == kKeyLeftShift || key == kKeyRightShift) {
    if (waypoints::UIWaypointCollector* collector = GetWaypointCollector()) collector->SetShown(false);
  }
  auto* actions = dynamic_cast<UIActionContainer*>(kv::XWin::FindById(m_actions));
  return actions != nullptr ? actions->OnHotKey(key, modifiers, false) : 1;
}

// The current mode is not stored in a member: it is the index of the visible button. All three
// buttons must exist, or the call ends before anything changes.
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
  // A negative mode means the next one and anything above 2 wraps to 0. With the second button
  // showing, -1 becomes 2; with the third it becomes 3 and then 0.
  if (mode < 0) mode = current + 1;
  if (mode > 2) mode = 0;
  for (int32_t i = 0; i < 3; ++i) SetVisible(buttons[i], i == mode);
  auto* markers = dynamic_cast<UIFloatingMarkersCtrl*>(kv::XWin::FindById(m_floatingMarkers));
  kv::XWin* manager = kv::XWin::FindById(m_floatingManager);
  SetVisible(markers, mode != 0);
  SetVisible(manager, mode != 0);
  // Mode 0 hides the markers, mode 1 shows them small and mode 2 large. Their size is left alone
  // in mode 0, as nothing is shown.
  if (markers != nullptr && mode != 0) markers->SetAllLarge(mode == 2);
  Profile().WriteInt(kSection, u"Markers", mode);
}

void UICombatantHuman::onMarkersClick() {
  kv::XWin* sender = kv::XWin::GetEventSender(GetEventQueue());
  // The button's tag plus one is the mode wanted; a tag of 2 gives 3, which wraps to 0.
  if (sender != nullptr) SwitchMarkersModeTo(sender->GetTag() + 1);
}

bool UICombatantHuman::IsFireRangesVisible() const {
  const kv::XWin* ranges = kv::XWin::FindById(m_fireRanges);
  return ranges != nullptr && ranges->HasFlag(kVisible);
}

void UICombatantHuman::onSwitchFireRanges() {
  auto* ranges = dynamic_cast<UIFireRangesCtrl*>(kv::XWin::FindById(m_fireRanges));
  if (ranges == nullptr) return;
  const bool visible = !ranges->HasFlag(kVisible);
  SetVisible(ranges, visible);
  // Clearing after hiding keeps old ranges from reappearing when the control is next shown.
  if (!visible) ranges->Clear();
  Profile().WriteInt(kSection, u"FireRanges", visible ? 1 : 0);
  auto* box = dynamic_cast<kv::XCheckBox*>(FindChildByName(kv::kvString(u"switchFireRanges"), false));
  if (box == nullptr) {
    kv::kvLog::Error(u"UIInit: control not found - %s", u"switchFireRanges");
    return;
  }
  // The mode can also be switched from the keyboard, so the check box is brought into line here.
  // It comes last: a screen without the box still switches and saves the choice.
  box->SetChecked(visible, true);
}

bool UICombatantHuman::IsMarkersVisible() const {
  const kv::XWin* markers = kv::XWin::FindById(m_floatingMarkers);
  return markers != nullptr && markers->HasFlag(kVisible);
}

// Unlike SwitchMarkersModeTo, this leaves the mode buttons and the saved setting untouched, so the
// markers can be hidden for a while without losing the player's choice.
void UICombatantHuman::ShowMarkers(bool show) {
  SetVisible(kv::XWin::FindById(m_floatingMarkers), show);
  SetVisible(kv::XWin::FindById(m_floatingManager), show);
}

void UICombatantHuman::SetMarkersFlag(bool on) {
  if (auto* markers = dynamic_cast<UIFloatingMarkersCtrl*>(kv::XWin::FindById(m_floatingMarkers))) markers->SetAllLarge(on);
}

std::vector<kv::XWin*> UICombatantHuman::MarkersSwitches() {
  // The one check box "switchMarkers", or the screen's three mode buttons that stand for it.
  if (kv::XWin* box = FindChildByName(kv::kvString(u"switchMarkers"), false)) return {box};
  std::vector<kv::XWin*> buttons;
  for (const char16_t* name : kMarkerButtons)
    if (kv::XWin* button = FindChildByName(kv::kvString(name), false)) buttons.push_back(button);
  return buttons;
}

// Handles both screen layouts through MarkersSwitches; an empty list means neither was found,
// which is logged.
void UICombatantHuman::EnableMarkersSwitch(bool enable) {
  const std::vector<kv::XWin*> switches = MarkersSwitches();
  if (switches.empty()) {
    kv::kvLog::Error(u"UIInit: control not found - %s", u"switchMarkers");
    return;
  }
  for (kv::XWin* each : switches) each->ModifyFlags(enable ? 0u : kDisabled, enable ? kDisabled : 0u);
}

// Changes the display without touching the check box or the saved setting, which
// onSwitchFireRanges updates.
void UICombatantHuman::ShowFireRanges(bool show) {
  auto* ranges = dynamic_cast<UIFireRangesCtrl*>(kv::XWin::FindById(m_fireRanges));
  if (ranges == nullptr) return;
  SetVisible(ranges, show);
  if (!show) ranges->Clear();
}

void UICombatantHuman::EnableFireRangesSwitch(bool enable) {
  kv::XWin* box = FindChildByName(kv::kvString(u"switchFireRanges"), false);
  if (box == nullptr) {
    kv::kvLog::Error(u"UIInit: control not found - %s", u"switchFireRanges");
    return;
  }
  box->ModifyFlags(enable ? 0u : kDisabled, enable ? kDisabled : 0u);
}

void UICombatantHuman::StartFancyCamera() {
  // Through the screen factory; the movie screen closes itself when its last mode goes.
  if (app::MovieScreen::Current() == nullptr) app::MovieScreen::Push(app::MovieScreen::kModeFancy);
}

void UICombatantHuman::UpdateIdleCamera() {
  // While the HUD is hidden or inactive the count keeps restarting, so that time never adds up to
  // a camera start on return.
  if (!HasFlag(kVisible) || !HasFlag(kActive)) {
    ResetIdleWatch();
    return;
  }
  crvMat34 camera;
  corvidEngGetCameraLocalTransformation(camera);
  // The camera is compared with the one from the previous update, so a view moved without mouse or
  // keyboard events also counts as activity.
  if (std::abs(Sum(camera) - Sum(m_lastCamera)) >= kCameraMoveEpsilon) ResetIdleWatch();
  m_lastCamera = camera;
  auto* actions = dynamic_cast<UIActionContainer*>(kv::XWin::FindById(m_actions));
  if ((actions != nullptr && actions->IsToolActive()) || DevGui() || IsMessengerBodyOpen() || UIGamePauser::IsPausedNow())
    ResetIdleWatch();
  // Must follow the resets above: any of them brings this back to about zero, so neither branch
  // below is taken under an ordinary limit.
  const float idle = StepClock() - m_lastInputTime;
  const auto limit = static_cast<float>(dsp::GetGameTweakables().FANCY_MODE_TIME.load());
  // Both comparisons are strict. With a limit of 60 and a warning lead of 5, the warning rises
  // past 55 seconds and the camera starts past 60. m_fancyStarted then blocks both branches until
  // the next reset.
  if (idle > limit && !m_fancyStarted) {
    m_fancyWarning = false;
    m_fancyStarted = true;
    StartFancyCamera();
  } else if (idle > limit - kFancyWarningSeconds && !m_fancyStarted) {
    m_fancyWarning = true;
  }
}

void UICombatantHuman::onMenu() {
  kv::XWin* root = GetParent();
  // The menu is attached to the HUD's parent, or to the HUD itself when it has none.
  UIIngameMenu::Open(root != nullptr ? root->GetId() : GetId());
}

void UICombatantHuman::onShowCombatQuickHelp() {
  SelectCompanies({});
  new UIFullscreenHelp(GetId());
}

void UICombatantHuman::onClearSelection() { SelectCompanies({}); }

void UICombatantHuman::onFancyCamera() { StartFancyCamera(); }

void UICombatantHuman::onRemoveGroup() {
  // With nothing selected no command is sent. Otherwise the command takes the selected companies,
  // and the selection itself is not changed here.
  if (m_selection.empty()) return;
  auto command = std::make_unique<logic::cmd::control::DestroyCompanies>();
  command->m_companies = m_selection;
  SendControl(std::move(command));
}
