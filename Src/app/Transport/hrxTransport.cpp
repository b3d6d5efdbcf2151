/*
 * Opens, accepts and closes sessions over the registered net layers and turns incoming packets
 * into events. A client calls CreateSession, then Connect; the peer's accept or close comes back
 * through ReceivePacket and is posted to the session's listeners. Control messages travel as
 * packets of session 0, and data goes to the peer's session id. The session map owns the sessions,
 * while the per-endpoint maps hold plain pointers that must go with them. A loopback send runs the
 * receiving side before it returns, so session pointers have to be looked up again after it.
 */
#include "app/Transport/hrxTransport.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "zorez/Events/kvEventManager.h"
#include "app/Transport/TransportURI.h"
#include "app/Transport/hrxNetLayer.h"

namespace {

// Session ids are never reused while the program runs; id 0 is the control session.
int32_t g_sessionCounter = 0;

const char16_t* OrEmpty(const char16_t* text) { return text != nullptr ? text : u""; }

// The endpoint id a service names when it is a whole decimal number.
std::optional<int32_t> DecimalId(const kv::kvString& service) {
  // Narrowing to char is needed for std::from_chars and loses nothing, since anything but the
  // digits 0 to 9 has been turned away.
  std::string digits;
  for (const char16_t* c = service.CStr(); *c != 0; ++c) {
    if (*c < u'0' || *c > u'9') return std::nullopt;
    digits.push_back(static_cast<char>(*c));
  }
  int32_t id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // "12" gives 12. An empty text or a number too large for int32, such as "2147483648", gives
  // nothing, and the service is then looked up by name.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return id;
}

}  // namespace

// The lock belongs to no instance, so it can be taken before a transport exists and while one is
// being destroyed. Methods here call each other with it held, as UnregisterEndpoint does with
// CloseSession, so the owning thread must be able to enter it again.
platform::CriticalSection& hrxTransport::GetLock() {
  static platform::CriticalSection lock;
  return lock;
}

hrxTransport::hrxTransport() {
  // Its remote id 0 becomes the target of each packet it sends, which is how the peer recognises a
  // control message. It is not registered as an eventer and stays in the new state.
  auto control = std::make_unique<HRX_SESSION>();
  control->m_id = 0;
  control->m_remoteId = 0;
  m_controlSession = control.get();
  m_sessions.emplace(0, std::move(control));
}

hrxTransport::~hrxTransport() {
  platform::CriticalSectionLock lock(GetLock());
  // Owners close their sessions before the transport goes; whatever is left only unregisters its
  // eventer here. Its connection dies with the layer.
  m_endpointSessions.clear();
  m_sessions.clear();
  m_controlSession = nullptr;
  // Deleting a layer leaves its table entry in place, so Next can go on from the same id; Clear
  // then drops the stale pointers.
  for (int32_t id = m_layers.Next(-1); id != -1; id = m_layers.Next(id)) {
    delete *m_layers.Find(id);
  }
  m_layers.Clear();
}

void hrxTransport::SetSettings(const hrxTransportSettings& settings) {
  platform::CriticalSectionLock lock(GetLock());
  // A new key applies from the next packet on, because sending and receiving both read it from
  // m_settings each time. Both peers have to change it together.
  m_settings = settings;
}

hrxTransportSettings hrxTransport::GetSettings() const {
  platform::CriticalSectionLock lock(GetLock());
  return m_settings;
}

int32_t hrxTransport::NextSessionId() {
  // At the top of the range the counter stops and gives -1 from then on, as wrapping would lead to
  // negative ids and to 0. The counter has no guard of its own, so callers hold the transport
  // lock.
  if (g_sessionCounter == INT32_MAX) return -1;
  return ++g_sessionCounter;
}

HRX_SESSION* hrxTransport::GetSession(int32_t sessionId) {
  const auto it = m_sessions.find(sessionId);
  return it != m_sessions.end() ? it->second.get() : nullptr;
}

// Sessions owners may act on: every session but the control session.
HRX_SESSION* hrxTransport::FindOpenSession(int32_t sessionId) {
  // Targets read from incoming packets pass through here too, so 0 and negative ids have to give
  // null.
  return sessionId > 0 ? GetSession(sessionId) : nullptr;
}

