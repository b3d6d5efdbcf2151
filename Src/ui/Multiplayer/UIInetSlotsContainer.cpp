/*
 * Links the slot rows to the staging room of the peer wrapper. Peer events come in through the
 * event manager; ReadOwnPeerEvent checks that they come from this container's own wrapper, and the
 * handlers then refresh the rows from the room or pass a command on. In the other direction,
 * setStageKey writes keys on the host and sendCommand reaches another player. The host variant
 * adds seating of joining players and publishes the player counts in the group room. In these
 * calls 3 is the result taken as success.
 */
#include "ui/Multiplayer/UIInetSlotsContainer.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"
#include "ui/Multiplayer/PeerReads.h"
#include "ui/Multiplayer/UIInetSlot.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/NumberText.h"
#include "zorez/Text/kvDataStorage.h"

namespace {

using gs::PeerWrapper;

constexpr int32_t kStaging = PeerWrapper::kStagingRoom;
constexpr int32_t kGroup = PeerWrapper::kGroupRoom;
// The payload's room when it names none: no room.
constexpr int32_t kNoRoom = 3;
constexpr const char16_t* kEmpty = u">Empty<";
// The most rows any game type has.
constexpr int32_t kWatchedRows = 4;

kv::kvString PayloadText(const kv::kvDataStorage& payload, const char16_t* key) {
  return payload.Get(key, kEmpty);
}

// The staging room's host: the listed game's host, else the room's player the service calls host.
kv::kvString StageHostNick(PeerWrapper& peer) {
  // The fallback walks the room's players when the listed game yields no host. An empty result
  // means that no host is known, and sendCommand then refuses to send.
  const gs::PeerPlayer* host = nullptr;
  if (peer.GetGameHostPlayer(kStaging, nullptr, &host) == 3 && host != nullptr) return host->nick;
  const std::vector<gs::PeerPlayer>* list = nullptr;
  if (peer.GetRoomPlayers(kStaging, &list) != 3 || list == nullptr) return kv::kvString();
  for (const gs::PeerPlayer& player : *list)
    if (peer.IsPlayerHost(kStaging, player.nick.c_str())) return player.nick;
  return kv::kvString();
}

}  // namespace

// Returns the caller's own fallback both for a missing key and for text that does not parse, so a
// caller cannot tell the two apart.
int32_t ReadKeyNumber(const char16_t* value, int32_t absent) {
  int32_t number = absent;
  if (value == nullptr || !kv::TryParseLeadingInt32(value, number)) return absent;
  return number;
}

UIInetSlotsContainer::UIInetSlotsContainer(kv::XWin* parent, const kv::kvString& name, gs::Engine* engine)
    : UISlotsContainer(parent, name), m_pEngine(engine) {
  gs::Engine* own = GetEngine();
  if (own == nullptr) return;
  // The engine is locked before its peer wrapper is fetched, and the wrapper's own lock is taken
  // inside that one. Both are held to the end of the constructor.
  gs::LocableGuard hold(*own);
  PeerWrapper* peer = own->GetPeerWrapper();
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    // The listeners do not need the wrapper, so they are added before the null test below;
    // ReadOwnPeerEvent looks the sender up when an event arrives.
    const auto listen = [&](const char16_t* event, void (UIInetSlotsContainer::*handler)()) {
      events->AddListener(kv::kvString::Format(u"%s.%s", PeerWrapper::kEventerName, event), GetEventerId(), this,
                          handler, GetEventQueue());
    };
    listen(u"PlayersUpdated", &UIInetSlotsContainer::OnPlayersUpdated);
    listen(u"RoomKeyUpdated", &UIInetSlotsContainer::OnRoomKeyUpdated);
    listen(u"Command", &UIInetSlotsContainer::OnPeerCommand);
  }
  if (peer == nullptr) return;
  gs::LocableGuard peerHold(*peer);
  peer->WatchPlayerKey(kStaging, kRowKey);
  // Rows 0 to 3 are watched whatever the game type, so a change of type needs no new watches.
  for (int32_t row = 0; row < kWatchedRows; ++row) {
    peer->WatchRoomKey(kStaging, kv::kvString::Format(u"%s%d", kStatusKey, row).c_str());
    peer->WatchRoomKey(kStaging, kv::kvString::Format(u"%s%d", kRaceKey, row).c_str());
  }
}

