#pragma once
// A transport session: one end of a conversation between two transports, owned by hrxTransport.
// Callers hold session ids only; the accept callback may read a session while it runs (under the
// transport lock). Each open session is an eventer with three events, OnConnect, OnDisconnect and
// OnReceive, that its owner (a hrxTransportConnector) listens to.
#include <cstdint>

#include "zorez/Events/kvEventer.h"
#include "zorez/Text/kvString.h"

// The layer that carries a session's packets and that layer's own connection id.
struct TransportRoute {
  int32_t layerId = -1;
  int32_t connectionId = -1;

  bool operator==(const TransportRoute&) const = default;
};

class HRX_SESSION : public virtual kv::kvEventer {
 public:
  // Session states.
  static constexpr int32_t kStateNew = 0;
  static constexpr int32_t kStateOpen = 1;          // eventer and events registered
  static constexpr int32_t kStateClosedByPeer = 8;  // a close message arrived

  HRX_SESSION() = default;
  HRX_SESSION(const HRX_SESSION&) = delete;
  HRX_SESSION& operator=(const HRX_SESSION&) = delete;
  ~HRX_SESSION() override = default;

  // The session type's name, part of the eventer name "%04d.%s".
  virtual const char16_t* GetName() const { return u"HRX_SESSION"; }

  int32_t GetState() const { return m_state; }
  int32_t GetId() const { return m_id; }
  // The peer's session id: the target of every packet this session sends; -1 until known.
  int32_t GetRemoteId() const { return m_remoteId; }
  // For a client session the URI it was opened with; for a server session the requested URI.
  const kv::kvString& GetUri() const { return m_uri; }
  // The accepting endpoint for server sessions, -1 for sessions opened locally.
  int32_t GetEndpointId() const { return m_endpointId; }
  const TransportRoute& GetRoute() const { return m_route; }
  int32_t GetOnConnectEvent() const { return m_onConnect; }
  int32_t GetOnDisconnectEvent() const { return m_onDisconnect; }
  int32_t GetOnReceiveEvent() const { return m_onReceive; }

 private:
  friend class hrxTransport;

  int32_t m_state = kStateNew;
  int32_t m_id = -1;
  int32_t m_remoteId = -1;
  kv::kvString m_uri;
  int32_t m_endpointId = -1;
  int32_t m_onConnect = -1;
  int32_t m_onDisconnect = -1;
  int32_t m_onReceive = -1;
  TransportRoute m_route;
};
