/*
 * Supplies team keys from the LAN lobby and recomputes the team size when the lobby's scenario key
 * changes. Lobby keys and client keys share one helper, where a null uid selects the lobby's own.
 * Refresh runs before the listener is added, so a key already set is counted without waiting for
 * an event.
 */
#include "ui/Messenger/TeamFinderLAN.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsLobbyClient.h"
#include "ui/Messenger/TeamFinderKeyEvent.h"
#include "zorez/Events/kvEventManager.h"

namespace {

int32_t g_nLanFinders = 0;

// The lobby's key (or a client's key when uid is given), empty when unknown.
kv::kvString ReadLobbyKey(const char16_t* uid, const char16_t* key) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr || key == nullptr) return kv::kvString();
  const gs::LocableGuard hold(*engine);
  gs::LobbyClient* lobby = engine->FindLobbyClient();
  if (lobby == nullptr) return kv::kvString();
  const gs::LocableGuard keys(*lobby);
  // The result may point into the lobby client, so it is checked for null and copied while both
  // guards are still held.
  const kv::kvString* value =
      uid != nullptr ? lobby->GetClientKey(kv::kvString(uid), kv::kvString(key)) : lobby->GetKey(kv::kvString(key));
  return value != nullptr ? *value : kv::kvString();
}

}  // namespace

TeamFinderLAN::TeamFinderLAN() { SetName(this, kv::kvString::Format(u"TeamFinderLAN%d", g_nLanFinders++)); }

TeamFinderLAN::~TeamFinderLAN() { Unregister(); }

kv::kvString TeamFinderLAN::GetRoomKey(const char16_t* key) { return ReadLobbyKey(nullptr, key); }

kv::kvString TeamFinderLAN::GetPlayerKey(const char16_t* uid, const char16_t* key) {
  // Without this check a null uid would return the lobby's key as if it were the client's.
  if (uid == nullptr) return kv::kvString();
  return ReadLobbyKey(uid, key);
}

void TeamFinderLAN::Start() {
  Refresh();
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->AddListener(kv::kvString(u"LobbyClient.KeyUpdated"), GetEventerId(), this,
                        &TeamFinderLAN::OnLobbyKeyUpdated, GetEventQueue());
}

void TeamFinderLAN::Stop() {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->RemoveListenerBindings(GetEventerId());
  TeamFinder::Stop();
}

void TeamFinderLAN::OnLobbyKeyUpdated() {
  if (IsScenarioKeyEvent(GetEventQueue())) Refresh();
}
