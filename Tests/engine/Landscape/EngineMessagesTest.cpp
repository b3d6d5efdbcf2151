/*
 * Checks the engine's message channel: which handlers hear a message sent at once, in what order,
 * and when a posted one is delivered. Recording handlers write what they hear into a vector owned
 * by the test; handlers that share one vector also show the order between them. The chain of
 * handlers and the queue of posted messages are shared by the whole process, so tests that count
 * posted messages flush the queue first. Handlers leave the chain when they are destroyed.
 */
#include "engine/Core/EngineMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "tests/engine/Core/EngineLogCapture.h"

namespace {

// Kinds no engine handler listens to, so other handlers in the process's chain stay out of the way.
constexpr int32_t kTestKind = 90001;
// Above kTestKind, so the recording handler notes it and gives its answer to it as well.
constexpr int32_t kInnerKind = 90002;

struct Heard {
  int32_t kind;
  int32_t value;
};

// Notes the messages it hears and can run a hook on each. The vector is not owned and has to be
// declared before the handler, so that it is destroyed after it.
class RecordingHandler : public crv::tSimplyMessageHandler {
 public:
  explicit RecordingHandler(std::vector<Heard>* heard, int32_t answer = crv::kMessagePassedOn)
      : m_heard(heard), m_answer(answer) {}

  int32_t handleMessage(int32_t kind, crv::EngineMessage* message) override {
    crv::tSimplyMessageHandler::handleMessage(kind, message);
    // Recorded before the hook runs, so a value the hook changes does not appear in the record.
    if (kind >= kTestKind || kind == crv::EngineMessageKind::kFrameTime) m_heard->push_back({kind, message->value});
    if (onMessage) onMessage(kind, *message);
    // The chosen answer is given to the tests' own kinds alone; the engine's messages are passed
    // on, so a consuming handler hides none of them.
    return kind >= kTestKind ? m_answer : crv::kMessagePassedOn;
  }

  std::function<void(int32_t, crv::EngineMessage&)> onMessage;

