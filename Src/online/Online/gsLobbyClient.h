#pragma once
// gs::LobbyClient: every machine's view of a LAN lobby, the host's own included. It opens one
// transport session to the lobby server ("local://LobbyServer" on the hosting machine,
// "udp://LobbyServer@<address>" from another, with "uid=<unique id>" appended), sends the lobby
// requests, keeps copies of the client table and the lobby keys as the server's replies arrive
// and raises the events "LobbyClient.ClientsUpdated", "ClientJoined" ({id}), "KeyUpdated" ({key,
// value}, the value empty for a removed key), "StorageArrived" (the storage's own keys) and
// "Disconnected" ({reason}: the server's close reason).
//
// Rules:
// - Timing: requests wait in one container until the session is joined and leave at the next
//   Think; a received reply is decoded when it arrives and applied at the next Think.
// - Lock order: the transport lock, then the client's lock, for everything that connects, sends
//   or closes (Connect, Disconnect, Think, the disconnect handler, the destructor); requests and
//   the reply handlers take only the client's lock.
// - The reference accessors (GetClients, GetKeys, GetKey, GetClientKey, FindClient, GetHost)
//   answer only while the calling thread holds the client's lock (LocableGuard on the client);
//   the interface copies what it shows before it lets go.
// - Replies come from the network: a message that fails the reader's bounds is dropped whole
//   with one log record, never half applied; at most Limits::maxPendingMessages wait for a Think
//   (more are dropped the same way), and at most Limits::maxQueuedRequests requests wait to be
//   sent (past it the oldest is dropped with a log record). When the server closes the session,
//   replies still waiting are dropped with the tables.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/Process/gsLocable.h"
#include "app/Transport/hrxTransportConnector.h"
#include "online/Online/gsBaseService.h"
#include "online/Online/gsLobbyProtocol.h"

namespace gs {

class LobbyClient : public BaseService, public Locable, public hrxTransportConnector, public LobbyClientOperations {
 public:
  static constexpr const char16_t* kEventerName = u"LobbyClient";

  struct Limits {
    int32_t maxQueuedRequests = 1024;
    int32_t maxPendingMessages = 256;
  };

  // The five events in registration order.
  enum Event : int32_t { kClientsUpdated, kClientJoined, kKeyUpdated, kStorageArrived, kDisconnected, kEventCount };

  // eventQueue: the queue whose thread runs the session handlers; -1 takes the transport's.
  explicit LobbyClient(int32_t eventQueue = -1);
  // Disconnects and leaves its events; the connector closes any session still attached.
  ~LobbyClient() override;

  int32_t GetEventQueue() const override;

  // The uid this client presents; empty (the default) takes the online engine's unique id.
  void SetLocalUid(const kv::kvString& uid);
  // Opens the session to the server of the address (null or empty: this machine's). A Connect
  // while connected disconnects first, and any Connect ends HasError. False when the address does not parse, no net layer takes
  // it, or the session cannot be attached or opened; the answer comes later (joined, or
  // "Disconnected" with the refusal).
  bool Connect(const char16_t* address);
  // Empties the tables, deletes the queued requests and closes the session without a reason;
  // messages already received are still applied at the next Think.
  void Disconnect();

  // Requests, queued under the client's lock and sent once joined.
  void SetKey(const kv::kvString& key, const kv::kvString& value);
  void SetClientKey(const kv::kvString& uid, const kv::kvString& key, const kv::kvString& value);
  void RequestClients();
  void RequestKeys();
  void SendStorage(const kv::kvString& uid, const kv::kvDataStorage& storage);
  void Kick(const kv::kvString& uid, const kv::kvString& reason);
  // One storage request per client of the table, in uid order, this client's own included.
  void SendStorageToAll(const kv::kvDataStorage& storage);

  void Think() override;
  void SetLimits(const Limits& limits);

  bool IsJoined() const;
  // True once the server or the transport closed the session, until the next Disconnect.
  bool HasError() const override;
  bool IsHost(const kv::kvString& uid) const;
  // The session to the server, -1 without one.
  int32_t GetSession() const;
  // The id of one of the five events, -1 before the first Connect; the eventer's lookup by name
  // stays callable beside it.
  using kv::kvEventer::GetEventId;
  int32_t GetEventId(Event event) const;

  // References into the tables, null unless the calling thread holds the client's lock.
  const LobbyClientTable* GetClients() const;
  const KeysManager* GetKeys() const;
  const kv::kvString* GetKey(const kv::kvString& key) const;
  const kv::kvString* GetClientKey(const kv::kvString& uid, const kv::kvString& key) const;
  const BaseClientInfo* FindClient(const kv::kvString& uid) const;
  // The first client in uid order with the host flag.
  const BaseClientInfo* GetHost() const;

  // The session handlers.
  void OnConnect() override;
  void OnDisconnect() override;
  void OnReceive() override;

  // The reply executors.
  void ApplyKeyChange(const kv::kvString& key, const kv::kvString& value) override;
  void ApplyClientKeyChange(const kv::kvString& uid, const kv::kvString& key, const kv::kvString& value) override;
  void ApplyClients(const LobbyClientTable& clients) override;
  void ApplyClientJoined(const BaseClientInfo& client) override;
  void ApplyStorage(const kv::kvDataStorage& storage) override;

 private:
  struct Pending {
    std::unique_ptr<LobbyClientContainer> container;
    LobbyClientParam param;
  };

  bool RegisterEvents();
  void Queue(std::unique_ptr<cmd::server::Request> request);
  void Post(Event event, const kv::kvDataStorage* payload);
  void CloseSession();
  bool Holds() const { return IsLockedByCaller(); }

  int32_t m_queue;
  int32_t m_events[kEventCount] = {-1, -1, -1, -1, -1};
  kv::kvString m_localUid;
  Limits m_limits;
  LobbyClientTable m_clients;
  KeysManager m_keys;
  std::vector<Pending> m_pending;
  LobbyServerContainer m_outgoing;
  int32_t m_session = -1;
  bool m_joined = false;
  bool m_disconnected = false;
};

}  // namespace gs
