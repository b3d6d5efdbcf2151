/*
 * Finds where to connect for a host name, choosing the LAN or Internet lookup by the engine's
 * mode. ResolveHostURI checks its arguments and holds the engine's lock while the chosen helper
 * takes the wrapper's, which is the lock order the automatch jobs use too.
 */
#include "ui/Multiplayer/Catalogue/HostAddress.h"

#include "app/Process/gsLocable.h"
#include "app/Transport/OnlineSession.h"
#include "app/Transport/TransportURI.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"
#include "online/Online/gsSBWrapper.h"

namespace {

int32_t ResolveOnLan(gs::Engine& engine, const char16_t* name, TransportURI& address) {
  gs::SBWrapper* browser = engine.GetSBWrapper();
  if (browser == nullptr) return 2;
  const gs::LocableGuard hold(*browser);
  const gs::SBServerInfo* entry = nullptr;
  // The entry belongs to the browser, so its address is read while the lock is held.
  if (browser->FindServer(kv::kvString(name), &entry) != 3 || entry == nullptr) return 2;
  address.SetScheme(u"udp");
  address.SetAddress(entry->address.c_str());
  return 3;
}

int32_t ResolveOnInternet(gs::Engine& engine, const char16_t* name, TransportURI& address) {
  gs::PeerWrapper* peer = engine.GetPeerWrapper();
  if (peer == nullptr) return 2;
  const gs::LocableGuard hold(*peer);
  // A published id settles the matter at once: the listing is then not looked at.
  if (const char16_t* steamId = peer->GetPlayerKey(gs::PeerWrapper::kGroupRoom, name, u"STID")) {
    address.SetScheme(u"steam");
    address.SetAddress(steamId);
    return 3;
  }
  const gs::PeerGame* game = nullptr;
  if (peer->FindGame(name, &game) != 3 || game == nullptr || !game->server) return 2;
  // The wrapper's own status is passed on; this is where the answer 1 can come from, as the other
  // paths give 2 or 3.
  return peer->GetGameURI(&*game->server, &address);
}

}  // namespace

int32_t ResolveHostURI(const char16_t* name, TransportURI* address) {
  if (name == nullptr || name[0] == u'\0' || address == nullptr) return 2;
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return 2;
  const gs::LocableGuard hold(*engine);
  switch (engine->GetMode()) {
    case app::OnlineSession::kModeLAN:
      return ResolveOnLan(*engine, name, *address);
    case app::OnlineSession::kModeInternet:
      return ResolveOnInternet(*engine, name, *address);
    default:
      return 2;
  }
}
