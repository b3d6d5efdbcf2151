#include "logic/Game/Observer.h"

#include <memory>

#include "app/Process/UICombat.h"
#include "app/Process/UICombatantHUDs.h"
#include "logic/Combat/Combat.h"
#include "logic/Game/CombatProfile.h"
#include "logic/Game/CombatantEntryEvents.h"
#include "logic/Game/LGameBase.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvEnvironmentVariables.h"

namespace logic {

bool Observer::onInitInstance() {
  m_pCombat = dynamic_cast<Combat*>(GetParent());
  if (m_pCombat == nullptr) return true;  // the HUD lives in the battle's window
  UICombat* window = m_pCombat->GetCombatUI().get();
  auto profile = std::make_shared<CombatProfile>(m_combatantId, m_pCombat->GetScenarioNodeId());
  if (kv::kvEnvironmentVariables::getInstance()->GetInt(u"dev_gui", 0) != 0) {
    auto* hud = new UICombatantHuman(window, m_combatantId, 1);
    hud->SetCombatProfile(std::move(profile));
    m_pHud = hud;
    return true;
  }
  auto* hud = new UICombatantObserver(window, m_combatantId, 1);
  hud->SetCombatProfile(std::move(profile));
  m_pHud = hud;
  kv::XWin* button = hud->FindChildByName(u"btnEndGame", false);
  if (button == nullptr) {
    kv::kvLog::Error(u"UI control not found - %s", u"btnEndGame");
    return true;
  }
  ListenTo(*this, button->GetEventerName(), u"OnClick", &Observer::OnEndGameClick);
  return true;
}

void Observer::OnEndGameClick() {
  CurrentGameLock lock;
  if (LGameBase* game = GetCurrentGame()) game->StopGame();
}

}  // namespace logic
