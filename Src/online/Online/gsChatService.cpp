/*
 * Carries short texts inside the URI of a connect request. Sending goes from PostMessage into the
 * queue, then on a tick through FlushAll and FlushQueue to SendTo, which encodes the text and
 * opens one session for each address. Receiving starts in OnConnectRequest, which finds the
 * service by name in the shared registry, decodes the text and posts it as an event that
 * ReadReceived takes apart. Register must have succeeded before texts can arrive, and both
 * directions obey the same length bound.
 */
#include "online/Online/gsChatService.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "app/Transport/Base64Star.h"
#include "app/Transport/TransportURI.h"
#include "app/Transport/hrxTransport.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"

namespace gs {

namespace {

// The registry of chat services by session type, and its own lock.
struct Registry {
  std::recursive_mutex lock;
  std::map<kv::kvString, ChatService*> services;
};

// Built on first use, which C++ makes thread-safe, so it does not depend on the initialisation
// order of other files.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Characters of the encoding of `units` code units (4 for every started 3 bytes).
size_t EncodedLength(size_t units) { return (units * 2 + 2) / 3 * 4; }

// Two int32 values of 4 bytes each, the layer id and the connection id, which end every payload.
constexpr size_t kRouteBytes = 8;

// Lowest byte first: 258 is written as 2, 1, 0, 0. The unsigned copy keeps the shifts well defined
// for negative ids such as -1.
void PutInt32(std::vector<uint8_t>& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Each byte is widened to uint32_t before the shift, since a byte of 128 or more shifted by 24
// would not fit a signed int.
int32_t GetInt32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t{p[i]} << (8 * i);
  return static_cast<int32_t>(v);
}

}  // namespace

// Only the service that the registry really holds under this name is removed. The registry lock is
// released before Unregister, which takes the service's lock first; keeping it would reverse the
// lock order.
ChatService::~ChatService() {
  kv::kvString name;
  {
    std::lock_guard<std::recursive_mutex> registry(TheRegistry().lock);
    const auto it = TheRegistry().services.find(m_name);
    if (!m_name.empty() && it != TheRegistry().services.end() && it->second == this) name = m_name;
  }
  if (!name.empty()) Unregister(name);
}

bool ChatService::Register(const kv::kvString& name, ChatService* service) {
  if (service == nullptr || name.empty()) return false;
  LocableGuard guard(*service);
  Registry& registry = TheRegistry();
  {
    std::lock_guard<std::recursive_mutex> lock(registry.lock);
    const auto it = registry.services.find(name);
    if (it != registry.services.end()) return it->second == service;
  }
  if (!service->SetName(service, name)) return false;
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  // The event system puts the service's name in front, so the type HRX_CHAT gives
  // "HRX_CHAT.HRX_CHAT.OnReceiveMessage".
  const int32_t eventId = service->RegisterEvent(kv::kvString::Format(u"%s.%s", name.CStr(), u"OnReceiveMessage"));
  if (eventId == -1) return false;
  service->m_receiveEventId = eventId;
  hrxTransport* transport = hrxTransport::Instance();
  const int32_t endpoint = transport != nullptr ? transport->RegisterEndpoint(name.CStr(), &ChatService::OnConnectRequest) : -1;
  service->m_endpointId = endpoint;
  if (endpoint == -1) {
    // The event is already registered at this point and is taken back, so a failed Register leaves
    // no event id behind.
    if (events != nullptr) events->UnregisterEvent(service->m_receiveEventId, service->GetEventerId());
    service->m_receiveEventId = -1;
    return false;
  }
  // The service enters the registry last, when its event id is set. A request that arrives earlier
  // finds no service and is refused.
  std::lock_guard<std::recursive_mutex> lock(registry.lock);
  registry.services[name] = service;
  service->m_name = name;
  return true;
}

bool ChatService::Unregister(const kv::kvString& name) {
  Registry& registry = TheRegistry();
  ChatService* service = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(registry.lock);
    const auto it = registry.services.find(name);
    if (it == registry.services.end()) return true;
    service = it->second;
  }
  // The service's lock has to come before the registry's, so the first lookup let go of the
  // registry lock.
  LocableGuard guard(*service);
  {
    // Out of the registry first: from here no request reaches the service.
    std::lock_guard<std::recursive_mutex> lock(registry.lock);
    // Looked up again because another thread may have removed or replaced the entry between the
    // two locks.
    const auto it = registry.services.find(name);
    if (it == registry.services.end() || it->second != service) return true;
    registry.services.erase(it);
  }
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->UnregisterEvent(service->m_receiveEventId, service->GetEventerId());
  service->m_receiveEventId = -1;
  // Called after the registry lock is released, because the transport takes its own lock.
  if (hrxTransport* transport = hrxTransport::Instance()) transport->UnregisterEndpoint(service->m_endpointId);
  service->m_endpointId = -1;
  service->m_name.clear();
  return true;
}

