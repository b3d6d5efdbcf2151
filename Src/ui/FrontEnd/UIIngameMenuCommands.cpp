#include "ui/FrontEnd/UIIngameMenuCommands.h"

#include <memory>
#include <mutex>

#include "app/Process/LogicProcess.h"
#include "app/Process/hrxProcess.h"
#include "logic/Game/LGameBase.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "platform/System/Sleep.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

void InterprocessCmdRestart::Run(hrxProcess& /*target*/) {
  // Only the logic thread (this one) replaces or destroys the current game, so it may restart the
  // game outside the lock; it should: the restart destroys the game the lock guards, and waits for
  // the main thread to run the old battle's last display commands before it makes the next.
  logic::LGameBase* game = nullptr;
  {
    logic::CurrentGameLock hold;
    game = logic::GetCurrentGame();
  }
  if (game != nullptr) game->RestartGame();
}

void InterprocessCmdEndGame::Run(hrxProcess& /*target*/) {
  // The covers (single player) or the last pause requests (multiplayer) get their frames first.
  platform::SleepMilliseconds(kWaitMilliseconds);
  if (m_multiplayer) {
    std::lock_guard hold(logic::GameClientLock());
    if (logic::GameClient* client = logic::GetCurrentGameClient()) {
      client->OnAbort(kAbortReason);
      return;
    }
  }
  // With the mode gone the main menu comes back by itself (UIMainMenu::Run).
  logic::CurrentGameLock hold;
  if (logic::LGameBase* game = logic::GetCurrentGame()) {
    game->StopGame();
    game->Destroy();
  }
}

void InterprocessCmdPause::Run(hrxProcess& /*target*/) { Send(m_kind); }

void InterprocessCmdPause::Send(uint32_t kind) {
  std::lock_guard hold(logic::GameClientLock());
  logic::GameClient* client = logic::GetCurrentGameClient();
  if (client == nullptr) return;
  client->QueueOutgoing(std::make_unique<logic::cmd::protocol::GamePauseRequest>(kind, false));
}

bool PostToLogic(std::unique_ptr<hrxInterprocessCmd> command) {
  auto* logic = kv::SubsystemRegistry::Find<app::LogicProcess>();
  if (logic == nullptr) {
    kv::kvLog::ErrorA("UIIngameMenu: no logic process; the command is dropped");
    return false;
  }
  logic->GetProcess().PostCommand(std::move(command));
  return true;
}
