// The HTTP picture sprite against a loopback server: pictures from the cache without a request,
// downloads into the flat cache name, the failure frame for a non-image, an oversized body or no
// host, a cache that takes no whole file once the download is out, and a sprite destroyed while it
// downloads cancels its request.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Http/HttpClient.h"
#include "platform/System/Files.h"
#include "platform/System/Sleep.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ProxyFreeEnvironment.h"
#include "tests/Support/SpecialFiles.h"
#include "tests/Support/TempHome.h"
#include "ui/Screens/UIHttpSprite.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using test::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

// These bytes are no decodable image, yet a sprite that downloads them ends in the cached state.
// The tests compare cached bytes and states, never pixels.
constexpr const char* kPicture = "PNGBYTES";

// Each test starts a loopback server, points a client at it with StartClient, sets a picture on a
// sprite and drives the event queue with PumpUntil until the sprite leaves its waiting state. The
// sprite finds settings and resources through process-wide instances, so SetUp installs them and
// TearDown takes them back.
class HttpSpriteTest : public test::TempHomeTest {
 protected:
  // The event manager boots first and gets its queue, because download completions arrive through
  // it. The "user" mount then maps onto the temporary home, so the sprite's path user/cache/x is
  // the file that Cached("x") reads.
  void SetUp() override {
    TempHomeTest::SetUp();
    events = new kv::kvEventManager();
    kv::SubsystemRegistry::RegisterSubsystem(events);
    ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(events));
    ASSERT_EQ(events->CreateQueue(), 0);
    ASSERT_TRUE(platform::CreateDirectories(InHome("user")));
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"user", u"file", kv::kvString::FromUtf8(InHome("user"))));
    resources.SetInstance(&resources);
    settings.Set(u"stats_image_host", u"images.test");
    settings.Set(u"stats_image_scheme", u"http");
  }
  // The settings object is a process-wide singleton, so the host and scheme are written back
  // instead of being left to the next test. The resource manager is a member of the fixture: its
  // global pointer has to be cleared before the fixture is destroyed, and the subsystems go down
  // while it is still installed.
  void TearDown() override {
    settings.Set(u"stats_image_host", u"");
    settings.Set(u"stats_image_scheme", u"https");
    kv::SubsystemRegistry::DeactivateAll();
    resources.SetInstance(nullptr);
    TempHomeTest::TearDown();
  }
  // The server must already exist, because its route is copied into the client's settings before
  // the client boots. Port 80 in the route matches the plain http scheme chosen in SetUp; a
  // different scheme or host setting would miss the route. A test lowers maxBytes to make a body
  // count as oversized.
  app::HttpClient& StartClient(const LoopbackHttpServer& server, uint32_t maxBytes = 1024 * 1024) {
    auto* client = new app::HttpClient();
    app::HttpClient::Settings clientSettings;
    clientSettings.connectTo.push_back(server.RouteFor("images.test", 80));
    clientSettings.maxResponseBytes = maxBytes;
    client->SetSettings(clientSettings);
    kv::SubsystemRegistry::RegisterSubsystem(client);
    // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, which does not
    // compile in a function that returns a reference.
    EXPECT_TRUE(kv::SubsystemRegistry::BootSubsystem(client));
    return *client;
  }
  // The queue is processed on the calling thread, and done() is asked right after each pass, so a
  // state changed by a completion is seen at once. The result is false only when the time runs
  // out, so callers have to check it.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);  // a loaded machine
    while (std::chrono::steady_clock::now() < end) {
      events->ProcessQueue(0);
      if (done()) return true;
      platform::SleepMilliseconds(5);
    }
    return false;
  }
  std::string Cached(const std::string& name) {
    return platform::ReadWholeFile(InHome("user/cache/" + name)).value_or("<none>");
  }
  static Reply Picture(const std::string& type, const std::string& body) {
    return {LoopbackHttpServer::Response(200, "OK", {{"Content-Type", type}}, body)};
  }

  test::ProxyFreeEnvironment noProxy;
  kv::kvEventManager* events = nullptr;
  kv::kvResourceManager resources;
  kv::kvEnvironmentVariables& settings = kv::kvEnvironmentVariables::Instance();
};

