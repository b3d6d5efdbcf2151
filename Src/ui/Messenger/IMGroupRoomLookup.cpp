/*
 * Reads one number from the peer wrapper's player record and copies it out while both guards are
 * still alive, so no player pointer is used after the locks are released.
 */
#include "ui/Messenger/IMGroupRoomLookup.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"

int32_t FindGroupRoomProfileByNick(const char16_t* nick) {
  if (nick == nullptr || nick[0] == u'\0') return 0;
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return 0;
  const gs::LocableGuard holdEngine(*engine);
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  if (peer == nullptr) return 0;
  const gs::LocableGuard holdPeer(*peer);
  const gs::PeerPlayer* player = nullptr;
  if (peer->FindPlayer(gs::PeerWrapper::kGroupRoom, nick, &player) != 3 || player == nullptr) return 0;
  return player->profileId;
}
