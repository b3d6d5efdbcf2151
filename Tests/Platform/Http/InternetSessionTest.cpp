/*
 * Drives an InternetSession against a loopback server and checks what a caller sees: status,
 * headers, body bytes and error codes. The fixture opens a session whose connectTo entries lead
 * example.test to that server, and the session's callback queues completions under a mutex, from
 * which the test thread takes them by context. Fetch carries one request through connect, open,
 * send, wait and read, after which a test can compare its result with the requests the server
 * recorded. The last two tests install in-process routes through free functions instead of through
 * the session, so a route outlives a test unless it is taken out again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/Http/InProcessRoute.h"
#include "platform/Http/InternetSession.h"
#include "platform/System/Clock.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ProxyFreeEnvironment.h"

namespace platform::http {
namespace {

using test::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;
using ServerRequest = LoopbackHttpServer::Request;

// Sent as one Accept header joined with ", " in this order; the first test compares the whole
// line.
constexpr std::string_view kAccept[] = {"text/html", "text/xml", "text/*", "*/*"};

// If a request fails before its headers arrive, status stays 0 and contentType empty. An error of
// -1 means that a completion did not come in time, and body keeps whatever was read before a
// failure.
struct FetchResult {
  int32_t error = kOk;
  int32_t status = 0;
  std::string contentType;
  std::string body;
};

class InternetSessionTest : public testing::Test {
 protected:
  // A session whose requests for example.test:80 and :443 reach the given server.
  void Open(const LoopbackHttpServer& server, std::string userAgent = "SessionTest 1.0") {
    SessionOptions options;
    options.userAgent = std::move(userAgent);
    // Both ports lead to the same server, which speaks plain HTTP, so it would also notice a
    // request for port 443 that was sent unencrypted.
    options.connectTo = {server.RouteFor("example.test", 80), server.RouteFor("example.test", 443)};
    OpenWith(options);
  }

  void OpenWith(const SessionOptions& options) {
    // Starts at -1 so that the check for kOk below proves that Open wrote it.
    int32_t error = -1;
    // Assigning destroys the session of an earlier call, which lets a test open one session after
    // another.
    m_session = InternetSession::Open(
        options,
        [this](int32_t context, int32_t status, int32_t error) {
          // The test thread is usually blocked in WaitForCompletion when this runs, so the queue
          // is shared between threads and must be touched only under m_mutex.
          std::lock_guard<std::mutex> lock(m_mutex);
          m_completions.push_back({context, status, error});
          m_cv.notify_all();
        },
        &error);
    ASSERT_NE(m_session, nullptr);
    EXPECT_EQ(error, kOk);
  }