TEST_F(HttpSpriteTest, ADownloadFillsTheFlatCacheNameAndACachedPictureNeedsNoRequest) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return Picture("image/png", kPicture); });
  StartClient(server);
  // Slash, backslash and question mark each become '@', so a picture path with folders or a query
  // still names one file directly in the cache folder.
  EXPECT_EQ(UIHttpSprite::CacheName(u"a/b?c"), u"a@b@c");
  EXPECT_EQ(UIHttpSprite::CacheName(u"x\\y"), u"x@y");
  auto* sprite = new UIHttpSprite(nullptr, u"award");
  ASSERT_TRUE(sprite->SetImage(u"a/b?c"));
  // SetImage only starts the download. The completion is handled in ProcessQueue, so the state
  // can't change before the pump below runs.
  EXPECT_EQ(sprite->GetDisplayState(), UIHttpSprite::kStateWaiting);
  ASSERT_TRUE(PumpUntil([&] { return sprite->GetDisplayState() != UIHttpSprite::kStateWaiting; }));
  EXPECT_EQ(sprite->GetDisplayState(), UIHttpSprite::kStateCached);
  EXPECT_EQ(Cached("a@b@c"), kPicture);
  ASSERT_EQ(server.Requests().size(), 1u);
  // Only the cache name is flattened; the server is asked for the path as given, under /images/.
  EXPECT_EQ(server.Requests()[0].target, "/images/a/b?c");
  EXPECT_EQ(sprite->GetPendingCount(), 0u);

  // Shown from the cache whatever the file holds, without asking the server.
  ASSERT_TRUE(platform::WriteFileAtomically(InHome("user/cache/kept@one"), "old"));
  auto* second = new UIHttpSprite(nullptr, u"rank");
  EXPECT_TRUE(second->SetImage(u"kept/one"));
  EXPECT_EQ(second->GetDisplayState(), UIHttpSprite::kStateCached);
  // -1 stands for no request. SetImage still returned true, so its result alone doesn't tell a
  // cached picture from a started download.
  EXPECT_EQ(second->GetCurrentRequest(), -1);
  EXPECT_EQ(server.Requests().size(), 1u);
  sprite->Destroy();
  second->Destroy();
}

TEST_F(HttpSpriteTest, WhatIsNoWholePictureShowsTheFailureFrameAndCachesNothing) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request& request) {
    if (request.target == "/images/page") return Picture("text/html", "<html>error</html>");
    if (request.target == "/images/big") return Picture("image/png", std::string(4096, 'x'));
    if (request.target == "/images/missing") return Reply{LoopbackHttpServer::Response(404, "Not Found", {}, "")};
    return Picture("Image/PNG", kPicture);
  });
  // The limit of 1024 bytes separates the causes: the 18-byte HTML page fits and fails by its
  // content type, while the 4096-byte picture has the right type and fails by its size.
  StartClient(server, 1024);
  for (const char16_t* path : {u"page", u"big", u"missing"}) {
    SCOPED_TRACE(kv::kvString(path).ToUtf8());
    auto* sprite = new UIHttpSprite();
    // For these three paths SetImage succeeds, since a request can be made; the failure shows only
    // after the answer was pumped.
    ASSERT_TRUE(sprite->SetImage(path));
    ASSERT_TRUE(PumpUntil([&] { return sprite->GetDisplayState() != UIHttpSprite::kStateWaiting; }));
    EXPECT_EQ(sprite->GetDisplayState(), UIHttpSprite::kStateFailed);
    EXPECT_EQ(Cached(kv::kvString(path).ToUtf8()), "<none>");
    sprite->Destroy();
  }
  EXPECT_TRUE(platform::ListDirectory(InHome("user/cache")).empty()) << "no temporary file left either";

  // Names that would leave the cache folder fail as a failed download, without a request.
  const size_t asked = server.Requests().size();
  for (const char16_t* path : {u"", u".", u"..", u"c:x"}) {
    auto* sprite = new UIHttpSprite();
    // Here the refusal is immediate: SetImage returns false and the failed state is set without
    // any pumping.
    EXPECT_FALSE(sprite->SetImage(path)) << kv::kvString(path).ToUtf8();
    EXPECT_EQ(sprite->GetDisplayState(), UIHttpSprite::kStateFailed);
    sprite->Destroy();
  }
  EXPECT_EQ(server.Requests().size(), asked);
}

