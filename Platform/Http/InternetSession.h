#pragma once
// An asynchronous HTTP session: one worker thread of the session drives every transfer, and an
// operation that cannot finish at once returns kIoPending and reports its completion later
// through the session's status callback (status kStatusRequestComplete), on the worker thread.
//
// Rules:
// - Every operation is thread-safe. The callback is never called with the session's own lock
//   held, so it may call back into the session (and take its caller's locks).
// - After Close returns, no callback is queued for that handle any more; one that the worker
//   has already begun may still arrive, so callers look their records up by context and ignore
//   what they no longer know.
// - Only http and https. Certificates and host names are always checked, redirects are never
//   followed, cookies are never kept.
// - Failures return one of the codes of "Http/HttpErrors.h"; nothing here logs or throws.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Http/HttpErrors.h"

namespace platform::http {

// A connection or a request of a session; 0 is no handle.
using Handle = uint32_t;
inline constexpr Handle kNoHandle = 0;

// The one status the callback reports: a pending send or read has completed (error 0) or the
// transfer has failed (error set).
inline constexpr int32_t kStatusRequestComplete = 100;

// Called on the session's worker thread with the request's context value.
using StatusCallback = std::function<void(int32_t context, int32_t status, int32_t error)>;

struct SessionOptions {
  // Sent as the User-Agent header of every request.
  std::string userAgent;
  // "host:port" of a proxy to use for every request; empty: the environment's proxy settings
  // (http_proxy, https_proxy, no_proxy).
  std::string proxy;
  // Comma-separated host names that bypass the named proxy.
  std::string proxyBypass;
  // Connection routes, "host:port:address:port": a request for that host and port connects to
  // the address and port instead (the request itself, Host header and certificate check
  // included, still names the host). Used to pin servers and by tests on the loopback address.
  std::vector<std::string> connectTo;
};

class InternetSession {
 public:
  // Starts a session and its worker thread. Null, with *error set when error is not null, when
  // the transfer library cannot be started.
  static std::unique_ptr<InternetSession> Open(const SessionOptions& options, StatusCallback callback,
                                               int32_t* error = nullptr);
  // Cancels every transfer and ends the worker; no callback runs after it returns. Never call it
  // from the status callback.
  ~InternetSession();
  InternetSession(const InternetSession&) = delete;
  InternetSession& operator=(const InternetSession&) = delete;

  // A connection to a server (a host name or an IP address) and port. Nothing is sent yet.
  // kNoHandle with error set for a malformed server name or port 0.
  Handle Connect(std::string_view server, uint16_t port, bool secure, int32_t& error);

  // A request on a connection: verb ("GET", "POST", ...), object path (may carry a query;
  // spaces, control and non-ASCII bytes are percent-encoded) and the accepted media types.
  // kNoHandle with error set for an unknown connection, a bad verb or a path that makes no URL.
  Handle OpenRequest(Handle connection, std::string_view verb, std::string_view objectPath,
                     std::span<const std::string_view> acceptTypes, int32_t context, int32_t& error);

  // Starts the request with extra header lines ("Name: value") and a body (may be empty).
  // kIoPending: the callback reports when the response headers have arrived or the transfer
  // has failed. A request is sent once; again gives kErrorIncorrectHandleState.
  int32_t SendRequest(Handle request, std::span<const std::string> headers, std::string body);

  // The first response header of that name (case-insensitive); kErrorHeaderNotFound when the
  // response has none, kErrorIncorrectHandleState before the headers have arrived.
  int32_t QueryHeader(Handle request, std::string_view name, std::string& value) const;

  // The response's HTTP status code (200, 404, ...), after the headers have arrived.
  int32_t QueryStatusCode(Handle request, int32_t& code) const;

  // Copies up to size bytes of the response body that have arrived. kOk with bytesRead > 0:
  // data; kOk with bytesRead 0: the body has ended; kIoPending: nothing yet, the callback reports
  // when more has arrived; any other code: the transfer failed.
  int32_t Read(Handle request, void* buffer, uint32_t size, uint32_t& bytesRead);

  // Closes a connection or a request (cancelling its transfer). Unknown handles are ignored.
  void Close(Handle handle);

  class Impl;

 private:
  explicit InternetSession(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

}  // namespace platform::http
