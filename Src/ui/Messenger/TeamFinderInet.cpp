/*
 * Supplies team keys from the peer chat's staging room and recomputes the team size when the
 * room's scenario key changes. Both getters go through one helper, which turns a missing engine,
 * wrapper, key or value into an empty string. Start refreshes once and then listens; Stop unbinds
 * the listener before the size is cleared.
 */
#include "ui/Messenger/TeamFinderInet.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"
#include "ui/Messenger/TeamFinderKeyEvent.h"
#include "zorez/Events/kvEventManager.h"

namespace {

// Only ever counts up, so a name is not reused after its finder is gone.
int32_t g_nInetFinders = 0;

// The staging room's key (or a player's key there when nick is given), empty when unknown.
kv::kvString ReadStagingKey(const char16_t* nick, const char16_t* key) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr || key == nullptr) return kv::kvString();
  const gs::LocableGuard hold(*engine);
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  if (peer == nullptr) return kv::kvString();
  const gs::LocableGuard keys(*peer);
  const char16_t* value = nick != nullptr ? peer->GetPlayerKey(gs::PeerWrapper::kStagingRoom, nick, key)
                                          : peer->GetRoomKey(gs::PeerWrapper::kStagingRoom, key);
  // The string is built before the two guards are released, so the wrapper's pointer is not read
  // outside its lock.
  return kv::kvString(value != nullptr ? value : u"");
}

}  // namespace

TeamFinderInet::TeamFinderInet() { SetName(this, kv::kvString::Format(u"TeamFinderInet%d", g_nInetFinders++)); }

TeamFinderInet::~TeamFinderInet() { Unregister(); }

kv::kvString TeamFinderInet::GetRoomKey(const char16_t* key) { return ReadStagingKey(nullptr, key); }

kv::kvString TeamFinderInet::GetPlayerKey(const char16_t* nick, const char16_t* key) {
  // A null nick would make the helper read the room's own key instead.
  if (nick == nullptr) return kv::kvString();
  return ReadStagingKey(nick, key);
}

void TeamFinderInet::Start() {
  Refresh();
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->AddListener(kv::kvString(u"PeerWrapper.RoomKeyUpdated"), GetEventerId(), this,
                        &TeamFinderInet::OnRoomKeyUpdated, GetEventQueue());
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  const gs::LocableGuard hold(*engine);
  if (gs::PeerWrapper* peer = engine->FindPeerWrapper()) peer->WatchRoomKey(gs::PeerWrapper::kStagingRoom, u"MN");
}

void TeamFinderInet::Stop() {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->RemoveListenerBindings(GetEventerId());
  TeamFinder::Stop();
}

void TeamFinderInet::OnRoomKeyUpdated() {
  if (IsScenarioKeyEvent(GetEventQueue())) Refresh();
}
