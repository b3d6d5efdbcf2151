#pragma once
// hrxTransport carries byte packets between sessions of one or more running copies of the program.
// A service registers an endpoint under a name; a client creates a session from a URI such as
// "local://game_v1", the transport picks the net layer that serves the URI's scheme and sends a
// connect request to the peer's control endpoint, whose accept callback accepts or refuses it.
//
// Rules:
// - Thread: any. Every public operation except GetSession, ReceivePacket, OnConnectionLost and
//   Tick holds the process-wide transport lock (GetLock) for its whole run. Lock order: the
//   transport lock, then a net layer's own lock, then the event manager's lock.
// - Received data reaches owners only as framework events (OnConnect, OnDisconnect, OnReceive of
//   the session), posted to the queues of the threads that listen. The accept callback is the one
//   exception: it runs at once, under the lock, on the delivering thread.
// - Ownership: the transport owns every session, endpoint record and registered layer; callers
//   hold ids. Invalid ids are no error: the operation does nothing and returns -1, false or null.
// - Bytes from peers are bounded: short, oversized and malformed packets are dropped, and a
//   malformed connect request is refused with close code 0.
// - Scrambling is obfuscation, not protection: it keeps nothing confidential and detects no
//   tampering.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "zorez/Containers/kvTable.h"
#include "app/Process/hrxProcess.h"
#include "zorez/Subsystem/Subsystem.h"
#include "platform/System/Sync.h"
#include "zorez/Text/kvString.h"
#include "app/Transport/TransportPacket.h"
#include "app/Transport/hrxSession.h"

class hrxNetLayerAbstract;

// Decides on a connect request: true accepts the session; false refuses it with the code and text
// the function wrote. Runs under the transport lock on the delivering thread.
using AcceptCallback = bool (*)(HRX_SESSION* session, int32_t* refuseCode,
                                kv::kvString* refuseText);

// One registered service.
struct TransportEndpoint {
  int32_t id = -1;
  kv::kvString name;
  AcceptCallback accept = nullptr;
};

// Settings of the transport, with the defaults every copy of the program uses.
struct hrxTransportSettings {
  static constexpr int32_t kDefaultMaxSessionsPerRoute = 256;

  // The payload scrambling key; peers talk to each other only when they share it.
  TransportPacket::ScrambleKey scrambleKey = TransportPacket::DefaultScrambleKey();
  // Most sessions that connect requests arriving on one route (layer and connection) may open;
  // further requests are refused with close code 0. 0 or less refuses every request.
  int32_t maxSessionsPerRoute = kDefaultMaxSessionsPerRoute;
};

class hrxTransport : public hrxProcess, public kv::SubsystemImpl<hrxTransport> {
 public:
  static constexpr const char* kTypeName = "hrxTransport";

  hrxTransport();
  hrxTransport(const hrxTransport&) = delete;
  hrxTransport& operator=(const hrxTransport&) = delete;
  // Destroys the control session and any session left, and deletes every layer still registered.
  ~hrxTransport() override;

  // The process-wide transport lock (re-entrant). Net layers take it before calling in from
  // callbacks of their own.
  static platform::CriticalSection& GetLock();

  void SetSettings(const hrxTransportSettings& settings);
  hrxTransportSettings GetSettings() const;

  // Opens a client session without contacting the peer; its id, or -1 for an empty URI, a scheme
  // no layer serves, a failed layer connect or a failed event registration.
  int32_t CreateSession(const char16_t* uri);
  // Sends the connect request. On failure the session is destroyed. The answer arrives later as
  // OnConnect or OnDisconnect; over the loopback layer it has arrived before Connect returns.
  bool Connect(int32_t sessionId);
  // One packet to the session's peer (null data only with length 0); false for an unknown
  // session, a payload above TransportPacket::kMaxPayloadSize or a failed layer send.
  bool Send(int32_t sessionId, const uint8_t* data, uint32_t length);
  // Tells the peer (unless it closed first) and destroys the session. A null text is sent empty.
  void CloseSession(int32_t sessionId, int32_t code, const char16_t* text);

