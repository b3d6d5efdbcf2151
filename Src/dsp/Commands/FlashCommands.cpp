// The flash frames, the minimap's script markers, the floating-marker and fire-range flashers and
// the control point's pulse, on the interface's faces (app/Process) and the dispatcher.
#include <list>
#include <utility>

#include "app/Hooks/AppTime.h"
#include "app/Process/CombatAlerts.h"
#include "app/Process/CombatantHuds.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/InterfaceCommands.h"
#include "dsp/Commands/MinimapMarkerCommands.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Log/kvLog.h"

namespace dsp::cmd {

FlashControlPoint* FlashControlPoint::s_active = nullptr;
FlashMinimarkerCtrl* FlashMinimarkerCtrl::s_active = nullptr;
FlashFireRangesCtrl* FlashFireRangesCtrl::s_active = nullptr;

namespace {

// The flashers toggle this often (game time).
constexpr float kToggleSeconds = 0.5f;
// The control point's pulse: intensity per second of app time, a full pulse taking a second.
constexpr float kPulseRate = 2.0f;
// The units' attachment bit of their fire-range rings.
constexpr int32_t kFireRangeAttachment = 4;

// Null when there are no combat alerts, the combatant has no HUD, or its HUD is of another type,
// because dynamic_cast turns both a null and a mismatch into null. Callers need only one test.
app::HumanHud* FindHud(int32_t combatant) {
  app::CombatAlerts* combat = app::CombatAlerts::Current();
  return combat != nullptr ? dynamic_cast<app::HumanHud*>(combat->GetCombatantHud(combatant)) : nullptr;
}

app::MinimapWindow* FindMinimap(int32_t combatant) {
  app::HumanHud* hud = FindHud(combatant);
  return hud != nullptr ? dynamic_cast<app::MinimapWindow*>(
                              hud->GetHudWindow().FindChildByName(app::MinimapWindow::kName, false))
                        : nullptr;
}

app::TutorialHud* FindTutorial() {
  bool noTutorial = false;
  return app::TutorialHud::FindPublished(noTutorial);
}

// The tutorial HUD a controller found, while its window is there.
app::TutorialHud* TutorialById(int32_t id) {
  // The controllers keep a window id, not a pointer, and look the HUD up again on each step, so a
  // HUD closed between steps is noticed and not followed through a stale pointer. An id of 0 means
  // none was found.
  return id != 0 ? dynamic_cast<app::TutorialHud*>(kv::XWin::FindById(id)) : nullptr;
}

// Clears the active pointer only if it still names this controller. Destructors call it too, and a
// command that ended in its first step without becoming active must not unregister the one still
// running.
template <class Controller>
void Withdraw(Controller*& active, Controller* self) {
  if (active == self) active = nullptr;
}

}  // namespace

// --- Flash frames --------------------------------------------------------------------------------

bool GUI_FlashControl::Process(CmdDispatcherBase* /*dispatcher*/) {
  app::HumanHud* hud = FindHud(combatantID);
  if (hud == nullptr) return true;
  if (hud->AddFlashControl(flashEffectName, luaEventName, attachControlName)) return true;
  // The HUD may make the control later.
  const float now = GetTimeSeconds(false);
  // Zero means no deadline has been set. The first failed attempt sets it to now plus
  // kRetrySeconds and later failures leave it alone, so the retries are bounded. Returning false
  // keeps the command for another attempt; once the deadline has passed, the failure is logged and
  // the command ends.
  if (m_removedTime == 0.0f) m_removedTime = now + kRetrySeconds;
  if (!(now > m_removedTime)) return false;
  kv::kvLog::Error(u"Invalid attach flash marker, control ( %s ) not exist.", attachControlName.c_str());
  return true;
}

void GUI_FlashControl::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this)
      .Member("combatantID", combatantID)
      .Member("luaEventName", luaEventName)
      .Member("flashEffectName", flashEffectName)
      .Member("attachControlName", attachControlName)
      .Member("m_removedTime", m_removedTime);
}