bool hrxTransport::RegisterSession(HRX_SESSION& session) {
  // Session 7 is named "0007.HRX_SESSION". The id in front keeps the names of two sessions apart.
  const kv::kvString name = kv::kvString::Format(u"%04d.%s", session.m_id, session.GetName());
  session.SetName(&session, name);
  if (session.GetEventerId() == -1) return false;
  session.m_onConnect = session.RegisterEvent(u"OnConnect");
  session.m_onDisconnect = session.RegisterEvent(u"OnDisconnect");
  session.m_onReceive = session.RegisterEvent(u"OnReceive");
  // A session needs all three events or none: a partial registration is undone and the state stays
  // new. The caller then destroys the session.
  if (session.m_onConnect == -1 || session.m_onDisconnect == -1 || session.m_onReceive == -1) {
    session.Unregister();
    return false;
  }
  session.m_state = HRX_SESSION::kStateOpen;
  return true;
}

// Null is accepted, so callers can pass the result of a fresh lookup without testing it.
void hrxTransport::DestroySession(HRX_SESSION* session) {
  if (session == nullptr || session == m_controlSession) return;
  // This Release balances the one AddRef made when the session was created. A layer that has been
  // unregistered in the meantime is no longer found, and nothing is released.
  if (hrxNetLayerAbstract** layer = m_layers.Find(session->m_route.layerId)) {
    (*layer)->Release(session->m_route.connectionId);
  }
  // The endpoint's map holds a plain pointer to the session, so its entry goes before the session
  // is deleted.
  if (session->m_endpointId != -1) {
    const auto it = m_endpointSessions.find(session->m_endpointId);
    if (it != m_endpointSessions.end()) it->second.erase(session->m_id);
  }
  // Erasing deletes the session; its eventer unregisters, which ends its events.
  m_sessions.erase(session->m_id);
}

int32_t hrxTransport::CreateSession(const char16_t* uri) {
  platform::CriticalSectionLock lock(GetLock());
  if (uri == nullptr || *uri == 0) return -1;
  hrxNetLayerAbstract* layer = nullptr;
  // The search stops at the first layer in table order that accepts the URI, so that order decides
  // when two layers serve the same scheme.
  for (int32_t id = m_layers.Next(-1); id != -1 && layer == nullptr; id = m_layers.Next(id)) {
    if ((*m_layers.Find(id))->AcceptsURI(uri)) layer = *m_layers.Find(id);
  }
  if (layer == nullptr) return -1;
  const int32_t connection = layer->Connect(uri);
  if (connection == -1) return -1;
  // From here on each failure must give this reference back: directly while there is no session,
  // and through DestroySession once the session carries the route.
  layer->AddRef(connection);

  const int32_t sessionId = NextSessionId();
  if (sessionId == -1) {
    layer->Release(connection);
    return -1;
  }
  auto owned = std::make_unique<HRX_SESSION>();
  HRX_SESSION* session = owned.get();
  session->m_id = sessionId;
  session->m_route = TransportRoute{layer->GetId(), connection};
  session->m_uri = kv::kvString(uri);
  // The session enters the map before it is registered, because DestroySession deletes it by
  // erasing it from there.
  m_sessions.emplace(sessionId, std::move(owned));
  if (!RegisterSession(*session)) {
    DestroySession(session);
    return -1;
  }
  return sessionId;
}

kv::kvString hrxTransport::GetRouteAddress(const TransportRoute& route) {
  platform::CriticalSectionLock lock(GetLock());
  hrxNetLayerAbstract** layer = m_layers.Find(route.layerId);
  return layer != nullptr ? (*layer)->GetRemoteAddress(route.connectionId) : kv::kvString();
}

bool hrxTransport::Connect(int32_t sessionId) {
  platform::CriticalSectionLock lock(GetLock());
  HRX_SESSION* session = FindOpenSession(sessionId);
  if (session == nullptr) return false;
  const std::u16string_view uri(session->m_uri.CStr());
  // The request carries this side's session id. The peer stores it as its remote id and addresses
  // its answer to it.
  const std::vector<uint8_t> request = TransportPacket::BuildConnectRequest(sessionId, uri);
  if (!SendControl(request, session->m_route)) {
    // Over the loopback layer the answer has already arrived; the session may be gone by now.
    DestroySession(FindOpenSession(sessionId));
    return false;
  }
  // True means that the layer took the request. The peer's answer shows up as the OnConnect or
  // OnDisconnect event.
  return true;
}

