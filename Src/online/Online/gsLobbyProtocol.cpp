/*
 * Turns lobby command containers into message bytes and back, and serializes the key and client
 * tables those messages carry. Writing wraps the container in a root object and runs it through a
 * saving archive. Reading takes the transport header off first, then runs the same kind of root
 * through a loading archive and hands the container to the caller. The table functions serve both
 * directions, so the order of their Member calls is the message layout, and changing it breaks
 * peers built with the old order.
 */
#include "online/Online/gsLobbyProtocol.h"

#include "logic/Lockstep/ProtocolPacket.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Archive/SimpleArchive.h"
#include "zorez/Log/kvLog.h"

namespace gs {

namespace {

constexpr size_t kHeaderBytes = logic::cmd::protocol::kPacketHeaderBytes;

// Builds the value low byte first whatever the machine's byte order or the pointer's alignment: 01
// 02 00 00 gives 1 + 2 * 256 = 513. The casts to unsigned come before the shifts because a top
// byte of 0x80 or more would overflow a signed int.
int32_t ReadInt32(const uint8_t* bytes) {
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

// Reads the int32 count of a lobby table; false, with the pass failed, for a negative count or one
// past the cap.
bool TableCount(kv::Archive& ar, int32_t& count, int32_t cap, const char* where, const char* what) {
  ar.Member("count", count);
  if (ar.Failed()) return false;
  // Checked before the caller's loop uses the count: with a cap of 1024, a loaded 1024 passes
  // while 1025 or -1 fails the pass.
  if (ar.IsLoading() && (count < 0 || count > cap)) {
    ar.MarkFailed(where, what);
    return false;
  }
  return true;
}

// The message's root: an object of its own (number 1) that owns the container (number 2).
template <class C>
struct MessageRoot {
  // A plain pointer without a destructor: in Write the container stays the caller's, and in Read a
  // unique_ptr has to take it over.
  C* container = nullptr;
  void Serialize(kv::Archive& ar) { ar.Member("container", kv::Owner(container)); }
};

// The archive callback gets its root untyped, so the C here must match the MessageRoot whose
// address is passed beside it.
template <class C>
void RootItem(kv::Archive& ar, void* var) {
  ar.Member("", kv::CrossTarget(*static_cast<MessageRoot<C>*>(var)));
}

template <class C>
bool Write(C& container, std::vector<uint8_t>& out) {
  SimpleArchive ar;
  MessageRoot<C> root{&container};
  return logic::cmd::protocol::detail::SaveTopLevel(ar, out, &RootItem<C>, &root);
}

template <class C>
bool Read(const uint8_t* data, size_t size, int32_t header[2], std::unique_ptr<C>& out, std::string* reason) {
  constexpr const char* kWhere = "gs::ReadLobbyContainer";
  out.reset();
  if (header == nullptr) return false;
  // Must precede the load below, where size - kHeaderBytes is unsigned and would wrap to a huge
  // length for a short packet.
  if (data == nullptr || size < kHeaderBytes) {
    if (reason != nullptr) *reason = "the packet is shorter than its header";
    else kv::kvLog::ErrorA("%s: a packet shorter than its header was dropped", kWhere);
    return false;
  }
  // Filled before the message is decoded, so the caller has the header even when the decoding then
  // fails.
  header[0] = ReadInt32(data);
  header[1] = ReadInt32(data + 4);
  SimpleArchive ar;
  MessageRoot<C> root;
  const bool ok = logic::cmd::protocol::detail::LoadTopLevel(ar, data + kHeaderBytes, size - kHeaderBytes,
                                                             &RootItem<C>, &root, kWhere, reason);
  // The root owns whatever the archive made of the container, also when the pass failed.
  std::unique_ptr<C> container(root.container);
  if (!ok) return false;
  // A pass can succeed and still leave the pointer null; refusing that here means a true result
  // comes with a non-null container.
  if (container == nullptr) {
    if (reason != nullptr) *reason = "the message holds no container";
    else kv::kvLog::ErrorA("%s: a message without a container was dropped", kWhere);
    return false;
  }
  out = std::move(container);
  return true;
}

}  // namespace

bool KeysManager::SetValue(const kv::kvString& key, const kv::kvString& value) {
  const auto it = m_values.find(key);
  if (value.empty()) {
    if (it == m_values.end()) return false;
    m_values.erase(it);
    return true;
  }
  if (it == m_values.end()) {
    m_values.emplace(key, value);
    return true;
  }
  // Storing an equal value is no change: setting "a" to "1" twice returns true, then false.
  if (it->second == value) return false;
  it->second = value;
  return true;
}

const kv::kvString* KeysManager::Find(const kv::kvString& key) const {
  const auto it = m_values.find(key);
  return it != m_values.end() ? &it->second : nullptr;
}

void KeysManager::Serialize(kv::Archive& ar) {
  int32_t count = static_cast<int32_t>(m_values.size());
  if (!TableCount(ar, count, kMaxLobbyKeys, "gs::KeysManager::Serialize", "more keys than a lobby table holds")) {
    return;
  }
  if (ar.IsSaving()) {
    for (const auto& [key, value] : m_values) {
      // Map keys are const, and Member also loads into its argument, so copies are passed.
      kv::kvString k = key;
      kv::kvString v = value;
      ar.Member("key", k).Member("value", v);
    }
    return;
  }
  // Reached only with an accepted count, so a refused one leaves the old entries in place.
  m_values.clear();
  for (int32_t i = 0; i < count && !ar.Failed(); ++i) {
    kv::kvString key;
    kv::kvString value;
    ar.Member("key", key).Member("value", value);
    // Going through SetValue keeps empty values out and lets the last duplicate win: "a"="1" then
    // "a"="2" leaves one entry, so the table can end up smaller than count.
    if (!ar.Failed()) SetValue(key, value);
  }
}

void BaseClientInfo::Serialize(kv::Archive& ar) {
  ar.Member("uid", uid).Member("flags", flags);
  keys.Serialize(ar);
  ar.Member("spare", spare);
}

void SerializeClientTable(kv::Archive& ar, LobbyClientTable& table) {
  int32_t count = static_cast<int32_t>(table.size());
  if (!TableCount(ar, count, kMaxLobbyClients, "gs::SerializeClientTable", "more clients than a lobby holds")) return;
  if (ar.IsSaving()) {
    for (auto& [uid, client] : table) {
      kv::kvString key = uid;
      ar.Member("uid", key);
      client.Serialize(ar);
    }
    return;
  }
  table.clear();
  for (int32_t i = 0; i < count && !ar.Failed(); ++i) {
    kv::kvString uid;
    BaseClientInfo client;
    ar.Member("uid", uid);
    client.Serialize(ar);
    // Leaves before the store, so a half-read client never enters the table.
    if (ar.Failed()) break;
    // The table's uid overrides the record's own: an entry under "a" whose record says "b" is kept
    // as "a", so key and record agree.
    client.uid = uid;
    table[uid] = std::move(client);
  }
}

bool WriteLobbyContainer(LobbyServerContainer& container, std::vector<uint8_t>& out) { return Write(container, out); }
bool WriteLobbyContainer(LobbyClientContainer& container, std::vector<uint8_t>& out) { return Write(container, out); }

bool ReadLobbyContainer(const uint8_t* data, size_t size, int32_t header[2], std::unique_ptr<LobbyServerContainer>& out,
                        std::string* reason) {
  return Read(data, size, header, out, reason);
}

bool ReadLobbyContainer(const uint8_t* data, size_t size, int32_t header[2], std::unique_ptr<LobbyClientContainer>& out,
                        std::string* reason) {
  return Read(data, size, header, out, reason);
}

}  // namespace gs
