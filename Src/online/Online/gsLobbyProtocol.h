#pragma once
// The LAN lobby's protocol: one lobby server on the hosting machine, one lobby client on every
// machine (the host's included), each message one command container sent over one transport
// session. Clients send requests (gs::cmd::server, applied to the server with a LobbyServerParam),
// the server sends replies (gs::cmd::client, applied to a client with a LobbyClientParam).
//
// A message's payload is what a simple archive writes for one root: the root's object number
// (1), then the container as an owned object (node word, object number 2, class id of
// "LobbyServerCmdContainer" or "LobbyClientCmdContainer"), its int32 count and its commands as
// owned objects, each followed by its fields. Wide texts are an int32 count of UTF-16 units and
// the units; a key table is its count and its pairs in key order; a client record is uid, flags,
// keys, spare; a client table is its count and, per client in uid order, the uid and the record.
//
// Rules:
// - Messages come from other machines: the reader fails a message whose archive does not decode,
//   whose class ids are unknown or of another family, whose counts pass the archive's bounds or
//   the lobby's own caps (kMaxLobbyClients, kMaxLobbyKeys); a null command is skipped. A failed
//   read yields nothing at all: no half-read table is ever applied.
// - Commands are built, applied and deleted on one thread, under the lock of the service that
//   applies them.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logic/Core/CommandContainer.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/Text/kvString.h"

namespace gs {

// The most clients a client table of a message may hold, and the most keys of one key table.
inline constexpr int32_t kMaxLobbyClients = 256;
inline constexpr int32_t kMaxLobbyKeys = 1024;

// An ordered map of wide keys to values (ordered by UTF-16 code units); it never holds an empty
// value.
class KeysManager {
 public:
  using Map = std::map<kv::kvString, kv::kvString>;

  // A non-empty value inserts or replaces the key's, an empty one erases the key; true when the
  // table changed.
  bool SetValue(const kv::kvString& key, const kv::kvString& value);
  // The key's value, null when absent.
  const kv::kvString* Find(const kv::kvString& key) const;
  const Map& Values() const { return m_values; }
  size_t Size() const { return m_values.size(); }
  bool IsEmpty() const { return m_values.empty(); }
  void Clear() { m_values.clear(); }
  bool operator==(const KeysManager&) const = default;

  // The count, then key and value per entry in key order; loading fails past kMaxLobbyKeys and
  // drops entries with an empty value.
  void Serialize(kv::Archive& ar);

 private:
  Map m_values;
};

// One admitted lobby client.
struct BaseClientInfo {
  static constexpr int32_t kFlagHost = 0x1;

  kv::kvString uid;
  int32_t flags = 0;
  KeysManager keys;
  int32_t spare = -1;  // never changed; travels with the record

