#pragma once
// The sessions that keep the players of an Internet staging room connected to its host while they
// wait for the game to start. No data travels on them: a session that closes tells the client
// that its host is gone.
// - JobKeepConnectionHost: listens under "KeepConnSrvc" from its construction and admits the
//   players of the stage only, by the rule every pre-match host follows (gs::CheckClaim): the
//   session address's "UniqueId" names whom the peer claims to be, and the claim counts only when
//   the session's own connection is the one the stage knows that player by (the address the
//   rooms' server reports for the player's connection, the Steam id it published, or in LAN mode
//   the route of its lobby session). Players join the room while the job runs, so it reads the
//   stage when it is made and again at every poll; a session is judged by the last reading.
//   A refusal carries code -1 and "$MSG_WRONG_SESSION_REQUEST" or "$MSG_UNEXPECTED_CLIENT" (with
//   one error record when the connection does not back the id). An admitted session gets the
//   reply "You are connected!" and the log line "[%f] KeepConnection(Host): New session granted
//   (%lu)"; a player may hold more than one (a client that comes back before its old session is
//   heard closing). It finishes (successfully) at the first poll after Stop and never fails; its
//   end, either result, unregisters the service, which closes every session the clients hold.
//   The engine runs it under the job name "KeepConnHost", one at a time.
// - JobKeepConnectionClient: opens a session to the host's "KeepConnSrvc" (as gs::JobClient, with
//   the own unique id) and holds it. It never finishes: it fails at the first poll after its
//   session is gone (refused, given up by the transport or closed by the host), logging
//   "[%f] KeepConnection(Client): connected" and "[%f] KeepConnection(Client): disconnected".
// Rules:
// - Polled by one thread, the online engine's tick; their session handlers run on their event
//   queue (the transport's unless one is given), which is that thread in the program.
// - The live host is one process-wide pointer, set and cleared under the transport's lock; the
//   accept callback runs inside that lock and uses only the pointer, the host's connector and
//   its players. Only a host that listens is live: a second host, which finds the name taken, is
//   not.
// - Locks: the poll reads the stage under the engine's lock (and the transport's, in LAN mode),
//   then takes the host's own lock of its players to replace them; the accept callback takes that
//   lock inside the transport's. No engine lock is taken under either.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

#include "app/Transport/TransportURI.h"
#include "app/Transport/hrxTransportConnector.h"
#include "online/Online/gsJob.h"
#include "online/Online/gsSessionJobs.h"
#include "zorez/Text/kvString.h"

class HRX_SESSION;

class JobKeepConnectionHost : public gs::Job, public hrxTransportService {
 public:
  static constexpr const char16_t* kServiceName = u"KeepConnSrvc";
  static constexpr const char16_t* kJobName = u"KeepConnHost";
  static constexpr const char16_t* kReplyText = u"You are connected!";

  // Registers the eventer and the endpoint "KeepConnSrvc"; the live host when the name was free.
  explicit JobKeepConnectionHost(int32_t eventQueue = -1);
  // Stops listening when the end did not, and stops being the live host.
  ~JobKeepConnectionHost() override;

  int32_t GetEventQueue() const override;
  // The job finishes at its next poll. Any thread.
  void Stop() { m_stop = true; }
  // Reads the stage's players again, then answers the stop flag.
  bool IsFinished() override;
  bool IsFailed() override { return false; }
  // Either result: unregisters the endpoint (its sessions close with it).
  void OnFinish(bool success) override;
  // A client's session closed: it is forgotten.
  void OnDisconnect() override;

  // The accept callback of the endpoint: without a live host the request is refused without a
  // reply text; a claim the stage does not back is refused (see above); otherwise the session is
  // attached to the live host and accepted.
  static bool OnConnectRequest(HRX_SESSION* session, int32_t* refuseCode, kv::kvString* reply);

  // -1 once the endpoint is unregistered, or when the name was taken.
  int32_t GetEndpointId() const { return m_endpoint; }
  // The host that takes requests now, or null.
  static JobKeepConnectionHost* GetLive();
  // The number of players the last reading of the stage found.
  size_t KnownPlayerCount() const;

 protected:
  // Replaces the players a claim is checked against by the stage's players now.
  void ReadPlayers();

 private:
  void StopListening();
  // The refusal text for the session's claim, null when it is backed; under the transport's lock.
  const char16_t* Judge(HRX_SESSION& session, const kv::kvString& remote);

  mutable std::mutex m_playersLock;
  std::map<kv::kvString, gs::PlayerEndpoint> m_players;

  int32_t m_queue;
  std::atomic<bool> m_stop{false};
  std::atomic<int32_t> m_endpoint{-1};
};

class JobKeepConnectionClient : public gs::JobClient {
 public:
  static constexpr const char16_t* kJobName = u"KeepConnClient";

  // The host's transport address; its service part becomes "KeepConnSrvc".
  explicit JobKeepConnectionClient(const TransportURI& hostAddress, int32_t eventQueue = -1);

  bool IsFinished() override { return false; }
  void OnConnect() override;
  void OnDisconnect() override;
};
