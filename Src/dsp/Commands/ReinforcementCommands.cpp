/*
 * Runs and archives the commands for companies joining a battle. The minimap marker does its own
 * work: its first run creates the window and sets a deadline, later runs only compare the clock,
 * and the window is reached again through its id, not a kept pointer. The unit change is left to
 * the dispatcher's Step.
 */
#include "dsp/Commands/ReinforcementCommands.h"

#include "app/Hooks/AppTime.h"
#include "app/Process/CombatAlerts.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/GameTweakables.h"
#include "zorez/Archive/Archive.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XSprite.h"

namespace dsp::cmd {

CallReinforcement::~CallReinforcement() { RemoveMarker(); }

bool CallReinforcement::Process(CmdDispatcherBase* /*dispatcher*/) {
  if (m_bFirstRun) {
    app::CombatAlerts* combat = app::CombatAlerts::Current();
    kv::XWin* hud = combat != nullptr ? combat->GetCombatantHud(m_combatantID) : nullptr;
    auto* minimap = hud != nullptr
                        ? dynamic_cast<app::MinimapWindow*>(hud->FindChildByName(app::MinimapWindow::kName, false))
                        : nullptr;
    // Leaving before m_bFirstRun is cleared means no deadline is set and no marker exists, so the
    // destructor has nothing to remove.
    if (minimap == nullptr) return true;
    m_bFirstRun = false;
    m_removeTime = GetTimeSeconds(false) + GameTweakables::reinforcement_marker_time;
    auto* marker = new kv::XAnimatedSprite();
    // The id is taken before InitUI, since the pointer may no longer be valid after it.
    m_markerId = marker->GetId();
    kv::UICreator::Instance().InitUI(marker, kMarkerScreen);
    // The screen's script may have taken the window down again.
    if (kv::XWin::FindById(m_markerId) == marker) minimap->PlaceChildAt(m_point[0], m_point[1], marker);
    return false;
  }
  // The comparison is strict: with a marker time of 4, a start at 100.0 gives 104.0, and a run at
  // exactly 104.0 still waits.
  if (!(GetTimeSeconds(false) > m_removeTime)) return false;
  RemoveMarker();
  return true;
}

void CallReinforcement::RemoveMarker() {
  if (m_markerId == 0) return;
  if (kv::XWin* marker = kv::XWin::FindById(m_markerId)) marker->Destroy();
  // Zeroing the id makes a second call do nothing, as when the destructor follows a finished
  // Process.
  m_markerId = 0;
}

void CallReinforcement::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_point", kv::Array(m_point, 2))
      .Member("m_combatantID", m_combatantID)
      .Member("m_bFirstRun", m_bFirstRun)
      .Member("m_removeTime", m_removeTime);
}

bool FLChangeFLUnitsToLUnits::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void FLChangeFLUnitsToLUnits::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Unnamed(m_flUnitID)
      .Unnamed(m_unitID)
      .Unnamed(m_companyID)
      .Unnamed(m_companyPrototype)
      .Unnamed(m_unitPrototype)
      .Unnamed(m_combatantID)
      .Unnamed(m_stateID);
}

}  // namespace dsp::cmd
