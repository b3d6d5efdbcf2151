#pragma once
// gs::LobbyServer: the authority of a LAN lobby, run by the hosting machine. It listens on the
// transport as "LobbyServer", admits lobby clients that connect with their unique id ("uid" in
// the session address), keeps the client table and the lobby keys, executes the clients' requests
// and sends the replies. The client whose uid is the engine's own unique id, connected through the
// transport's in-process layer, is the host: only it sets lobby keys, sets other clients' keys
// and kicks.
//
// Rules:
// - Timing: a received message is decoded when it arrives and takes effect in the next Think; the
//   replies made there leave at the Think after, one container per client.
// - Lock order: the transport lock, then the server's lock. Every operation that sends, closes or
//   unregisters (Start, Stop, SetMaxClients, Think, the receive and disconnect handlers, the
//   destructor) takes the transport lock first; the connect callback runs inside it. No transport
//   callback takes the online engine's lock: the engine's unique id is read without it.
// - Threads: Think on the transport thread (the engine's tick); Start, Stop and SetMaxClients from
//   any thread; the handlers on the thread of the server's event queue (the transport's unless a
//   queue is given), the connect callback on the thread that delivers the request.
// - Bounds: a client that sends a message the reader refuses, more messages than
//   Limits::maxPendingPerClient before a Think, or makes more than Limits::maxRepliesPerClient
//   replies in one Think is removed with "Incorrect data send".
// - Senders are known from their session: a relayed storage's "sender" is set to the sending
//   client's uid, whatever the storage said.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "app/Process/gsLocable.h"
#include "app/Transport/hrxSession.h"
#include "app/Transport/hrxTransportConnector.h"
#include "online/Online/gsBaseService.h"
#include "online/Online/gsLobbyProtocol.h"

class HRX_SESSION;

namespace gs {

class LobbyServer : public BaseService, public Locable, public hrxTransportService, public LobbyServerOperations {
 public:
  static constexpr const char16_t* kServiceName = u"LobbyServer";

  // Refusal texts of a connect request and the answer to an accepted one.
  static constexpr const char16_t* kTextDown = u"Lobby server is down. Connection rejected.";
  static constexpr const char16_t* kTextFull = u"Lobby is full. Connection rejected.";
  static constexpr const char16_t* kTextWrongRequest = u"Wrong session request. Connection rejected.";
  static constexpr const char16_t* kTextAlreadyConnected = u"Already connected. Connection rejected.";
  static constexpr const char16_t* kTextCannotAttach = u"Can't attach to session.";
  static constexpr const char16_t* kTextConnected = u"You are connected!";
  // Removal reasons.
  static constexpr const char16_t* kReasonBadData = u"Incorrect data send";
  static constexpr const char16_t* kReasonRoomFull = u"$MSG_KICKED_THE_ROOM_IS_FULL";
  static constexpr const char16_t* kReasonShutdown = u"$MSG_LOBBY_SHUTDOWN";

  struct Limits {
    // Messages of one client waiting for the next Think.
    int32_t maxPendingPerClient = 256;
    // Replies queued for one client between two Thinks.
    int32_t maxRepliesPerClient = 4096;
  };

  // An admitted client: its record and its transport session.
  struct ClientRecord : BaseClientInfo {
    int32_t session = -1;
  };

  // eventQueue: the queue whose thread runs the session handlers; -1 takes the transport's.
  explicit LobbyServer(int32_t eventQueue = -1);
  // Stop, then the connector closes any session still attached.
  ~LobbyServer() override;

  int32_t GetEventQueue() const override;

  // Registers the eventer "LobbyServer" and the endpoint "LobbyServer"; true while listening
  // (false when the name is taken).
  bool Start();
  // Removes every client with "$MSG_LOBBY_SHUTDOWN" (first in uid order first), forgets the
  // capacity, keys and pending messages and unregisters the endpoint. Nothing while not listening.
  void Stop();
  // The most clients admitted at once (-1: no limit). Lowering it below the number admitted
  // removes clients in uid order, never the host while another remains, with
  // "$MSG_KICKED_THE_ROOM_IS_FULL".
  void SetMaxClients(int32_t count);
  // Sends the replies queued since the last Think, then executes the messages received since.
  void Think() override;

  void SetLimits(const Limits& limits);
  bool IsListening() const;
  int32_t GetMaxClients() const;
  // The uid of the admitted client of the session; empty when none.
  kv::kvString FindUidBySession(int32_t session) const;
  // The route (layer and connection) of the admitted client's session: the connection the
  // transport knows that client by. False when the uid holds no session. Takes the transport
  // lock, then the server's.
  bool FindRouteOf(const kv::kvString& uid, TransportRoute* route) const;
  // Copies of the tables as they stand.
  LobbyClientTable CopyClients() const;
  KeysManager CopyKeys() const;

  // The request executors.
  void SendState(const LobbyServerParam& param) override;
  void SendKeysToSender(const LobbyServerParam& param) override;
  void SetKey(const LobbyServerParam& param, const kv::kvString& key, const kv::kvString& value) override;
  void SetClientKey(const LobbyServerParam& param, const kv::kvString& uid, const kv::kvString& key,
                    const kv::kvString& value) override;
  void SendStorage(const LobbyServerParam& param, const kv::kvString& uid, const kv::kvDataStorage& storage) override;
  void Kick(const LobbyServerParam& param, const kv::kvString& uid, const kv::kvString& reason) override;

  // The session handlers.
  void OnDisconnect() override;
  void OnReceive() override;
  // The endpoint's connect callback (under the transport lock).
  static bool OnConnectRequest(HRX_SESSION* session, int32_t* refuseCode, kv::kvString* refuseText);

 private:
  struct Pending {
    std::unique_ptr<LobbyServerContainer> container;
    LobbyServerParam param;
  };

  bool Admit(HRX_SESSION& session, kv::kvString& reply);
  const ClientRecord* FindClient(const kv::kvString& uid) const;
  // The admitted sender of a request, null when the session has none.
  const ClientRecord* Sender(const LobbyServerParam& param) const;
  bool QueueCommand(const kv::kvString& uid, std::unique_ptr<cmd::client::Reply> reply);
  void SendClients(const kv::kvString& uid);
  void SendClientJoined(const kv::kvString& uid);
  void SendKeys(const kv::kvString& uid);
  void BroadcastKey(const kv::kvString& key, const kv::kvString& value);
  void BroadcastClientKey(const kv::kvString& uid, const kv::kvString& key, const kv::kvString& value);
  void BroadcastClients();
  void OnClientAccepted(const kv::kvString& uid);
  void RemoveClient(const kv::kvString& uid, const char16_t* reason);
  // Closes the client's session and forgets it, without telling the others.
  void DropClient(const kv::kvString& uid, const char16_t* reason);
  // Removes the clients whose replies overflowed, with the bad-data reason.
  void RemoveOverflowed();
  int32_t PendingOf(int32_t session) const;

  int32_t m_queue;
  int32_t m_endpoint = -1;
  int32_t m_capacity = -1;
  Limits m_limits;
  KeysManager m_keys;
  std::map<kv::kvString, ClientRecord> m_clients;
  std::vector<Pending> m_pending;
  std::map<kv::kvString, std::unique_ptr<LobbyClientContainer>> m_outgoing;
  std::set<kv::kvString> m_overflowed;
};

}  // namespace gs
