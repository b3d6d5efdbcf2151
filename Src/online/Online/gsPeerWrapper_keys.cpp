// gs::PeerWrapper: room and player keys. Keys are queued and go out as one kit call per room and
// per nick in the tick; watched keys are fetched once in the tick after their list changed and
// then follow the kit's key changes. Keys travel with "b_" in front (the kit passes those on to
// everybody in the room), staging-room player keys with "b_r_"; a player's record keeps its keys
// without prefixes. What other players send is stored as text and compared, nothing more.
#include "online/Online/gsPeerWrapper.h"

namespace gs {

namespace {

namespace kit = platform::gamespy;

constexpr std::u16string_view kBroadcastPrefix = u"b_";
constexpr std::u16string_view kStagingPrefix = u"r_";

kv::kvString WithPrefix(const kv::kvString& key, std::u16string_view prefix) {
  if (key.rfind(prefix, 0) == 0) return key;
  return kv::kvString::Format(u"%s%s", std::u16string(prefix).c_str(), key.c_str());
}

kit::PeerKeyValues ToKeyValues(const std::map<kv::kvString, kv::kvString>& table) {
  kit::PeerKeyValues keys;
  keys.reserve(table.size());
  for (const auto& [key, value] : table) keys.emplace_back(key, value);
  return keys;
}

}  // namespace

// ----- key forms --------------------------------------------------------------------------------

kv::kvString PeerWrapper::ToBroadcastKey(const kv::kvString& key) { return WithPrefix(key, kBroadcastPrefix); }

kv::kvString PeerWrapper::ToStagingKey(const kv::kvString& key) { return WithPrefix(key, kStagingPrefix); }

kv::kvString PeerWrapper::StripKeyPrefixes(const kv::kvString& key) {
  size_t at = 0;
  while (key.size() - at >= 2) {
    const std::u16string_view pair = std::u16string_view(key).substr(at, 2);
    if (pair != kBroadcastPrefix && pair != kStagingPrefix) break;
    at += 2;
  }
  return kv::kvString(key.substr(at));
}

kv::kvString PeerWrapper::ToTravellingKey(int32_t roomType, const kv::kvString& key) {
  return roomType == kStagingRoom ? ToBroadcastKey(ToStagingKey(key)) : ToBroadcastKey(key);
}

bool PeerWrapper::StoreKeyValue(std::map<kv::kvString, kv::kvString>& table, const kv::kvString& key,
                                const kv::kvString& value) {
  const auto found = table.find(key);
  if (value.empty()) {
    // A watched key waiting for its first value keeps its empty entry.
    if (found == table.end() || found->second.empty()) return false;
    table.erase(found);
    return true;
  }
  if (found == table.end()) {
    table.emplace(key, value);
    return true;
  }
  if (found->second == value) return false;
  found->second = value;
  return true;
}

// ----- publishing and watching ------------------------------------------------------------------

void PeerWrapper::SetRoomKey(int32_t roomType, const char16_t* key, const char16_t* value) {
  LocableGuard hold(*this);
  if ((key == nullptr && value == nullptr) || !ValidRoom(roomType)) return;
  // A later value of the same key before the tick replaces the earlier one.
  m_roomKeysToSend[roomType][ToBroadcastKey(kv::kvString(key))] = kv::kvString(value);
}

void PeerWrapper::SetKey(int32_t roomType, const char16_t* nick, const char16_t* key, const char16_t* value) {
  LocableGuard hold(*this);
  if ((nick == nullptr && key == nullptr && value == nullptr) || !ValidRoom(roomType)) return;
  m_playerKeysToSend[roomType][kv::kvString(nick)][ToTravellingKey(roomType, kv::kvString(key))] = kv::kvString(value);
}

void PeerWrapper::WatchRoomKey(int32_t roomType, const char16_t* key) {
  LocableGuard hold(*this);
  if (key == nullptr || !ValidRoom(roomType)) return;
  if (m_watchedRoomKeys[roomType].emplace(ToBroadcastKey(kv::kvString(key)), kv::kvString()).second) {
    m_roomKeysChanged[roomType] = true;
  }
}

void PeerWrapper::WatchPlayerKey(int32_t roomType, const char16_t* key) {
  LocableGuard hold(*this);
  if (key == nullptr || !ValidRoom(roomType)) return;
  if (m_watchedPlayerKeys[roomType].emplace(ToTravellingKey(roomType, kv::kvString(key)), kv::kvString()).second) {
    m_playerKeysChanged[roomType] = true;
  }
}

// ----- reading ----------------------------------------------------------------------------------

const char16_t* PeerWrapper::GetRoomKey(int32_t roomType, const char16_t* key) {
  if (key == nullptr || !IsLockedByCaller() || !IsInRoom(roomType)) return nullptr;
  const auto found = m_watchedRoomKeys[roomType].find(ToBroadcastKey(kv::kvString(key)));
  if (found == m_watchedRoomKeys[roomType].end() || found->second.empty()) return nullptr;
  return found->second.c_str();
}

const char16_t* PeerWrapper::GetPlayerKey(int32_t roomType, const char16_t* nick, const char16_t* key) {
  if (nick == nullptr || key == nullptr || !IsLockedByCaller() || !IsInRoom(roomType)) return nullptr;
  const PeerPlayer* player = nullptr;
  if (FindPlayer(roomType, nick, &player) != 3) return nullptr;
  const auto found = player->keys.find(kv::kvString(key));
  // The record holds no empty value, so a key cleared by its owner reads as missing.
  return found != player->keys.end() ? found->second.c_str() : nullptr;
}

const std::map<kv::kvString, kv::kvString>* PeerWrapper::GetRoomKeys(int32_t roomType) {
  if (!IsLockedByCaller() || !IsInRoom(roomType)) return nullptr;
  return &m_watchedRoomKeys[roomType];
}

// ----- the tick's key work ----------------------------------------------------------------------

void PeerWrapper::SyncKeys() {
  for (int32_t room = 0; room < kRoomTypes; ++room) {
    // Keys of a room not yet joined wait for the join.
    if (!IsInRoom(room)) continue;
    if (!m_roomKeysToSend[room].empty()) {
      kit::PeerSetRoomKeys(m_peer, room, u"", ToKeyValues(m_roomKeysToSend[room]));
      m_roomKeysToSend[room].clear();
    }
    for (const auto& [nick, keys] : m_playerKeysToSend[room]) {
      if (!keys.empty()) kit::PeerSetRoomKeys(m_peer, room, nick, ToKeyValues(keys));
    }
    m_playerKeysToSend[room].clear();
    if (m_roomKeysChanged[room]) {
      std::vector<std::u16string> keys;
      for (const auto& [key, value] : m_watchedRoomKeys[room]) keys.push_back(key);
      if (!keys.empty()) kit::PeerGetRoomKeys(m_peer, room, u"", keys, &OnGetKeys, this);
      m_roomKeysChanged[room] = false;
    }
    if (m_playerKeysChanged[room]) {
      std::vector<std::u16string> keys;
      for (const auto& [key, value] : m_watchedPlayerKeys[room]) keys.push_back(key);
      if (!keys.empty()) kit::PeerGetRoomKeys(m_peer, room, u"*", keys, &OnGetKeys, this);
      m_playerKeysChanged[room] = false;
    }
  }
}

void PeerWrapper::OnGetKeys(kit::PeerKit*, bool success, int32_t roomType, const char16_t* nick, int32_t count,
                            const char16_t* const* keys, const char16_t* const* values, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (!success || keys == nullptr || values == nullptr) return;
  for (int32_t i = 0; i < count; ++i) wrapper->ApplyKeyChange(roomType, nick, keys[i], values[i]);
}

void PeerWrapper::OnKeyChanged(kit::PeerKit*, int32_t roomType, const char16_t* nick, const char16_t* key,
                               const char16_t* value, void* self) {
  auto* wrapper = static_cast<PeerWrapper*>(self);
  LocableGuard hold(*wrapper);
  wrapper->ApplyKeyChange(roomType, nick, key, value);
}

void PeerWrapper::ApplyKeyChange(int32_t roomType, const char16_t* nick, const char16_t* key, const char16_t* value) {
  if (key == nullptr || value == nullptr || !IsInRoom(roomType)) return;
  const kv::kvString name(key);
  const kv::kvString text(value);
  if (Given(nick)) {
    PeerPlayer* player = FindRecord(roomType, kv::kvString(nick));
    if (player != nullptr && StoreKeyValue(player->keys, StripKeyPrefixes(name), text)) PlayersChanged(roomType);
    return;
  }
  if (!StoreKeyValue(m_watchedRoomKeys[roomType], name, text)) return;
  // The host's game port is read through GetRoomKey and IsGameReady; it raises nothing.
  if (name == ToBroadcastKey(kv::kvString(kHostPortKey))) return;
  kv::kvDataStorage payload;
  payload.Set(u"key", StripKeyPrefixes(name).c_str());
  payload.Set(u"value", text.c_str());
  Post(kRoomKeyUpdated, &payload);
}

}  // namespace gs