  bool IsHost() const { return (flags & kFlagHost) != 0; }
  bool operator==(const BaseClientInfo&) const = default;
  void Serialize(kv::Archive& ar);
};

// The client table by uid.
using LobbyClientTable = std::map<kv::kvString, BaseClientInfo>;
// The count, then uid and record per client in uid order; loading fails past kMaxLobbyClients, and
// a record takes the uid it is stored under.
void SerializeClientTable(kv::Archive& ar, LobbyClientTable& table);

struct LobbyServerParam;
struct LobbyClientParam;

// What the server does with the requests (the sender is the admitted client of the parameter's
// session).
class LobbyServerOperations {
 public:
  virtual ~LobbyServerOperations() = default;
  virtual void SendState(const LobbyServerParam& param) = 0;
  virtual void SendKeysToSender(const LobbyServerParam& param) = 0;
  virtual void SetKey(const LobbyServerParam& param, const kv::kvString& key, const kv::kvString& value) = 0;
  virtual void SetClientKey(const LobbyServerParam& param, const kv::kvString& uid, const kv::kvString& key,
                            const kv::kvString& value) = 0;
  virtual void SendStorage(const LobbyServerParam& param, const kv::kvString& uid,
                           const kv::kvDataStorage& storage) = 0;
  virtual void Kick(const LobbyServerParam& param, const kv::kvString& uid, const kv::kvString& reason) = 0;
};

// What a client does with the replies.
class LobbyClientOperations {
 public:
  virtual ~LobbyClientOperations() = default;
  virtual void ApplyKeyChange(const kv::kvString& key, const kv::kvString& value) = 0;
  virtual void ApplyClientKeyChange(const kv::kvString& uid, const kv::kvString& key, const kv::kvString& value) = 0;
  virtual void ApplyClients(const LobbyClientTable& clients) = 0;
  virtual void ApplyClientJoined(const BaseClientInfo& client) = 0;
  virtual void ApplyStorage(const kv::kvDataStorage& storage) = 0;
};

// The receiver of a request container and the transport header it arrived with: the packet kind,
// then the receiving side's session id (requests know their sender only by it).
struct LobbyServerParam {
  static constexpr const char* kContainerTypeName = "class logic::cmd::CommandContainer<struct gs::LobbyServerParam>";
  LobbyServerOperations* service = nullptr;
  int32_t header[2] = {0, -1};
  int32_t Session() const { return header[1]; }
};

struct LobbyClientParam {
  static constexpr const char* kContainerTypeName = "class logic::cmd::CommandContainer<struct gs::LobbyClientParam>";
  LobbyClientOperations* client = nullptr;
  int32_t header[2] = {0, -1};
};

using LobbyServerContainer = logic::cmd::CommandContainer<LobbyServerParam>;
using LobbyClientContainer = logic::cmd::CommandContainer<LobbyClientParam>;

namespace cmd {

// The one member a command carries to its receiver.
template <class T>
struct CommandTransport {
  T payload{};
};

using KeyValue = std::pair<kv::kvString, kv::kvString>;

}  // namespace cmd

namespace cmd::server {

using Request = logic::cmd::Command<LobbyServerParam>;

class RequestGetClients : public Request {
 public:
  static constexpr const char* kTypeName = "class gs::cmd::server::RequestGetClients";
  void Serialize(kv::Archive&) override {}
  void Apply(LobbyServerParam& param) override { param.service->SendState(param); }
};

class RequestGetKeys : public Request {
 public:
  static constexpr const char* kTypeName = "class gs::cmd::server::RequestGetKeys";
  void Serialize(kv::Archive&) override {}
  void Apply(LobbyServerParam& param) override { param.service->SendKeysToSender(param); }
};

class RequestSetKey : public Request, public CommandTransport<KeyValue> {
 public:
  static constexpr const char* kTypeName = "class gs::cmd::server::RequestSetKey";
  RequestSetKey() = default;
  RequestSetKey(const kv::kvString& key, const kv::kvString& value) { payload = {key, value}; }
  void Serialize(kv::Archive& ar) override { ar.Member("key", payload.first).Member("value", payload.second); }
  void Apply(LobbyServerParam& param) override { param.service->SetKey(param, payload.first, payload.second); }
};

class RequestSetClientKey : public RequestSetKey {
 public:
  static constexpr const char* kTypeName = "class gs::cmd::server::RequestSetClientKey";
  RequestSetClientKey() = default;
  RequestSetClientKey(const kv::kvString& uid, const kv::kvString& key, const kv::kvString& value)
      : RequestSetKey(key, value), m_uid(uid) {}
  // The uid first, then the key and the value.
  void Serialize(kv::Archive& ar) override {
    ar.Member("uid", m_uid);
    RequestSetKey::Serialize(ar);
  }
  void Apply(LobbyServerParam& param) override {
    param.service->SetClientKey(param, m_uid, payload.first, payload.second);
  }
  const kv::kvString& Uid() const { return m_uid; }

 private:
  kv::kvString m_uid;
};

class RequestSendStorage : public Request {
 public:
  static constexpr const char* kTypeName = "class gs::cmd::server::RequestSendStorage";
  RequestSendStorage() = default;
  RequestSendStorage(const kv::kvString& uid, const kv::kvDataStorage& storage) : m_uid(uid), m_storage(storage) {}
  void Serialize(kv::Archive& ar) override { ar.Member("uid", m_uid).Member("storage", m_storage); }
  void Apply(LobbyServerParam& param) override { param.service->SendStorage(param, m_uid, m_storage); }