bool GUI_RemoveFlashControl::Process(CmdDispatcherBase* /*dispatcher*/) {
  if (app::HumanHud* hud = FindHud(combatantID)) hud->RemoveFlashControl();
  return true;
}

void GUI_RemoveFlashControl::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this).Member("combatantID", combatantID);
}

// --- Minimap markers -----------------------------------------------------------------------------

bool GUI_CreateMinimapMarker::Process(CmdDispatcherBase* /*dispatcher*/) {
  // Without a minimap the marker is dropped and the command still finishes; unlike
  // GUI_FlashControl there is no retry.
  if (app::MinimapWindow* minimap = FindMinimap(combatantID)) {
    app::MinimapWindow::ScriptMarker marker;
    marker.scriptId = scriptID;
    marker.companyId = companyID;
    marker.x = point.x;
    marker.y = point.y;
    marker.timer = timer;
    minimap->AddMarker(marker, markerName);
  }
  return true;
}

bool GUI_RemoveMinimapMarker::Process(CmdDispatcherBase* /*dispatcher*/) {
  if (app::MinimapWindow* minimap = FindMinimap(combatantID)) minimap->RemoveMarker(scriptID);
  return true;
}

void GUI_RemoveMinimapMarker::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this).Member("combatantID", combatantID).Member("scriptID", scriptID);
}

// --- Floating markers ----------------------------------------------------------------------------

bool ShowMinimarkerCtrl::Process(CmdDispatcherBase* /*dispatcher*/) {
  if (app::TutorialHud* hud = FindTutorial()) hud->ShowFloatingMarkers(m_show);
  return true;
}

void ShowMinimarkerCtrl::Serialize(kv::Archive& ar) { ar.BaseClass<CmdBase>(*this).Unnamed(m_show); }

FlashMinimarkerCtrl::~FlashMinimarkerCtrl() { Withdraw(s_active, this); }

bool FlashMinimarkerCtrl::Process(CmdDispatcherBase* /*dispatcher*/) {
  // Reads and clears the flag in one go, so the HUD is looked up again only on the first step
  // after loading.
  const bool loaded = std::exchange(m_loaded, false);
  if (m_firstStep) {
    // Only one controller may flash the markers. A second switch-on ends here and leaves the
    // running one, with its saved visibility, untouched.
    if (m_on && s_active != nullptr && s_active != this) return true;
    if (!m_on) {
      // A switch-off does not touch the HUD itself. It flags the running controller, which alone
      // knows the visibility to restore and does so on its next step.
      if (s_active != nullptr && s_active != this) s_active->m_stop = true;
      return true;
    }
    app::TutorialHud* hud = FindTutorial();
    if (hud == nullptr) return true;
    s_active = this;
    m_hudId = hud->GetHudWindow().GetId();
    m_firstStep = false;
    // Must be read before the markers are forced visible on the next line, otherwise the stop
    // branch would always restore "visible".
    m_savedVisibility = hud->GetFloatingMarkersVisible();
    hud->ShowFloatingMarkers(true);
    hud->SetFloatingMarkersOn(true);
    hud->EnableMarkersSwitch(false);
  } else if (loaded) {
    // The HUD is not part of the saved game.
    if (app::TutorialHud* hud = FindTutorial()) m_hudId = hud->GetHudWindow().GetId();
    if (s_active == nullptr) s_active = this;
  }
  app::TutorialHud* hud = TutorialById(m_hudId);
  // With the window gone there is nothing to restore, so the controller just gives up its place
  // and ends.
  if (hud == nullptr) {
    Withdraw(s_active, this);
    return true;
  }
  if (m_stop) {
    hud->ShowFloatingMarkers(m_savedVisibility);
    hud->SetFloatingMarkersOn(false);
    hud->EnableMarkersSwitch(true);
    Withdraw(s_active, this);
    return true;
  }
  const float now = GetTimeSeconds(false);
  // The next toggle is counted from now, not from the missed deadline: due at 10.0 but stepped at
  // 10.2, it toggles once and is next due after 10.7. A long frame therefore causes no burst of
  // toggles.
  if (now > m_nextToggle) {
    hud->ShowFloatingMarkers(!hud->GetFloatingMarkersVisible());
    m_nextToggle = now + kToggleSeconds;
  }
  return false;
}

