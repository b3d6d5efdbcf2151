/*
 * Ties the seating rules of the slots container to the LAN lobby in both directions. Lobby events
 * become a refresh of the rows or a stage command, while keys, kicks and commands leave through
 * the lobby client. The host's variant adds the published counts, the seating of newcomers and a
 * stricter start check. The event handlers take their data from the event queue's current payload,
 * so they make sense only while such an event is being handled.
 */
#include "ui/Multiplayer/UILANSlotsContainer.h"

#include <string_view>

#include "logic/Game/CombatParams.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsHostingKeys.h"
#include "online/Online/gsLobbyClient.h"
#include "online/Online/gsLobbyServer.h"
#include "ui/Multiplayer/LanStageSupport.h"
#include "ui/Multiplayer/UILANSlot.h"
#include "zorez/Text/NumberText.h"

namespace {

// A prefix test, so one check covers the keys of any row: "SlSt0" and "Race3" match, "Ready" does
// not.
bool IsRowKey(const kv::kvString& key) {
  const std::u16string_view name(key);
  return name.starts_with(UISlotsContainer::kStatusKey) || name.starts_with(UISlotsContainer::kRaceKey);
}

}  // namespace

UILANSlotsContainer::UILANSlotsContainer(kv::XWin* parent, const kv::kvString& name) : UISlotsContainer(parent, name) {
  ListenToLobby(this, u"ClientsUpdated", &UILANSlotsContainer::OnClientsUpdated);
  ListenToLobby(this, u"KeyUpdated", &UILANSlotsContainer::OnKeyUpdated);
  ListenToLobby(this, u"StorageArrived", &UILANSlotsContainer::OnStorageArrived);
}

UISlotInfo* UILANSlotsContainer::createSlot(const kv::kvString& name) { return new UILANSlot(this, name); }

void UILANSlotsContainer::kickPlayer(const kv::kvString& playerId, const kv::kvString& reason) {
  WithLobbyClient([&](gs::Engine&, gs::LobbyClient& lobby) {
    lobby.Kick(playerId, reason);
    return true;
  });
}

bool UILANSlotsContainer::collectStagePlayers(std::vector<StagePlayerEntry>& players) {
  return ReadLobbyClients([&players](gs::Engine&, gs::LobbyClient&, const gs::LobbyClientTable& clients) {
    // Emptied only once the client table is at hand; when the read fails, the caller's list is
    // left as it was.
    players.clear();
    for (const auto& [uid, client] : clients) {
      const kv::kvString* row = client.keys.Find(kv::kvString(kRowKey));
      // An absent or empty row key gives -1, meaning no seat, so it cannot be confused with row 0.
      players.push_back({uid, row != nullptr && !row->empty() ? kv::ParseLeadingInt32(*row) : -1});
    }
    return true;
  });
}

bool UILANSlotsContainer::setStageKey(const kv::kvString& playerId, const kv::kvString& key, const kv::kvString& value) {
  // Refused before the lobby is touched, so on a client's page the call changes nothing and
  // answers false.
  if (key.empty() || !isHost()) return false;
  return WithLobbyClient([&](gs::Engine&, gs::LobbyClient& lobby) {
    // An empty player id selects a key of the whole lobby, otherwise the key belongs to that
    // client.
    if (playerId.empty()) {
      lobby.SetKey(key, value);
    } else {
      lobby.SetClientKey(playerId, key, value);
    }
    return true;
  });
}

