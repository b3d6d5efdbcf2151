// The online engine without a transport: the LAN mode cannot be entered; the wrappers are
// made on first request and go with a change of mode, and the engine's lock with its scoped guard,
// also across threads.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "online/Online/gsEngine.h"
#include "app/Process/gsLocable.h"
#include "online/Online/gsQRWrapper.h"
#include "online/Online/gsSBWrapper.h"
#include "tests/Support/LogCapture.h"

namespace {

using kv::kvString;

TEST(OnlineEngineTest, WithoutATransportTheLanModeFailsWithTheLayersErrorAndStaysOff) {
  gs::Engine engine;
  test::LogCapture log;
  EXPECT_FALSE(engine.SetMode(app::OnlineSession::kModeLAN));
  EXPECT_EQ(engine.GetMode(), app::OnlineSession::kModeOff);
  EXPECT_EQ(engine.GetGT2Layer(), nullptr);
  EXPECT_EQ(engine.GetUniqueId(), u"");
  EXPECT_TRUE(engine.HasError());
  EXPECT_NE(log.Text().find(u"Error: $MSG_NETLAYERS_FAILED"), std::u16string::npos);
  EXPECT_TRUE(engine.SetMode(app::OnlineSession::kModeOff));
  EXPECT_FALSE(engine.IsLocked()) << "every path releases the lock";
}

// An engine that can enter the LAN mode, as online play's will.
struct LanEngine : gs::Engine {
  bool SetMode(int32_t mode) override {
    EnterMode(mode);
    return true;
  }
};

TEST(OnlineEngineTest, TheWrappersAreMadeOnceAndGoWithAChangeOfMode) {
  LanEngine engine;
  gs::QRWrapper* report = engine.GetQRWrapper();
  gs::SBWrapper* browser = engine.GetSBWrapper();
  ASSERT_NE(report, nullptr);
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(engine.GetQRWrapper(), report);
  EXPECT_EQ(engine.GetSBWrapper(), browser);
  engine.SetMode(app::OnlineSession::kModeOff);
  EXPECT_EQ(engine.GetQRWrapper(), report) << "the same mode keeps its services";
  report->SetKey(0, kvString(u"Hans"));
  EXPECT_FALSE(report->IsStarted()) << "without a GT2 socket nothing is reported";
  EXPECT_EQ(report->GetKey(0), u"") << "nor stored";
  engine.SetMode(app::OnlineSession::kModeLAN);
  EXPECT_FALSE(engine.GetSBWrapper()->IsStarted()) << "a new mode starts with new ones";
}

TEST(OnlineEngineTest, AGuardTakesOnlyWhenAskedAndReleasesOnce) {
  gs::Engine engine;
  {
    gs::LocableGuard idle(&engine, false);
    EXPECT_FALSE(idle.IsHeld());
    EXPECT_FALSE(engine.IsLocked());
  }
  EXPECT_FALSE(engine.IsLocked());
  gs::LocableGuard outer(&engine, true);
  {
    gs::LocableGuard inner(&engine, true);  // the same thread takes it again
    inner.Unlock();
    inner.Unlock();
    EXPECT_TRUE(engine.IsLocked()) << "the second Unlock released nothing";
  }
  EXPECT_TRUE(engine.IsLocked());
  outer.Unlock();
  EXPECT_FALSE(engine.IsLocked());
  outer.Lock();
  EXPECT_TRUE(outer.IsHeld());
}

TEST(OnlineEngineTest, AnotherThreadWaitsForTheLockAndSeesItHeld) {
  gs::Engine engine;
  gs::LocableGuard guard(&engine, true);
  std::promise<void> started;
  std::future<int32_t> mode = std::async(std::launch::async, [&] {
    started.set_value();
    engine.JobCount();  // waits for the guard
    return engine.GetMode();
  });
  started.get_future().wait();
  EXPECT_EQ(mode.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  std::thread([&] { EXPECT_TRUE(engine.IsLocked()); }).join();
  guard.Unlock();
  EXPECT_EQ(mode.get(), app::OnlineSession::kModeOff);
  EXPECT_FALSE(engine.IsLocked());
}

}  // namespace