bool hrxTransport::Send(int32_t sessionId, const uint8_t* data, uint32_t length) {
  platform::CriticalSectionLock lock(GetLock());
  HRX_SESSION* session = FindOpenSession(sessionId);
  if (session == nullptr) return false;
  // Data sent before the accept arrives carries the target -1, which addresses no session, so
  // owners wait for OnConnect first.
  return SendPacket(*session, data, length, session->m_route);
}

bool hrxTransport::SendPacket(const HRX_SESSION& session, const uint8_t* data, uint32_t length,
                              const TransportRoute& route) {
  // Null data passes with length 0 and makes a packet of just the header. The size limit matches
  // the one in ReceivePacket, so a peer does not refuse for its length what was sent here.
  if (length > TransportPacket::kMaxPayloadSize || (data == nullptr && length != 0)) return false;
  hrxNetLayerAbstract** layer = m_layers.Find(route.layerId);
  if (layer == nullptr) return false;
  const std::vector<uint8_t> packet =
      TransportPacket::BuildPacket(session.m_remoteId, data, length, m_settings.scrambleKey);
  // Neither session nor route may be read after this call: a loopback delivery can destroy the
  // session, and route may be a reference into it.
  return (*layer)->Send(route.connectionId, packet.data(), static_cast<uint32_t>(packet.size()));
}

bool hrxTransport::SendControl(const std::vector<uint8_t>& message, const TransportRoute& route) {
  // Going through session 0 gives control messages the same header, scrambling and size limit as
  // data.
  return SendPacket(*m_controlSession, message.data(), static_cast<uint32_t>(message.size()),
                    route);
}

bool hrxTransport::SendClose(int32_t target, int32_t code, const char16_t* text,
                             const TransportRoute& route) {
  // A null text has to be replaced here, because a string view cannot be built from a null
  // pointer.
  return SendControl(TransportPacket::BuildClose(target, code, OrEmpty(text)), route);
}

void hrxTransport::CloseSession(int32_t sessionId, int32_t code, const char16_t* text) {
  platform::CriticalSectionLock lock(GetLock());
  HRX_SESSION* session = FindOpenSession(sessionId);
  if (session == nullptr) return;
  // A peer that closed first gets no close in return.
  if (session->m_state != HRX_SESSION::kStateClosedByPeer) {
    // The route is copied because the session holding it may be deleted while SendClose still uses
    // the reference.
    const TransportRoute route = session->m_route;
    SendClose(session->m_remoteId, code, text, route);
    // Delivery over the loopback layer runs code of this process; look the session up again.
    session = FindOpenSession(sessionId);
  }
  DestroySession(session);
}

int32_t hrxTransport::RegisterEndpoint(const char16_t* name, AcceptCallback accept) {
  platform::CriticalSectionLock lock(GetLock());
  auto record = std::make_unique<TransportEndpoint>();
  // The record lives on the heap, so this pointer stays valid after the table takes ownership, and
  // the name map can keep it.
  TransportEndpoint* endpoint = record.get();
  int32_t id = -1;
  if (name == nullptr || *name == 0) {
    // An endpoint without a name is called by its id, which is known only after the record has
    // been added. If the id is 5 and another endpoint already has the name "5", the new record is
    // taken out again.
    id = m_endpoints.Add(std::move(record));
    if (id == -1) return -1;
    endpoint->name = kv::kvString::Format(u"%d", id);
    if (m_endpointNames.count(endpoint->name) != 0) {
      m_endpoints.Remove(id);
      return -1;
    }
  } else {
    // A given name can be checked before anything is added, so a duplicate leaves nothing to undo.
    if (m_endpointNames.count(kv::kvString(name)) != 0) return -1;
    endpoint->name = kv::kvString(name);
    id = m_endpoints.Add(std::move(record));
    if (id == -1) return -1;
  }
  endpoint->id = id;
  endpoint->accept = accept;
  m_endpointNames[endpoint->name] = endpoint;
  // Indexing creates the endpoint's empty session map.
  m_endpointSessions[id];
  return id;
}