// The cache stops taking files while the picture downloads: its folder takes no file whoever asks
// (a privileged user too), or the disk fills after the picture's first bytes. The failure frame
// shows, the failed write is logged, and no file is left, neither under the name nor a half-written
// temporary one; the next try downloads again and caches the whole picture.
TEST_F(HttpSpriteTest, ACacheWriteThatFailsMidDownloadIsLoggedAndLeavesNoFile) {
  // 4096 bytes are well under the client's default limit of 1 MiB but over the 1000-byte file
  // limit used below, so the download succeeds and the write breaks off partway.
  const std::string picture(4096, 'p');
  LoopbackHttpServer server([&picture](const LoopbackHttpServer::Request&) { return Picture("image/png", picture); });
  StartClient(server);
  const std::string cache = InHome("user/cache");
  // The folder is made in advance and is still empty when the first round removes it;
  // std::filesystem::remove refuses a folder with entries.
  ASSERT_TRUE(platform::CreateDirectories(cache));
  enum class Fault { FolderTakesNoFile, DiskFills };
  for (const Fault fault : {Fault::FolderTakesNoFile, Fault::DiskFills}) {
    SCOPED_TRACE(fault == Fault::DiskFills ? "the disk fills" : "the folder takes no file");
    auto* sprite = new UIHttpSprite();
    ASSERT_TRUE(sprite->SetImage(u"awards/medal.png"));
    // The fault may be set only once the request is out, so that it hits the write of the answer
    // and not the start of the download.
    ASSERT_EQ(sprite->GetDisplayState(), UIHttpSprite::kStateWaiting);
    // The request is out; its answer is written when its completion is handled, in the pump below.
    std::optional<test::FileSizeLimit> full;
    if (fault == Fault::FolderTakesNoFile) {
      std::filesystem::remove(cache);
      // /proc lets no user create files in it, not even root, whom plain folder permissions would
      // not stop.
      std::filesystem::create_directory_symlink("/proc", cache);
    } else {
      full.emplace(1000);
      ASSERT_TRUE(full->Active());
    }
    test::LogCapture log;
    // The result is kept and asserted only after the fault is undone. An ASSERT here would return
    // on a timeout with the link still in place of the cache folder.
    const bool ended = PumpUntil([&] { return sprite->GetDisplayState() != UIHttpSprite::kStateWaiting; });
    full.reset();
    if (fault == Fault::FolderTakesNoFile) {
      // This removes the link itself and leaves /proc alone, since std::filesystem::remove does
      // not follow symbolic links.
      std::filesystem::remove(cache);
      ASSERT_TRUE(platform::CreateDirectories(cache));
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(sprite->GetDisplayState(), UIHttpSprite::kStateFailed);
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: UIHttpSprite::OnRequestDone: Can't write the "
                                                       u"picture cache file 'user/cache/awards@medal.png'!"});
    // The names are collected so that a failing comparison prints which files were left behind.
    std::vector<std::string> left;
    for (const platform::DirectoryEntry& entry : platform::ListDirectory(cache)) left.push_back(entry.name);
    EXPECT_EQ(left, std::vector<std::string>{});
    EXPECT_EQ(sprite->GetPendingCount(), 0u);
    sprite->Destroy();
  }

  auto* sprite = new UIHttpSprite();
  ASSERT_TRUE(sprite->SetImage(u"awards/medal.png"));
  ASSERT_TRUE(PumpUntil([&] { return sprite->GetDisplayState() != UIHttpSprite::kStateWaiting; }));
  EXPECT_EQ(sprite->GetDisplayState(), UIHttpSprite::kStateCached);
  EXPECT_EQ(Cached("awards@medal.png"), picture);
  // One request for each of the two failed rounds and one for this try: a failed write leaves
  // nothing that a later sprite could take for a cached picture.
  EXPECT_EQ(server.Requests().size(), 3u);
  sprite->Destroy();
}

TEST_F(HttpSpriteTest, NoHostNoRequestAndADestroyedSpriteCancelsItsDownload) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
    Reply reply = Picture("image/png", kPicture);
    // The delay keeps the request open long enough for the sprite to be destroyed before the
    // answer comes.
    reply.delayMs = 300;
    return reply;
  });
  app::HttpClient& client = StartClient(server);
  settings.Set(u"stats_image_host", u"");
  auto* idle = new UIHttpSprite();
  EXPECT_FALSE(idle->SetImage(u"a"));
  EXPECT_EQ(idle->GetDisplayState(), UIHttpSprite::kStateFailed);
  idle->Destroy();
  // A request sent by mistake gets time to reach the server before the list is checked.
  platform::SleepMilliseconds(50);
  EXPECT_TRUE(server.Requests().empty());

  settings.Set(u"stats_image_host", u"images.test");
  auto* sprite = new UIHttpSprite();
  ASSERT_TRUE(sprite->SetImage(u"slow"));
  // The id is read while the sprite lives, because the client is asked about it after the sprite
  // is gone.
  const int32_t id = sprite->GetCurrentRequest();
  ASSERT_NE(id, -1);
  EXPECT_NE(client.GetRequestState(id), -1);
  sprite->Destroy();
  EXPECT_EQ(client.GetRequestState(id), -1) << "the request is gone with the sprite";
  // 400 ms is longer than the server's 300 ms delay, so a request that was not cancelled would
  // have its answer by now. The queue pass after it would then handle a leftover completion, which
  // must not write the file.
  platform::SleepMilliseconds(400);
  events->ProcessQueue(0);
  EXPECT_EQ(Cached("slow"), "<none>");
}

}  // namespace
