// The scene commands that switch parts of the battle interface: the movie borders, the scripted
// fancy view and the end-of-game status dialog on the movie screen's mode stack, and the survival
// clock in combatant 0's HUD. The movie screen and the HUDs are looked up at each step.
#include <memory>

#include "app/Process/CombatAlerts.h"
#include "app/Process/MovieScreen.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/GUI_ShowGameStatusDialog.h"
#include "dsp/Commands/InterfaceCommands.h"
#include "dsp/Commands/SceneCommands.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Log/kvLog.h"

namespace dsp::cmd {

bool GUI_ShowMovieBorder::Execute(CmdDispatcherBase* /*dispatcher*/) {
  app::MovieScreen::Push(app::MovieScreen::kModeScene);
  return true;
}

void GUI_ShowMovieBorder::Serialize(kv::Archive& ar) { ar.BaseClass<MOBCmdBase>(*this); }

bool GUI_HideMovieBorder::Execute(CmdDispatcherBase* dispatcher) {
  // Closed by the skip, it has popped its mode already: its last run must not pop another.
  if (IsClosed()) return true;
  // A scene being skipped closes its commands itself, this one among them; after the skip the
  // border goes once the black has faded away on the movie screen.
  if (dispatcher != nullptr && (dispatcher->IsSceneSkipped() || dispatcher->IsSkipFadingBack())) return false;
  Close(dispatcher);
  return true;
}

void GUI_HideMovieBorder::Close(CmdDispatcherBase* dispatcher) {
  // The status dialog is never popped by a scene.
  app::MovieScreen* screen = app::MovieScreen::Current();
  if (screen != nullptr && screen->GetState() != app::MovieScreen::kModeEndOfGame) screen->PopUI();
  MOBCmdBase::Close(dispatcher);
}

void GUI_HideMovieBorder::Serialize(kv::Archive& ar) { ar.BaseClass<MOBCmdBase>(*this); }

bool GUI_ShowFancy::Execute(CmdDispatcherBase* dispatcher) {
  Close(dispatcher);
  return true;
}

void GUI_ShowFancy::Close(CmdDispatcherBase* /*dispatcher*/) {
  app::MovieScreen::Push(app::MovieScreen::kModeScriptedFancy);
}

void GUI_ShowFancy::Serialize(kv::Archive& ar) { ar.BaseClass<MOBCmdBase>(*this); }

GUI_HideFancy::~GUI_HideFancy() {
  app::MovieScreen* screen = app::MovieScreen::Current();
  if (screen == nullptr) return;
  if (screen->GetState() == app::MovieScreen::kModeScriptedFancy)
    screen->PopUI();
  else
    kv::kvLog::ErrorA("GUI_HideFancy: Invalid call...");
}

void GUI_HideFancy::Serialize(kv::Archive& ar) { ar.BaseClass<MOBCmdBase>(*this); }

bool GUI_ShowSurvivalClock::Process(CmdDispatcherBase* /*dispatcher*/) {
  app::CombatAlerts* combat = app::CombatAlerts::Current();
  kv::XWin* hud = combat != nullptr ? combat->GetCombatantHud(0) : nullptr;
  kv::XWin* clock = hud != nullptr ? hud->FindChildByName(app::CombatAlerts::kSurvivalClock, false) : nullptr;
  if (clock != nullptr) {
    if (m_show)
      clock->ModifyFlags(kv::XWin::kVisible, 0);
    else
      clock->ModifyFlags(0, kv::XWin::kVisible);
  }
  return true;
}

void GUI_ShowSurvivalClock::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Unnamed(m_show);
}

bool GUI_ShowGameStatusDialog::Execute(CmdDispatcherBase* dispatcher) {
  Close(dispatcher);
  return true;
}

void GUI_ShowGameStatusDialog::Close(CmdDispatcherBase* dispatcher) {
  app::CombatAlerts* combat = app::CombatAlerts::Current();
  kv::XWin* hud = combat != nullptr ? combat->GetCombatantHud(combatantID) : nullptr;
  if (hud == nullptr || !hud->HasFlag(kv::XWin::kVisible)) return;
  auto record = std::make_unique<app::GameStatusRecord>();
  record->victory = isVictory;
  record->combatantId = combatantID;
  record->resultSide = m_referenceCombatant;
  record->moviePath = moviePath;
  record->raceId = raceID;
  record->medals = lastMedalList;
  record->statistic = isStatistic;
  record->surrender = isSurrender;
  record->aborted = isGameAborted;
  record->missionRating = missionRaiting;
  record->gameTime = gameTime;
  record->survival = isSurvival;
  app::MovieScreen::Push(app::MovieScreen::kModeEndOfGame, std::move(record));
  // "victory_%s" or "defeat_%s" of the race's name.
  kv::kvString music(isVictory ? u"victory_" : u"defeat_");
  music += raceName;
  if (dispatcher != nullptr) dispatcher->PlayMusicEvent(music);
}

void GUI_ShowGameStatusDialog::Serialize(kv::Archive& ar) {
  ar.BaseClass<MOBCmdBase>(*this);
  ar.Member("raceID", raceID)
      .Member("combatantID", combatantID)
      .Member("moviePath", moviePath)
      .Member("isVictory", isVictory)
      .Member("isStatistic", isStatistic)
      .Member("lastMedalList", lastMedalList)
      .Member("raceName", raceName)
      .Member("isSurrender", isSurrender)
      .Member("isGameAborted", isGameAborted)
      .Member("missionRaiting", missionRaiting)
      .Member("gameTime", gameTime)
      .Member("isSurvival", isSurvival);
}

}  // namespace dsp::cmd
