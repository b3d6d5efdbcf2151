// The kit's small services: the availability check without and with the service hub, the shared
// core's pending shutdown, and the HTTP module against the loopback server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/GameSpy/Services.h"
#include "tests/Platform/GameSpy/KitTestSupport.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ProxyFreeEnvironment.h"

namespace platform::gamespy::test {
namespace {

using ::test::LoopbackHttpServer;

// Releases the check after each test, even one that stopped early, so none carries over. A test
// may also release it itself, so a second release has to be harmless.
class KitServices : public KitTest {
 protected:
  void TearDown() override {
    ReleaseAvailabilityCheck();
    KitTest::TearDown();
  }
};

// The base fixture's SetUp installs a null hub. The answer is final from the first poll, with no
// waiting state before it, and it stays the same after the release.
TEST_F(KitServices, WithoutAHubOnlinePlayIsNotAvailableAtTheFirstPoll) {
  StartAvailabilityCheck("duvidozivo");
  EXPECT_EQ(PollAvailabilityCheck(), kAvailabilityUnavailable);
  EXPECT_EQ(PollAvailabilityCheck(), kAvailabilityUnavailable);
  EXPECT_TRUE(Logged("Availability::Poll: there is no availability service"));
  ReleaseAvailabilityCheck();
  EXPECT_EQ(PollAvailabilityCheck(), kAvailabilityUnavailable);
}

TEST_F(KitServices, TheHubAnswersWhatATestScripted) {
  ServiceHub hub;
  InstallServiceHub(&hub);
  // Each poll takes the next scripted number, so 0, 0, 1 reads as waiting, waiting, available.
  hub.ScriptAvailability("duvidozivo", {0, 0, 1});
  hub.ScriptAvailability("broken", {5});
  StartAvailabilityCheck("duvidozivo");
  EXPECT_EQ(PollAvailabilityCheck(), kAvailabilityWaiting);
  EXPECT_EQ(PollAvailabilityCheck(), kAvailabilityWaiting);
  EXPECT_EQ(PollAvailabilityCheck(), kAvailabilityAvailable);
  EXPECT_EQ(PollAvailabilityCheck(), kAvailabilityAvailable);  // the last answer stays
  // A restart plays the script again.
  StartAvailabilityCheck("duvidozivo");
  EXPECT_EQ(PollAvailabilityCheck(), kAvailabilityWaiting);
  // Starting another name replaces the check that is still waiting, with no release in between.
  StartAvailabilityCheck("broken");
  // A scripted number comes back from the poll unchanged.
  EXPECT_EQ(PollAvailabilityCheck(), 5);
  StartAvailabilityCheck("unscripted");
  // With a hub installed, a name without a script is available at once.
  EXPECT_EQ(PollAvailabilityCheck(), kAvailabilityAvailable);
  // Restarts count too: "duvidozivo" twice, "broken" and "unscripted" once each.
  EXPECT_EQ(hub.AvailabilityChecksStarted(), 4);
}

TEST_F(KitServices, TheCoreShutdownStaysPendingForOneThink) {
  EXPECT_FALSE(CoreIsInitialized());
  CoreInitialize();
  // A think with no shutdown pending leaves the core running.
  CoreThink(0);
  EXPECT_TRUE(CoreIsInitialized());
  EXPECT_FALSE(CoreIsShutdownPending());
  CoreShutdown();
  EXPECT_TRUE(CoreIsShutdownPending());
  // This think completes the shutdown: the pending mark and the initialized state both go.
  CoreThink(0);
  EXPECT_FALSE(CoreIsShutdownPending());
  EXPECT_FALSE(CoreIsInitialized());
  CoreShutdown();  // not running: nothing to wait for
  EXPECT_FALSE(CoreIsShutdownPending());
}

// Records what one request reports. Its address is the callbacks' context, so it must outlive the
// request. Completions are counted rather than flagged, so a second completion call would show.
struct Transfer {
  struct Progress {
    int32_t state;
    std::string chunk;
    int64_t received;
    int64_t total;
  };
  std::vector<Progress> progress;
  int32_t completions = 0;
  int32_t result = -1;
  std::string body;

