// The stand-in engine: its record of calls, its main object and its frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/crvMain.h"
#include "engine/StandIn/EngineRecorder.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Facade/crvEventHandler.h"

namespace {

using Calls = std::vector<std::string>;

// The recorder is reached through free functions and so is shared by the whole test program.
// Resetting it before and after each test keeps earlier calls out of the exact comparisons made
// here.
class EngineRecorderTest : public testing::Test {
 protected:
  void SetUp() override { crv::recorder::Reset(); }
  void TearDown() override { crv::recorder::Reset(); }
};

// Counts the events it hears.
class CountingHandler : public crvEventHandler {
 public:
  void handleEvent(int32_t, int32_t, void*) override { ++heard; }
  int heard = 0;
};

TEST_F(EngineRecorderTest, CreateMainMakesAnEngineMainObjectThatCleanUpDeletes) {
  // Nothing registers this handler by hand: constructing it is enough, and here that happens while
  // no main object exists yet.
  CountingHandler early;
  corvidEngCreateMain();
  crvMain* engine = crv::recorder::MainObject();
  ASSERT_NE(engine, nullptr);
  engine->invokeEvent(4, 0, nullptr);  // its list took over the handler made before it
  EXPECT_EQ(early.heard, 1);
  corvidEngCreateMain();  // a second one replaces the first
  EXPECT_NE(crv::recorder::MainObject(), nullptr);
  corvidEngCleanUpScene2();
  EXPECT_EQ(crv::recorder::MainObject(), nullptr);
  EXPECT_EQ(crv::MainEventHandlers(), nullptr);
}

TEST_F(EngineRecorderTest, NumbersAreWrittenExactly) {
  // Worked out in float this is about 0.8. The record must show the short form 0.8, without
  // trailing digits from binary rounding.
  corvidEngSetGamma(1.5f - 70.0f * 0.01f);
  corvidEngSetModelsLodsDistScale(0.1f);
  corvidEngActivateShadows(true, 4294967295u);
  // The smallest int32_t is written as a subtraction because 2147483648 does not fit an int, so
  // negating that literal would not give an int.
  corvidEngSetAnisotropy(-2147483647 - 1);
  corvidEngSetClearColor(0xFF000000u);
  EXPECT_EQ(crv::recorder::Calls(), (Calls{"corvidEngSetGamma(0.8)", "corvidEngSetModelsLodsDistScale(0.1)",
                                           "corvidEngActivateShadows(true, 4294967295)",
                                           "corvidEngSetAnisotropy(-2147483648)",
                                           "corvidEngSetClearColor(0xFF000000)"}));
}

TEST_F(EngineRecorderTest, TheRecordKeepsTheNewestCallsOfALongRun) {
  // 70000 calls are 4464 more than the upper bound of 65536, so old ones have to go. The lower
  // bound of 32768 leaves room for dropping up to half of the record at once.
  for (int32_t i = 0; i < 70000; ++i) corvidEngSetAnisotropy(i);
  const Calls& calls = crv::recorder::Calls();
  EXPECT_LE(calls.size(), 65536u);
  EXPECT_GE(calls.size(), 32768u);
  EXPECT_EQ(calls.back(), "corvidEngSetAnisotropy(69999)");
}

TEST_F(EngineRecorderTest, NoFrameIsRenderedBeforeTheEngineStarted) {
  struct Frames : crvEventHandler {
    void handleEvent(int32_t kind, int32_t, void*) override { kinds.push_back(kind); }
    std::vector<int32_t> kinds;
  } frames;
  // This runs once without a main object and once with one. The handler hears nothing either time,
  // so creating the main object does not by itself start frames.
  crv::RenderOneFrame();
  corvidEngCreateMain();
  EXPECT_TRUE(crv::recorder::HasMain());
  crv::RenderOneFrame();
  corvidEngCleanUpScene2();
  EXPECT_FALSE(crv::recorder::HasMain());
  EXPECT_TRUE(frames.kinds.empty());
}

}  // namespace