void FlashMinimarkerCtrl::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this)
      .Unnamed(m_on)
      .Unnamed(m_firstStep)
      .Unnamed(m_nextToggle)
      .Unnamed(m_stop)
      .Unnamed(m_savedVisibility)
      .Unnamed(kv::Cross(s_active));
  if (ar.IsLoading()) m_loaded = true;
}

// --- Control point -------------------------------------------------------------------------------

FlashControlPoint::~FlashControlPoint() { Withdraw(s_active, this); }

bool FlashControlPoint::Process(CmdDispatcherBase* dispatcher) {
  float intensity = 0.0f;
  // The dispatcher fills in the current intensity, on which the pulse below builds. A point it
  // cannot answer for ends the command.
  if (dispatcher == nullptr || !dispatcher->GetControlPointHighlight(m_pointID, intensity)) return true;
  const bool loaded = std::exchange(m_loaded, false);
  const float now = GetTimeSeconds(true);
  if (m_firstStep) {
    // A controller is already running, so this command hands it the new on and pulse settings and
    // ends, leaving a single writer of the highlight.
    if (s_active != nullptr && s_active != this) {
      s_active->m_first = m_first;
      s_active->m_second = m_second;
      return true;
    }
    s_active = this;
    m_firstStep = false;
    // Starting the clock here makes the first elapsed time zero, so the pulse begins at the
    // intensity the point already has. From full intensity it falls, from anything lower it rises.
    m_lastTime = now;
    m_falling = intensity >= 1.0f;
  } else if (loaded && s_active == nullptr) {
    s_active = this;
  }
  // Switched off, either by this command's own setting or by one handed over from a later command:
  // the highlight goes to 0 before the controller withdraws.
  if (!m_first) {
    dispatcher->SetControlPointHighlight(m_pointID, 0.0f);
    Withdraw(s_active, this);
    return true;
  }
  if (m_second) {
    // Two pulsing controllers would both move the same clockwork, so one that is not active passes
    // the pulse setting to the active one and ends.
    if (s_active != this) {
      if (s_active != nullptr) s_active->m_first = s_active->m_second = true;
      return true;
    }
    // Not clamped: the turn comes once a bound is passed.
    const float change = kPulseRate * (now - m_lastTime);
    // For example, a falling intensity of 0.4 after 0.3 s loses 2.0 * 0.3 = 0.6, is written as
    // -0.2 and turns the pulse to rising for the next step.
    if (m_falling) {
      intensity -= change;
      if (intensity <= 0.0f) m_falling = false;
    } else {
      intensity += change;
      if (intensity >= 1.0f) m_falling = true;
    }
  } else {
    intensity = 1.0f;
  }
  // Kept current in the steady mode too, so a later change to pulsing does not count all the
  // steady time as one huge step.
  m_lastTime = now;
  dispatcher->SetControlPointHighlight(m_pointID, intensity);
  return false;
}

void FlashControlPoint::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this)
      .Unnamed(m_first)
      .Unnamed(m_second)
      .Unnamed(m_firstStep)
      .Unnamed(m_pointID)
      .Unnamed(m_lastTime)
      .Unnamed(m_falling);
  if (ar.IsLoading()) m_loaded = true;
}

// --- Fire ranges ---------------------------------------------------------------------------------

FlashFireRangesCtrl::~FlashFireRangesCtrl() { Withdraw(s_active, this); }

