#pragma once
// In-process routes: a responder in this process answers the requests for one host name as a
// server would (status, Content-Type and body), on the session's worker thread, without a socket.
// Tests put the service hub's faces behind the HTTP client this way, so the whole path of a
// request runs while nothing leaves the machine. The programs never install one.
// Rules:
// - Any thread. A responder runs on a session's worker with no lock of the session held; it must
//   not call back into that session, nor change a route.
// - Removing or replacing a route returns once no call of the old responder is still running, so
//   its owner may destroy what the responder reaches right after (a test's hub, while the HTTP
//   client's worker may still be answering a late request).
// - A routed request never reaches the network, whatever port or scheme it names.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform::http {

struct InProcessRequest {
  std::string host;
  uint16_t port = 0;
  bool secure = false;
  std::string verb;
  std::string url;
  std::string body;  // the form body as sent
};

struct InProcessResponse {
  int32_t status = 200;
  std::string contentType;  // empty: no Content-Type header
  std::string body;
};

using InProcessResponder = std::function<InProcessResponse(const InProcessRequest&)>;

// Routes the host's requests (host names compared without case) to the responder; an empty
// responder removes the route.
void SetInProcessRoute(std::string_view host, InProcessResponder responder);
// The responder of a host, or null. Holding the pointer counts as a call running: hold it only
// while answering.
std::shared_ptr<const InProcessResponder> FindInProcessRoute(std::string_view host);

}  // namespace platform::http