UIInetSlotsContainer::~UIInetSlotsContainer() = default;

gs::Engine* UIInetSlotsContainer::GetEngine() const {
  // An engine given at construction wins over the global one. The global one is looked up at each
  // call, not stored.
  return m_pEngine != nullptr ? m_pEngine : gs::Engine::Instance();
}

bool UIInetSlotsContainer::WithPeer(const std::function<bool(gs::PeerWrapper&)>& read) const {
  return ReadPeerOf(GetEngine(), read);
}

UISlotInfo* UIInetSlotsContainer::createSlot(const kv::kvString& name) { return new UIInetSlot(this, name); }

void UIInetSlotsContainer::kickPlayer(const kv::kvString& playerId, const kv::kvString& reason) {
  WithPeer([&](PeerWrapper& peer) { return peer.KickPlayer(kStaging, playerId.c_str(), reason.c_str()) == 3; });
}

bool UIInetSlotsContainer::collectStagePlayers(std::vector<StagePlayerEntry>& players) {
  return WithPeer([&](PeerWrapper& peer) {
    const std::vector<gs::PeerPlayer>* list = nullptr;
    // The caller's list is cleared only after this test, so a failed read leaves it as it was.
    if (peer.GetRoomPlayers(kStaging, &list) != 3 || list == nullptr) return false;
    players.clear();
    players.reserve(list->size());
    for (const gs::PeerPlayer& player : *list) {
      const auto found = player.keys.find(kv::kvString(kRowKey));
      // Row -1 marks a player without a row key or with one that is not a number; the player is
      // still listed.
      const int32_t row = found != player.keys.end() ? ReadKeyNumber(found->second.c_str(), -1) : -1;
      players.push_back({player.nick, row});
    }
    return true;
  });
}

bool UIInetSlotsContainer::setStageKey(const kv::kvString& playerId, const kv::kvString& key,
                                       const kv::kvString& value) {
  // Two tests guard the write: the container must act as host, and the peer service must also name
  // the local player as the staging room's host. The second can fail while the first holds, for
  // example when the room is not hosted by this player.
  if (key.empty() || !isHost()) return false;
  return WithPeer([&](PeerWrapper& peer) {
    const kv::kvString self = peer.GetNick();
    if (!peer.IsPlayerHost(kStaging, self.c_str())) return false;
    // An empty player id selects a key of the room itself, any other a key of that player. The
    // results of the two calls are not examined, so true means that the key was handed over.
    if (playerId.empty()) {
      peer.SetRoomKey(kStaging, key.c_str(), value.c_str());
    } else {
      peer.SetKey(kStaging, playerId.c_str(), key.c_str(), value.c_str());
    }
    return true;
  });
}

bool UIInetSlotsContainer::sendCommand(const char16_t* target, const kv::kvString& command, const kv::kvString& params) {
  if (command.empty()) return false;
  return WithPeer([&](PeerWrapper& peer) {
    // A null and an empty target both mean the room's host. True says that the command was handed
    // to the wrapper, not that it arrived.
    kv::kvString receiver = target != nullptr ? kv::kvString(target) : kv::kvString();
    if (receiver.empty()) receiver = StageHostNick(peer);
    if (receiver.empty()) return false;
    peer.SendPlayerCommand(receiver.c_str(), command.c_str(), params.c_str());
    return true;
  });
}

bool UIInetSlotsContainer::isStageHost(const kv::kvString& uid) {
  return !uid.empty() && WithPeer([&](PeerWrapper& peer) { return peer.IsPlayerHost(kStaging, uid.c_str()); });
}

kv::kvString UIInetSlotsContainer::getLocalPlayerId() {
  kv::kvString nick;
  WithPeer([&](PeerWrapper& peer) {
    nick = peer.GetNick();
    return true;
  });
  return nick;
}

