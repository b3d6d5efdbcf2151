// gs::PeerWrapper: joining and leaving rooms, the player list of each room filled from the kit,
// the queries on those lists, and moderation (kicks, chat modes, operator rights taken back).
#include "online/Online/gsPeerWrapper.h"

#include "online/Services/gsTexts.h"
#include "platform/GameSpy/GameSpy.h"
#include "platform/GameSpy/Peer.h"

namespace gs {

namespace {

namespace kit = platform::gamespy;

// Tracks which rooms the player is in, mirrors each room's players in m_players, and uses host or
// operator rights on others. A join request puts m_roomState at 1; the kit's answer in OnJoined
// makes it 3 and fills the list, or reports an error that leaves the room again. After that the
// kit's callbacks add, remove and update records and mark the list through PlayersChanged.
// Requests answer 1 for underway, 2 for refused and 3 for done. Lookups that hand out pointers
// into the lists need the caller to hold the lock already.
bool Given(const char16_t* text) { return text != nullptr && *text != 0; }

// ToBroadcastKey turns this into "b_pvtHostPort", the form under which the room key tables hold
// it.
constexpr const char16_t* kHostPortKey = u"pvtHostPort";

}  // namespace

// ----- rooms ------------------------------------------------------------------------------------

int32_t PeerWrapper::JoinTitleRoom() {
  LocableGuard hold(*this);
  if (m_roomState[kTitleRoom] == 1) return 1;
  if (IsInRoom(kTitleRoom)) return 3;
  if (!IsConnected()) return 2;
  // Set before the kit call, because OnJoined ignores an answer for a room whose state is not 1,
  // and an answer given during the call would otherwise be lost.
  m_roomState[kTitleRoom] = 1;
  kit::PeerJoinTitleRoom(m_peer, u"", &OnJoined, this);
  return 1;
}

int32_t PeerWrapper::JoinGroupRoom(int32_t groupId) {
  LocableGuard hold(*this);
  if (!IsConnected()) return 2;
  if (m_roomState[kGroupRoom] == 1) return 1;
  if (IsInRoom(kGroupRoom)) {
    // Being in the requested group already counts as done. For another group the old room is left
    // first, which drops its players and also its watched and queued keys, so keys must be watched
    // again for the new group.
    if (GetGroupRoomId() == groupId) return 3;
    LeaveRoom(kGroupRoom);
  }
  kit::PeerJoinGroupRoom(m_peer, groupId, &OnJoined, this);
  m_roomState[kGroupRoom] = 1;
  return 1;
}

int32_t PeerWrapper::CreateStagingRoom(int32_t maxPlayers, const char16_t* password) {
  // The engine's lock comes before the wrapper's.
  kit::KitSocket* socket = GetGameSocket();
  LocableGuard hold(*this);
  if (m_roomState[kStagingRoom] == 1) return 1;
  if (IsInRoom(kStagingRoom)) return 3;
  // A staging room can only be opened from a joined title or group room; since IsInRoom includes
  // the connection, this refuses an offline caller too.
  if (!IsInRoom(kTitleRoom) && !IsInRoom(kGroupRoom)) return 2;
  if (socket == nullptr) return 2;
  m_roomState[kStagingRoom] = 1;
  kit::PeerCreateStagingRoom(m_peer, maxPlayers, password != nullptr ? password : u"", &OnJoined, this);
  const kv::kvString port = kv::kvString::Format(u"%u", static_cast<uint32_t>(kit::GetLocalPort(socket)));
  // This only queues the port, as decimal text. SyncKeys sends it once IsInRoom holds for the
  // staging room, and LeaveRoom throws it away if the creation fails.
  SetRoomKey(kStagingRoom, kHostPortKey, port.c_str());
  return 1;
}

// Resets everything kept for the room, even when it was not joined, so a repeated call finds
// nothing left to clear. The kit call and the kPlayerLeft event happen only for a room that is
// joined or being joined.
void PeerWrapper::LeaveRoom(int32_t roomType) {
  LocableGuard hold(*this);
  if (!ValidRoom(roomType)) return;
  // State 1 counts as well, so that a join still underway is called off at the kit. The test must
  // run before the state is reset below.
  if (IsInRoom(roomType) || m_roomState[roomType] == 1) {
    kit::PeerLeaveRoom(m_peer, roomType, u"");
    PostRoomNick(kPlayerLeft, roomType, GetNick());
  }
  m_roomState[roomType] = 0;
  m_players[roomType].clear();
  m_playersChanged[roomType] = false;
  m_watchedRoomKeys[roomType].clear();
  m_watchedPlayerKeys[roomType].clear();
  m_roomKeysToSend[roomType].clear();
  m_playerKeysToSend[roomType].clear();
  m_roomKeysChanged[roomType] = false;
  m_playerKeysChanged[roomType] = false;
}

// Needs both the kit's word and state 3: while OnJoined has not run the state is still 1, and
// after the kit has dropped the room the state may still be 3. ValidRoom comes first because it
// protects the array index. Callers often hold the guard already, so the guard must let the same
// thread take it again.
bool PeerWrapper::IsInRoom(int32_t roomType) {
  LocableGuard hold(*this);
  return ValidRoom(roomType) && IsConnected() && kit::PeerInRoom(m_peer, roomType) && m_roomState[roomType] == 3;
}

// 0 means not in the room, 1 joining and 3 joined; an invalid room type also reads as 0.
int32_t PeerWrapper::GetRoomState(int32_t roomType) {
  LocableGuard hold(*this);
  return ValidRoom(roomType) ? m_roomState[roomType] : 0;
}

int32_t PeerWrapper::GetGroupRoomId() {
  LocableGuard hold(*this);
  return IsConnected() ? kit::PeerGetGroupId(m_peer) : 0;
}

void PeerWrapper::OnJoined(kit::PeerKit*, bool success, int32_t result, int32_t roomType, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  // An answer that arrives after LeaveRoom finds state 0 and is ignored, so it cannot bring back a
  // room the player has given up.
  if (!wrapper->ValidRoom(roomType) || !wrapper->IsConnected() || wrapper->m_roomState[roomType] != 1) return;
  if (success) {
    // The state must be 3 before RefreshPlayers, which does nothing unless IsInRoom holds. The
    // event follows last, when the list has been requested from the kit.
    wrapper->m_roomState[roomType] = 3;
    wrapper->RefreshPlayers(roomType);
    wrapper->PostRoomNick(kPlayerJoined, roomType, wrapper->GetNick());
  } else {
    // The room is still being joined: the report leaves it (PlayerLeft for the own nick).
    wrapper->ReportError(GameSpyPeerJoinMessageKey(result), roomType, false, false);
  }
}

void PeerWrapper::OnKicked(kit::PeerKit*, int32_t roomType, const char16_t*, const char16_t* reason, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (!wrapper->ValidRoom(roomType)) return;
  wrapper->ReportError(kv::kvString(reason), roomType, false, false);
  kv::kvDataStorage payload;
  payload.SetInt(u"room", roomType);
  // The reason is read back through GetErrorText, so this has to stay after ReportError.
  payload.Set(u"reason", wrapper->GetErrorText());
  wrapper->Post(kKicked, &payload);
}

// ----- the player lists -------------------------------------------------------------------------

int32_t PeerWrapper::GetRoomPlayers(int32_t roomType, const std::vector<PeerPlayer>** out) {
  // The guard is not taken here: it would be released on return while the caller still reads the
  // list. The caller must hold the lock for as long as it uses the pointer.
  if (!IsLockedByCaller() || out == nullptr || !ValidRoom(roomType)) return 2;
  if (m_roomState[roomType] == 1) return 1;
  if (!IsInRoom(roomType)) return 2;
  *out = &m_players[roomType];
  return 3;
}

// Returns the first record with exactly this nick. The pointer goes into the vector, so adding,
// removing or refreshing players of that room makes it invalid.
PeerPlayer* PeerWrapper::FindRecord(int32_t roomType, const kv::kvString& nick) {
  if (!ValidRoom(roomType)) return nullptr;
  for (PeerPlayer& player : m_players[roomType]) {
    if (player.nick == nick) return &player;
  }
  return nullptr;
}

int32_t PeerWrapper::FindPlayer(int32_t roomType, const char16_t* nick, const PeerPlayer** out) {
  if (!IsLockedByCaller() || out == nullptr || !Given(nick)) return 2;
  const PeerPlayer* player = FindRecord(roomType, kv::kvString(nick));
  if (player == nullptr) return 2;
  *out = player;
  return 3;
}

// Needs the caller's lock like FindPlayer, so false can also mean that the lock was not held.
bool PeerWrapper::LookupPlayer(int32_t roomType, const char16_t* nick) {
  const PeerPlayer* player = nullptr;
  return FindPlayer(roomType, nick, &player) == 3;
}

int32_t PeerWrapper::FindPlayerByProfileId(int32_t roomType, int32_t profileId, const PeerPlayer** out) {
  // Profile id 0 is refused because UpdatePlayerInfo treats it as not known yet; a search for it
  // could match a player whose data is still awaited.
  if (!IsLockedByCaller() || out == nullptr || profileId == 0 || !ValidRoom(roomType)) return 2;
  for (const PeerPlayer& player : m_players[roomType]) {
    if (player.profileId == profileId) {
      *out = &player;
      return 3;
    }
  }
  return 2;
}

void PeerWrapper::RefreshPlayers(int32_t roomType) {
  if (!IsConnected() || !IsInRoom(roomType)) return;
  // AddPlayer appends without looking for an existing record, so without this clearing each
  // refresh would double the players already listed.
  m_players[roomType].clear();
  kit::PeerEnumPlayers(m_peer, roomType, &OnEnumPlayer, this);
  PlayersChanged(roomType);
}

void PeerWrapper::OnEnumPlayer(kit::PeerKit*, bool, int32_t roomType, int32_t, const char16_t* nick, int32_t,
                               void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (Given(nick) && wrapper->IsInRoom(roomType)) wrapper->AddPlayer(roomType, kv::kvString(nick));
}

void PeerWrapper::OnNewPlayerList(kit::PeerKit*, int32_t roomType, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  wrapper->RefreshPlayers(roomType);
}

// The record goes into the list before UpdatePlayerInfo runs, because that method finds it again
// by nick.
void PeerWrapper::AddPlayer(int32_t roomType, const kv::kvString& nick) {
  if (nick.empty()) return;
  PeerPlayer player;
  player.nick = nick;
  player.nickCopy = nick;
  m_players[roomType].push_back(std::move(player));
  UpdatePlayerInfo(roomType, nick);
  PlayersChanged(roomType);
}

void PeerWrapper::RemovePlayer(int32_t roomType, const kv::kvString& nick) {
  if (nick.empty()) return;
  std::vector<PeerPlayer>& players = m_players[roomType];
  for (auto it = players.begin(); it != players.end(); ++it) {
    if (it->nick == nick) {
      players.erase(it);
      // Erasing invalidates the iterator, so the loop must end here.
      break;
    }
  }
  PlayersChanged(roomType);
}

void PeerWrapper::OnPlayerJoined(kit::PeerKit*, int32_t roomType, const char16_t* nick, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (!wrapper->IsInRoom(roomType)) return;
  const kv::kvString name(nick);
  wrapper->AddPlayer(roomType, name);
  wrapper->PostRoomNick(kPlayerJoined, roomType, name);
}

void PeerWrapper::OnPlayerLeft(kit::PeerKit*, int32_t roomType, const char16_t* nick, const char16_t*, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (!wrapper->IsInRoom(roomType)) return;
  const kv::kvString name(nick);
  wrapper->RemovePlayer(roomType, name);
  wrapper->PostRoomNick(kPlayerLeft, roomType, name);
}

// Takes what the kit already knows at once and asks for the rest. Missing address or profile data
// comes back through OnPlayerInfoAnswer, and OnPing stores pings that arrive later.
void PeerWrapper::UpdatePlayerInfo(int32_t roomType, const kv::kvString& nick) {
  if (nick.empty() || !IsInRoom(roomType)) return;
  PeerPlayer* player = FindRecord(roomType, nick);
  if (player == nullptr) return;
  player->displayNick = ToDisplayNick(nick);
  uint32_t ip = 0;
  int32_t profile = 0;
  // Both values must be non-zero to count; an address with profile 0 is asked for again.
  if (kit::PeerGetPlayerInfoNoWait(m_peer, nick, &ip, &profile) && ip != 0 && profile != 0) {
    player->address = ip;
    player->profileId = profile;
  } else {
    // The player's own profile id can be had from the kit directly, so the own record has it
    // without waiting for the answer.
    if (nick == GetNick()) player->profileId = kit::PeerGetProfileId(m_peer);
    kit::PeerGetPlayerInfo(m_peer, nick, &OnPlayerInfoAnswer, this);
  }
  int32_t ping = 0;
  if (kit::PeerGetPlayerPing(m_peer, nick, &ping)) {
    player->ping = ping;
  } else {
    kit::PeerPingPlayer(m_peer, nick);
  }
  int32_t flags = 0;
  if (kit::PeerGetPlayerFlags(m_peer, nick, roomType, &flags)) {
    UpdatePlayerFlags(*player, roomType, flags);
    // A player may already be an operator when first listed, so the right is checked here as well
    // as on later flag changes.
    RevokeOp(roomType, nick.c_str());
  }
  PlayersChanged(roomType);
}

void PeerWrapper::OnPlayerInfoAnswer(kit::PeerKit*, bool success, const char16_t* nick, uint32_t ip, int32_t profile,
                                     void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (!success) return;
  const kv::kvString name(nick);
  // The answer names no room, so each one is tried; SetPlayerInfo skips rooms that are not joined
  // or do not list the nick.
  for (int32_t room = 0; room < kRoomTypes; ++room) wrapper->SetPlayerInfo(room, name, ip, profile);
}

void PeerWrapper::OnPlayerInfo(kit::PeerKit*, int32_t roomType, const char16_t* nick, uint32_t ip, int32_t profile,
                               void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  wrapper->SetPlayerInfo(roomType, kv::kvString(nick), ip, profile);
}

void PeerWrapper::SetPlayerInfo(int32_t roomType, const kv::kvString& nick, uint32_t ip, int32_t profile) {
  if (!IsInRoom(roomType) || nick.empty()) return;
  PeerPlayer* player = FindRecord(roomType, nick);
  if (player == nullptr) return;
  player->address = ip;
  player->profileId = profile;
  int32_t ping = 0;
  if (kit::PeerGetPlayerPing(m_peer, nick, &ping)) player->ping = ping;
  PlayersChanged(roomType);
}

void PeerWrapper::UpdatePlayerFlags(PeerPlayer& player, int32_t roomType, int32_t flags) {
  const bool bit0 = (flags & 0x01) != 0;
  const bool ready = (flags & kit::kPeerFlagReady) != 0;
  const bool bit2 = (flags & 0x04) != 0;
  // Unchanged flags end here, so a repeated report does not mark the list as changed. For example,
  // flags 0x05 set flag0 and flag2, and a second 0x05 does nothing.
  if (player.flag0 == bit0 && player.ready == ready && player.flag2 == bit2) return;
  player.flag0 = bit0;
  player.ready = ready;
  player.flag2 = bit2;
  PlayersChanged(roomType);
}

void PeerWrapper::OnPlayerFlagsChanged(kit::PeerKit*, int32_t roomType, const char16_t* nick, int32_t oldFlags,
                                       int32_t newFlags, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (!wrapper->ValidRoom(roomType)) return;
  if (PeerPlayer* player = wrapper->FindRecord(roomType, kv::kvString(nick))) {
    wrapper->UpdatePlayerFlags(*player, roomType, newFlags);
  }
  // XOR leaves the bits that differ, so the modes are looked at only when the operator or voice
  // bit has changed.
  if (((oldFlags ^ newFlags) & (kit::kPeerFlagOperator | kit::kPeerFlagVoice)) != 0) wrapper->RevokeOp(roomType, nick);
}

// One nick can be listed in several rooms at once. The change is applied in place to each record,
// and each room concerned is marked as changed.
void PeerWrapper::ChangeRecordsOf(const kv::kvString& nick, const std::function<void(PeerPlayer&)>& change) {
  for (int32_t room = 0; room < kRoomTypes; ++room) {
    if (PeerPlayer* player = FindRecord(room, nick)) {
      change(*player);
      PlayersChanged(room);
    }
  }
}

void PeerWrapper::OnReadyChanged(kit::PeerKit*, const char16_t* nick, int32_t ready, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (!Given(nick)) return;
  wrapper->ChangeRecordsOf(kv::kvString(nick), [ready](PeerPlayer& player) { player.ready = ready != 0; });
}

void PeerWrapper::OnPing(kit::PeerKit*, const char16_t* nick, int32_t ping, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (!Given(nick)) return;
  const kv::kvString name(nick);
  wrapper->ChangeRecordsOf(name, [ping](PeerPlayer& player) { player.ping = ping; });
  for (PeerGame& game : wrapper->m_games) {
    // A ping also belongs to the game listed under the same name as the nick; the first match
    // takes it.
    if (game.name == name) {
      game.ping = ping;
      wrapper->m_gamesChanged = true;
      break;
    }
  }
}

// ----- player state and moderation --------------------------------------------------------------

bool PeerWrapper::IsPlayerHost(int32_t roomType, const char16_t* nick) {
  // Only a staging room can have a host here, so any other room type gives false, and RevokeOp
  // therefore does nothing outside staging rooms.
  LocableGuard hold(*this);
  return Given(nick) && IsConnected() && roomType == kStagingRoom && IsInRoom(kStagingRoom) &&
         kit::PeerIsPlayerHost(m_peer, nick, kStagingRoom);
}

bool PeerWrapper::IsPlayerOp(int32_t roomType, const char16_t* nick) {
  LocableGuard hold(*this);
  int32_t flags = 0;
  // The flags come from the kit and not from the player's record, which does not keep the operator
  // bit under that name.
  return Given(nick) && IsConnected() && IsInRoom(roomType) && kit::PeerGetPlayerFlags(m_peer, nick, roomType, &flags) &&
         (flags & kit::kPeerFlagOperator) != 0;
}

int32_t PeerWrapper::SetReady(bool ready) {
  LocableGuard hold(*this);
  if (!IsInRoom(kStagingRoom)) return 2;
  kit::PeerSetReady(m_peer, ready);
  return 3;
}

int32_t PeerWrapper::KickPlayer(int32_t roomType, const char16_t* nick, const char16_t* reason) {
  if (!Given(nick)) return 2;
  LocableGuard hold(*this);
  const kv::kvString own = GetNick();
  // The own player must be operator or host in that same room; rights held in another room do not
  // count.
  if (!IsConnected() || !(IsPlayerOp(roomType, own.c_str()) || IsPlayerHost(roomType, own.c_str()))) return 2;
  kit::PeerKickPlayer(m_peer, roomType, nick, reason != nullptr ? reason : u"");
  return 3;
}

void PeerWrapper::SetPlayerMode(int32_t roomType, const char16_t* nick, bool set, int32_t modes) {
  LocableGuard hold(*this);
  const kv::kvString own = GetNick();
  if (!Given(nick) || !IsConnected() || !(IsPlayerHost(roomType, own.c_str()) || IsPlayerOp(roomType, own.c_str()))) {
    return;
  }
  int32_t flags = 0;
  if (!kit::PeerGetPlayerFlags(m_peer, nick, roomType, &flags)) return;
  // The kit is given a whole mode value, not a difference, so the current flags are first
  // translated into mode bits. Taking the operator mode from a player with voice and operator thus
  // sends voice alone. If the flags cannot be read, nothing is sent.
  int32_t mode = ((flags & kit::kPeerFlagVoice) != 0 ? kit::kPeerModeVoice : 0) |
                 ((flags & kit::kPeerFlagOperator) != 0 ? kit::kPeerModeOperator : 0);
  mode = set ? (mode | modes) : (mode & ~modes);
  kit::PeerSetPlayerMode(m_peer, roomType, nick, mode);
}

void PeerWrapper::RevokeOp(int32_t roomType, const char16_t* nick) {
  LocableGuard hold(*this);
  const kv::kvString own = GetNick();
  // Acts only when the own player is the host, and passes over the own nick so that the host keeps
  // the operator right.
  if (!Given(nick) || !IsPlayerHost(roomType, own.c_str()) || own == nick) return;
  SetPlayerMode(roomType, nick, false, kit::kPeerModeOperator);
}

kv::kvString PeerWrapper::ToDisplayNick(const kv::kvString& nick) {
  static constexpr std::u16string_view kSuffix = u"-gs";
  const size_t last = nick.rfind(kSuffix);
  // Only a suffix at the very end is cut, and only once: "Bob-gs" gives position 3, 3 + 3 equals
  // the length 6, and "Bob" remains, while "a-gs-gs" becomes "a-gs". Different nicks can end up
  // with the same display form, so records are looked up by nick.
  if (last != kv::kvString::npos && last + kSuffix.size() == nick.size()) return kv::kvString(nick.substr(0, last));
  return nick;
}

// ----- room keys --------------------------------------------------------------------------------

kv::kvString PeerWrapper::ToBroadcastKey(const kv::kvString& key) {
  // Tests only the start of the key, so applying it twice changes nothing: "map" becomes "b_map",
  // and "b_map" stays as it is.
  if (key.rfind(u"b_", 0) == 0) return key;
  return kv::kvString::Format(u"%s%s", u"b_", key.c_str());
}

// Queues without asking whether the room is joined, which lets CreateStagingRoom set the port
// before the join is answered.
void PeerWrapper::SetRoomKey(int32_t roomType, const char16_t* key, const char16_t* value) {
  LocableGuard hold(*this);
  if ((key == nullptr && value == nullptr) || !ValidRoom(roomType)) return;
  m_roomKeysToSend[roomType][ToBroadcastKey(kv::kvString(key))] = kv::kvString(value);
}

void PeerWrapper::SetKey(int32_t roomType, const char16_t* nick, const char16_t* key, const char16_t* value) {
  LocableGuard hold(*this);
  if (nick == nullptr || key == nullptr || !ValidRoom(roomType)) return;
  // A null value is queued as an empty string, which StoreKeyValue treats as clearing the key when
  // the change comes back.
  m_playerKeysToSend[roomType][kv::kvString(nick)][ToBroadcastKey(kv::kvString(key))] =
      value != nullptr ? kv::kvString(value) : kv::kvString();
}

}  // namespace gs