 private:
  std::vector<Heard>* m_heard;
  int32_t m_answer;
};

std::vector<int32_t> Values(const std::vector<Heard>& heard, int32_t kind) {
  std::vector<int32_t> values;
  for (const Heard& h : heard)
    if (h.kind == kind) values.push_back(h.value);
  return values;
}

TEST(EngineMessages, AConsumingHandlerHidesTheMessageFromEveryLaterHandler) {
  std::vector<Heard> first, second;
  RecordingHandler consumer(&first, crv::kMessageConsumed);
  RecordingHandler later(&second);
  // Handlers hear messages in the order they are registered, so the consumer has to come first for
  // this test to mean anything.
  crv::tSimplyMessageHandler::registerHandler(&consumer);
  crv::tSimplyMessageHandler::registerHandler(&later);

  // The sender gets the consumer's answer back.
  EXPECT_EQ(crv::crvInvokeEngineEvent(kTestKind, 4, nullptr), crv::kMessageConsumed);
  EXPECT_EQ(Values(first, kTestKind), std::vector<int32_t>{4});
  EXPECT_TRUE(second.empty());
}

TEST(EngineMessages, AHandlerRegisteredTwiceHearsTwiceAndLeavesWithBothEntries) {
  std::vector<Heard> heard;
  {
    RecordingHandler twice(&heard);
    crv::tSimplyMessageHandler::registerHandler(&twice);
    crv::tSimplyMessageHandler::registerHandler(&twice);
    // Each entry in the chain is a call of its own, so one send is recorded twice.
    EXPECT_EQ(crv::crvInvokeEngineEventPoint(kTestKind, 1, 1.0f, 2.0f, 3.0f), crv::kMessagePassedOn);
    EXPECT_EQ(Values(heard, kTestKind), (std::vector<int32_t>{1, 1}));
  }
  // Both entries are gone: a send after the handler died reaches nothing freed (sanitizers).
  crv::crvInvokeEngineEvent(kTestKind, 2, nullptr);
  EXPECT_EQ(Values(heard, kTestKind), (std::vector<int32_t>{1, 1}));
}

TEST(EngineMessages, ANestedSendLeavesTheOuterRecordToLaterHandlers) {
  std::vector<Heard> heard;
  RecordingHandler sender(&heard);
  RecordingHandler later(&heard);
  sender.onMessage = [](int32_t kind, crv::EngineMessage& message) {
    // Keeps the nested message from being sent again without end, as the sender hears its own 7
    // too.
    if (kind != kTestKind) return;
    message.value = 99;  // its own copy
    crv::crvInvokeEngineEvent(kInnerKind, 7, nullptr);
  };
  crv::tSimplyMessageHandler::registerHandler(&sender);
  crv::tSimplyMessageHandler::registerHandler(&later);

  crv::crvInvokeEngineEvent(kTestKind, 1, nullptr);
  EXPECT_EQ(Values(heard, kInnerKind), (std::vector<int32_t>{7, 7}));
  // The sender heard 1, then the later handler heard the outer send's own 1, not 7 or 99.
  EXPECT_EQ(Values(heard, kTestKind), (std::vector<int32_t>{1, 1}));
}

TEST(EngineMessages, AHandlerDestroyedDuringASendIsNotCalled) {
  std::vector<Heard> heard;
  // Held by a unique pointer so that the other handler can destroy it in the middle of a send.
  auto victim = std::make_unique<RecordingHandler>(&heard);
  RecordingHandler killer(&heard);
  killer.onMessage = [&victim](int32_t kind, crv::EngineMessage&) {
    if (kind == kTestKind) victim.reset();
  };
  // Registered first, so it is called, and destroys the other, before the send gets that far.
  crv::tSimplyMessageHandler::registerHandler(&killer);
  crv::tSimplyMessageHandler::registerHandler(victim.get());

  crv::crvInvokeEngineEvent(kTestKind, 5, nullptr);
  // A call to the destroyed handler would have added a second 5.
  EXPECT_EQ(Values(heard, kTestKind), std::vector<int32_t>{5});
  crv::crvInvokeEngineEvent(kTestKind, 6, nullptr);
  EXPECT_EQ(Values(heard, kTestKind), (std::vector<int32_t>{5, 6}));
}

TEST(EngineMessages, APostedMessageArrivesAtTheNextFrameMoveBeforeTheFrameTime) {
  // Removes what earlier tests may have left, or the count of 1 below would be off.
  crv::flushPostedMessages();
  std::vector<Heard> heard;
  RecordingHandler handler(&heard);
  crv::tSimplyMessageHandler::registerHandler(&handler);

  EXPECT_EQ(crv::crvPostEngineEvent(kTestKind, 3, nullptr), crv::kMessagePassedOn);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(crv::postedMessageCount(), 1u);

  crv::tSmProvider provider;
  // The frame move flushes the queue first and then sends its own frame time, which fixes the
  // order checked below.
  provider.handleEvent(crv::EngineEvent::kFrameMove, 0, nullptr);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].kind, kTestKind);
  EXPECT_EQ(heard[1].kind, crv::EngineMessageKind::kFrameTime);
  EXPECT_EQ(crv::postedMessageCount(), 0u);
}

TEST(EngineMessages, WhatIsPostedDuringAFlushGoesOutInThatFlushAfterTheEarlierOnes) {
  crv::flushPostedMessages();
  std::vector<Heard> heard;
  RecordingHandler handler(&heard);
  handler.onMessage = [](int32_t kind, crv::EngineMessage& message) {
    // Limited to the value 1, so the 3 posted from here does not post another. The 2 is already
    // waiting and goes out before it.
    if (kind == kTestKind && message.value == 1) crv::crvPostEngineEvent(kTestKind, 3, nullptr);
  };
  crv::tSimplyMessageHandler::registerHandler(&handler);
  crv::crvPostEngineEvent(kTestKind, 1, nullptr);
  crv::crvPostEngineEvent(kTestKind, 2, nullptr);

  crv::flushPostedMessages();
  EXPECT_EQ(Values(heard, kTestKind), (std::vector<int32_t>{1, 2, 3}));
}

