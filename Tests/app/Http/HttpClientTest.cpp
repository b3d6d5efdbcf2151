/*
 * Drives the HTTP client end to end against loopback servers. A test creates a request, sends it
 * for an event queue, often with a listener, and processes that queue until the completion event
 * arrives. The fixture boots the event manager before the client, which cannot start without it,
 * and routes example.test to the local servers. A request goes on without the test's thread, but
 * its listener runs only when its queue is processed, and the request is deleted after that, so
 * the results have to be read inside the listener.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "zorez/Events/kvEventManager.h"
#include "app/Http/HttpClient.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ProxyFreeEnvironment.h"
#include "zorez/Data/Variant.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "platform/System/Clock.h"
#include "app/Version/AppVersion.h"

namespace app {

// Reaches the client's session callback, which only the session calls otherwise.
class HttpClientTestAccess {
 public:
  static void SessionStatus(HttpClient& client, int32_t context, int32_t status, int32_t error) {
    client.OnSessionStatus(context, status, error);
  }
};

namespace {

namespace http = platform::http;
using test::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;
using ServerRequest = LoopbackHttpServer::Request;

// The first queue of a fresh event manager has index 0. SetUp asserts this, because Run and the
// tests pass the constant instead of the fixture's member.
constexpr int32_t kMainQueue = 0;

// What a caller's listener saw when the completion event reached it.
struct Seen {
  // The numbers start at -1, which the client also answers for the state and error of an unknown
  // request; this flag tells whether the listener ran at all.
  bool called = false;
  int32_t id = -1;
  int32_t sender = -1;
  int32_t state = -1;
  int32_t error = -1;
  int32_t status = -1;
  int32_t received = -1;
  kv::kvString contentType;
  std::string body;
};

// A caller: reads every result of the request in its listener, as the online code does.
class Caller {
 public:
  // SendRequest is given this object's address, so the object has to live until its event was
  // handled or can no longer come.
  Caller(HttpClient& client, int32_t queue) : m_client(client), m_queue(queue) {}

  // Runs on the thread that processes the queue. The event's payload is the four-byte request id,
  // and the other results are fetched from the client with it. A failed ASSERT returns early with
  // the done flag still false, so a test waiting for it then also runs into its time limit.
  void OnRequestDone() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(m_queue);
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->size, 4u);
    std::memcpy(&seen.id, event->payload, 4);
    seen.sender = event->sender;
    seen.state = m_client.GetRequestState(seen.id);
    seen.error = m_client.GetRequestError(seen.id);
    seen.status = m_client.GetStatusCode(seen.id);
    seen.received = m_client.GetReceivedSize(seen.id);
    seen.contentType = m_client.GetContentType(seen.id);
    if (seen.received > 0) {
      seen.body.resize(static_cast<size_t>(seen.received));
      // This local count hides the member flag of the same name until the block ends; the flag is
      // set after it.
      uint32_t done = 0;
      EXPECT_TRUE(
          m_client.ReadResponse(seen.id, seen.body.data(), static_cast<uint32_t>(seen.received), 0, &done));
      // Cut to the bytes really copied, so a short read shows up as a wrong body and not as
      // padding with zero bytes.
      seen.body.resize(done);
    }
    seen.called = true;
    // Set last: the atomic store makes the plain fields of seen visible to a thread that has read
    // the flag as true.
    done = true;
  }

  Seen seen;
  std::atomic<bool> done{false};

 private:
  HttpClient& m_client;
  int32_t m_queue;
};

// A clock that tests move by hand.
class ManualClock final : public platform::Clock {
 public:
  // Time stands still at 1000 ms until a test adds to it. It is atomic because the watchdog thread
  // reads it while the test's thread writes.
  std::atomic<uint64_t> ms{1000};
  uint64_t Milliseconds() override { return ms; }
  uint64_t Microseconds() override { return ms * 1000; }
  platform::LocalTime Now() override { return {}; }
  int64_t UnixTime() override { return static_cast<int64_t>(ms / 1000); }
};

class HttpClientTest : public testing::Test {
 protected:
  void SetUp() override {
    m_events = new kv::kvEventManager();
    kv::SubsystemRegistry::RegisterSubsystem(m_events);
    ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(m_events));
    m_mainQueue = m_events->CreateQueue();
    ASSERT_EQ(m_mainQueue, kMainQueue);
  }

  // The order matters: the client's watchdog reads the clock until the subsystems are down, and
  // only then may the pointer to the fixture's clock be withdrawn.
  void TearDown() override {
    kv::SubsystemRegistry::DeactivateAll();
    platform::SetClock(nullptr);
  }

  // Outlives the client's watchdog thread, which reads the clock until TearDown ends the client.
  ManualClock m_manualClock;

  // Starts the client with requests for example.test:80 and :443 routed to the servers.
  HttpClient& StartClient(const LoopbackHttpServer* plain, const LoopbackHttpServer* secure = nullptr,
                          uint32_t maxResponseBytes = 16u * 1024u * 1024u) {
    auto* client = new HttpClient();
    HttpClient::Settings settings;
    if (plain != nullptr) settings.connectTo.push_back(plain->RouteFor("example.test", 80));
    if (secure != nullptr) settings.connectTo.push_back(secure->RouteFor("example.test", 443));
    settings.maxResponseBytes = maxResponseBytes;
    // The settings go in before the boot, so the client starts with its routes and its size limit
    // in place.
    client->SetSettings(settings);
    kv::SubsystemRegistry::RegisterSubsystem(client);
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to return
    // a reference.
    EXPECT_TRUE(kv::SubsystemRegistry::BootSubsystem(client));
    return *client;
  }

  // Processes the queue on this thread until the condition holds (five seconds at most).
  bool PumpUntil(int32_t queue, const std::function<bool()>& done, uint32_t limitMs = 5000) {
    // Measured on the standard steady clock and not on platform::Clock, so the limit still works
    // while a test holds the manual clock still.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
      m_events->ProcessQueue(queue);
      // The condition is tested after the queue was processed, so it sees what the listeners just
      // did. A condition that is always false turns this function into pumping for a fixed time,
      // which some tests use to show that nothing arrives.
      if (done()) return true;
      platform::SleepMilliseconds(5);
    }
    return false;
  }

  // Sends a request with a caller's listener on the main queue and waits for its completion.
  Seen Run(HttpClient& client, int32_t id, float timeoutSeconds = 0.0f) {
    // The caller is local, so its results are returned by value. If no event comes in time, the
    // copy still has called false and its numbers at -1. A time-out of zero sets none on the
    // request, which leaves PumpUntil's five seconds as the limit.
    Caller caller(client, kMainQueue);
    EXPECT_TRUE(client.SendRequest(id, -1, &caller, &Caller::OnRequestDone, kMainQueue, timeoutSeconds));
    EXPECT_TRUE(PumpUntil(kMainQueue, [&] { return caller.done.load(); }));
    return caller.seen;
  }

  // Built with the fixture and therefore in effect before SetUp and before a client starts.
  test::ProxyFreeEnvironment m_environment;
  kv::kvEventManager* m_events = nullptr;
  int32_t m_mainQueue = -1;
};

// A 200 reply with a Content-Type by default. Passing an empty header list leaves that header out,
// which the client treats as a failed transfer.
Reply Answer(std::string_view body,
             LoopbackHttpServer::HeaderList headers = {{"Content-Type", "text/html"}}) {
  return {LoopbackHttpServer::Response(200, "OK", headers, body)};
}

TEST_F(HttpClientTest, GetDeliversResultsToTheListenerAndThenDeletesTheRequest) {
  LoopbackHttpServer server([](const ServerRequest&) { return Answer("<p>hi</p>"); });
  HttpClient& client = StartClient(&server);
  const int32_t id = client.CreateRequest(HttpClient::kGet, u"example.test", u"/news/index.html", false);
  EXPECT_EQ(id, HttpClient::kFirstRequestId);
  EXPECT_EQ(client.GetRequestState(id), HttpClient::kStateSend);

  const Seen seen = Run(client, id);

  EXPECT_EQ(seen.id, id);
  EXPECT_EQ(seen.state, HttpClient::kStateFinished);
  EXPECT_EQ(seen.error, 0);
  EXPECT_EQ(seen.status, 200);
  EXPECT_EQ(seen.contentType, u"text/html");
  EXPECT_EQ(seen.received, 9);
  EXPECT_EQ(seen.body, "<p>hi</p>");
  // PumpUntil returned only after ProcessQueue had, and by then the deletion is done: the same
  // call that gave 0x-free results in the listener now finds no request.
  EXPECT_EQ(client.GetRequestState(id), -1) << "the request is deleted after its queue processed the event";
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/news/index.html");
  EXPECT_EQ(requests[0].Header("User-Agent"), client.GetUserAgent().ToUtf8());
}

TEST_F(HttpClientTest, UserAgentAndRequestNamesFollowTheClientsPattern) {
  HttpClient& client = StartClient(nullptr);
  const kv::kvString agent = kv::kvString(u"HttpClient 1.0 (IRONVALE ") + GetAppVersionString() + u")";
  EXPECT_EQ(client.GetUserAgent(), agent);
  EXPECT_EQ(m_events->GetEventerName(client.GetEventerId()), agent);
  EXPECT_NE(m_events->FindEvent(agent + u".KILL_REQUEST"), -1);

  const int32_t id = client.CreateRequest(HttpClient::kGet, u"example.test", u"/", false);

  // The event's name is the client's user agent followed by the request's id in decimal, here the
  // first id. Ids then count up by one, whatever the method.
  EXPECT_EQ(m_events->FindEvent(agent + u" Request.-268435456"), client.GetRequestEvent(id));
  EXPECT_EQ(client.CreateRequest(HttpClient::kPost, u"example.test", u"/", false), id + 1);
}

TEST_F(HttpClientTest, PostSendsTheFormEncodedParametersWithTheirFirstValues) {
  LoopbackHttpServer server([](const ServerRequest& r) { return Answer("ok:" + r.body); });
  HttpClient& client = StartClient(&server);
  const int32_t id = client.CreateRequest(HttpClient::kPost, u"example.test", u"/stats/submit.php", false);
  EXPECT_EQ(client.GetRequestState(id), HttpClient::kStateSendForm);
  {
    kv::kvString text = u"x y";
    // The variant refers to the local string, which is changed and destroyed right after. Reading
    // "x y" back later shows that the client took its own copy when the parameter was added.
    EXPECT_TRUE(client.AddRequestParam(id, u"a", Variant(Variant::Text, &text, 0)));  // not owned
    text = u"changed";
  }
  const float f = 1.5f;
  EXPECT_TRUE(client.AddRequestParam(id, u"b", Variant(Variant::Float, &f, 0)));
  // Adding a name again succeeds but leaves the first value in place, as the body sent below
  // shows.
  EXPECT_TRUE(client.AddRequestParam(id, u"a", Variant::fromWString(u"second")));
  EXPECT_TRUE(client.AddRequestParam(id, u"gone", Variant::fromInt(3)));
  EXPECT_TRUE(client.RemoveRequestParam(id, u"gone"));
  Variant value;
  EXPECT_TRUE(client.GetRequestParam(id, u"a", value));
  EXPECT_EQ(value.toWString(), u"x y");
  EXPECT_FALSE(client.GetRequestParam(id, u"gone", value));

  const Seen seen = Run(client, id);

  EXPECT_EQ(seen.error, 0);
  // The parameters go out in the order they were added, without the removed one. The space becomes
  // %20, and the float 1.5 is written with three decimals as 1.500, whose point becomes %2e.
  EXPECT_EQ(seen.body, "ok:a=x%20y&b=1%2e500");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(HttpClientTest, ChunkedRepliesArriveAsTheirPlainBody) {
  LoopbackHttpServer server([](const ServerRequest& r) {
    if (r.target == "/transfer") {
      return Reply{
          LoopbackHttpServer::ChunkedResponse({{"Content-Type", "text/xml"}}, {"<a>", "hello", "</a>"})};
    }
    // A server that marks its body "chunked" in the content transfer encoding and sends it raw.
    return Answer("5\r\nhello\r\n0\r\n\r\n",
                  {{"Content-Type", "text/plain"}, {"Content-Transfer-Encoding", "chunked"}});
  });
  HttpClient& client = StartClient(&server);

  const Seen transfer =
      Run(client, client.CreateRequest(HttpClient::kGet, u"example.test", u"/transfer", false));
  const Seen content =
      Run(client, client.CreateRequest(HttpClient::kGet, u"example.test", u"/content", false));

  EXPECT_EQ(transfer.error, 0);
  EXPECT_EQ(transfer.body, "<a>hello</a>");
  EXPECT_EQ(content.error, 0);
  EXPECT_EQ(content.body, "hello");
  // The received size counts decoded bytes: the 15 bytes of chunk syntax hold the 5 of "hello".
  EXPECT_EQ(content.received, 5);
}

TEST_F(HttpClientTest, TransferFailuresReachTheListenerAsTheRequestsError) {
  // The empty header list leaves out Content-Type, so the client's query for it fails. The request
  // still finishes and posts its event, with the error as its result.
  LoopbackHttpServer noContentType([](const ServerRequest&) { return Answer("body", {}); });
  HttpClient& client = StartClient(&noContentType);

  const Seen seen = Run(client, client.CreateRequest(HttpClient::kGet, u"example.test", u"/", false));

  EXPECT_EQ(seen.error, http::kErrorHeaderNotFound);
  EXPECT_EQ(seen.state, HttpClient::kStateFinished);
  EXPECT_EQ(seen.received, 0) << "no body is read after the failed header query";
}

TEST_F(HttpClientTest, RefusedConnectionEndsTheRequestWithCannotConnect) {
  // Built by hand because StartClient can route only to a server that exists. The route here leads
  // to a port where nothing listens.
  auto* client = new HttpClient();
  HttpClient::Settings settings;
  settings.connectTo = {"example.test:80:127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort())};
  client->SetSettings(settings);
  kv::SubsystemRegistry::RegisterSubsystem(client);
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(client));

  const Seen seen = Run(*client, client->CreateRequest(HttpClient::kGet, u"example.test", u"/", false));

  EXPECT_EQ(seen.error, http::kErrorCannotConnect);
  EXPECT_EQ(seen.state, HttpClient::kStateFinished);
}

TEST_F(HttpClientTest, OversizedBodyFailsWithAStableError) {
  LoopbackHttpServer server([](const ServerRequest&) { return Answer(std::string(5000, 'x')); });
  // The limit of 4096 bytes lies below the 5000 that the server sends.
  HttpClient& client = StartClient(&server, nullptr, 4096);
  test::LogCapture log;

  const Seen seen = Run(client, client.CreateRequest(HttpClient::kGet, u"example.test", u"/big", false));

  EXPECT_EQ(seen.error, http::kErrorResponseTooLarge);
  // An upper bound and not an exact size, since part of the body may have arrived before the limit
  // was hit.
  EXPECT_LE(seen.received, 4096);
  EXPECT_NE(log.Text().find(u"larger than 4096 bytes"), std::u16string::npos);
}

TEST_F(HttpClientTest, SlowServerTimesOutWithError121) {
  LoopbackHttpServer server([](const ServerRequest&) {
    return Reply{LoopbackHttpServer::Response(200, "OK", {}, "late"), 5000};
  });
  HttpClient& client = StartClient(&server);
  const auto start = std::chrono::steady_clock::now();

  const Seen seen = Run(client, client.CreateRequest(HttpClient::kGet, u"example.test", u"/", false), 0.3f);

  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(seen.error, HttpClient::kErrorTimedOut);
  EXPECT_EQ(seen.state, HttpClient::kStateFinished);
  // The lower bound shows that the time-out did not fire early. The upper one lies well below the
  // server's delay of five seconds, so the late reply cannot be what ended the request.
  EXPECT_GE(elapsed, std::chrono::milliseconds(300));
  EXPECT_LT(elapsed, std::chrono::milliseconds(3000));
}

TEST_F(HttpClientTest, TimeOutCountsFromTheSendAndZeroMeansNone) {
  LoopbackHttpServer server([](const ServerRequest&) {
    return Reply{LoopbackHttpServer::Response(200, "OK", {}, "late"), 5000};
  });
  ManualClock& clock = m_manualClock;
  // Set before the client starts, so that the send times and the watchdog's checks use the same
  // clock.
  platform::SetClock(&clock);
  HttpClient& client = StartClient(&server);
  const int32_t never = client.CreateRequest(HttpClient::kGet, u"example.test", u"/never", false);
  const int32_t fiveSeconds = client.CreateRequest(HttpClient::kGet, u"example.test", u"/five", false);
  ASSERT_TRUE(client.SendRequest(never, kMainQueue, 0.0f));
  ASSERT_TRUE(client.SendRequest(fiveSeconds, kMainQueue, 5.0f));

  // Sent at 1000 ms with five seconds to go, the request is due at 6000. This step reaches 5999,
  // where it must still be waiting, and the next one reaches 6000 exactly.
  clock.ms += 4999;
  // A real sleep, which gives the watchdog thread time to look at the moved clock.
  platform::SleepMilliseconds(250);
  EXPECT_EQ(client.GetRequestState(fiveSeconds), HttpClient::kStateReadHeaders);
  clock.ms += 1;
  const auto start = std::chrono::steady_clock::now();
  // There is no listener and the queue is not processed here, so the finished request stays and
  // its state and error can be polled.
  while (client.GetRequestState(fiveSeconds) != HttpClient::kStateFinished &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
    platform::SleepMilliseconds(5);
  }

  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_EQ(client.GetRequestError(fiveSeconds), HttpClient::kErrorTimedOut);
  // Another 1000 seconds pass without ending the request that was sent with a time-out of zero.
  clock.ms += 1000000;
  platform::SleepMilliseconds(250);
  EXPECT_EQ(client.GetRequestState(never), HttpClient::kStateReadHeaders);
}

TEST_F(HttpClientTest, ListenerOnAnotherThreadsQueueFindsItsResultsWhateverTheMainQueueDoes) {
  LoopbackHttpServer server([](const ServerRequest&) { return Answer("for the logic thread"); });
  HttpClient& client = StartClient(&server);
  // The main thread makes requests of its own too.
  EXPECT_EQ(Run(client, client.CreateRequest(HttpClient::kGet, u"example.test", u"/", false)).error, 0);
  // The request belongs to the queue it is sent for. Processing another queue must not delete it,
  // or this listener would find its results gone.
  const int32_t otherQueue = m_events->CreateQueue();
  Caller caller(client, otherQueue);
  const int32_t id = client.CreateRequest(HttpClient::kGet, u"example.test", u"/", false);
  ASSERT_TRUE(client.SendRequest(id, -1, &caller, &Caller::OnRequestDone, otherQueue, 0.0f));

  // The main thread runs ahead and processes its queue many times before the other thread does.
  ASSERT_TRUE(
      PumpUntil(kMainQueue, [&] { return client.GetRequestState(id) == HttpClient::kStateFinished; }));
  // The condition is never met, so this keeps processing the main queue for 100 ms after the
  // request finished.
  PumpUntil(
      kMainQueue, [] { return false; }, 100);
  EXPECT_EQ(client.GetRequestState(id), HttpClient::kStateFinished) << "still there for the other queue";

  std::thread other([&] { m_events->ProcessQueue(otherQueue); });
  // After the join the listener has run to its end, so its results can be read here without a
  // race.
  other.join();

  EXPECT_TRUE(caller.seen.called);
  EXPECT_EQ(caller.seen.id, id);
  EXPECT_EQ(caller.seen.error, 0);
  EXPECT_EQ(caller.seen.body, "for the logic thread");
  EXPECT_EQ(client.GetRequestState(id), -1);
}

TEST_F(HttpClientTest, SendingNeedsAKnownRequestAndAQueue) {
  LoopbackHttpServer server([](const ServerRequest&) { return Answer("x"); });
  HttpClient& client = StartClient(&server);
  const int32_t id = client.CreateRequest(HttpClient::kGet, u"example.test", u"/", false);

  // A queue of -1 is refused when no listener is given either, since nothing would ever process
  // the completion.
  EXPECT_FALSE(client.SendRequest(id, -1, 0.0f));
  EXPECT_FALSE(client.SendRequest(id + 100, kMainQueue, 0.0f));
  EXPECT_FALSE(client.AddRequestParam(id + 100, u"a", Variant::fromInt(1)));
  EXPECT_EQ(client.GetRequestError(id + 100), -1);
  char byte = 0;
  EXPECT_FALSE(client.ReadResponse(id, nullptr, 1));
  EXPECT_FALSE(client.ReadResponse(id, &byte, 0));
  // Leaves time for a request sent by mistake to reach the server before its list is checked.
  platform::SleepMilliseconds(50);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(client.GetRequestState(id), HttpClient::kStateSend);
}

TEST_F(HttpClientTest, ServerNameThatIsNoHostFailsTheSendAndKeepsTheRequest) {
  LoopbackHttpServer server([](const ServerRequest&) { return Answer("x"); });
  HttpClient& client = StartClient(&server);
  // In a URL the part before the @ is user information and not a host, so this name is refused
  // before a connection is made.
  const int32_t id = client.CreateRequest(HttpClient::kGet, u"user@example.test", u"/", false);

  EXPECT_FALSE(client.SendRequest(id, kMainQueue, 0.0f));

  EXPECT_EQ(client.GetRequestError(id), http::kErrorInvalidUrl);
  // A failed send does not use up the request: it keeps its first state along with the error, and
  // the caller has to cancel it to be rid of it.
  EXPECT_EQ(client.GetRequestState(id), HttpClient::kStateSend);
  client.CancelRequest(id);
  EXPECT_EQ(client.GetRequestState(id), -1);
  EXPECT_EQ(server.ConnectionCount(), 0u);
}

TEST_F(HttpClientTest, SecureRequestsGoToPort443AndPlainOnesToPort80) {
  LoopbackHttpServer plain([](const ServerRequest&) { return Answer("plain"); });
  LoopbackHttpServer secure([](const ServerRequest&) { return Answer("never: no TLS here"); });
  HttpClient& client = StartClient(&plain, &secure);

  const Seen viaPlain = Run(client, client.CreateRequest(HttpClient::kGet, u"example.test", u"/", false));
  // The last argument of CreateRequest picks the port, and StartClient routes 80 and 443 to
  // different servers, so the connection counts show which port was used.
  const Seen viaSecure = Run(client, client.CreateRequest(HttpClient::kGet, u"example.test", u"/", true));

  EXPECT_EQ(viaPlain.body, "plain");
  EXPECT_EQ(plain.ConnectionCount(), 1u);
  EXPECT_NE(viaSecure.error, 0) << "the certificate check cannot pass without TLS";
  EXPECT_EQ(secure.ConnectionCount(), 1u);
  // The connection was made, but the handshake failed, so no HTTP request was ever sent over it.
  EXPECT_TRUE(secure.Requests().empty());
}

TEST_F(HttpClientTest, CancelledRequestPostsNothing) {
  LoopbackHttpServer server([](const ServerRequest&) {
    return Reply{LoopbackHttpServer::Response(200, "OK", {}, "late"), 300};
  });
  HttpClient& client = StartClient(&server);
  Caller caller(client, kMainQueue);
  const int32_t id = client.CreateRequest(HttpClient::kGet, u"example.test", u"/", false);
  ASSERT_TRUE(client.SendRequest(id, -1, &caller, &Caller::OnRequestDone, kMainQueue, 0.0f));

  client.CancelRequest(id);

  // Pumps for 600 ms, twice the server's delay, so a completion event for the late reply would
  // have come by then.
  PumpUntil(
      kMainQueue, [] { return false; }, 600);
  EXPECT_FALSE(caller.seen.called);
  EXPECT_EQ(client.GetRequestState(id), -1);
  // Cancelling also removes the request's named event, not just the request.
  EXPECT_EQ(m_events->FindEvent(client.GetUserAgent() + u" Request.-268435456"), -1);
}

TEST_F(HttpClientTest, ManyRequestsAtOnceEachGetTheirOwnBody) {
  LoopbackHttpServer server([](const ServerRequest& r) { return Answer("body of " + r.target); });
  HttpClient& client = StartClient(&server);
  constexpr int kCount = 20;
  // Held by pointer so that the callers stay where they are when the vector grows; their addresses
  // were already given to SendRequest.
  std::vector<std::unique_ptr<Caller>> callers;
  for (int i = 0; i < kCount; ++i) {
    callers.push_back(std::make_unique<Caller>(client, kMainQueue));
    const kv::kvString path = kv::kvString::Format(u"/item/%d", i);
    const int32_t id = client.CreateRequest(HttpClient::kGet, u"example.test", path, false);
    ASSERT_TRUE(client.SendRequest(id, -1, callers.back().get(), &Caller::OnRequestDone, kMainQueue, 10.0f));
  }

  // The five seconds cover all twenty requests together, below the ten that each one has.
  ASSERT_TRUE(PumpUntil(kMainQueue, [&] {
    for (const auto& caller : callers) {
      if (!caller->done) return false;
    }
    return true;
  }));

  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(callers[i]->seen.error, 0);
    EXPECT_EQ(callers[i]->seen.body, "body of /item/" + std::to_string(i));
  }
}

TEST_F(HttpClientTest, ShutdownWithRequestsInFlightEndsAtOnceAndPostsNothing) {
  LoopbackHttpServer server([](const ServerRequest&) {
    return Reply{LoopbackHttpServer::Response(200, "OK", {}, "late"), 3000};
  });
  HttpClient& client = StartClient(&server);
  Caller caller(client, kMainQueue);
  const int32_t id = client.CreateRequest(HttpClient::kGet, u"example.test", u"/", false);
  ASSERT_TRUE(client.SendRequest(id, -1, &caller, &Caller::OnRequestDone, kMainQueue, 0.0f));
  // Waits up to a second (200 times 5 ms) until the server has the request, so that the shutdown
  // really meets a transfer in flight.
  for (int i = 0; i < 200 && server.Requests().empty(); ++i) platform::SleepMilliseconds(5);
  const auto start = std::chrono::steady_clock::now();

  kv::SubsystemRegistry::ShutdownSubsystem(&client);

  // Half of the server's delay of three seconds, so the shutdown cannot have waited for the reply.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_EQ(HttpClient::Instance(), nullptr);
  // An event posted during the shutdown would reach the listener here. The caller is still alive,
  // so it would show.
  m_events->ProcessQueue(kMainQueue);
  EXPECT_FALSE(caller.done);
}

TEST_F(HttpClientTest, UnknownSessionStatusIsLoggedAndIgnored) {
  HttpClient& client = StartClient(nullptr);
  test::LogCapture log;

  // The callback is called directly, with a status the client does not know and an id for which no
  // request was created.
  HttpClientTestAccess::SessionStatus(client, HttpClient::kFirstRequestId, 42, 0);

  EXPECT_NE(log.Text().find(u"ERROR: HttpClient::InetCallback - INVALID INET STATUS(42)!"),
            std::u16string::npos);
}

// Uses no fixture, because the fixture would boot the event manager whose absence is tested here.
TEST(HttpClientStart, FailsWithoutTheEventManager) {
  test::LogCapture log;
  auto* client = new HttpClient();
  kv::SubsystemRegistry::RegisterSubsystem(client);

  EXPECT_FALSE(kv::SubsystemRegistry::BootSubsystem(client));

  EXPECT_NE(log.Text().find(u"app::HttpClient::Initialize: subsystem activation failed (kvEventManager)"),
            std::u16string::npos);
  // Takes the client that failed to start out of use, so the next test begins without it.
  kv::SubsystemRegistry::DeactivateAll();
}

}  // namespace
}  // namespace app