void hrxTransport::UnregisterEndpoint(int32_t endpointId) {
  platform::CriticalSectionLock lock(GetLock());
  if (m_endpoints.Find(endpointId) == nullptr) return;
  auto sessions = m_endpointSessions.find(endpointId);
  while (sessions != m_endpointSessions.end() && !sessions->second.empty()) {
    // The id is copied out because CloseSession erases the entry it comes from.
    const int32_t sessionId = sessions->second.begin()->first;
    CloseSession(sessionId, TransportPacket::kCloseCodeNormal, u"");
    // The iterator is fetched anew, as code run by the close may have changed the outer map.
    sessions = m_endpointSessions.find(endpointId);
    // A session that was already gone from the session map leaves its entry behind; drop it.
    if (sessions != m_endpointSessions.end()) sessions->second.erase(sessionId);
  }
  m_endpointSessions.erase(endpointId);
  // Closing delivers over the loopback layer at once; look the record up again afterwards.
  std::unique_ptr<TransportEndpoint>* endpoint = m_endpoints.Find(endpointId);
  if (endpoint == nullptr) return;
  // The name goes first: its text is read from the record, and the name map's pointer would dangle
  // once the record is removed.
  m_endpointNames.erase((*endpoint)->name);
  m_endpoints.Remove(endpointId);
}

int32_t hrxTransport::GetOnConnectEvent(int32_t sessionId) {
  platform::CriticalSectionLock lock(GetLock());
  const HRX_SESSION* session = FindOpenSession(sessionId);
  // The answer -1 covers both an id that names no open session and an event that was not
  // registered.
  return session != nullptr ? session->m_onConnect : -1;
}

int32_t hrxTransport::GetOnDisconnectEvent(int32_t sessionId) {
  platform::CriticalSectionLock lock(GetLock());
  const HRX_SESSION* session = FindOpenSession(sessionId);
  return session != nullptr ? session->m_onDisconnect : -1;
}

int32_t hrxTransport::GetOnReceiveEvent(int32_t sessionId) {
  platform::CriticalSectionLock lock(GetLock());
  const HRX_SESSION* session = FindOpenSession(sessionId);
  return session != nullptr ? session->m_onReceive : -1;
}

bool hrxTransport::GetSessionState(int32_t sessionId, int32_t* state) {
  platform::CriticalSectionLock lock(GetLock());
  const HRX_SESSION* session = FindOpenSession(sessionId);
  if (session == nullptr) return false;
  // The caller's value is left alone when the session is not found, so the return value has to be
  // tested first.
  if (state != nullptr) *state = session->m_state;
  return true;
}

bool hrxTransport::RouteServesURI(int32_t sessionId) {
  platform::CriticalSectionLock lock(GetLock());
  const HRX_SESSION* session = FindOpenSession(sessionId);
  if (session == nullptr) return false;
  hrxNetLayerAbstract** layer = m_layers.Find(session->m_route.layerId);
  // For a session accepted from a peer the URI is the one the peer asked for, so this tells
  // whether the layer it came in on serves the scheme it named.
  return layer != nullptr && *layer != nullptr && (*layer)->AcceptsURI(session->m_uri.c_str());
}

int32_t hrxTransport::RegisterLayer(hrxNetLayerAbstract* layer) {
  platform::CriticalSectionLock lock(GetLock());
  // Opening comes before adding, so a layer that fails to open cannot be picked by CreateSession.
  if (layer == nullptr || !layer->Open()) return -1;
  return m_layers.Add(layer);
}

void hrxTransport::UnregisterLayer(int32_t layerId) {
  platform::CriticalSectionLock lock(GetLock());
  hrxNetLayerAbstract** layer = m_layers.Find(layerId);
  if (layer == nullptr) return;
  (*layer)->Close();
  // The layer stays in the table while it closes, so a session closed from within Close still
  // finds it for Release. Sessions left on its routes are not closed here; their sends fail from
  // now on.
  m_layers.Remove(layerId);
}

void hrxTransport::Tick() {
  {
    // The inner block gives the lock back before the base class runs its own Tick.
    platform::CriticalSectionLock lock(GetLock());
    for (int32_t id = m_layers.Next(-1); id != -1; id = m_layers.Next(id)) {
      (*m_layers.Find(id))->Tick();
    }
  }
  hrxProcess::Tick();
}

void hrxTransport::Post(int32_t eventId, const HRX_SESSION& sender, const uint8_t* data,
                        uint32_t length) {
  // Without an event manager the event is dropped, and the packet handlers still report the packet
  // as handled.
  if (kv::kvEventManager::Instance() == nullptr) return;
  kv::kvEventManager::Instance()->PostEvent(eventId, sender.GetEventerId(), data, length);
}

