#include "ui/Hud/UIFullscreenHelp.h"

#include <memory>
#include <mutex>

#include "logic/Core/RuleFlags.h"
#include "logic/Game/LGameBase.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "ui/Screens/UIAppMain.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinMain.h"

namespace {

// The help's pause, for a game whose rules serve pause requests and only with a game client.
void SendPause(uint32_t kind) {
  logic::CurrentGameLock game;
  const logic::LGameBase* mode = logic::GetCurrentGame();
  if (mode == nullptr || (mode->m_ruleFlags & logic::kRulePauseRequests) == 0) return;
  std::lock_guard hold(logic::GameClientLock());
  logic::GameClient* client = logic::GetCurrentGameClient();
  if (client == nullptr) return;
  client->QueueOutgoing(std::make_unique<logic::cmd::protocol::GamePauseRequest>(kind, false));
}

}  // namespace

UIFullscreenHelp::UIFullscreenHelp(int32_t hudId)
    : UICommon(kv::XWinMain::GetRoot(), kv::kvString(u"UIFullscreenHelp")), m_hudId(hudId) {
  ModifyFlags(kTabStop, 0);
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript), true);
  // The main window shows it (and gives it the focus) at its next frame; without one it shows
  // at once.
  if (UIAppMain* main = UIAppMain::Get()) {
    main->ScheduleShow(this, false);
  } else {
    ModifyFlags(kVisible, 0);
  }
  SetFocus();
  SendPause(kPauseOpen);
}

void UIFullscreenHelp::Leave() {
  // The page took the battle's place as the main window's screen: the battle comes back.
  if (UIAppMain* main = UIAppMain::Get()) main->ScheduleBack(this, false);
  Destroy();
}

UIFullscreenHelp::~UIFullscreenHelp() { SendPause(kPauseClose); }

bool UIFullscreenHelp::Run() {
  kv::XWinMain* root = kv::XWinMain::GetRoot();
  if (root == nullptr || root->FindChildById(m_hudId, false) == nullptr) {
    Leave();
    return false;
  }
  return true;
}

int32_t UIFullscreenHelp::onLeftButtonUp(kv::XPoint /*point*/) {
  Leave();
  return 0;
}

int32_t UIFullscreenHelp::onKeyUp(int32_t key, int32_t /*modifiers*/) {
  if (key != kKeyF1) Leave();
  return 0;
}
