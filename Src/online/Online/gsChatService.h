#pragma once
// gs::ChatService: short texts between copies of the game without a lasting connection. A text for
// a list of addresses is queued; on the next engine tick each address gets one transport connect
// request whose URI carries the whole text, "udp://<type>@<address>?<text in base64-star>"; the
// receiving copy decodes it, posts "<type>.<type>.OnReceiveMessage" and refuses the session.
// The engine creates one service and registers it under the session type "HRX_CHAT".
//
// Received event payload: the text's UTF-16 code units, a NUL code unit, the sender's address as
// the route's layer named it on arrival ("a.b.c.d:port", followed by a NUL; left out, NUL and all,
// when the layer names none), then the sender's route as the transport saw it (int32 layer id,
// int32 connection id, little-endian). Readers that stop at the first NUL see the text;
// ReadReceived gives all three. The address and route, not anything inside the text, name the
// sender: a peer writes what it likes into the text. The address is read on arrival because the
// requester closes its connection at once: later the route names nobody.
//
// Rules:
// - The registry (type name -> service, not owned) has a lock of its own: the accept callback
//   reads it on the transport thread while Register and Unregister change it on the main thread.
//   Lock order: service, then registry, then transport; the accept callback (inside the transport
//   lock) takes only the registry lock, and nothing calls the transport with the registry lock
//   held.
// - PostMessage and the flushes run under the engine's lock, which guards the queues.
// - A received text is never run or used as a format. A text above the service's bound
//   (SetMaxTextLength, in code units) is dropped before decoding when received and is not queued
//   when posted.
#include <cstdint>
#include <list>

#include "app/Process/gsLocable.h"
#include "app/Transport/hrxSession.h"
#include "app/Transport/hrxTransportConnector.h"
#include "online/Online/gsBaseService.h"
#include "zorez/Text/kvString.h"

namespace gs {

struct ChatMessage {
  kv::kvString recipients;  // addresses separated by ';' or ','
  kv::kvString text;
};

// A received message as ReadReceived gives it back.
struct ChatReceived {
  kv::kvString text;
  TransportRoute sender;
  // Empty when the layer named no address.
  kv::kvString senderAddress;
};

class ChatService : public hrxTransportConnector, public BaseService, public Locable {
 public:
  static constexpr const char16_t* kSessionType = u"HRX_CHAT";
  static constexpr size_t kDefaultMaxTextLength = 4096;

  ChatService() = default;
  // Unregisters the service when it is still registered; queued messages are discarded.
  ~ChatService() override;

  // Enters the service under the session type: eventer, receive event and transport endpoint.
  // True when it is registered under that name already; false when another service is, or a
  // registration fails (nothing stays registered but the eventer, released with the service).
  static bool Register(const kv::kvString& name, ChatService* service);
  // Removes the service of that name (its event and endpoint); true whether or not it was there.
  static bool Unregister(const kv::kvString& name);

  // Queues a text for the recipients. Caller holds the engine's lock. An oversized text is
  // dropped (logged).
  static void PostMessage(ChatService& service, const kv::kvString& recipients,
                          const kv::kvString& text);
  template <class... Args>
  static void PostMessage(ChatService& service, const kv::kvString& recipients,
                          kv::WideFormat<Args...> format, Args... args) {
    PostMessage(service, recipients, kv::kvString::Format(format, args...));
  }

  void Think() override { FlushAll(); }
  // Every registered service's queue, in ascending name order.
  static void FlushAll();
  // Sends every queued message to each of its recipients, in queue order.
  void FlushQueue();
  // One connect request carrying the text to the address, closed at once; the connect's result.
  bool SendTo(const kv::kvString& address, const kv::kvString& text);
  // The endpoint's accept callback: posts the text of a request for a registered type, and
  // refuses every request.
  static bool OnConnectRequest(HRX_SESSION* session, int32_t* refuseCode, kv::kvString* refuseText);

  // Splits an event payload; false when it is too short, not ended by a NUL and the route, or
  // holds more than the text and the address.
  static bool ReadReceived(const void* payload, uint32_t size, ChatReceived& out);

  // The most code units a text may have, sent or received.
  void SetMaxTextLength(size_t units);
  size_t GetMaxTextLength() const;

  const kv::kvString& GetName() const { return m_name; }
  int32_t GetEndpointId() const { return m_endpointId; }
  int32_t GetReceiveEventId() const { return m_receiveEventId; }
  size_t QueuedCount() const { return m_queue.size(); }

 private:
  kv::kvString m_name;
  std::list<ChatMessage> m_queue;
  int32_t m_endpointId = -1;
  int32_t m_receiveEventId = -1;
  // Read by the accept callback under the registry lock.
  size_t m_maxTextLength = kDefaultMaxTextLength;
  bool m_oversizeLogged = false;
};

}  // namespace gs