  // A service name (null or empty: the endpoint is named by its decimal id) and its callback (null
  // refuses every request with code 0); the endpoint id, or -1 when the name is taken.
  int32_t RegisterEndpoint(const char16_t* name, AcceptCallback accept);
  // Closes the endpoint's sessions (code 0, empty text), then removes it.
  void UnregisterEndpoint(int32_t endpointId);

  // The session's framework event ids; -1 for an unknown session.
  int32_t GetOnConnectEvent(int32_t sessionId);
  int32_t GetOnDisconnectEvent(int32_t sessionId);
  int32_t GetOnReceiveEvent(int32_t sessionId);
  // False for an unknown session.
  bool GetSessionState(int32_t sessionId, int32_t* state);
  // Takes no lock: for callers that already hold it. Null for an unknown id.
  HRX_SESSION* GetSession(int32_t sessionId);
  // True when the session is open and its URI names a scheme that the layer carrying it serves:
  // a peer's connect request names any URI it likes, the route is the transport's own.
  bool RouteServesURI(int32_t sessionId);
  // The remote address of the route's connection as its layer names it; empty for a route of an
  // unknown layer or a connection the layer no longer holds. An accept callback reads it while the
  // requester's connection surely still exists.
  kv::kvString GetRouteAddress(const TransportRoute& route);

  // Called by a layer's Register: opens the layer and adds it; its id, or -1 for a null layer or
  // one that cannot open.
  int32_t RegisterLayer(hrxNetLayerAbstract* layer);
  // Closes the layer and frees its id; the caller deletes the layer afterwards.
  void UnregisterLayer(int32_t layerId);

  // Called by layers, under the transport lock, for every block that arrives. The payload is
  // unscrambled in place. True when the packet was delivered.
  bool ReceivePacket(uint8_t* data, uint32_t length, const TransportRoute& route);
  // Called by layers, under the transport lock, when a connection dies: every session on the
  // route gets OnDisconnect with a close message carrying code and text, and is then closed.
  void OnConnectionLost(const TransportRoute& route, int32_t code, const char16_t* text);

  // The transport thread's tick: polls every layer under the lock, then runs the base process
  // tick (queued events and interprocess commands).
  void Tick() override;

 private:
  using SessionMap = std::map<int32_t, std::unique_ptr<HRX_SESSION>>;

  HRX_SESSION* FindOpenSession(int32_t sessionId);
  // A new session id, or -1 when the ids are used up.
  static int32_t NextSessionId();
  bool RegisterSession(HRX_SESSION& session);
  void DestroySession(HRX_SESSION* session);
  bool SendPacket(const HRX_SESSION& session, const uint8_t* data, uint32_t length,
                  const TransportRoute& route);
  bool SendControl(const std::vector<uint8_t>& message, const TransportRoute& route);
  bool SendClose(int32_t target, int32_t code, const char16_t* text, const TransportRoute& route);
  void Post(int32_t eventId, const HRX_SESSION& sender, const uint8_t* data, uint32_t length);
  int32_t CountPeerSessions(const TransportRoute& route) const;
  TransportEndpoint* FindEndpointByService(const kv::kvString& service);

  bool OnControlMessage(const uint8_t* message, uint32_t length, const TransportRoute& route);
  bool OnConnectRequest(const uint8_t* message, uint32_t length, const TransportRoute& route);
  bool OnAcceptMessage(const uint8_t* message, uint32_t length, const TransportRoute& route);
  bool OnCloseMessage(const uint8_t* message, uint32_t length, const TransportRoute& route);

  kv::kvTable<std::unique_ptr<TransportEndpoint>> m_endpoints;
  std::map<kv::kvString, TransportEndpoint*> m_endpointNames;
  SessionMap m_sessions;
  std::map<int32_t, std::map<int32_t, HRX_SESSION*>> m_endpointSessions;
  HRX_SESSION* m_controlSession = nullptr;
  kv::kvTable<hrxNetLayerAbstract*> m_layers;
  hrxTransportSettings m_settings;
};
