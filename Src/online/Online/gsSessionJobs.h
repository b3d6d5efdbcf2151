#pragma once
// The two bases of the transport sessions that the host and the clients of a battle open before
// it starts; the concrete exchanges (combat ids, player information, keep-alive traffic) derive
// from them and add their own finish tests and message handling.
// - gs::JobClient: a job that opens one session to a host's service. Start appends
//   "UniqueId=<the engine's unique id>" to the address, creates the session, attaches it and asks
//   the transport to connect it. Failed while it holds no session (none made, or the session
//   closed: a lost host fails the job). Its end, either result, closes its sessions with code 0.
// - gs::JobHost: a job that is a listening service from its construction until its end or its
//   destruction, under a name of its own ("JobHost%d" is its eventer name). It admits only the
//   players it expects, each once. The session address's "UniqueId" only names whom the peer
//   claims to be: a claim counts only when the session's own connection is the one that player is
//   known by (PlayerEndpoint). Refusals carry code -1 and "$MSG_MAX_COUNT_OF_PLAYERS_REACHED"
//   (everyone is connected; asked before the address is parsed), "$MSG_WRONG_SESSION_REQUEST",
//   "$MSG_UNEXPECTED_CLIENT" (an id not expected, or one its connection does not back) or
//   "$MSG_ALREADY_CONNECTED" (asked only once the connection backs the claim, so that nobody else
//   can block a player); an accepted session gets "$MSG_CONNECT_SUCCESS". Expected are the players
//   of the stage: in LAN mode the clients of the engine's lobby client, each known by the route of
//   its session to this copy's lobby server; in Internet mode the players that the peer wrapper
//   lists in its staging room, by nick, each known by the address the rooms' server reports for
//   its connection or, over Steam, by the Steam id it published in the group room ("STID"). The
//   copy's own id is known only by the in-process layer ("local"). What is known is read when the
//   job is made: a player known by nothing then is refused for the job's life. Failed when the name was taken
//   (it never listens), when no player is expected, or once an admitted client's session closed
//   ("$MSG_CONNECTION_LOST" on that session), even if the client came back since.
// - The process-wide host table maps each listening endpoint to its job; PreValidate reports and
//   forgets the jobs that are still in it before the screens build a new host queue.
// Rules:
// - The jobs are polled by one thread; their session handlers run on their event queue's thread
//   (the transport's unless one is given), which is the polling thread in the online engine.
// - Locks: the transport's lock, then the host table's own lock, then a host job's own lock for
//   its expected clients. The accept callback runs inside the transport's lock, reads the
//   session's remote address (the carrying layer's lock, let go at once), then takes the other
//   two; the job's own thread takes them in the same order; no engine lock is taken under any of
//   them (the expected clients and what they are known by are read from the engine before the
//   transport's lock is taken for the lobby server's routes).
// - They log nothing but PreValidate's report and one error per session refused because its
//   connection does not back the id it claims (naming the session and the claimed id).
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "app/Transport/TransportURI.h"
#include "app/Transport/hrxSession.h"
#include "app/Transport/hrxTransportConnector.h"
#include "online/Online/gsJob.h"
#include "zorez/Text/kvString.h"

namespace gs {

class JobClient : public Job, public hrxTransportConnector {
 public:
  static constexpr const char16_t* kUniqueIdParam = u"UniqueId";

  // The address's service part becomes the service name. eventQueue: the queue whose thread runs
  // the session handlers; -1 takes the transport's.
  JobClient(const TransportURI& address, const kv::kvString& service, int32_t eventQueue = -1);
  ~JobClient() override;

  int32_t GetEventQueue() const override;
  void Start() override;
  bool IsFailed() override;
  void OnFinish(bool success) override;

  void OnConnect() override;
  void OnDisconnect() override;

  bool IsConnected() const { return m_connected; }
  // The session to the host, -1 without one.
  int32_t GetSession() const { return m_session; }
  const TransportURI& GetAddress() const { return m_address; }

 private:
  TransportURI m_address;
  int32_t m_queue;
  int32_t m_session = -1;
  std::atomic<bool> m_connected{false};
};

// The connection fact that backs a claim to be an expected player.
struct PlayerEndpoint {
  enum class Kind {
    kNone,     // nothing known: every claim to the player is refused
    kOwn,      // this copy: a "local" session over a layer that serves "local"
    kRoute,    // the session arrives on this route (layer and connection)
    kAddress,  // the route's remote address ("host:port" or "host" as its layer writes it) has
               // one of these hosts
  };
  Kind kind = Kind::kNone;
  TransportRoute route;
  std::vector<kv::kvString> hosts;