  // The error of the next completion reported for the context; nothing after five seconds.
  std::optional<int32_t> WaitForCompletion(int32_t context, uint32_t timeoutMs = 5000) {
    std::unique_lock<std::mutex> lock(m_mutex);
    std::optional<int32_t> result;
    // The predicate runs once before any waiting, so a completion that arrived earlier is found
    // too. It takes the first entry of this context and leaves those of other contexts queued. On
    // a timeout the result stays empty, which compares unequal to every error code, kOk included.
    m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
      for (auto it = m_completions.begin(); it != m_completions.end(); ++it) {
        if (it->context == context) {
          EXPECT_EQ(it->status, kStatusRequestComplete);
          result = it->error;
          // The erase invalidates the iterator, so the error is copied out first and the search
          // ends here.
          m_completions.erase(it);
          return true;
        }
      }
      return false;
    });
    return result;
  }

  size_t CompletionCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_completions.size();
  }

  // Runs one request to its end as the HTTP client does: send, wait, headers, read until done.
  FetchResult Fetch(std::string_view verb, std::string_view path,
                    const std::vector<std::string>& headers = {}, std::string body = {},
                    bool secure = false) {
    FetchResult result;
    // A new number for each call, starting at 1, so a late completion of an earlier request cannot
    // be taken for this one.
    const int32_t context = ++m_lastContext;
    int32_t error = kOk;
    const Handle connection = m_session->Connect("example.test", secure ? 443 : 80, secure, error);
    // Only EXPECT checks fit here, since the ASSERT macros need a function that returns void.
    EXPECT_EQ(error, kOk);
    const Handle request = m_session->OpenRequest(connection, verb, path, kAccept, context, error);
    EXPECT_EQ(error, kOk);
    result.error = m_session->SendRequest(request, headers, std::move(body));
    // Any other code is final: no completion is awaited for it.
    if (result.error == kIoPending) {
      result.error = WaitForCompletion(context).value_or(-1);
    }
    if (m_readDelayMs > 0) {
      platform::SleepMilliseconds(m_readDelayMs);
    }
    if (result.error == kOk) {
      EXPECT_EQ(m_session->QueryStatusCode(request, result.status), kOk);
      // The return value is ignored on purpose: a reply without the header leaves contentType
      // empty. The lower-case name finds "Content-Type" too, as the lookup ignores case.
      m_session->QueryHeader(request, "content-type", result.contentType);
    }
    // A pending read delivers no bytes; its completion only says that Read is worth calling again,
    // and an error in it ends the loop. Success with zero bytes marks the end of the body. For
    // "hello" one read may give 5 bytes and the next 0.
    while (result.error == kOk) {
      char buffer[1024];
      uint32_t read = 0;
      const int32_t r = m_session->Read(request, buffer, sizeof(buffer), read);
      if (r == kIoPending) {
        result.error = WaitForCompletion(context).value_or(-1);
      } else if (r != kOk) {
        result.error = r;
      } else if (read == 0) {
        break;
      } else {
        result.body.append(buffer, read);
      }
    }
    // Reached on failure as well, so no handles are left behind; the request goes before the
    // connection it was opened on.
    m_session->Close(request);
    m_session->Close(connection);
    return result;
  }

  struct Completion {
    int32_t context;
    int32_t status;
    int32_t error;
  };

  test::ProxyFreeEnvironment m_environment;
  std::unique_ptr<InternetSession> m_session;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::deque<Completion> m_completions;
  int32_t m_lastContext = 0;
  // Time to let the body pile up before the first read.
  uint32_t m_readDelayMs = 0;
};

// Passing an empty header list replaces the default one, which gives a reply without a
// Content-Type.
Reply Answer(std::string_view body,
             LoopbackHttpServer::HeaderList headers = {{"Content-Type", "text/plain"}}) {
  return {LoopbackHttpServer::Response(200, "OK", headers, body)};
}

TEST_F(InternetSessionTest, GetDeliversStatusHeadersAndBodyAndSendsTheRequestAsAsked) {
  LoopbackHttpServer server([](const ServerRequest&) { return Answer("hello"); });
  Open(server, "HttpClient 1.0 (TEST 1.02:1.0.0.0 )");

  const FetchResult result = Fetch("GET", "/images/a b.png?x=1");

  EXPECT_EQ(result.error, kOk);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.contentType, "text/plain");
  EXPECT_EQ(result.body, "hello");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  // The blank is escaped while the query stays as it was given.
  EXPECT_EQ(requests[0].target, "/images/a%20b.png?x=1");
  EXPECT_EQ(requests[0].Header("Host"), "example.test");
  EXPECT_EQ(requests[0].Header("Accept"), "text/html, text/xml, text/*, */*");
  EXPECT_EQ(requests[0].Header("User-Agent"), "HttpClient 1.0 (TEST 1.02:1.0.0.0 )");
  // An empty string stands for a header that was not sent.
  EXPECT_EQ(requests[0].Header("Cookie"), "");
}

TEST_F(InternetSessionTest, PostSendsTheBodyWithTheGivenHeaders) {
  LoopbackHttpServer server([](const ServerRequest& r) { return Answer("got " + r.body); });
  Open(server);

  // The body holds escapes already, and they must travel byte for byte: encoding again would turn
  // %20 into %2520.
  const FetchResult result =
      Fetch("POST", "/submit.php", {"Content-Type: application/x-www-form-urlencoded"}, "a=x%20y&b=1%2e500");

  EXPECT_EQ(result.error, kOk);
  EXPECT_EQ(result.body, "got a=x%20y&b=1%2e500");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  // Without an Expect header the client does not ask the server for a 100 Continue before it sends
  // the body.
  EXPECT_EQ(requests[0].Header("Expect"), "");
}

