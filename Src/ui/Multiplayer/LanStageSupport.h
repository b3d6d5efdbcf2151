#pragma once
// What the LAN staging pages, their watcher and their slots share: the payload of the lobby event
// being handled, the host status this copy announces (query/report row 2), a host setting written
// to the lobby and the report at once (SetLANHostParam), the own nick published into the lobby,
// and the chat's recipients kept to the lobby's clients (UpdateLANChatRecipients).
// Rules: main thread; every service is reached under the online engine's lock, then its own.
#include <cstdint>

#include "online/Online/gsEngine.h"
#include "online/Online/gsLobbyClient.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/Text/kvString.h"

class UIChat;

// The announced host statuses (their names: GetHostStatusName).
enum LanHostStatus : int32_t {
  kLanBrowse = 0,
  kLanOpenWaiting = 1,
  kLanClientWaiting = 2,
  kLanClosedPlaying = 3,
  kLanClientPlaying = 4,
};

// The report row that SetLANHostParam leaves alone.
inline constexpr int32_t kNoReportKey = 11;
// Read in place of an absent key of a lobby event or a storage.
inline constexpr const char16_t* kLobbyEmpty = u">Empty<";

// The engine's lobby client handed to the reader (engine, lobby client) under the engine's lock;
// false without an engine or a lobby client, else the reader's answer.
template <class Reader>
bool WithLobbyClient(Reader read) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  gs::LocableGuard hold(*engine);
  gs::LobbyClient* lobby = engine->FindLobbyClient();
  return lobby != nullptr && read(*engine, *lobby);
}
// The same with the lobby client's lock held too and its client table handed on (engine, lobby
// client, table); false without a table.
template <class Reader>
bool ReadLobbyClients(Reader read) {
  return WithLobbyClient([&read](gs::Engine& engine, gs::LobbyClient& lobby) {
    gs::LocableGuard table(lobby);
    const gs::LobbyClientTable* clients = lobby.GetClients();
    return clients != nullptr && read(engine, lobby, *clients);
  });
}

// The payload of the event being handled on the queue (empty when none).
kv::kvDataStorage CurrentLobbyPayload(int32_t queue);
// Listens to "LobbyClient.<event>" with the owner's member on the owner's queue.
template <class Owner>
void ListenToLobby(Owner* owner, const char16_t* event, void (Owner::*handler)()) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events == nullptr) return;
  events->AddListener(kv::kvString::Format(u"LobbyClient.%s", event), owner->GetEventerId(), owner, handler,
                      owner->GetEventQueue());
}

// Query/report row 2 becomes the status's name (when the report exists).
void AnnounceLANHostStatus(LanHostStatus status);
// The own per-client "Nick" (the announced nick, row 0), then the lobby's keys and clients asked
// for, so that the page's own listeners receive them.
void PublishLANNickAndRequestStage();
// The recipients become the lobby's clients (the chat skips the own id); nothing for a chat that
// is null or no LAN chat, or without a lobby client.
void UpdateLANChatRecipients(UIChat* chat);
// The report row (unless kNoReportKey) and the lobby key (unless empty) set to the value; false
// when a service it needs is missing (what it can it still sets).
bool SetLANHostParam(const kv::kvString& lobbyKey, int32_t reportKey, const kv::kvString& value);
