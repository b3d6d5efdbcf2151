#pragma once
// The request record and the queue listener of app::HttpClient (private to the client's
// sources). Every field of a request is guarded by the client lock.
#include <cstdint>
#include <map>
#include <string>

#include "app/Http/HttpClient.h"
#include "platform/Http/InternetSession.h"
#include "zorez/Data/Variant.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Text/kvString.h"

namespace app {

// The client reads the response body in blocks of this size.
inline constexpr uint32_t kHttpReadBlockSize = 1024;

struct HttpClient::Request {
  int32_t id = 0;
  platform::http::Handle connection = platform::http::kNoHandle;
  platform::http::Handle request = platform::http::kNoHandle;
  // Both named "<user agent> Request.<id>"; the event is registered by the client's eventer.
  int32_t eventerId = -1;
  int32_t eventId = -1;
  // The queue the caller sent it for: the client deletes the request once that queue has
  // processed the completion event. -1 until sent.
  int32_t queue = -1;
  bool sent = false;
  // Monotonic milliseconds when sent, and the time-out in seconds (0: none).
  uint64_t startMs = 0;
  float timeoutSeconds = 0.0f;
  int32_t state = kStateSend;
  int32_t error = 0;
  bool secure = false;
  int32_t kind = kGet;
  kv::kvString server;
  kv::kvString objectPath;
  // Ordered by name, so a form body is the same on every run.
  std::map<kv::kvString, Variant> params;
  std::string formBody;
  kv::kvString contentTransferEncoding;
  kv::kvString contentType;
  int32_t statusCode = 0;
  int32_t received = 0;
  kv::kvMemStream body;
  int32_t lastRead = 0;
  uint8_t readBuffer[kHttpReadBlockSize] = {};

  // The state a request starts in (and is in until it is sent).
  int32_t InitialState() const { return kind == kPost ? kStateSendForm : kStateSend; }
};

// The client's listener on one event queue: bound to the kill event, which the client posts
// after each completion event, so it runs once that queue has dispatched the completion.
class HttpClient::QueueKiller {
 public:
  QueueKiller(HttpClient& client, int32_t queue) : m_client(client), m_queue(queue) {}
  void OnKill() { m_client.OnKillRequest(m_queue); }

 private:
  HttpClient& m_client;
  const int32_t m_queue;
};

}  // namespace app