void ChatService::PostMessage(ChatService& service, const kv::kvString& recipients, const kv::kvString& text) {
  // The bound is inclusive: with the default, a text of 4096 units is queued and one of 4097 is
  // dropped.
  if (text.size() > service.GetMaxTextLength()) {
    kv::kvLog::ErrorA("gs::ChatService::PostMessage: a text of %zu characters passes the bound of %zu; not sent",
                      text.size(), service.GetMaxTextLength());
    return;
  }
  service.m_queue.push_back(ChatMessage{recipients, text});
}

void ChatService::FlushAll() {
  // The services are collected under the registry lock and flushed without it: a send takes the
  // transport lock, inside which the accept callback takes the registry lock.
  std::vector<ChatService*> services;
  {
    std::lock_guard<std::recursive_mutex> lock(TheRegistry().lock);
    for (const auto& [name, service] : TheRegistry().services) services.push_back(service);
  }
  for (ChatService* service : services) service->FlushQueue();
}

void ChatService::FlushQueue() {
  while (!m_queue.empty()) {
    const ChatMessage& message = m_queue.front();
    const std::u16string_view separators = u";,";
    size_t position = 0;
    const kv::kvString& list = message.recipients;
    // Runs of separators count as one and spaces are not trimmed. For "a;,b;" the first pass sends
    // to "a" and moves to 1, the second finds "b" at 3 and moves to 4, and the third finds only a
    // separator and stops.
    while (position < list.size()) {
      const size_t begin = list.find_first_not_of(separators, position);
      if (begin == kv::kvString::npos) break;
      size_t end = list.find_first_of(separators, begin);
      if (end == kv::kvString::npos) end = list.size();
      SendTo(kv::kvString(list.substr(begin, end - begin)), message.text);
      position = end;
    }
    // Removed only after the last recipient, because the loop still reads the message by
    // reference. The results of SendTo are ignored, so a failed address is not tried again.
    m_queue.pop_front();
  }
}

bool ChatService::SendTo(const kv::kvString& address, const kv::kvString& text) {
  hrxTransport* transport = hrxTransport::Instance();
  if (transport == nullptr) return false;
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  // Low byte first whatever the machine's byte order; the receiver copies these bytes into its
  // payload unchanged.
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  kv::kvString encoded;
  EncodeBase64Star(bytes.data(), bytes.size(), encoded);
  const kv::kvString uri =
      kv::kvString::Format(u"%s://%s@%s?%s", u"udp", m_name.CStr(), address.CStr(), encoded.CStr());
  const int32_t session = transport->CreateSession(uri.CStr());
  if (session == -1) return false;
  const bool connected = transport->Connect(session);
  // The answer, a refusal, is not awaited. A failed connect has destroyed the session already.
  if (connected) transport->CloseSession(session, 0, nullptr);
  return connected;
}

