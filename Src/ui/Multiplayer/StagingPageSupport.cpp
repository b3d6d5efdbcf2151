/*
 * Gives the staging pages null-tolerant access to the live game screen, along with the picture
 * lookup, warning box and input blocker they share.
 */
#include "ui/Multiplayer/StagingPageSupport.h"

#include "app/Hooks/AppHooks.h"
#include "online/Services/gsPosts.h"
#include "ui/Multiplayer/UIMultiplayerGame.h"
#include "ui/Screens/UIScreenHider.h"
#include "zorez/XWin/XWinMain.h"

namespace {

constexpr float kBlockerHold = 1.5f;
constexpr float kBlockerFade = 0.3f;

}  // namespace

logic::COMBAT_PARAMS* GameScreenCombatParams() {
  UIMultiplayerGame* screen = UIMultiplayerGame::GetInstance();
  // This points into the screen object itself, so it is valid only while that screen lives and
  // should be fetched anew for each use.
  return screen != nullptr ? &screen->m_CombatParams : nullptr;
}

kv::XWin* GameScreenPagePlace() {
  UIMultiplayerGame* screen = UIMultiplayerGame::GetInstance();
  return screen != nullptr ? screen->GetGuiPlace() : nullptr;
}

void ShowGameScreenNetworkPage() {
  if (UIMultiplayerGame* screen = UIMultiplayerGame::GetInstance()) screen->ShowNetworkPage();
}

kv::kvString ScenarioPicturePath(const kv::kvString& scenario) {
  const kv::kvString file = kv::kvString::Format(u"%s%s.dds", kScenarioPictureFolder, scenario.c_str());
  // The check comes first so that a scenario without its own picture still gets a path to show.
  return ResourceExists(file) ? file : kv::kvString(kUnknownScenarioPicture);
}

void PostStagingWarning(const kv::kvString& text) {
  PostInterprocessMessage(text.c_str(), kStagingWarningCaption, kStagingWarningStyle);
}

void BlockStagingInput() {
  // Without a root window there is nothing to cover, and no blocker is made.
  if (kv::XWin* root = kv::XWinMain::GetRoot()) new UIScreenHider(root, kBlockerHold, kBlockerFade, false, true);
}
