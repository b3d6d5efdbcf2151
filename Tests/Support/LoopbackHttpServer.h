#pragma once
// A tiny HTTP server on 127.0.0.1 for tests of HTTP code: it listens on a free port, reads one
// request per connection (hanging up at once on anything that is not HTTP), records it, answers
// with what the test's handler returns and closes the connection. Nothing leaves the machine. Thread-safe;
// the destructor stops every connection (a delayed answer ends early) and joins the server's threads.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/System/Sync.h"

namespace test {

class LoopbackHttpServer {
 public:
  using HeaderList = std::vector<std::pair<std::string, std::string>>;

  struct Request {
    std::string method;
    std::string target;
    HeaderList headers;
    std::string body;
    // The first header of that name (case-insensitive), "" when absent.
    std::string Header(std::string_view name) const;
  };

  struct Reply {
    // The raw answer, status line included; empty closes the connection without a word.
    std::string bytes;
    // Wait this long before answering (the server's stop cuts it short).
    uint32_t delayMs = 0;
  };

  using Handler = std::function<Reply(const Request&)>;

  explicit LoopbackHttpServer(Handler handler);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  uint16_t Port() const { return m_port; }
  // "host:port:127.0.0.1:<this port>", a connection route for the given host and port.
  std::string RouteFor(std::string_view host, uint16_t port) const;

  std::vector<Request> Requests() const;
  size_t ConnectionCount() const;

  // A complete answer with Content-Length and "Connection: close".
  static std::string Response(int status, std::string_view reason, const HeaderList& headers,
                              std::string_view body);
  // An answer whose body goes in chunks with "Transfer-Encoding: chunked".
  static std::string ChunkedResponse(const HeaderList& headers, const std::vector<std::string>& chunks);
  // A port on 127.0.0.1 where nothing listens (bound for a moment, then released).
  static uint16_t UnusedPort();

 private:
  void AcceptLoop();
  void Serve(int socket);

  Handler m_handler;
  int m_listener = -1;
  uint16_t m_port = 0;
  platform::ManualResetEvent m_stop;
  std::thread m_acceptor;
  mutable std::mutex m_mutex;
  std::vector<std::thread> m_connections;
  std::vector<Request> m_requests;
  size_t m_connectionCount = 0;
};

}  // namespace test
