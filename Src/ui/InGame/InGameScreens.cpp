/*
 * Creates the concrete in-game and front-end screens behind the interfaces the logic knows, so
 * that the logic needs no interface headers. RegisterInGameScreens puts the factory into the
 * subsystem registry, where it is found under the interface's type name. Screens are returned as
 * shared pointers, HUDs as raw pointers to windows made under the given combat screen.
 */
#include "ui/InGame/InGameScreens.h"

#include <string_view>

#include "ui/InGame/UICombat.h"
#include "ui/InGame/UICombatantHUDs.h"
#include "ui/InGame/UICommon.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace ui {

static_assert(std::string_view(InGameScreens::kTypeName) == app::ScreenFactory::kTypeName,
              "the logic finds the screen factory under the name of its interface");

// Shared ownership is required here: UICombat::PostAttach gets its own owner through
// weak_from_this, which yields null for an object not held by a shared_ptr.
std::shared_ptr<app::CombatScreen> InGameScreens::CreateCombatScreen() { return std::make_shared<UICombat>(); }

app::HumanHud* InGameScreens::CreateHumanHud(app::CombatScreen& parent, int32_t combatantId, int32_t flags) {
  return new UICombatantHuman(&parent, combatantId, flags);
}

app::ObserverHud* InGameScreens::CreateObserverHud(app::CombatScreen& parent, int32_t combatantId, int32_t flags) {
  return new UICombatantObserver(&parent, combatantId, flags);
}

app::TutorialHud* InGameScreens::CreateTutorialHud(app::CombatScreen& parent, int32_t combatantId, int32_t flags) {
  return new UICombatantTutorial(&parent, combatantId, flags);
}

std::shared_ptr<app::FrontEndScreen> InGameScreens::CreateMainMenu() { return std::make_shared<UIMainMenu>(); }

std::shared_ptr<app::FrontEndScreen> InGameScreens::CreateCampaignScreen() { return std::make_shared<UICampaign>(); }

std::shared_ptr<app::FrontEndScreen> InGameScreens::CreateLANGameScreen(int32_t kind) {
  return std::make_shared<UILANGame>(kind);
}

std::shared_ptr<app::FrontEndScreen> InGameScreens::CreateInetGameScreen(int32_t kind) {
  return std::make_shared<UIInetGame>(kind);
}

app::ScreenFactory* RegisterInGameScreens() {
  // A repeated call returns the factory already registered instead of making a second one.
  if (app::ScreenFactory* registered = kv::SubsystemRegistry::Find<app::ScreenFactory>()) return registered;
  return static_cast<InGameScreens*>(kv::SubsystemRegistry::RegisterSubsystem(new InGameScreens()));
}

}  // namespace ui
