// The timed run of the scripted-scene commands on the engine timer, stepped frame by frame: when
// a delay runs out on either clock, how often the action runs, closing, and the scene registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>

#include "app/Hooks/AppHooks.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/MOBCmdBase.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MOBEntity.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

constexpr float kFrame = 0.25f;  // 4 frames a second, exact in float

// Counts its actions; done after `framesToAct` of them.
class CountingCmd : public dsp::cmd::MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class test::CountingCmd";
  static inline int loadedActions = 0;
  explicit CountingCmd(int framesToAct = 1) : m_framesToAct(framesToAct) {}
  bool Execute(dsp::CmdDispatcherBase*) override {
    if (countLoaded) ++loadedActions;
    return ++executed >= m_framesToAct;
  }
  int executed = 0;
  bool countLoaded = false;

 private:
  int m_framesToAct;
};

class SceneCommandTiming : public testing::Test {
 protected:
  void SetUp() override {
    AppUseEngineTimer(true);
    StartTheStepClockMidMillisecond();
    corvidEngResetTimer();
    corvidEngSetTimeMode(4, 1.0f);
  }
  // The battle's step clock sums every frame published in the process, and nothing resets it: the
  // tests before this one leave it at any reading. A fixed rate's float step is a hair over its
  // milliseconds (0.1f s is 100.0000015 ms), so from a reading just under a whole millisecond
  // the sum of 12,000 such steps crossed one more, and the step clock test failed in some shuffled
  // orders. One frame of a fraction of a millisecond, forwards or back, puts the reading half way
  // between two whole milliseconds, where every test here starts.
  static void StartTheStepClockMidMillisecond() {
    crv::Timer* timer = crv::getEngineTimer();
    corvidEngResetTimer();  // running, at scale 1 and the free rate
    timer->setFrameTimes(0.0, 0.0, 0.0f);
    timer->update();
    PublishFrameClocks();
    const double ms = GetStepSeconds() * 1000.0;
    const double offset = (0.5 - (ms - std::floor(ms))) / 1000.0;
    timer->setFrameTimes(offset, offset, 0.0f);
    timer->update();
    PublishFrameClocks();
  }
  void TearDown() override {
    corvidEngSetTimerPaused(false);
    corvidEngSetTimeMode(0, 1.0f);
    corvidEngResetTimer();
    AppUseEngineTimer(false);
  }
  // One frame: the engine timer moves, then the command steps. True when it finished.
  bool Frame(dsp::cmd::MOBCmdBase& command) {
    crv::getEngineTimer()->update();
    return command.Process(&dispatcher);
  }
  bool Registered(dsp::cmd::MOBCmdBase* command) {
    auto& list = dispatcher.GetMOBEntity()->GetCommands();
    return std::find(list.begin(), list.end(), command) != list.end();
  }

  dsp::CmdDispatcher dispatcher;
};

TEST_F(SceneCommandTiming, DelayZeroActsInTheFirstProcessAndLeavesTheRegistry) {
  CountingCmd command;
  EXPECT_TRUE(command.Process(&dispatcher));
  EXPECT_EQ(command.executed, 1);
  EXPECT_FALSE(Registered(&command));
  EXPECT_FALSE(command.IsFirstRun());
}

TEST_F(SceneCommandTiming, GameTimeWaitsOutAPauseAppTimeDoesNot) {
  corvidEngSetTimerPaused(true);
  CountingCmd onGame;
  onGame.SetDelay(2.0f);
  // App time is the timer's real total, which no reset clears: after the tests before this one it
  // may be large enough that eight quarter seconds add up to a hair under 2 s. A delay between 7
  // and 8 frames keeps the count exact whatever the total.
  CountingCmd onApp;
  onApp.SetDelay(1.9f);
  onApp.SetAppTime(true);
  int appFrames = 0;
  bool appDone = false;
  for (int frame = 1; frame <= 40; ++frame) {
    crv::getEngineTimer()->update();  // one frame for both commands
    EXPECT_FALSE(onGame.Process(&dispatcher)) << frame;
    if (!appDone) {
      appDone = onApp.Process(&dispatcher);
      appFrames = frame;
    }
  }
  EXPECT_EQ(onGame.executed, 0);
  EXPECT_TRUE(Registered(&onGame));
  // 1.9 s of app time take 8 frames of a quarter second.
  EXPECT_EQ(onApp.executed, 1);
  EXPECT_EQ(appFrames, 8);
  corvidEngSetTimerPaused(false);
  for (int frame = 1; frame < 8; ++frame) EXPECT_FALSE(Frame(onGame)) << frame;
  EXPECT_TRUE(Frame(onGame));
  EXPECT_FALSE(Registered(&onGame));
}

TEST_F(SceneCommandTiming, ClosedWhileWaitingEndsAtTheNextProcessWithoutActing) {
  CountingCmd command;
  command.SetDelay(5.0f);
  EXPECT_FALSE(Frame(command));
  EXPECT_TRUE(Registered(&command));
  command.Close(&dispatcher);
  EXPECT_TRUE(Frame(command));
  EXPECT_EQ(command.executed, 0);
  EXPECT_FALSE(Registered(&command));
}

