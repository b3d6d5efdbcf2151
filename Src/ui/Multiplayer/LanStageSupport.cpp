/*
 * Apart from CurrentLobbyPayload, which asks the event manager, these functions take the engine's
 * lock, find the lobby client or the report under it and pass values on. A missing engine or
 * service ends the call quietly; only SetLANHostParam tells its caller, through its result.
 */
#include "ui/Multiplayer/LanStageSupport.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsHostingKeys.h"
#include "online/Online/gsLobbyClient.h"
#include "online/Services/gsTexts.h"
#include "ui/Multiplayer/UILANChat.h"

kv::kvDataStorage CurrentLobbyPayload(int32_t queue) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const auto* event = events != nullptr ? events->GetCurrentEvent(queue) : nullptr;
  return event != nullptr ? kv::kvDataStorage(event->payload, event->size) : kv::kvDataStorage();
}

void AnnounceLANHostStatus(LanHostStatus status) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  if (gs::QRWrapper* report = engine->GetQRWrapper())
    report->SetKey(gs::kQRRowStatus, kv::kvString(gs::GetHostStatusName(status)));
}

void PublishLANNickAndRequestStage() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  gs::LobbyClient* lobby = engine->FindLobbyClient();
  if (lobby == nullptr) return;
  gs::QRWrapper* report = engine->GetQRWrapper();
  // Without a report the nick is published as an empty text, and the two requests still go out.
  const kv::kvString nick = report != nullptr ? report->GetKey(gs::kQRRowNick) : kv::kvString();
  lobby->SetClientKey(engine->GetUniqueId(), kv::kvString(u"Nick"), nick);
  lobby->RequestKeys();
  lobby->RequestClients();
}

void UpdateLANChatRecipients(UIChat* chat) {
  auto* lanChat = dynamic_cast<UILANChat*>(chat);
  gs::Engine* engine = gs::Engine::Instance();
  if (lanChat == nullptr || engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  gs::LobbyClient* lobby = engine->FindLobbyClient();
  if (lobby == nullptr) return;
  // Emptied only after a lobby client is found, so without one the old recipients stay; a lobby
  // client without a table leaves the list empty.
  lanChat->ClearRecipients();
  gs::LocableGuard table(*lobby);
  if (const gs::LobbyClientTable* clients = lobby->GetClients())
    for (const auto& [uid, client] : *clients) lanChat->AddRecipient(uid);
}

bool SetLANHostParam(const kv::kvString& lobbyKey, int32_t reportKey, const kv::kvString& value) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  gs::LocableGuard hold(*engine);
  // Stays true when nothing is asked for, as with kNoReportKey and an empty lobby key. A missing
  // report turns it false but does not keep the lobby key from being written.
  bool done = true;
  if (reportKey != kNoReportKey) {
    if (gs::QRWrapper* report = engine->GetQRWrapper()) {
      report->SetKey(reportKey, value);
    } else {
      done = false;
    }
  }
  if (!lobbyKey.empty()) {
    if (gs::LobbyClient* lobby = engine->FindLobbyClient()) {
      lobby->SetKey(lobbyKey, value);
    } else {
      done = false;
    }
  }
  return done;
}
