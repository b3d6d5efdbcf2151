// The engine timer's archive form on a driven clock: a loaded timer goes on from the saved
// moment, whatever its clock read when it was saved; a saved frequency other than the clock's is
// converted, and one of 0 or below fails the archive. A game's load that fails puts the engine
// timer back as it stood.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/Timer_DX9.h"
#include "engine/Facade/corvidEng.h"
#include "platform/D3D9/FrameworkTimes.h"
#include "platform/System/MonotonicClock.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "tests/engine/Archive/EngineArchivePass.h"

namespace {

using test::LoadPass;
using test::SavePass;

struct DrivenClock : platform::MonotonicClock {
  uint64_t Milliseconds() override { return micros / 1000; }
  uint64_t Microseconds() override { return micros; }
  uint64_t micros = 5'000'000;
};

class TimerArchive : public testing::Test {
 protected:
  void SetUp() override { platform::SetMonotonicClock(&clock); }
  void TearDown() override {
    platform::SetMonotonicClock(nullptr);
    platform::SetFrameworkTimes({});
  }
  void Advance(double seconds) { clock.micros += static_cast<uint64_t>(seconds * 1e6); }
  DrivenClock clock;
};

TEST_F(TimerArchive, ALoadedTimerGoesOnFromTheSavedMoment) {
  crv::Timer_DX9 saved;  // runs from now
  saved.setTimeScale(0.5f);
  saved.setFixedFrameRate(30);
  saved.setPaused(true);
  Advance(2.0);
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, saved); });

  Advance(10.0);
  crv::Timer_DX9 loaded;
  Advance(3.0);
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, loaded); }));
  EXPECT_DOUBLE_EQ(loaded.GetTime(), 2.0);
  EXPECT_EQ(loaded.getTimeScale(), 0.5f);
  EXPECT_TRUE(loaded.isPaused());
  EXPECT_DOUBLE_EQ(platform::GetFrameworkTime(), 2.0) << "the framework's current time is the restored one";
  Advance(1.5);
  EXPECT_DOUBLE_EQ(loaded.GetTime(), 3.5);
}

// The saved frequency stands fourth from the end of the clock's values: each 64-bit value is a
// 4-byte tag and 8 bytes, then the timer's end marker.
void SetSavedFrequency(std::vector<uint8_t>& bytes, int64_t frequency, int64_t elapsed) {
  const size_t end = bytes.size() - 4;
  const size_t frequencyAt = end - 5 * 12 + 4;
  const size_t elapsedAt = end - 12 + 4;
  std::memcpy(&bytes[frequencyAt], &frequency, 8);
  std::memcpy(&bytes[elapsedAt], &elapsed, 8);
}

TEST_F(TimerArchive, ASavedFrequencyIsConvertedAndOneOf0OrBelowFailsTheArchive) {
  crv::Timer_DX9 saved;
  std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, saved); });

  SetSavedFrequency(bytes, 1000, 4000);  // 4000 ticks at 1 kHz: 4 seconds
  crv::Timer_DX9 converted;
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, converted); }));
  EXPECT_DOUBLE_EQ(converted.GetTime(), 4.0);

  SetSavedFrequency(bytes, 1, INT64_MAX);  // the product would overflow 64 bits
  crv::Timer_DX9 huge;
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, huge); }));
  EXPECT_GT(huge.GetTime(), 0.0);

  for (int64_t frequency : {int64_t{0}, int64_t{-5}}) {
    SCOPED_TRACE(frequency);
    SetSavedFrequency(bytes, frequency, 4000);
    test::LogCapture log;
    crv::Timer_DX9 refused;
    Advance(1.0);
    const double before = refused.GetTime();
    EXPECT_FALSE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, refused); }));
    EXPECT_DOUBLE_EQ(refused.GetTime(), before) << "the clock is not rebased";
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines().front().find(u"crv::Timer_DX9::serialize"), std::u16string::npos);
  }
}

// The engine timer over a game's load: the load reads the saved timer first, then may fail on a
// damage further on.
class EngineTimerOverALoad : public TimerArchive {
 protected:
  void SetUp() override {
    TimerArchive::SetUp();
    test::StartFreshEngineTimer();
  }
  void TearDown() override {
    TimerArchive::TearDown();
    test::StartFreshEngineTimer();
  }
};

// A load that fails puts the timer back as it stood when the load began: its clock goes on from
// there (the seconds the load took count), its scale, rate and pause are its own again. A load
// that succeeds keeps the saved timer.
TEST_F(EngineTimerOverALoad, AFailedLoadPutsTheTimerBackAndAWholeOneKeepsTheSavedOne) {
  crv::Timer_DX9 saved;
  saved.setTimeScale(0.5f);
  saved.setFixedFrameRate(30);
  saved.setPaused(true);
  Advance(2.0);
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, saved); });

  auto& engine = static_cast<crv::Timer_DX9&>(*crv::getEngineTimer());
  engine.setFixedFrameRate(10);
  Advance(20.0);
  for (const bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "whole" : "failed");
    const double before = engine.GetTime();
    corvidEngBeginGameLoad();
    ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, engine); }));
    ASSERT_DOUBLE_EQ(engine.GetTime(), 2.0) << "the saved moment while the pass runs";
    Advance(1.0);
    corvidEngEndGameLoad(loaded);
    if (loaded) {
      EXPECT_DOUBLE_EQ(engine.GetTime(), 3.0);
      EXPECT_EQ(engine.getTimeScale(), 0.5f);
      EXPECT_EQ(engine.getFixedFrameRate(), 30);
      EXPECT_TRUE(engine.isPaused());
    } else {
      EXPECT_DOUBLE_EQ(engine.GetTime(), before + 1.0);
      EXPECT_DOUBLE_EQ(platform::GetFrameworkTime(), before + 1.0) << "the framework's time is the clock's again";
      EXPECT_EQ(engine.getTimeScale(), 1.0f);
      EXPECT_EQ(engine.getFixedFrameRate(), 10);
      EXPECT_FALSE(engine.isPaused());
    }
  }
}

TEST_F(TimerArchive, TheBaseTimerWritesNothingAndReadsNothing) {
  crv::Timer_DX9 timer;
  crv::Timer& base = timer;
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { base.crv::Timer::serialize(ar); });
  EXPECT_EQ(bytes, test::Bytes().Signature().Get());

  // What follows the base part is still there for the next member.
  const std::vector<uint8_t> next = test::Bytes().Signature().Value<int32_t>(1, 77).Get();
  int32_t after = 0;
  ASSERT_TRUE(LoadPass(next, [&](kv::Archive& ar) {
    base.crv::Timer::serialize(ar);
    crv::archive::value(ar, after);
  }));
  EXPECT_EQ(after, 77);
}

}  // namespace