// Works only from within an event handler, because it reads the event the queue is delivering now.
// The payload is filled only when the result is true.
bool UIInetSlotsContainer::ReadOwnPeerEvent(kv::kvDataStorage& payload) const {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kv::kvEventManager::CurrentEvent* event = events != nullptr ? events->GetCurrentEvent(GetEventQueue()) : nullptr;
  if (event == nullptr) return false;
  // The value -1 stands for a wrapper that could not be read, and such an event is refused. The
  // sender test keeps out events of the same name raised by another wrapper.
  int32_t sender = -1;
  WithPeer([&](PeerWrapper& peer) {
    sender = peer.GetEventerId();
    return true;
  });
  if (sender == -1 || event->sender != sender) return false;
  payload = kv::kvDataStorage(event->payload, event->size);
  return true;
}

void UIInetSlotsContainer::OnPlayersUpdated() {
  kv::kvDataStorage payload;
  // A payload that names no room gives kNoRoom and so refreshes nothing.
  if (ReadOwnPeerEvent(payload) && payload.GetInt(u"room", kNoRoom) == kStaging) refreshFromStage();
}

void UIInetSlotsContainer::OnRoomKeyUpdated() {
  kv::kvDataStorage payload;
  if (!ReadOwnPeerEvent(payload)) return;
  const kv::kvString name = PayloadText(payload, u"key");
  const std::u16string_view key(name);
  // Testing the start of the key covers all rows at once: "SlSt0" and "Race3" both match. A
  // payload without a key reads as ">Empty<", which matches neither.
  if (key.starts_with(std::u16string_view(kStatusKey)) || key.starts_with(std::u16string_view(kRaceKey)))
    refreshFromStage();
}

void UIInetSlotsContainer::OnPeerCommand() {
  kv::kvDataStorage payload;
  if (!ReadOwnPeerEvent(payload)) return;
  // A field missing from the payload reaches onStageCommand as ">Empty<", not as an empty text.
  onStageCommand(PayloadText(payload, u"sender"), PayloadText(payload, u"cmd"), PayloadText(payload, u"params"));
}

UIInetSlotsContainerHost::UIInetSlotsContainerHost(kv::XWin* parent, const kv::kvString& name, gs::Engine* engine)
    : UIInetSlotsContainer(parent, name, engine) {
  // This listener comes on top of the three that the base constructor has already added.
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    events->AddListener(kv::kvString::Format(u"%s.PlayerJoined", PeerWrapper::kEventerName), GetEventerId(), this,
                        &UIInetSlotsContainerHost::OnPlayerJoined, GetEventQueue());
  }
}

// Passes the first test of setStageKey for good; the peer service's own host test there still
// applies.
bool UIInetSlotsContainerHost::isHost() { return true; }

bool UIInetSlotsContainerHost::publishPlayerCount(int32_t count) {
  return WithPeer([&](PeerWrapper& peer) {
    const kv::kvString self = peer.GetNick();
    // The count is written as text to the local player's key in the group room, not to the staging
    // room: 3 becomes "3".
    peer.SetKey(kGroup, self.c_str(), u"NPl", kv::kvString::Format(u"%d", count).c_str());
    return true;
  });
}

bool UIInetSlotsContainerHost::publishMaxPlayers(int32_t count) {
  return WithPeer([&](PeerWrapper& peer) {
    // The limit must be accepted by the wrapper first. If it is refused, the "MPl" key keeps its
    // old value and the caller gets false.
    if (peer.SetMaxPlayers(count) != 3) return false;
    const kv::kvString self = peer.GetNick();
    peer.SetKey(kGroup, self.c_str(), u"MPl", kv::kvString::Format(u"%d", count).c_str());
    return true;
  });
}

void UIInetSlotsContainerHost::OnPlayerJoined() {
  kv::kvDataStorage payload;
  if (!ReadOwnPeerEvent(payload)) return;
  // Joins to other rooms, such as the group room, raise the same event and must not take a slot.
  if (payload.GetInt(u"room", kNoRoom) != kStaging) return;
  // A join without a nick seats nobody.
  const kv::kvString nick = payload.Get(u"nick");
  if (!nick.empty()) placeNewPlayer(nick);
}
