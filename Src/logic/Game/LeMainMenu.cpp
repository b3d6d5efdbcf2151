/*
 * Turns the main-menu screen's events into work on the logic thread. onInitInstance binds event
 * names to handlers, and a handler that needs a payload reads it from the event being dispatched.
 * Single battles, skirmishes, tutorials and replays start at once with their parameters, while
 * campaign and multiplayer games are only created here. A failed load and a return request both
 * end in ReturnToMenu.
 */
#include "logic/Game/LeMainMenu.h"

#include <string>

#include "app/Process/ScreenFactory.h"
#include "logic/Game/LGameCampaign.h"
#include "logic/Game/LGameMultiplayer.h"
#include "logic/Game/LGameQuickCombat.h"
#include "logic/Game/LGameSkirmish.h"
#include "logic/Game/LGameTutorial.h"
#include "logic/Game/MainProcess.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Game/SavedGame.h"
#include "logic/Game/ScreenEvents.h"
#include "platform/System/Files.h"
#include "platform/System/Sleep.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/ResourceFiles.h"

namespace logic {

namespace {

constexpr const char16_t* kNoFile = u">Empty<";

// Start parameters from the request's payload, for a local battle.
COMBAT_PARAMS LocalParams(const hrxLogicEntry& entry) {
  // Works only inside a handler, since the payload belongs to the event being dispatched. The mode
  // is set after construction, so it replaces whatever the payload gave.
  COMBAT_PARAMS params(CurrentEventStorage(entry));
  params.mode = COMBAT_PARAMS::kModeLocal;
  return params;
}

void ReplayError(const kv::kvString& name) {
  kv::kvLog::ErrorOn(kv::kLogChannelStatus, u"Unable to load replay file '%s'", name.c_str());
}

}  // namespace

bool LeMainMenu::onInitInstance() {
  app::ScreenFactory* screens = app::FindScreenFactory("logic::LeMainMenu::onInitInstance");
  m_screen = screens ? screens->CreateMainMenu() : nullptr;
  // Without a screen there is nothing to listen to, yet the entry still counts as started.
  if (m_screen == nullptr) return true;
  struct Binding {
    const char16_t* event;
    void (LeMainMenu::*handler)();
  };
  // Several events share a handler: "StartDeathmatch" and "StartSurvival" both reach
  // OnStartSkirmish, which sees their difference only in the payload.
  static constexpr Binding kBindings[] = {
      {u"StartSingleGame", &LeMainMenu::OnStartSingleGame},  {u"LoadReplay", &LeMainMenu::OnLoadReplay},
      {u"StartSingleScenario", &LeMainMenu::OnStartSingleGame}, {u"StartDeathmatch", &LeMainMenu::OnStartSkirmish},
      {u"StartSurvival", &LeMainMenu::OnStartSkirmish},      {u"StartCampaign", &LeMainMenu::OnStartCampaign},
      {u"ContinueCampaign", &LeMainMenu::OnStartCampaign},   {u"StartLANGame", &LeMainMenu::OnStartMultiplayer},
      {u"StartInetGame", &LeMainMenu::OnStartMultiplayer},   {u"StartTutorial", &LeMainMenu::OnStartTutorial},
      {u"LoadGame", &LeMainMenu::OnLoadGame},                {u"SaveGame", &LeMainMenu::OnSaveGame},
      {u"ReturnToMainMenu", &LeMainMenu::OnReturnToMainMenu},
  };
  for (const Binding& binding : kBindings) ListenToScreenEvent(this, *m_screen, binding.event, binding.handler);
  // Comes after the loop so that every handler is bound before the screen is attached.
  m_screen->PostAttach();
  return true;
}

// Blocks the logic thread itself, so no logic turn runs during the wait.
void LeMainMenu::Pause() const { platform::SleepMilliseconds(m_handlerDelayMs); }

void LeMainMenu::ReturnToMenu() {
  {
    // One hold covers both fetching the game and destroying it, so the pointer cannot go stale
    // between the two; it is released before the event is queued.
    CurrentGameLock hold;
    if (LGameBase* game = GetCurrentGame()) game->Destroy();
  }
  if (m_screen) m_screen->QueueEvent(kEventReturn, 0);
}

void LeMainMenu::OnStartSingleGame() {
  Pause();
  const COMBAT_PARAMS params = LocalParams(*this);
  (new LGameQuickCombat(u"DevGameSingle"))->StartGame(params);
}

void LeMainMenu::OnStartSkirmish() {
  Pause();
  const COMBAT_PARAMS params = LocalParams(*this);
  (new LGameSkirmish())->StartGame(params);
}

void LeMainMenu::OnStartCampaign() {
  Pause();
  new LGameCampaign();  // started late by the root's next tick: it opens the campaign screen
}

void LeMainMenu::OnStartMultiplayer() {
  Pause();
  new LGameMultiplayer();  // started late by the root's next tick: it opens the match screen
}

void LeMainMenu::OnStartTutorial() {
  Pause();
  auto* game = new LGameTutorial();
  game->StartGame(LocalParams(*this));
}

void LeMainMenu::OnLoadReplay() {
  const kv::kvString name = CurrentEventText(*this);
  ReplayManager* replays = ReplayManager::Instance();
  // The order matters: the manager is tested before it is used. Any failure logs the name and
  // leaves the menu as it is.
  if (name.empty() || replays == nullptr || !replays->LoadByName(name)) {
    ReplayError(name);
    return;
  }
  COMBAT_PARAMS params;
  if (!replays->ReadStartParams(params)) {
    kv::kvLog::ErrorOn(kv::kLogChannelStatus, u"Invalid replay data");
    // Drops whatever the failed read had already filled in; the replay still starts, on default
    // parameters.
    params = COMBAT_PARAMS();
  }
  // Set last, because the read or the reset above could overwrite it.
  params.mode = COMBAT_PARAMS::kModeReplay;
  (new LGameQuickCombat(u"DevGameReplay"))->StartGame(params);
}

void LeMainMenu::OnLoadGame() {
  Pause();
  const kv::kvString file = CurrentEventStorage(*this).Get(u"filename", kNoFile);
  MainProcess* process = MainProcess::Instance();
  // Once the load succeeds the menu has nothing left to do; a missing process or a failed load
  // goes back to the menu page.
  if (process != nullptr && process->LoadGame(file)) return;
  ReturnToMenu();
}

void LeMainMenu::OnSaveGame() {
  Pause();
  MainProcess* process = MainProcess::Instance();
  if (process == nullptr) return;
  // The save gets a fresh automatic name; the slot the player chose goes afterwards.
  const kv::kvString slot = CurrentEventStorage(*this).Get(u"filename", kNoFile);
  kv::kvString written;
  // The new save must exist before the old file goes, so a failed save leaves the chosen slot
  // untouched.
  if (!process->SaveGame(kv::kvString(), &written)) return;
  // Saving twice in one second gives the same automatic name: that file is the fresh save.
  if (slot.empty() || SameSaveFile(slot, written) || !IsSaveFileName(slot)) return;
  const std::string path = kv::UserFilePath(slot);
  // Overwriting is thus a write plus a removal: choosing slot A while the save is written as B
  // leaves only B.
  if (!path.empty() && platform::FileExists(path)) platform::RemoveFile(path);
}

void LeMainMenu::OnReturnToMainMenu() {
  Pause();
  ReturnToMenu();
}

}  // namespace logic