TEST_F(SceneCommandTiming, AnActionOfElevenFramesStaysRegisteredForAllOfThem) {
  CountingCmd command(11);
  command.SetDelay(0.5f);
  EXPECT_FALSE(Frame(command));  // 0.25 s left
  int frames = 0;
  bool done = false;
  while (!done && frames < 20) {
    done = Frame(command);
    ++frames;
    if (!done) {
      EXPECT_TRUE(Registered(&command)) << frames;
    }
  }
  EXPECT_EQ(frames, 11);
  EXPECT_EQ(command.executed, 11);
  EXPECT_FALSE(Registered(&command));
  // The registry saw the whole delay.
  EXPECT_FLOAT_EQ(dispatcher.GetMOBEntity()->m_lastDelay, 0.5f);
}

TEST_F(SceneCommandTiming, ClosedWhileActingActsOnceMoreAndEnds) {
  CountingCmd command(100);
  EXPECT_FALSE(Frame(command));
  command.Close(&dispatcher);
  EXPECT_TRUE(Frame(command));
  EXPECT_EQ(command.executed, 2);
}

TEST_F(SceneCommandTiming, AnotherThreadReadsTheClocksTheFramePublished) {
  for (int frame = 0; frame < 6; ++frame) crv::getEngineTimer()->update();
  PublishFrameClocks();
  crv::getEngineTimer()->update();  // the main thread moved on; the published frame stays
  float game = -1.0f, app = -1.0f;
  std::thread logic([&] {
    game = GetTimeSeconds(false);
    app = GetTimeSeconds(true);
  });
  logic.join();
  EXPECT_FLOAT_EQ(game, 1.5f);
  EXPECT_GE(app, 1.5f);
  EXPECT_FLOAT_EQ(GetTimeSeconds(false), 1.75f);
}

// The battle's step clock at 10 frames a second counts each frame as exactly 100 ms, from any
// reading the earlier frames left (free frames of other lengths, a paused one), for the first
// twenty minutes of frames: the engine's float total, floored to milliseconds, came out 99 or 101
// apart now and then, in a pattern that hung on how many frames came before.
TEST_F(SceneCommandTiming, TheStepClockCountsEveryFrameOfAFixedRateAsItsWholeMilliseconds) {
  const auto ms = [] { return static_cast<int64_t>(std::floor(GetStepSeconds() * 1000.0 + 1e-6)); };
  for (const int32_t earlierRate : {7, 3, 60}) {
    corvidEngSetTimeMode(earlierRate, 1.0f);
    for (int frame = 0; frame < 5; ++frame) {
      crv::getEngineTimer()->update();
      PublishFrameClocks();
    }
    corvidEngSetTimerPaused(true);
    crv::getEngineTimer()->update();
    PublishFrameClocks();
    corvidEngSetTimerPaused(false);
    corvidEngSetTimeMode(10, 1.0f);
    int64_t last = ms();
    int uneven = 0;
    for (int frame = 0; frame < 12000; ++frame) {
      crv::getEngineTimer()->update();
      PublishFrameClocks();
      const int64_t now = ms();
      uneven += now - last != 100 ? 1 : 0;
      last = now;
    }
    EXPECT_EQ(uneven, 0) << "after frames at " << earlierRate << " a second";
  }
}

template <class T>
struct Root {
  T* object;
  void Serialize(kv::Archive& ar) { object->Serialize(ar); }
};

TEST_F(SceneCommandTiming, ALoadedCommandCountsOnFromItsSavedReading) {
  kv::PatternFactory<dsp::CmdBase>::getInstance().Register<CountingCmd>("CountingCmd");
  kv::kvMemStream stream;
  {
    dsp::CmdDispatcher saved;
    auto* command = new CountingCmd();
    command->SetDelay(2.0f);
    dsp::CmdQueue::getInstance()->PushLocked(command);
    crv::getEngineTimer()->update();
    saved.Update();  // game time 0.25: 1.75 s to go
    crv::getEngineTimer()->update();
    saved.Update();  // 0.5: 1.5 s to go
    ArchiveHolder holder;
    Root<dsp::CmdDispatcher> root{&saved};
    ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, root));
  }
  dsp::CmdDispatcher loaded;
  stream.Seek(0, kv::kvSeekBegin);
  ArchiveHolder holder;
  Root<dsp::CmdDispatcher> root{&loaded};
  ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), stream, root));
  ASSERT_EQ(loaded.GetMOBEntity()->GetCommands().size(), 1u);
  auto* command = static_cast<CountingCmd*>(loaded.GetMOBEntity()->GetCommands()[0]);
  EXPECT_FLOAT_EQ(command->GetLastTime(), 0.5f);
  command->countLoaded = true;
  CountingCmd::loadedActions = 0;
  // Six more quarter seconds from the saved 0.5 s reach 2.0 s.
  for (int frame = 1; frame < 6; ++frame) {
    crv::getEngineTimer()->update();
    loaded.Update();
    EXPECT_EQ(CountingCmd::loadedActions, 0) << frame;
  }
  crv::getEngineTimer()->update();
  loaded.Update();
  EXPECT_EQ(CountingCmd::loadedActions, 1);
  EXPECT_TRUE(loaded.GetMOBEntity()->GetCommands().empty());
}

}  // namespace