bool UILANSlotsContainer::sendCommand(const char16_t* target, const kv::kvString& command, const kv::kvString& params) {
  if (command.empty()) return false;
  return WithLobbyClient([&](gs::Engine& engine, gs::LobbyClient& lobby) {
    kv::kvString to = target != nullptr ? kv::kvString(target) : kv::kvString();
    // A null target means the host. Its uid is taken under the client's lock, because the host's
    // entry belongs to the lobby's table, and the lock is released before sending.
    if (target == nullptr) {
      gs::LocableGuard table(lobby);
      if (const gs::BaseClientInfo* host = lobby.GetHost()) to = host->uid;
    }
    // Reached when no host is known or the given target is empty; nothing is sent.
    if (to.empty()) return false;
    kv::kvDataStorage storage;
    storage.Set(u"cmd", command.c_str());
    // The server writes the sender from the connection; this one only says who means to send.
    storage.Set(u"sender", engine.GetUniqueId().c_str());
    storage.Set(u"params", params.c_str());
    lobby.SendStorage(to, storage);
    return true;
  });
}

bool UILANSlotsContainer::isStageHost(const kv::kvString& uid) {
  return !uid.empty() && WithLobbyClient([&uid](gs::Engine&, gs::LobbyClient& lobby) {
    gs::LocableGuard table(lobby);
    return lobby.IsHost(uid);
  });
}

void UILANSlotsContainer::OnClientsUpdated() { refreshFromStage(); }

void UILANSlotsContainer::OnKeyUpdated() {
  // Other keys do not affect what the rows show, so they cause no refresh.
  if (IsRowKey(CurrentLobbyPayload(GetEventQueue()).Get(u"key", kLobbyEmpty))) refreshFromStage();
}

void UILANSlotsContainer::OnStorageArrived() {
  // Read once, so that the sender, the command and its parameters come from the same storage.
  const kv::kvDataStorage storage = CurrentLobbyPayload(GetEventQueue());
  onStageCommand(storage.Get(u"sender", kLobbyEmpty), storage.Get(u"cmd", kLobbyEmpty),
                 storage.Get(u"params", kLobbyEmpty));
}

UILANSlotsContainerHost::UILANSlotsContainerHost(kv::XWin* parent, const kv::kvString& name)
    : UILANSlotsContainer(parent, name) {
  ListenToLobby(this, u"ClientJoined", &UILANSlotsContainerHost::OnClientJoined);
}

bool UILANSlotsContainerHost::publishPlayerCount(int32_t count) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  gs::LocableGuard hold(*engine);
  gs::QRWrapper* report = engine->GetQRWrapper();
  if (report == nullptr) return false;
  report->SetKey(gs::kQRRowPlayers, kv::kvString::Format(u"%d", count));
  return true;
}

bool UILANSlotsContainerHost::publishMaxPlayers(int32_t count) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  gs::LocableGuard hold(*engine);
  gs::QRWrapper* report = engine->GetQRWrapper();
  if (report == nullptr) return false;
  report->SetKey(gs::kQRRowMaxPlayers, kv::kvString::Format(u"%d", count));
  // The published maximum stands even when no server is found; the capacity follows only if there
  // is one.
  if (gs::LobbyServer* server = engine->FindLobbyServer()) server->SetMaxClients(count);
  return true;
}

bool UILANSlotsContainerHost::canStart() {
  if (!UILANSlotsContainer::canStart()) return false;
  const logic::COMBAT_PARAMS* params = getCombatParams();
  for (int32_t r = 0; r < getRowCount(); ++r) {
    const UISlotInfo* row = GetSlot(r);
    if (!row->hasPlayer()) continue;
    // Combatants are looked up by row number. If row 2 seats uid A, combatants must hold A under
    // 2; no entry there, or another uid, prevents the start. Rows without a player were skipped
    // above.
    const auto seat = params->combatants.find(r);
    if (seat == params->combatants.end() || seat->second != row->getPlayer()) return false;
  }
  return true;
}

void UILANSlotsContainerHost::OnClientJoined() {
  const kv::kvString id = CurrentLobbyPayload(GetEventQueue()).Get(u"id", kLobbyEmpty);
  // A payload without an id yields the default, so that is ruled out along with an empty id.
  if (!id.empty() && id != kLobbyEmpty) placeNewPlayer(id);
}
