/*
 * Compares the "APPV" text a player publishes with the own version while both locks are held.
 */
#include "ui/Multiplayer/Catalogue/SameVersionPlayer.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"
#include "online/Services/gsTexts.h"

bool IsSameVersionPlayer(const kv::kvString& nick) {
  if (nick.empty()) return false;
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  gs::LocableGuard hold(*engine);
  if (nick == engine->GetUniqueId()) return true;
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  if (peer == nullptr) return false;
  gs::LocableGuard own(*peer);
  // The returned pointer is used only under the locks; a player without the key gives null, which
  // counts as another version.
  const char16_t* version = peer->GetPlayerKey(gs::PeerWrapper::kGroupRoom, nick.c_str(), u"APPV");
  return version != nullptr && IsSameAppVersion(kv::kvString(version));
}
