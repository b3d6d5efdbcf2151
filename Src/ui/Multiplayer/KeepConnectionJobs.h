#pragma once
// The sessions that keep the players of an Internet staging room connected to its host while they
// wait for the game to start. No data travels on them: a session that closes tells the client
// that its host is gone.
// - JobKeepConnectionHost: listens under "KeepConnSrvc" from its construction and accepts every
//   session request with the reply "You are connected!", logging
//   "[%f] KeepConnection(Host): New session granted (%lu)". It finishes (successfully) at the
//   first poll after Stop and never fails; its end, either result, unregisters the service, which
//   closes every session the clients hold. The engine runs it under the job name
//   "KeepConnHost", one at a time.
// - JobKeepConnectionClient: opens a session to the host's "KeepConnSrvc" (as gs::JobClient, with
//   the own unique id) and holds it. It never finishes: it fails at the first poll after its
//   session is gone (refused, given up by the transport or closed by the host), logging
//   "[%f] KeepConnection(Client): connected" and "[%f] KeepConnection(Client): disconnected".
// Rules:
// - Polled by one thread, the online engine's tick; their session handlers run on their event
//   queue (the transport's unless one is given), which is that thread in the program.
// - The live host is one process-wide pointer, set and cleared under the transport's lock; the
//   accept callback runs inside that lock and uses only the pointer and the host's connector.
//   Only a host that listens is live: a second host, which finds the name taken, is not.
#include <atomic>
#include <cstdint>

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
  bool IsFinished() override { return m_stop; }
  bool IsFailed() override { return false; }
  // Either result: unregisters the endpoint (its sessions close with it).
  void OnFinish(bool success) override;
  // A client's session closed: it is forgotten.
  void OnDisconnect() override;

  // The accept callback of the endpoint: without a live host the request is refused without a
  // reply text; otherwise the session is attached to the live host and accepted.
  static bool OnConnectRequest(HRX_SESSION* session, int32_t* refuseCode, kv::kvString* reply);

  // -1 once the endpoint is unregistered, or when the name was taken.
  int32_t GetEndpointId() const { return m_endpoint; }
  // The host that takes requests now, or null.
  static JobKeepConnectionHost* GetLive();

 private:
  void StopListening();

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
