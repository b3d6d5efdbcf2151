// The main and logic threads taking turns at a fixed frame rate: frames and turns alternate
// strictly while on, neither waits while off, and a wait ends when its thread is asked to stop or
// park, or when the logic waits for the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "app/Process/FixedFrameTurns.h"
#include "platform/System/Sync.h"

namespace {

using namespace std::chrono_literals;
using app::FixedFrameTurns;

class FixedFrameTurnsTest : public testing::Test {
 protected:
  void TearDown() override { turns.Enable(false); }
  // Appends to the log the two threads share.
  void Note(char c) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_log += c;
  }
  std::string Log() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_log;
  }
  FixedFrameTurns& turns = FixedFrameTurns::Instance();

 private:
  std::mutex m_lock;
  std::string m_log;
};

// Six frames and the logic's turns between them, each side appending to one log: on, the log
// reads frame, turn, frame, turn, ... however the threads are scheduled (the logic sleeps in its
// turns and the main thread does not, which unpaced would put several frames between two turns).
TEST_F(FixedFrameTurnsTest, FramesAndTurnsAlternate) {
  turns.Enable(true);
  std::atomic<bool> stop{false};
  std::thread logic([&] {
    while (!stop) {
      if (!turns.AwaitFrame([&] { return stop.load(); })) break;
      Note('t');
      std::this_thread::sleep_for(3ms);
      turns.TurnDone();
    }
  });
  for (int frame = 0; frame < 6; ++frame) {
    turns.AwaitTurn({});
    Note('f');
    turns.FrameDone();
  }
  turns.AwaitTurn({});
  stop = true;
  logic.join();
  EXPECT_EQ(Log(), "ftftftftftft");
}

// Off, neither side waits: a frame without a logic thread, a turn without a frame.
TEST_F(FixedFrameTurnsTest, OffNothingWaits) {
  const auto start = std::chrono::steady_clock::now();
  turns.FrameDone();
  turns.AwaitTurn({});
  EXPECT_TRUE(turns.AwaitFrame({}));
  EXPECT_FALSE(turns.TurnDone()) << "unpaced, the logic keeps its own pause";
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
}

// A wait ends at once when its thread is asked to stop or park: the logic's turn does not run
// then. A main thread waiting for a turn that waits for the main thread goes on.
TEST_F(FixedFrameTurnsTest, WaitsEndForParkingAndForTheMainThread) {
  turns.Enable(true);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(turns.AwaitFrame([] { return true; })) << "no frame done, and the logic asked to stop";
  turns.FrameDone();
  EXPECT_FALSE(turns.AwaitTurn([] { return true; })) << "the main thread asked to park";
  {
    const platform::ManualResetEvent answer;
    const FixedFrameTurns::MainThreadAwaited awaited(answer);
    turns.AwaitTurn({});
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
  // The frame is still unanswered: the logic's next turn runs at once and answers it.
  EXPECT_TRUE(turns.AwaitFrame({}));
  EXPECT_TRUE(turns.TurnDone());
  turns.AwaitTurn({});
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
}

// A turn that waits for an event of the main thread lets the main thread's frames run until the
// frame that sets the event; the frames after it wait for the turn again, however long the logic
// takes to wake and end its turn (here 30 ms after the event, in which an unpaced main thread would
// run further frames and shift the turns against the frames).
TEST_F(FixedFrameTurnsTest, AWaitForTheMainThreadEndsAtTheFrameThatAnswersIt) {
  turns.Enable(true);
  platform::ManualResetEvent answer;
  std::atomic<bool> stop{false};
  std::thread logic([&] {
    bool waited = false;
    while (!stop) {
      if (!turns.AwaitFrame([&] { return stop.load(); })) break;
      Note('t');
      if (!waited) {
        waited = true;
        const FixedFrameTurns::MainThreadAwaited awaited(answer);
        answer.Wait();
        std::this_thread::sleep_for(30ms);
        Note('w');
      }
      turns.TurnDone();
    }
  });
  for (int frame = 0; frame < 6; ++frame) {
    turns.AwaitTurn({});
    Note('f');
    if (frame == 2) {
      Note('a');
      answer.Set();
    }
    turns.FrameDone();
  }
  turns.AwaitTurn({});
  stop = true;
  logic.join();
  // Frames 1 and 2 run while the first turn waits; frame 2 answers it; the turn ends, the next
  // one answers frames 1 and 2 at once, and the turns alternate with the frames again.
  EXPECT_EQ(Log(), "ftffawtftftft");
}

// Turned off while the logic waits for a frame, the logic goes on at once.
TEST_F(FixedFrameTurnsTest, TurningOffReleasesTheLogic) {
  turns.Enable(true);
  std::atomic<bool> released{false};
  std::thread logic([&] {
    EXPECT_TRUE(turns.AwaitFrame({}));
    released = true;
  });
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(released);
  const auto start = std::chrono::steady_clock::now();
  turns.Enable(false);
  logic.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
}

}  // namespace
