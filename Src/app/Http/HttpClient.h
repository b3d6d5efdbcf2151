#pragma once
// app::HttpClient: the registered service ("app::HttpClient") through which the interface and
// the online code make HTTP requests. A caller creates a request, adds form parameters and sends
// it naming a listener and an event queue; when the request finishes (success, transfer error or
// time-out) the client posts the request's completion event, with the request id as its 4-byte
// payload, to that queue. The listener reads the id with kvEventManager::GetCurrentEvent and the
// results with the getters below.
//
// Rules:
// - Every operation takes the client lock and may be called from any thread. An operation by id
//   returns false (or -1, or "") for an unknown id.
// - A request is deleted right after its caller's queue has processed its completion event (the
//   client's own listener on that queue runs after every listener of the completion event), so
//   a listener on any thread finds its results. Requests that never finish stay until
//   CancelRequest or Shutdown.
// - The response body is kept in memory up to Settings::maxResponseBytes; a larger body fails
//   the request with platform::http::kErrorResponseTooLarge.
// - Transfer failures are the request's error (codes of "Http/HttpErrors.h"); nothing is
//   retried. Other threads: the session's worker and the client's watchdog.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zorez/Events/kvEventManager.h"
#include "zorez/Events/kvEventer.h"
#include "platform/Http/HttpErrors.h"
#include "zorez/Data/Variant.h"
#include "zorez/Subsystem/Subsystem.h"
#include "platform/System/Sync.h"
#include "zorez/Text/kvString.h"

namespace platform::http {
class InternetSession;
}

namespace app {

class HttpClient : public kv::kvEventer, public kv::SubsystemImpl<HttpClient> {
 public:
  static constexpr const char* kTypeName = "app::HttpClient";

  // Request kinds.
  static constexpr int32_t kPost = 0;
  static constexpr int32_t kGet = 1;

  // Request states.
  static constexpr int32_t kStateSend = 0;
  static constexpr int32_t kStateSendForm = 1;
  static constexpr int32_t kStateReadHeaders = 5;
  static constexpr int32_t kStateReadBlock = 6;
  static constexpr int32_t kStateStoreBlock = 7;
  static constexpr int32_t kStateFinished = 8;

  // The id of the first request; ids then grow by one.
  static constexpr int32_t kFirstRequestId = static_cast<int32_t>(0xF0000000u);
  // A request that ran past its time-out ends with this error.
  static constexpr int32_t kErrorTimedOut = platform::http::kErrorTimedOut;

  struct Settings {
    // "host:port" of a proxy for every request; empty: the environment's proxy settings.
    std::string proxy;
    // Hosts that bypass the named proxy, comma separated.
    std::string proxyBypass;
    // Connection routes "host:port:address:port" (pinning servers; tests on 127.0.0.1).
    std::vector<std::string> connectTo;
    // The largest response body kept; a larger one fails the request.
    uint32_t maxResponseBytes = 16u * 1024u * 1024u;
  };

  HttpClient();
  ~HttpClient() override;

  // Boots the event manager, registers the client's eventer and kill event and starts the
  // session and the watchdog. False only when the event manager is missing or fails; later
  // failures are logged and leave an active client that cannot send.
  bool Initialize() override;
  // Deletes every request, closes the session and ends the watchdog.
  bool Shutdown() override;

  // Session settings for the next Initialize; the body limit applies at once.
  void SetSettings(const Settings& settings);
  // "HttpClient 1.0 (IRONVALE <version text>)", set by Initialize.
  kv::kvString GetUserAgent() const;

  // A new request (kind kPost or kGet) to a server name and object path; returns its id.
  int32_t CreateRequest(int32_t kind, const kv::kvString& server, const kv::kvString& objectPath,
                        bool secure);
  // Adds a form parameter; a name already present keeps its first value.
  bool AddRequestParam(int32_t id, const kv::kvString& name, const Variant& value);
  // False also when the name is absent.
  bool GetRequestParam(int32_t id, const kv::kvString& name, Variant& value) const;
  bool RemoveRequestParam(int32_t id, const kv::kvString& name);
  bool ClearRequestParams(int32_t id);

  // Sends the request. With a listener, listener->method runs on `queue` when the request
  // finishes, bound for the eventer `owner` (-1: the request's own eventer, so the binding goes
  // with the request). Time-out in seconds, 0 or less for none. False for an unknown id, queue
  // -1, or when the connection or request cannot be opened (the request stays; its error says
  // why).
  template <class T>
  bool SendRequest(int32_t id, int32_t owner, T* listener, void (T::*method)(), int32_t queue,
                   float timeoutSeconds) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!OpenForSendLocked(id, queue)) {
      return false;
    }
    if (listener != nullptr && method != nullptr) {
      if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
        events->AddListener<T>(RequestEventLocked(id), owner != -1 ? owner : RequestEventerLocked(id),
                               listener, method, queue);
      }
    }
    return StartSendLocked(id, queue, timeoutSeconds);
  }
  // Sends without a listener of the caller's (the completion event still reaches `queue`).
  bool SendRequest(int32_t id, int32_t queue, float timeoutSeconds);

  // Closes the request's transfer and deletes it.
  void CancelRequest(int32_t id);

  // Results, each a copy of one field; -1 (or "") for an unknown id.
  int32_t GetRequestEvent(int32_t id) const;
  int32_t GetRequestState(int32_t id) const;
  int32_t GetRequestError(int32_t id) const;
  int32_t GetReceivedSize(int32_t id) const;
  kv::kvString GetContentType(int32_t id) const;
  // The response's HTTP status code (200, 404, ...); 0 before the headers arrived, -1 for an
  // unknown id.
  int32_t GetStatusCode(int32_t id) const;
  // Reads up to size bytes from the current position of the response body (done, when given,
  // receives how many; fewer at the end of the body). False for an unknown id, a null buffer or
  // size 0. Flags are unused (0).
  bool ReadResponse(int32_t id, void* buffer, uint32_t size, uint32_t flags = 0, uint32_t* done = nullptr);
  // Moves the body's position to an absolute offset; false past the end.
  bool SeekResponse(int32_t id, uint32_t position);

 private:
  struct Request;
  class QueueKiller;
  friend class HttpClientTestAccess;

  bool StartSession();
  void StopWatchdog();
  void WatchdogLoop();

  Request* FindLocked(int32_t id) const;
  int32_t RequestEventLocked(int32_t id) const;
  int32_t RequestEventerLocked(int32_t id) const;
  bool OpenForSendLocked(int32_t id, int32_t queue);
  bool StartSendLocked(int32_t id, int32_t queue, float timeoutSeconds);
  void CloseHandlesLocked(Request& request);
  void DeleteLocked(int32_t id);

  // The state machine; runs under the lock until the request waits or ends.
  void ProcessRequestLocked(Request& request, int32_t incomingError);
  void FinishRequestLocked(Request& request, int32_t error);
  // The session's status callback (worker thread).
  void OnSessionStatus(int32_t context, int32_t status, int32_t error);
  // The kill event reached `queue`: deletes the request when it was sent for that queue.
  void OnKillRequest(int32_t queue);

  mutable std::recursive_mutex m_lock;
  Settings m_settings;
  kv::kvString m_userAgent;
  int32_t m_nextRequestId = kFirstRequestId;
  std::unique_ptr<platform::http::InternetSession> m_session;
  int32_t m_killEventId = -1;
  std::map<int32_t, std::unique_ptr<Request>> m_requests;
  std::map<int32_t, std::unique_ptr<QueueKiller>> m_killers;
  platform::ManualResetEvent m_stopWatchdog;
  std::thread m_watchdog;
};

}  // namespace app
