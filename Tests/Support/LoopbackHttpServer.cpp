/*
 * Serves canned HTTP answers over real sockets, with one acceptor thread and one further thread
 * per connection. AcceptLoop hands each accepted socket to Serve, which collects bytes until head
 * and body are in, stores the request, calls the handler and sends the reply's bytes as they
 * stand. The threads share m_stop, which ends their loops and delays, and m_mutex, which guards
 * the request list, the thread list and the connection count. Response and ChunkedResponse build
 * reply bytes for handlers and touch no server state.
 */
#include "tests/Support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace test {
namespace {

// Checked before each read, so a request that is still incomplete beyond this size is dropped
// unrecorded and unanswered.
constexpr size_t kMaxRequestBytes = 1 << 20;
// The longest single wait for a socket, and so about how long an idle loop takes to notice m_stop.
// Serve also counts silence in these steps: 10000 / 20 = 500 empty polls in a row end a
// connection.
constexpr int kPollMs = 20;
// A connection that sends nothing for this long is dropped.
constexpr int kIdleLimitMs = 10000;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

int ListenOnLoopback(uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("LoopbackHttpServer: socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below reads back which one it chose.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("LoopbackHttpServer: cannot listen on 127.0.0.1");
  }
  port = ntohs(address.sin_port);
  return fd;
}

// Parses the head of a request; false when it is malformed.
bool ParseHead(std::string_view head, LoopbackHttpServer::Request& request) {
  const size_t lineEnd = head.find("\r\n");
  const std::string_view first = head.substr(0, lineEnd);
  const size_t a = first.find(' ');
  // Without a first space the search starts at npos and finds nothing; a + 1 would wrap to 0. For
  // "GET /x HTTP/1.1", a is 3 and b is 6, so the target is the 2 characters from 4, "/x".
  const size_t b = first.find(' ', a == std::string_view::npos ? a : a + 1);
  if (a == std::string_view::npos || b == std::string_view::npos) return false;
  request.method = std::string(first.substr(0, a));
  request.target = std::string(first.substr(a + 1, b - a - 1));
  size_t pos = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
  while (pos < head.size()) {
    size_t end = head.find("\r\n", pos);
    // The last header has no line end, because the caller cuts the head before the blank line. It
    // runs to the end of the head, and pos then passes the size and stops the loop.
    if (end == std::string_view::npos) end = head.size();
    const std::string_view line = head.substr(pos, end - pos);
    // Only the first colon splits, so a value such as "localhost:80" stays whole. A line without a
    // colon is skipped.
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      request.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                   std::string(Trim(line.substr(colon + 1))));
    }
    pos = end + 2;
  }
  return true;
}

}  // namespace

std::string LoopbackHttpServer::Request::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (SameName(key, name)) return value;
  }
  return "";
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : m_handler(std::move(handler)) {
  // Sets m_port before the acceptor starts and never again, so Port() needs no lock. If this
  // throws, no thread has been started.
  m_listener = ListenOnLoopback(m_port);
  m_acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  m_stop.Set();
  // Once the acceptor is joined nothing adds to m_connections, so the swap below takes every
  // connection thread.
  m_acceptor.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    connections.swap(m_connections);
  }
  // Joined without m_mutex held: a connection thread may still need it to record its request, and
  // would otherwise deadlock with this join.
  for (std::thread& t : connections) t.join();
  ::close(m_listener);
}

std::string LoopbackHttpServer::RouteFor(std::string_view host, uint16_t port) const {
  return std::string(host) + ":" + std::to_string(port) + ":127.0.0.1:" + std::to_string(m_port);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

size_t LoopbackHttpServer::ConnectionCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_connectionCount;
}

void LoopbackHttpServer::AcceptLoop() {
  while (!m_stop.IsSet()) {
    pollfd p{m_listener, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_connectionCount;
    m_connections.emplace_back([this, fd] { Serve(fd); });
  }
}

void LoopbackHttpServer::Serve(int fd) {
  std::string received;
  size_t headEnd = std::string::npos;
  size_t wanted = 0;
  int idleMs = 0;
  Request request;
  bool complete = false;
  while (!m_stop.IsSet() && received.size() <= kMaxRequestBytes && idleMs < kIdleLimitMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) {
      idleMs += kPollMs;
      continue;
    }
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) break;
    idleMs = 0;
    received.append(buffer, static_cast<size_t>(n));
    if (received[0] < 'A' || received[0] > 'Z') break;  // not HTTP (a TLS hello, say): hang up
    if (headEnd == std::string::npos) {
      // Searches everything received, so a blank line split across two reads is still found.
      headEnd = received.find("\r\n\r\n");
      if (headEnd == std::string::npos) continue;
      if (!ParseHead(std::string_view(received).substr(0, headEnd), request)) break;
      const std::string length = request.Header("Content-Length");
      wanted = length.empty() ? 0 : std::strtoul(length.c_str(), nullptr, 10);
    }
    // Bytes after the blank line count towards the body. With Content-Length 5 and "hel" received,
    // 3 >= 5 fails and the loop reads on; bytes beyond the wanted length stay out of the body.
    if (received.size() - (headEnd + 4) >= wanted) {
      request.body = received.substr(headEnd + 4, wanted);
      complete = true;
      break;
    }
  }
  if (complete) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_requests.push_back(request);
    }
    // The request is already recorded and the lock released, so a handler may call Requests() and
    // find it there. Connections run in parallel, so the handler can be entered by several threads
    // at once.
    const Reply reply = m_handler(request);
    // TimedOut means the full delay passed without a stop; any other result skips the answer and
    // goes straight to closing.
    if (reply.delayMs == 0 || m_stop.Wait(reply.delayMs) == platform::WaitResult::TimedOut) {
      size_t sent = 0;
      while (sent < reply.bytes.size() && !m_stop.IsSet()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the test process. send may take only part of the bytes, hence the loop.
        const ssize_t n = ::send(fd, reply.bytes.data() + sent, reply.bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
    }
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

std::string LoopbackHttpServer::Response(int status, std::string_view reason, const HeaderList& headers,
                                         std::string_view body) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
  for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
  out += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  out += body;
  return out;
}

std::string LoopbackHttpServer::ChunkedResponse(const HeaderList& headers,
                                                const std::vector<std::string>& chunks) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "HTTP/1.1 200 OK\r\n";
  for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
  out += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  for (const std::string& chunk : chunks) {
    std::string size;
    // Builds the chunk size in hexadecimal from the lowest digit up, each put in front: 26 gives
    // "a", then "1a".
    for (size_t n = chunk.size(); n > 0; n /= 16) size.insert(size.begin(), kHex[n % 16]);
    out += size + "\r\n" + chunk + "\r\n";
  }
  out += "0\r\n\r\n";
  return out;
}

uint16_t LoopbackHttpServer::UnusedPort() {
  uint16_t port = 0;
  ::close(ListenOnLoopback(port));
  return port;
}

}  // namespace test
