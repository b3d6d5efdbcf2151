/*
 * Passes a scene skip to the current game client, which is looked up afresh under the client lock
 * on each call, since it may be gone between MaySkip and QueueSkip.
 */
#include "logic/Lockstep/SceneSkipLink.h"

#include <memory>
#include <mutex>

#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"
#include "logic/Lockstep/TimeCommands.h"

namespace logic {

GameClientSkipLink& GameClientSkipLink::Instance() {
  static GameClientSkipLink link;
  return link;
}

bool GameClientSkipLink::MaySkip() {
  std::lock_guard hold(GameClientLock());
  const GameClient* client = GetCurrentGameClient();
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  return client != nullptr && client->GetURI().rfind(u"local://", 0) == 0;
}

bool GameClientSkipLink::QueueSkip(int32_t targetMs) {
  std::lock_guard hold(GameClientLock());
  GameClient* client = GetCurrentGameClient();
  if (client == nullptr) return false;
  client->QueueOutgoing(std::make_unique<cmd::protocol::SkipMOB>(targetMs));
  return true;
}

}  // namespace logic