// Returns false on every path, even after posting the text, with code 0 and no refusal text. The
// sender therefore cannot tell a delivered text from a dropped one.
bool ChatService::OnConnectRequest(HRX_SESSION* session, int32_t* refuseCode, kv::kvString* refuseText) {
  if (refuseCode != nullptr) *refuseCode = 0;
  if (refuseText != nullptr) refuseText->clear();
  if (session == nullptr) return false;
  kv::kvString service, query;
  if (!ParseTransportURI(session->GetUri().CStr(), nullptr, &service, nullptr, nullptr, &query, nullptr)) return false;
  // Named now, outside the registry's lock: the requester closes its connection at once, and by
  // the time a reader on another thread gets to the line the route may name nobody.
  hrxTransport* transport = hrxTransport::Instance();
  const kv::kvString from = transport != nullptr ? transport->GetRouteAddress(session->GetRoute()) : kv::kvString();
  Registry& registry = TheRegistry();
  std::lock_guard<std::recursive_mutex> lock(registry.lock);
  const auto it = registry.services.find(service);
  if (it == registry.services.end()) return false;
  // The pointer stays valid while the registry lock is held, because Unregister, which the
  // destructor also uses, needs that lock to remove the entry.
  ChatService* chat = it->second;
  // Bounded before decoding: the encoded length of the longest text allowed.
  if (query.size() > EncodedLength(chat->m_maxTextLength)) {
    // For the default bound of 4096 units the limit is 10924 encoded characters: 8192 bytes make
    // 2731 groups of four. The flag keeps repeated oversized texts from filling the log.
    if (!chat->m_oversizeLogged) {
      chat->m_oversizeLogged = true;
      kv::kvLog::ErrorA("gs::ChatService: a received text of %zu encoded characters passes the bound of %zu "
                        "characters; dropped (further ones silently)",
                        query.size(), chat->m_maxTextLength);
    }
    return false;
  }
  std::vector<uint8_t> bytes(Base64StarDecodedBound(query.size()) + 2);
  // An odd last byte is left out by the halving below: 5 decoded bytes give at most 2 units.
  const size_t count = DecodeBase64Star(query.CStr(), query.size(), bytes.data(), bytes.size());
  // A peer's text ends at its first NUL: what follows would read as the address.
  size_t units = 0;
  while (units < count / 2 && (bytes[2 * units] != 0 || bytes[2 * units + 1] != 0)) ++units;
  // Text units, NUL, the sender's address, NUL, route: the bytes already are little-endian units.
  std::vector<uint8_t> payload(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(units * 2));
  payload.push_back(0);
  payload.push_back(0);
  if (!from.empty()) {
    for (const char16_t unit : from) {
      payload.push_back(static_cast<uint8_t>(unit & 0xFF));
      payload.push_back(static_cast<uint8_t>(unit >> 8));
    }
    payload.push_back(0);
    payload.push_back(0);
  }
  // The order, layer id and then connection id, must match the reads at the end of ReadReceived.
  PutInt32(payload, session->GetRoute().layerId);
  PutInt32(payload, session->GetRoute().connectionId);
  if (kv::kvEventManager* events = kv::kvEventManager::Instance(); events != nullptr && chat->m_receiveEventId != -1)
    events->PostEvent(chat->m_receiveEventId, chat->GetEventerId(), payload.data(), static_cast<uint32_t>(payload.size()));
  return false;
}

bool ChatService::ReadReceived(const void* payload, uint32_t size, ChatReceived& out) {
  // The smallest payload is 10 bytes: the NUL of an empty text and the route.
  if (payload == nullptr || size < 2 + kRouteBytes || (size - kRouteBytes) % 2 != 0) return false;
  const auto* bytes = static_cast<const uint8_t*>(payload);
  // The text "Hi" from the address "x" takes 18 bytes: 8 for the route leave 5 units, which are H,
  // i, NUL, x, NUL.
  const size_t units = (size - kRouteBytes) / 2;
  const auto unitAt = [bytes](size_t i) { return static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
  // The units before the route end with a NUL: the text alone, or the text, a NUL and the address.
  if (unitAt(units - 1) != 0) return false;
  // The search needs no bound, since the last unit has just been found to be NUL.
  size_t textEnd = 0;
  while (unitAt(textEnd) != 0) ++textEnd;
  out.text.resize(textEnd);
  for (size_t i = 0; i < textEnd; ++i) out.text[i] = unitAt(i);
  out.senderAddress.clear();
  // Stops before the closing NUL. Another NUL in between would mean a third string and is refused;
  // by then the output is partly filled, so callers must not use it after false.
  for (size_t i = textEnd + 1; i + 1 < units; ++i) {
    if (unitAt(i) == 0) return false;
    out.senderAddress.push_back(unitAt(i));
  }
  out.sender.layerId = GetInt32(bytes + units * 2);
  out.sender.connectionId = GetInt32(bytes + units * 2 + 4);
  return true;
}

void ChatService::SetMaxTextLength(size_t units) {
  // The registry lock, not the service's, guards the bound, because the accept callback reads it
  // under that lock. A new bound does not affect texts already queued.
  std::lock_guard<std::recursive_mutex> lock(TheRegistry().lock);
  m_maxTextLength = units;
}

size_t ChatService::GetMaxTextLength() const {
  std::lock_guard<std::recursive_mutex> lock(TheRegistry().lock);
  return m_maxTextLength;
}

}  // namespace gs
