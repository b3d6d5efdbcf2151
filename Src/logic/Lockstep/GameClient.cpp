#include "logic/Lockstep/GameClient.h"

#include "logic/Orders/ControlBase.h"

namespace logic {

namespace {
GameClient* g_currentGameClient = nullptr;
}  // namespace

GameClient::GameClient() { g_currentGameClient = this; }

GameClient::~GameClient() {
  if (g_currentGameClient == this) g_currentGameClient = nullptr;
}

GameClient* GetCurrentGameClient() { return g_currentGameClient; }

}  // namespace logic