TEST_F(InternetSessionTest, ChunkedTransferArrivesAsThePlainBody) {
  LoopbackHttpServer server([](const ServerRequest&) {
    // The chunk sizes must be gone from what Read delivers: 3, 5 and 4 bytes arrive as 12.
    return Reply{
        LoopbackHttpServer::ChunkedResponse({{"Content-Type", "text/xml"}}, {"<a>", "hello", "</a>"})};
  });
  Open(server);

  const FetchResult result = Fetch("GET", "/");

  EXPECT_EQ(result.error, kOk);
  EXPECT_EQ(result.body, "<a>hello</a>");
}

TEST_F(InternetSessionTest, LargeBodyReadSlowlyArrivesWhole) {
  std::string big(1536 * 1024, '\0');
  // The pattern repeats every 26 bytes (a, h, o, v, c and so on), and 1024 is no multiple of 26. A
  // read buffer's worth of data that is lost or doubled therefore shifts everything after it and
  // fails the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + (i * 7) % 26);
  LoopbackHttpServer server([&big](const ServerRequest&) { return Answer(big); });
  Open(server);
  m_readDelayMs = 300;  // far more than the layer holds: the transfer must pause and go on

  const FetchResult result = Fetch("GET", "/big");

  EXPECT_EQ(result.error, kOk);
  // Compared inside EXPECT_TRUE so that a failure prints a length and not two strings of 1.5 MB.
  EXPECT_TRUE(result.body == big) << "got " << result.body.size() << " bytes";
}