TEST(EngineMessages, EightThreadsPostingDuringFlushesLoseAndDuplicateNothing) {
  crv::flushPostedMessages();
  std::vector<Heard> heard;
  RecordingHandler handler(&heard);
  crv::tSimplyMessageHandler::registerHandler(&handler);

  // Each thread posts values of its own: thread 3 posts 1500 to 1999, and dividing by 500 gives
  // the thread back.
  constexpr int kThreads = 8;
  constexpr int kEach = 500;
  std::atomic<int> running{kThreads};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    // The thread's number is captured by value, because the loop changes it while the threads run.
    posters.emplace_back([t, &running] {
      for (int i = 0; i < kEach; ++i) crv::crvPostEngineEvent(kTestKind, t * kEach + i, nullptr);
      --running;
    });
  }
  while (running.load() > 0) crv::flushPostedMessages();
  for (std::thread& poster : posters) poster.join();
  // Picks up what was posted between the last flush of the loop and the moment the count reached
  // zero.
  crv::flushPostedMessages();

  std::vector<int32_t> values = Values(heard, kTestKind);
  // A lost and a doubled message could cancel out in this total, so equal neighbours are looked
  // for after sorting.
  ASSERT_EQ(values.size(), size_t{kThreads * kEach});
  // Each thread's messages arrive in the order it posted them.
  for (int t = 0; t < kThreads; ++t) {
    std::vector<int32_t> own;
    for (int32_t v : values)
      if (v / kEach == t) own.push_back(v);
    ASSERT_EQ(own.size(), size_t{kEach});
    EXPECT_TRUE(std::is_sorted(own.begin(), own.end()));
  }
  std::sort(values.begin(), values.end());
  EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end());
}

TEST(EngineMessages, ASendOffTheMainThreadIsLoggedAndReachesNoHandler) {
  std::vector<Heard> heard;
  RecordingHandler handler(&heard);
  crv::tSimplyMessageHandler::registerHandler(&handler);
  test::EngineLogCapture log;

  // Joined at once, so the record and the log are read after the send has finished.
  std::thread([] { crv::crvInvokeEngineEvent(kTestKind, 1, nullptr); }).join();
  EXPECT_TRUE(heard.empty());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"sendEngineMessage"), std::u16string::npos);
}

TEST(EngineMessages, TheProviderTurnsTheScenePassesEventIntoKindEight) {
  struct DebugLines : crv::tSimplyMessageHandler {
    int32_t handleMessage(int32_t kind, crv::EngineMessage* message) override {
      if (kind == crv::EngineMessageKind::kDebugLines) data = message->data;
      return crv::tSimplyMessageHandler::handleMessage(kind, message);
    }
    void* data = nullptr;
  } handler;
  crv::tSimplyMessageHandler::registerHandler(&handler);
  int payload = 0;
  crv::tSmProvider provider;
  // The payload travels as a plain pointer and has to arrive as the same address.
  provider.handleEvent(crv::EngineEvent::kScenePassesDone, 0, &payload);
  EXPECT_EQ(handler.data, &payload);
}

}  // namespace

namespace {

// The channel's first use makes the registry and the provider; the exit handler that deletes them
// must not outlive the facade's handler lists. The check runs in a copy of this test program
// started for it, so the channel is new there.
TEST(EngineMessagesExit, AProcessThatFirstUsedTheChannelEndsCleanly) {
  // This style starts the program again for the check. A plain fork would inherit a channel that
  // other tests had already used.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        crv::crvPostEngineEvent(kTestKind, 0, nullptr);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
