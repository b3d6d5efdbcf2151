/*
 * Builds the HUD of a watching side inside the parent battle's window and links its end button to
 * stopping the current game mode. onInitInstance finds the battle and its window, creates one of
 * two HUDs and hands it the combatant's profile on the main thread; only the observer HUD goes on
 * to bind OnEndGameClick. A missing piece ends the setup early, yet the result is still true.
 */
#include "logic/Game/Observer.h"

#include <memory>

#include "app/Process/MainThreadCall.h"
#include "app/Process/ScreenFactory.h"
#include "logic/Combat/Combat.h"
#include "logic/Game/CombatProfile.h"
#include "logic/Game/CombatantEntryEvents.h"
#include "logic/Game/LGameBase.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvEnvironmentVariables.h"

namespace logic {

bool Observer::onInitInstance() {
  m_pCombat = dynamic_cast<Combat*>(GetParent());
  // The HUD lives in the battle's window.
  app::CombatScreen* window = m_pCombat ? m_pCombat->GetCombatUI().get() : nullptr;
  if (window == nullptr) return true;
  app::ScreenFactory* screens = app::FindScreenFactory("logic::Observer::onInitInstance");
  if (screens == nullptr) return true;
  // Reached only with a window, so m_pCombat is not null from here on.
  auto profile = std::make_shared<CombatProfile>(m_combatantId, m_pCombat->GetScenarioNodeId());
  if (kv::kvEnvironmentVariables::getInstance()->GetInt(u"dev_gui", 0) != 0) {
    app::HumanHud* hud = screens->CreateHumanHud(*window, m_combatantId, 1);
    // None when the interface ended before it was built.
    if (hud == nullptr) return true;
    app::RunOnMainThread([hud, &profile] { hud->SetViewerRecord(std::move(profile)); });
    m_pHud = &hud->GetHudWindow();
    return true;
  }
  app::ObserverHud* hud = screens->CreateObserverHud(*window, m_combatantId, 1);
  if (hud == nullptr) return true;
  m_pHud = &hud->GetHudWindow();
  // The HUD's tree is the main thread's: the record goes and the button's name comes through it.
  bool found = false;
  kv::kvString button;
  // The lambda captures locals by reference and found is read right after, so the work must be
  // complete when this call returns.
  app::RunOnMainThread([hud, &profile, &found, &button] {
    hud->SetViewerRecord(std::move(profile));
    if (kv::XWin* window = hud->GetHudWindow().FindChildByName(u"btnEndGame", false)) {
      found = true;
      button = window->GetEventerName();
    }
  });
  if (!found) {
    kv::kvLog::Error(u"UI control not found - %s", u"btnEndGame");
    return true;
  }
  ListenTo(*this, button, u"OnClick", &Observer::OnEndGameClick);
  return true;
}

// The lock covers both the lookup and the stop; without a current mode the click does nothing.
void Observer::OnEndGameClick() {
  CurrentGameLock lock;
  if (LGameBase* game = GetCurrentGame()) game->StopGame();
}

}  // namespace logic