 private:
  kv::kvString m_uid;
  kv::kvDataStorage m_storage;
};

class RequestKick : public Request {
 public:
  static constexpr const char* kTypeName = "class gs::cmd::server::RequestKick";
  RequestKick() = default;
  RequestKick(const kv::kvString& uid, const kv::kvString& reason) : m_uid(uid), m_reason(reason) {}
  void Serialize(kv::Archive& ar) override { ar.Member("uid", m_uid).Member("reason", m_reason); }
  void Apply(LobbyServerParam& param) override { param.service->Kick(param, m_uid, m_reason); }

 private:
  kv::kvString m_uid;
  kv::kvString m_reason;
};

}  // namespace cmd::server

namespace cmd::client {

using Reply = logic::cmd::Command<LobbyClientParam>;

class ApplyKey : public Reply, public CommandTransport<KeyValue> {
 public:
  static constexpr const char* kTypeName = "class gs::cmd::client::ApplyKey";
  ApplyKey() = default;
  ApplyKey(const kv::kvString& key, const kv::kvString& value) { payload = {key, value}; }
  void Serialize(kv::Archive& ar) override { ar.Member("key", payload.first).Member("value", payload.second); }
  void Apply(LobbyClientParam& param) override { param.client->ApplyKeyChange(payload.first, payload.second); }
};

class ApplyClientKey : public Reply, public CommandTransport<KeyValue> {
 public:
  static constexpr const char* kTypeName = "class gs::cmd::client::ApplyClientKey";
  ApplyClientKey() = default;
  ApplyClientKey(const kv::kvString& uid, const kv::kvString& key, const kv::kvString& value) : m_uid(uid) {
    payload = {key, value};
  }
  void Serialize(kv::Archive& ar) override {
    ar.Member("uid", m_uid).Member("key", payload.first).Member("value", payload.second);
  }
  void Apply(LobbyClientParam& param) override {
    param.client->ApplyClientKeyChange(m_uid, payload.first, payload.second);
  }

 private:
  kv::kvString m_uid;
};

class ApplyClients : public Reply, public CommandTransport<LobbyClientTable> {
 public:
  static constexpr const char* kTypeName = "class gs::cmd::client::ApplyClients";
  void Serialize(kv::Archive& ar) override { SerializeClientTable(ar, payload); }
  void Apply(LobbyClientParam& param) override { param.client->ApplyClients(payload); }
};

class ApplyClientJoined : public Reply, public CommandTransport<BaseClientInfo> {
 public:
  static constexpr const char* kTypeName = "class gs::cmd::client::ApplyClientJoined";
  ApplyClientJoined() = default;
  explicit ApplyClientJoined(const BaseClientInfo& client) { payload = client; }
  void Serialize(kv::Archive& ar) override { payload.Serialize(ar); }
  void Apply(LobbyClientParam& param) override { param.client->ApplyClientJoined(payload); }
};

class ApplyStorage : public Reply, public CommandTransport<kv::kvDataStorage> {
 public:
  static constexpr const char* kTypeName = "class gs::cmd::client::ApplyStorage";
  ApplyStorage() = default;
  explicit ApplyStorage(const kv::kvDataStorage& storage) { payload = storage; }
  void Serialize(kv::Archive& ar) override { ar.Member("storage", payload); }
  void Apply(LobbyClientParam& param) override { param.client->ApplyStorage(payload); }
};

}  // namespace cmd::client

// The message bytes of a container (the transport puts its header in front); false, nothing
// written to `out`, when the archive fails.
bool WriteLobbyContainer(LobbyServerContainer& container, std::vector<uint8_t>& out);
bool WriteLobbyContainer(LobbyClientContainer& container, std::vector<uint8_t>& out);

// A received packet (the transport header, then the message): the header's two int32 and the
// container. False, and `out` null, for a packet shorter than the header or a message that does
// not decode as a container of this family; with `reason` the cause goes there and nothing is
// logged (the caller writes one record naming the sender), without it one error record is
// written.
bool ReadLobbyContainer(const uint8_t* data, size_t size, int32_t header[2],
                        std::unique_ptr<LobbyServerContainer>& out, std::string* reason = nullptr);
bool ReadLobbyContainer(const uint8_t* data, size_t size, int32_t header[2],
                        std::unique_ptr<LobbyClientContainer>& out, std::string* reason = nullptr);

}  // namespace gs