bool hrxTransport::ReceivePacket(uint8_t* data, uint32_t length, const TransportRoute& route) {
  // The length test comes first because the header is read and the payload length is computed by
  // subtraction: a length of 5 would wrap to a huge unsigned value.
  if (data == nullptr || length < TransportPacket::kHeaderSize ||
      length > TransportPacket::kMaxPacketSize) {
    return false;
  }
  uint8_t* payload = data + TransportPacket::kHeaderSize;
  const uint32_t payloadLength = length - static_cast<uint32_t>(TransportPacket::kHeaderSize);
  // This changes the caller's block in place, so a block can be passed in once; a second pass
  // would scramble it again. The shared key is read without taking the lock here, so the calling
  // layer must hold it.
  ScrambleBuffer(m_settings.scrambleKey.data(), m_settings.scrambleKey.size(), payload,
                 payloadLength);
  const int32_t target = TransportPacket::ReadInt32(data + 4);
  if (target == TransportPacket::kControlTarget) {
    return OnControlMessage(payload, payloadLength, route);
  }
  HRX_SESSION* session = FindOpenSession(target);
  // A packet must arrive on the route its session belongs to: a session on {2, 7} gets nothing
  // that comes in on {2, 8}, even if the id matches.
  if (session == nullptr || session->m_route != route) return false;
  // Listeners get the whole packet, with the unscrambled payload behind the 8 header bytes.
  // Connect and disconnect events carry the control message without that header.
  Post(session->m_onReceive, *session, data, length);
  return true;
}

bool hrxTransport::OnControlMessage(const uint8_t* message, uint32_t length,
                                    const TransportRoute& route) {
  const std::optional<int32_t> type = TransportPacket::ReadControlType(message, length);
  if (!type) return false;
  switch (*type) {
    case TransportPacket::kConnectRequest:
      return OnConnectRequest(message, length, route);
    case TransportPacket::kClose:
      return OnCloseMessage(message, length, route);
    case TransportPacket::kAccept:
      return OnAcceptMessage(message, length, route);
    default:
      return false;
  }
}

int32_t hrxTransport::CountPeerSessions(const TransportRoute& route) const {
  int32_t count = 0;
  for (const auto& [id, session] : m_sessions) {
    // An endpoint id marks a session that a peer's request opened. Over loopback both ends share
    // one route, so three conversations are six sessions but count as three.
    if (session->m_endpointId != -1 && session->m_route == route) ++count;
  }
  return count;
}

TransportEndpoint* hrxTransport::FindEndpointByService(const kv::kvString& service) {
  // A numeric service is looked up by id alone, with no second try by name: "7" means the endpoint
  // with id 7.
  if (const std::optional<int32_t> id = DecimalId(service)) {
    std::unique_ptr<TransportEndpoint>* endpoint = m_endpoints.Find(*id);
    return endpoint != nullptr ? endpoint->get() : nullptr;
  }
  const auto it = m_endpointNames.find(service);
  return it != m_endpointNames.end() ? it->second : nullptr;
}