  static void OnProgress(int32_t, int32_t state, const char* chunk, int32_t length, int64_t received, int64_t total,
                         void* context) {
    // A null chunk is stored as an empty string. Other chunks are copied by length, so they need
    // no terminator.
    static_cast<Transfer*>(context)->progress.push_back(
        {state, chunk ? std::string(chunk, static_cast<size_t>(length)) : std::string(), received, total});
  }
  static bool OnCompleted(int32_t, int32_t result, const char* buffer, int32_t length, void* context) {
    Transfer& t = *static_cast<Transfer*>(context);
    ++t.completions;
    t.result = result;
    t.body.assign(buffer, static_cast<size_t>(length));
    return true;
  }
  std::string Chunks() const {
    std::string all;
    for (const Progress& p : progress) {
      // Compares by order, so it relies on the states before the body having smaller values than
      // kHttpReceivingBody.
      if (p.state >= kHttpReceivingBody) all += p.chunk;
    }
    return all;
  }
};

class KitHttp : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    ASSERT_TRUE(HttpStartup());
  }
  void TearDown() override {
    // Stops the module before the base fixture resets settings and log sink. It also runs after a
    // test that has already called HttpCleanup.
    HttpCleanup();
    KitTest::TearDown();
  }
  // Thinks until the transfer completed or two seconds passed.
  void Run(Transfer& t, int32_t limitMs = 5000) {
    // Measured on the real clock, 5000 ms unless given, because the fixture's own clock moves only
    // when a test advances it. Running out of time is not reported here, so callers check
    // completions themselves.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (t.completions == 0 && std::chrono::steady_clock::now() < end) {
      HttpThink();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  std::string Url(const LoopbackHttpServer& server, const char* path) const {
    return "http://127.0.0.1:" + std::to_string(server.Port()) + path;
  }
  // Returns the request's id, or -1 when the request is refused.
  int32_t Get(const std::string& url, Transfer& t) {
    return HttpGet(url, &Transfer::OnProgress, &Transfer::OnCompleted, &t);
  }

  ::test::ProxyFreeEnvironment noProxy;
};

TEST_F(KitHttp, ProgressCarriesEveryChunkAndTheTotals) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request& request) {
    if (request.target == "/chunked") {
      return LoopbackHttpServer::Reply{LoopbackHttpServer::ChunkedResponse({}, {"abc", "defgh", "ij"})};
    }
    return LoopbackHttpServer::Reply{LoopbackHttpServer::Response(200, "OK", {}, "hello world")};
  });
  Transfer whole;
  ASSERT_GE(Get(Url(server, "/file"), whole), 0);
  Run(whole);
  EXPECT_EQ(whole.completions, 1);
  EXPECT_EQ(whole.result, kHttpSuccess);
  EXPECT_EQ(whole.body, "hello world");
  // The body arrives twice, piece by piece through progress and whole at completion, and both must
  // agree.
  EXPECT_EQ(whole.Chunks(), "hello world");
  ASSERT_FALSE(whole.progress.empty());
  EXPECT_EQ(whole.progress.front().state, kHttpConnecting);
  EXPECT_EQ(whole.progress.back().received, 11);
  EXPECT_EQ(whole.progress.back().total, 11);

  Transfer chunked;
  const int32_t id = Get(Url(server, "/chunked"), chunked);
  // The first id was at least 0, so a later one that counts up must be above it.
  EXPECT_GT(id, 0);  // ids count up
  Run(chunked);
  EXPECT_EQ(chunked.result, kHttpSuccess);
  EXPECT_EQ(chunked.Chunks(), "abcdefghij");
  // The chunks of 3, 5 and 2 bytes add up to 10.
  EXPECT_EQ(chunked.progress.back().received, 10);
  EXPECT_EQ(chunked.progress.back().total, -1);  // no length announced
  EXPECT_EQ(HttpActiveRequests(), 0);
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(KitHttp, FailuresAreTheCompletionCode) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
    return LoopbackHttpServer::Reply{LoopbackHttpServer::Response(404, "Not Found", {}, "gone")};
  });
  Transfer missing;
  ASSERT_GE(Get(Url(server, "/missing"), missing), 0);
  Run(missing);
  EXPECT_EQ(missing.completions, 1);
  // An HTTP error status is passed on as the result itself.
  EXPECT_EQ(missing.result, 404);

  Transfer refused;
  // Nothing listens on this port, yet the request is accepted; the failure arrives later through
  // the completion callback.
  ASSERT_GE(Get("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + "/x", refused), 0);
  Run(refused);
  EXPECT_EQ(refused.completions, 1);
  EXPECT_EQ(refused.result, kHttpConnectFailed);
  EXPECT_TRUE(refused.Chunks().empty());
}

TEST_F(KitHttp, TheBodyCapFailsALargerBody) {
  // Starts from the current settings so the fixture's loopback addresses survive. TearDown puts
  // the defaults back.
  KitSettings settings = GetKitSettings();
  settings.httpBodyCap = 4;
  SetKitSettings(settings);
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
    // The first chunk fills the cap of 4 exactly and the second goes past it. A chunked reply
    // announces no length, so the excess shows only while the body is being received.
    return LoopbackHttpServer::Reply{LoopbackHttpServer::ChunkedResponse({}, {"0123", "456789"})};
  });
  Transfer t;
  ASSERT_GE(Get(Url(server, "/big"), t), 0);
  Run(t);
  EXPECT_EQ(t.completions, 1);
  EXPECT_EQ(t.result, kHttpBodyTooLarge);
  EXPECT_LE(t.body.size(), 4u);
  EXPECT_TRUE(Logged("is larger than 4 bytes"));
}

TEST_F(KitHttp, ACancelledRequestCallsNothingMore) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
    return LoopbackHttpServer::Reply{LoopbackHttpServer::Response(200, "OK", {}, "late"), 300};
  });
  Transfer t;
  const int32_t id = Get(Url(server, "/slow"), t);
  ASSERT_GE(id, 0);
  HttpThink();
  HttpCancel(id);
  EXPECT_EQ(HttpActiveRequests(), 0);
  // Completions stay at 0, so this keeps thinking for the full 600 ms and gives a stray callback
  // time to show up.
  Run(t, 600);
  EXPECT_EQ(t.completions, 0);
  EXPECT_LE(t.progress.size(), 1u);  // the connecting note only
  HttpCancel(id);                    // again: nothing
}

TEST_F(KitHttp, AddressesThatAreNotHttpAreRefused) {
  Transfer t;
  // In order: two other schemes, no host, a port without a host, port 0, a port above 65535, a
  // port with a letter, no scheme, and a space in the host.
  for (const char* url : {"ftp://127.0.0.1/file", "file:///etc/passwd", "http://", "http://:80/", "http://host:0/",
                          "http://host:99999/", "http://host:8x/", "127.0.0.1/page", "http://a b/"}) {
    EXPECT_EQ(Get(url, t), -1) << url;
  }
  // The refusal is the return value alone; this think would deliver a callback if one had been
  // queued.
  HttpThink();
  EXPECT_EQ(t.completions, 0);
  EXPECT_TRUE(t.progress.empty());
  HttpCleanup();
  // The address is well formed, so the -1 comes from the stopped module.
  EXPECT_EQ(Get("http://127.0.0.1:1/", t), -1);  // the module is stopped
}

}  // namespace
}  // namespace platform::gamespy::test