TEST_F(InternetSessionTest, RedirectsAreReportedNotFollowed) {
  LoopbackHttpServer server([](const ServerRequest&) {
    // The target host has no connectTo entry, and the 302 itself must come back as the result
    // after a single request.
    return Reply{LoopbackHttpServer::Response(302, "Found", {{"Location", "http://elsewhere.test/"}}, "")};
  });
  Open(server);

  const FetchResult result = Fetch("GET", "/");

  EXPECT_EQ(result.error, kOk);
  EXPECT_EQ(result.status, 302);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(InternetSessionTest, MissingHeaderIsReportedAsNotFound) {
  LoopbackHttpServer server([](const ServerRequest&) { return Answer("x", {}); });
  Open(server);
  int32_t error = kOk;
  const Handle connection = m_session->Connect("example.test", 80, false, error);
  const Handle request = m_session->OpenRequest(connection, "GET", "/", kAccept, 7, error);
  std::string value = "untouched";
  // Before sending there are no headers to look in, so the answer is a wrong state, unlike the
  // missing header after the reply below.
  EXPECT_EQ(m_session->QueryHeader(request, "Content-Type", value), kErrorIncorrectHandleState);
  ASSERT_EQ(m_session->SendRequest(request, {}, {}), kIoPending);
  ASSERT_EQ(WaitForCompletion(7), kOk);

  EXPECT_EQ(m_session->QueryHeader(request, "Content-Type", value), kErrorHeaderNotFound);
  EXPECT_EQ(value, "untouched");
  // A request handle can be sent once; another try is refused even though the first exchange
  // succeeded.
  EXPECT_EQ(m_session->SendRequest(request, {}, {}), kErrorIncorrectHandleState);
}

// The reply holds the raw bytes the server writes, so it need not be valid HTTP.
struct FailureCase {
  const char* name;
  Reply reply;
  int32_t expected;
};

TEST_F(InternetSessionTest, BrokenServersFailTheRequestWithAStableCode) {
  // The second case has a valid header but only 5 of the 100 promised bytes, so it counts as a
  // broken connection, while the other two never give a usable status line.
  const FailureCase cases[] = {
      {"closes without a word", Reply{""}, kErrorInvalidServerResponse},
      {"cuts the body short", Reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort"},
       kErrorConnectionAborted},
      {"answers with garbage", Reply{"hello there\r\n\r\n"}, kErrorInvalidServerResponse},
  };
  for (const FailureCase& c : cases) {
    // Each case gets its own server and session, so nothing carries over from the connection that
    // broke before.
    LoopbackHttpServer server([&c](const ServerRequest&) { return c.reply; });
    Open(server);
    EXPECT_EQ(Fetch("GET", "/").error, c.expected) << c.name;
  }
}

TEST_F(InternetSessionTest, EndlessHeadersFailTheRequest) {
  // Each filler line is 52 bytes, so the loop stops after 3939 lines at 204845 bytes. The server
  // adds the closing empty line, which leaves the sheer size as the reason for the failure.
  std::string reply = "HTTP/1.1 200 OK\r\n";
  while (reply.size() < 200 * 1024) reply += "X-Filler: 0123456789012345678901234567890123456789\r\n";
  LoopbackHttpServer server([&reply](const ServerRequest&) { return Reply{reply + "\r\n"}; });
  Open(server);

  EXPECT_EQ(Fetch("GET", "/").error, kErrorInvalidServerResponse);
}

TEST_F(InternetSessionTest, RefusedConnectionFailsWithCannotConnect) {
  SessionOptions options;
  // An entry reads host, port, then the address and port to connect to instead; here nothing
  // listens at the far end.
  options.connectTo = {"example.test:80:127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort())};
  OpenWith(options);

  EXPECT_EQ(Fetch("GET", "/").error, kErrorCannotConnect);
}

TEST_F(InternetSessionTest, SecureRequestNeverFallsBackToPlainText) {
  LoopbackHttpServer server([](const ServerRequest&) { return Answer("plain"); });
  Open(server);

  const FetchResult result = Fetch("GET", "/", {}, {}, true);

  // Which error it is stays open. What counts is that the fetch fails and that the server never
  // read a request in plain text.
  EXPECT_NE(result.error, kOk);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(InternetSessionTest, ClosingAPendingRequestStopsItsCallbacks) {
  LoopbackHttpServer server([](const ServerRequest&) {
    return Reply{LoopbackHttpServer::Response(200, "OK", {}, "late"), 400};
  });
  Open(server);
  int32_t error = kOk;
  const Handle connection = m_session->Connect("example.test", 80, false, error);
  const Handle request = m_session->OpenRequest(connection, "GET", "/", kAccept, 9, error);
  ASSERT_EQ(m_session->SendRequest(request, {}, {}), kIoPending);
  // Waits up to a second (100 times 10 ms) for the request to reach the server, so that the close
  // hits an exchange that is really under way.
  for (int i = 0; i < 100 && server.Requests().empty(); ++i) platform::SleepMilliseconds(10);

  m_session->Close(request);

  // The wait of 700 ms is longer than the 400 given to the reply, so a callback that survived the
  // close would show up here.
  EXPECT_FALSE(WaitForCompletion(9, 700).has_value());
  uint32_t read = 0;
  char byte = 0;
  // After the close the handle is unknown, not merely in a wrong state.
  EXPECT_EQ(m_session->Read(request, &byte, 1, read), kErrorInvalidHandle);
}

TEST_F(InternetSessionTest, MalformedConnectionsAndRequestsAreRefusedAtOnce) {
  LoopbackHttpServer server([](const ServerRequest&) { return Answer(""); });
  Open(server);
  int32_t error = kOk;
  EXPECT_EQ(m_session->Connect("user@example.test", 80, false, error), kNoHandle);
  EXPECT_EQ(error, kErrorInvalidUrl);
  EXPECT_EQ(m_session->Connect("example.test", 0, false, error), kNoHandle);
  EXPECT_EQ(m_session->OpenRequest(12345, "GET", "/", kAccept, 1, error), kNoHandle);
  EXPECT_EQ(error, kErrorInvalidHandle);
  const Handle connection = m_session->Connect("example.test", 80, false, error);
  // A verb with blanks or line breaks would rewrite the request line, so the request is not even
  // created.
  EXPECT_EQ(m_session->OpenRequest(connection, "GET /x HTTP/1.1\r\n", "/", kAccept, 1, error), kNoHandle);
  EXPECT_EQ(error, kErrorInvalidParameter);
  const Handle request = m_session->OpenRequest(connection, "GET", "/", kAccept, 1, error);
  // One entry must stay one header line; the break inside it would add a second.
  EXPECT_EQ(m_session->SendRequest(request, std::vector<std::string>{"X-A: 1\r\nX-B: 2"}, {}),
            kErrorInvalidParameter);
  uint32_t read = 0;
  char byte = 0;
  // The refused send leaves the request open but unsent, hence a wrong state and not an invalid
  // handle.
  EXPECT_EQ(m_session->Read(request, &byte, 1, read), kErrorIncorrectHandleState);
  EXPECT_TRUE(server.Requests().empty());
}

// A routed host is answered in the process, over either scheme, and the server sees nothing;
// once the route goes, the server answers again.
TEST_F(InternetSessionTest, AnInProcessRouteAnswersItsHostWithoutTheNetwork) {
  LoopbackHttpServer server([](const ServerRequest&) {
    return Reply{LoopbackHttpServer::Response(200, "OK", {{"Content-Type", "text/plain"}}, "from the server")};
  });
  Open(server);
  std::vector<InProcessRequest> seen;
  // Set in capitals, matched by a connection to example.test and removed in lower case below:
  // route names ignore case.
  SetInProcessRoute("EXAMPLE.test", [&seen](const InProcessRequest& request) {
    seen.push_back(request);
    // Seven characters and a zero byte: the body goes by its length and must not end at the zero.
    return InProcessResponse{201, "text/xml", std::string("<root/>\0", 8)};
  });
  const FetchResult secure = Fetch("POST", "/action/auth", {}, "a=1&b=2", true);
  EXPECT_EQ(secure.error, kOk);
  EXPECT_EQ(secure.status, 201);
  EXPECT_EQ(secure.contentType, "text/xml");
  EXPECT_EQ(secure.body, std::string("<root/>\0", 8));
  const FetchResult plain = Fetch("GET", "/x");
  EXPECT_EQ(plain.status, 201);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].secure);
  EXPECT_EQ(seen[0].port, 443);
  EXPECT_EQ(seen[0].verb, "POST");
  EXPECT_EQ(seen[0].body, "a=1&b=2");
  EXPECT_NE(seen[0].url.find("/action/auth"), std::string::npos);
  // Counts connections and not requests, so even an attempted TLS handshake would be noticed.
  EXPECT_EQ(server.ConnectionCount(), 0u);
  SetInProcessRoute("example.test", nullptr);
  const FetchResult again = Fetch("GET", "/x");
  EXPECT_EQ(again.body, "from the server");
  EXPECT_EQ(server.ConnectionCount(), 1u);
}

// A late request may still be answered when its owner removes the route: the removal returns
// only after that call, so the owner can destroy what the responder reaches (a test's hub).
TEST(InProcessRoute, RemovingARouteWaitsForTheCallStillAnswering) {
  std::mutex mutex;
  std::condition_variable changed;
  bool answering = false, release = false, removed = false;
  SetInProcessRoute("late.test", [&](const InProcessRequest&) {
    std::unique_lock<std::mutex> lock(mutex);
    // Set under the mutex, so the test knows the responder is inside its call. The wait then
    // releases the mutex and keeps the call open until release is set.
    answering = true;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
    return InProcessResponse{};
  });
  std::thread worker([] {
    const std::shared_ptr<const InProcessResponder> responder = FindInProcessRoute("late.test");
    if (responder) (*responder)(InProcessRequest{});
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    // The removal may start only once the responder is running; otherwise the worker might find no
    // route and there would be nothing to wait for.
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return answering; }));
  }
  std::thread remover([&] {
    SetInProcessRoute("late.test", nullptr);
    // Taken after the removal returns: held during it, the lock would keep the responder from
    // waking and both would wait forever.
    std::lock_guard<std::mutex> lock(mutex);
    removed = true;
  });
  // Gives a removal that does not wait the time to show itself. A slow start of the thread cannot
  // fail the test, because removed is then still false.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_FALSE(removed) << "the removal returned while the responder was still answering";
    release = true;
    changed.notify_all();
  }
  worker.join();
  remover.join();
  EXPECT_TRUE(removed);
  EXPECT_EQ(FindInProcessRoute("late.test"), nullptr);
}

}  // namespace
}  // namespace platform::http