bool hrxTransport::OnConnectRequest(const uint8_t* message, uint32_t length,
                                    const TransportRoute& route) {
  const TransportPacket::ConnectRequest request =
      TransportPacket::ReadConnectRequest(message, length);
  // Too short to name the requester: there is nobody to answer.
  if (!request.requesterId) return false;
  const int32_t requester = *request.requesterId;
  kv::kvString service;
  // The requester is known at this point, so an unreadable URI is answered with a close instead of
  // leaving the peer waiting.
  if (!request.uri || !ParseTransportURI(request.uri->c_str(), nullptr, &service, nullptr, nullptr,
                                         nullptr, nullptr)) {
    return SendClose(requester, TransportPacket::kCloseCodeNormal, u"", route);
  }
  TransportEndpoint* endpoint = FindEndpointByService(service);
  if (endpoint == nullptr) {
    return SendClose(requester, TransportPacket::kCloseCodeServiceNotFound,
                     TransportPacket::kServiceNotFoundText, route);
  }
  hrxNetLayerAbstract** layer = m_layers.Find(route.layerId);
  // With a limit of 8, the eighth session is let in at a count of 7 and the ninth is refused. The
  // test comes before the id and the connection reference are taken, so a refusal has nothing to
  // undo.
  if (layer == nullptr || CountPeerSessions(route) >= m_settings.maxSessionsPerRoute) {
    return SendClose(requester, TransportPacket::kCloseCodeNormal, u"", route);
  }
  const int32_t sessionId = NextSessionId();
  if (sessionId == -1) return SendClose(requester, TransportPacket::kCloseCodeNormal, u"", route);

  (*layer)->AddRef(route.connectionId);
  auto owned = std::make_unique<HRX_SESSION>();
  HRX_SESSION* session = owned.get();
  session->m_id = sessionId;
  session->m_route = route;
  // The request already names the peer's session, so this end can address it at once, while the
  // client end has to wait for the accept.
  session->m_remoteId = requester;
  session->m_endpointId = endpoint->id;
  session->m_uri = kv::kvString(request.uri->c_str());
  // Both maps are filled before the callback runs, so it can use the session by its id, even to
  // close it.
  m_sessions.emplace(sessionId, std::move(owned));
  m_endpointSessions[endpoint->id][sessionId] = session;

  int32_t refuseCode = 0;
  kv::kvString refuseText;
  bool accepted = false;
  // A failed registration skips the callback and ends in the refusal below with code 0 and an
  // empty text.
  if (RegisterSession(*session) && endpoint->accept != nullptr) {
    // The endpoint pointer is not used after this call, since the callback may unregister the
    // endpoint.
    accepted = endpoint->accept(session, &refuseCode, &refuseText);
  }
  // The callback may have closed the session itself; only a session that still exists is
  // accepted or destroyed here.
  session = FindOpenSession(sessionId);
  if (accepted && session != nullptr) {
    // If client session 4 asked and session 5 was made here, the accept carries target 4 and
    // accepting id 5. Each side then holds the other's id as its remote id.
    return SendControl(TransportPacket::BuildAccept(requester, sessionId), route);
  }
  const bool sent = SendClose(requester, refuseCode, refuseText.CStr(), route);
  // Sending the close may have run code that removed the session, hence the new lookup.
  DestroySession(FindOpenSession(sessionId));
  // The result tells whether the answer was sent, not whether the session was accepted.
  return sent;
}

bool hrxTransport::OnAcceptMessage(const uint8_t* message, uint32_t length,
                                   const TransportRoute& route) {
  const std::optional<TransportPacket::AcceptMessage> accept =
      TransportPacket::ReadAccept(message, length);
  if (!accept) return false;
  HRX_SESSION* session = FindOpenSession(accept->target);
  if (session == nullptr || session->m_route != route) return false;
  // The remote id is stored before the event is posted, so a listener can send as soon as it hears
  // of the connection.
  session->m_remoteId = accept->acceptingId;
  Post(session->m_onConnect, *session, message, length);
  return true;
}

bool hrxTransport::OnCloseMessage(const uint8_t* message, uint32_t length,
                                  const TransportRoute& route) {
  const std::optional<TransportPacket::CloseMessage> close =
      TransportPacket::ReadClose(message, length);
  if (!close) return false;
  HRX_SESSION* session = FindOpenSession(close->target);
  if (session == nullptr || session->m_route != route) return false;
  // The session stays in the map until its owner calls CloseSession, which sees this state and
  // sends no close back.
  session->m_state = HRX_SESSION::kStateClosedByPeer;
  Post(session->m_onDisconnect, *session, message, length);
  return true;
}

void hrxTransport::OnConnectionLost(const TransportRoute& route, int32_t code,
                                    const char16_t* text) {
  // The ids are collected first, because CloseSession erases from m_sessions and would invalidate
  // the iterator of a loop over it.
  std::vector<int32_t> lost;
  for (const auto& [id, session] : m_sessions) {
    if (id > 0 && session->m_route == route) lost.push_back(id);
  }
  for (int32_t sessionId : lost) {
    // Closing an earlier session may have removed this one too.
    HRX_SESSION* session = FindOpenSession(sessionId);
    if (session == nullptr) continue;
    // Listeners get the same message layout as for a close from the peer, with this session's own
    // id as the target.
    const std::vector<uint8_t> close = TransportPacket::BuildClose(sessionId, code, OrEmpty(text));
    // The event is posted before the close, while the session and its event ids still exist.
    Post(session->m_onDisconnect, *session, close.data(), static_cast<uint32_t>(close.size()));
    // CloseSession still tries to notify the peer but ignores the result, so a dead connection
    // does not stop the session from being removed.
    CloseSession(sessionId, code, text);
  }
}