  static PlayerEndpoint Own() { return {Kind::kOwn, {}, {}}; }
  static PlayerEndpoint Route(const TransportRoute& route) { return {Kind::kRoute, route, {}}; }
  static PlayerEndpoint Address(std::vector<kv::kvString> hosts) { return {Kind::kAddress, {}, std::move(hosts)}; }
};

class JobHost : public Job, public hrxTransportService {
 public:
  static constexpr const char16_t* kMaxPlayers = u"$MSG_MAX_COUNT_OF_PLAYERS_REACHED";
  static constexpr const char16_t* kWrongRequest = u"$MSG_WRONG_SESSION_REQUEST";
  static constexpr const char16_t* kUnexpected = u"$MSG_UNEXPECTED_CLIENT";
  static constexpr const char16_t* kAlreadyConnected = u"$MSG_ALREADY_CONNECTED";
  static constexpr const char16_t* kConnected = u"$MSG_CONNECT_SUCCESS";
  static constexpr const char16_t* kConnectionLost = u"$MSG_CONNECTION_LOST";

  // Listens under the service name at once (see above). eventQueue as for JobClient.
  explicit JobHost(const kv::kvString& service, int32_t eventQueue = -1);
  // Stops listening when the end did not, and forgets the expected clients.
  ~JobHost() override;

  int32_t GetEventQueue() const override;
  bool IsFailed() override;
  // Either result: stops listening (the endpoint's sessions close with it).
  void OnFinish(bool success) override;
  // True when every expected client is connected. Called inside the job's own lock.
  virtual bool AllClientsConnected();

  void OnDisconnect() override;

  // Writes "[%f] JobHost: Pre-validation failed." and one "'%s' wasn't properly finished." per
  // job still in the host table (by endpoint id), then empties the table; the jobs keep their
  // endpoints. Nothing when the table is empty.
  static void PreValidate();

  const kv::kvString& GetServiceName() const { return m_service; }
  int32_t GetEndpointId() const;
  bool IsClientConnected(const kv::kvString& uid) const;
  size_t ExpectedCount() const;
  // The number of expected clients connected now.
  size_t GetConnectedCount() const;
  // The unique id the job admitted on the session; false when no expected client holds it.
  bool FindClientOfSession(int32_t session, kv::kvString* uid) const;
  // Sends the bytes to every session the job holds for a connected client, in ascending session
  // order; true when every send was taken (also when nobody is connected).
  bool SendToAll(const uint8_t* data, uint32_t size);

 protected:
  // Adds a player to expect (not connected), known by the endpoint. Subclasses and tests that
  // bring their own players.
  void ExpectClient(const kv::kvString& uid, const PlayerEndpoint& endpoint);

 private:
  struct Expected {
    PlayerEndpoint endpoint;
    bool connected = false;
    int32_t session = -1;
  };

  static bool OnConnectRequest(HRX_SESSION* session, int32_t* refuseCode, kv::kvString* refuseText);
  // Steps b to f of an admission, under the job's own lock; false with the refusal's text.
  // remote: the session route's remote address, read before the host table's lock.
  bool Admit(HRX_SESSION& session, const kv::kvString& remote, kv::kvString& reason);
  void StopListening();

  kv::kvString m_service;
  int32_t m_queue;
  int32_t m_endpoint = -1;
  mutable std::recursive_mutex m_lock;
  std::map<kv::kvString, Expected> m_expected;
  std::atomic<bool> m_connectionLost{false};
};

// One player of the stage and the connection fact that backs a claim to be that player.
struct StagePlayer {
  kv::kvString uid;
  PlayerEndpoint endpoint;
};

// The admission rule of every pre-match service that knows its players by the stage (JobHost and
// the keep-connection host share it):
// - ReadStagePlayers: the players of the stage and what each is known by, as JobHost describes
//   them; empty outside LAN and Internet mode. Takes the engine's lock, then (LAN) the transport's
//   for the lobby server's routes: never called under the transport's lock.
// - ReadSessionRemote: the remote address of the session's route (the carrying layer's lock, let
//   go at once), read in the accept callback before any job's own lock.
// - CheckClaim: whom the session's address claims to be ("UniqueId") against the expected players;
//   find answers what a uid is known by (null: not expected). Null when the session's own
//   connection backs the claim (uid set to the claimed id); otherwise the refusal text:
//   $MSG_WRONG_SESSION_REQUEST for an address that does not parse, $MSG_UNEXPECTED_CLIENT for an
//   id not expected or one its connection does not back (the latter with one error record naming
//   the service, the session and the claimed id). Under the transport's lock.
std::vector<StagePlayer> ReadStagePlayers();
kv::kvString ReadSessionRemote(const HRX_SESSION& session);
const char16_t* CheckClaim(HRX_SESSION& session, const kv::kvString& remote, const kv::kvString& service,
                           const std::function<const PlayerEndpoint*(const kv::kvString&)>& find, kv::kvString* uid);

}  // namespace gs