bool FlashFireRangesCtrl::Process(CmdDispatcherBase* dispatcher) {
  // Switching on needs a company, and -1 names none. A switch-off passes, as it only has to reach
  // the active controller.
  if (m_companyID == -1 && m_first) return true;
  const bool loaded = std::exchange(m_loaded, false);
  std::list<int32_t>& select = m_selection.m_CompaniesToSelect;
  std::list<int32_t>& unselect = m_selection.m_CompaniesToUnselect;
  if (m_firstStep) {
    if (m_first && s_active != nullptr && s_active != this) {
      // The active controller shows this company instead of its own, and takes it over for its
      // later toggles and its switch-off.
      ToggleSelection& selection = s_active->m_selection;
      selection.m_CompaniesToSelect.assign(1, m_companyID);
      selection.m_CompaniesToUnselect.clear();
      // If the active controller shows company 3 and this command names 5, select becomes {5} and
      // unselect {3}. For the same company unselect stays empty, so the selection does not
      // contradict itself.
      if (s_active->m_companyID != m_companyID) selection.m_CompaniesToUnselect.push_back(s_active->m_companyID);
      s_active->m_companyID = m_companyID;
      s_active->m_second = m_second;
      return true;
    }
    if (!m_first) {
      if (s_active != nullptr && s_active != this) s_active->m_stop = true;
      return true;
    }
    app::TutorialHud* hud = FindTutorial();
    if (hud == nullptr) return true;
    s_active = this;
    m_hudId = hud->GetHudWindow().GetId();
    m_selection.m_Attachments = kFireRangeAttachment;
    // Remembers the player's switch state for the stop branch, which puts it back after the switch
    // is enabled again.
    m_savedSwitchState = hud->GetFireRangesVisible();
    m_firstStep = false;
    hud->EnableFireRangesSwitch(false);
    // A steady display fills the selection once, here, since the toggle below runs only when
    // m_second is set. A flashing one leaves both lists to that toggle.
    if (!m_second) {
      select.assign(1, m_companyID);
      unselect.clear();
    }
  } else if (loaded) {
    // Neither the HUD nor the selection is part of the saved game.
    if (app::TutorialHud* hud = FindTutorial()) m_hudId = hud->GetHudWindow().GetId();
    if (s_active == nullptr) s_active = this;
    m_selection.m_Attachments = kFireRangeAttachment;
    // A flashing controller needs no refill: its select list is empty after loading, so its next
    // toggle selects the company.
    if (!m_second) select.assign(1, m_companyID);
  }
  app::TutorialHud* hud = TutorialById(m_hudId);
  if (hud == nullptr) {
    Withdraw(s_active, this);
    return true;
  }
  if (m_stop) {
    // If the rings are showing, the company moves from select to unselect, so the last
    // m_selection.Process below takes them away. With select empty they are already off and the
    // lists can stay.
    if (!select.empty()) {
      select.clear();
      unselect.push_back(m_companyID);
    }
    hud->EnableFireRangesSwitch(true);
    hud->ShowFireRangesWindow(m_savedSwitchState);
    m_selection.Process(dispatcher);
    Withdraw(s_active, this);
    return true;
  }
  const float now = GetTimeSeconds(false);
  if (m_second && now > m_nextToggle) {
    // An empty select list marks the dark half of the flash. The lists swap roles at each toggle;
    // after a takeover from company 3 to 5, unselect may grow from {3} to {3, 5} and is cleared
    // when 5 is selected again.
    if (select.empty()) {
      select.push_back(m_companyID);
      unselect.clear();
    } else {
      unselect.push_back(m_companyID);
      select.clear();
    }
    m_nextToggle = now + kToggleSeconds;
  }
  // Runs on each step, not just after a toggle, so the current selection is applied again and a
  // takeover shows without waiting for the next toggle.
  m_selection.Process(dispatcher);
  return false;
}

void FlashFireRangesCtrl::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this)
      .Unnamed(m_second)
      .Unnamed(m_companyID)
      .Unnamed(m_stop)
      .Unnamed(m_firstStep)
      .Unnamed(m_nextToggle);
  if (ar.IsLoading()) m_loaded = true;
}

}  // namespace dsp::cmd
