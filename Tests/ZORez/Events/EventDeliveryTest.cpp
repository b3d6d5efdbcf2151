// Posting, sending and dispatching on one thread.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/ZORez/Events/EventTestSupport.h"
#include "zorez/Events/kvEventManager.h"

namespace {

using kv::kvEventManager;
using eventtest::Call;
using eventtest::Recorder;
using eventtest::Who;
using Names = std::vector<std::string>;

// gtest builds a new fixture for each test, so ids and queued records never carry over. The
// Recorders live in the test bodies and are destroyed before the manager and the log they point
// to.
class EventDeliveryTest : public testing::Test {
 protected:
  void SetUp() override {
    q0 = manager.CreateQueue();
    q1 = manager.CreateQueue();
    q2 = manager.CreateQueue();
    sender = manager.RegisterEventer(&senderObject, u"Sender");
    // The sender entry keeps this event in existence even while nothing listens to it.
    event = manager.RegisterEvent(u"Sender.Changed", sender);
  }

  kvEventManager manager;
  std::vector<Call> calls;
  int senderObject = 0;
  int32_t q0 = -1, q1 = -1, q2 = -1, sender = -1, event = -1;
};

TEST_F(EventDeliveryTest, APostCopiesThePayloadOnceIntoEachListeningQueue) {
  Recorder onQ0(manager, "q0", q0, &calls);
  Recorder onQ2(manager, "q2", q2, &calls);
  Recorder alsoQ2(manager, "q2 again", q2, &calls);
  onQ0.Listen(u"Sender.Changed");
  onQ2.Listen(u"Sender.Changed");
  alsoQ2.Listen(u"Sender.Changed");

  char payload[] = "hello";
  // The size leaves out the terminating zero: sizeof payload is 6, so 5 bytes are posted and the
  // recorded text equals "hello".
  manager.PostEvent(event, sender, payload, sizeof payload - 1);
  std::memcpy(payload, "XXXXX", 5);  // the poster's buffer may change at once

  // Nothing listens on q1. It is processed first, while the log is still empty, so a record that
  // went to the wrong queue would show.
  manager.ProcessQueue(q1);
  EXPECT_TRUE(calls.empty());
  manager.ProcessQueue(q0);
  manager.ProcessQueue(q2);
  // q0 was processed first. Within q2 the listener added last runs first, which puts "q2 again"
  // before "q2".
  ASSERT_EQ(Who(calls), (Names{"q0", "q2 again", "q2"}));
  for (const Call& c : calls) {
    EXPECT_EQ(c.payload, "hello");
    EXPECT_EQ(c.sender, sender);
    EXPECT_EQ(c.eventId, event);
    EXPECT_NE(c.payloadPointer, static_cast<const void*>(payload));
  }
  // Both copies were made by the one PostEvent, before either queue ran, so equal addresses could
  // not come from reused memory. The pointers are only compared, not read; the bytes were taken
  // inside OnEvent.
  EXPECT_NE(calls[0].payloadPointer, calls[1].payloadPointer);  // one copy per queue
  EXPECT_EQ(calls[1].payloadPointer, calls[2].payloadPointer);  // one record per queue

  calls.clear();
  manager.ProcessQueue(q2);
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventDeliveryTest, AnEventWithoutListenersIsPostedNowhere) {
  // Two ways to reach nobody: an event that exists but has only a sender, and a name that was
  // never registered.
  manager.PostEvent(event, sender, "x", 1);
  manager.PostEventByName(u"Sender.Unknown", sender, "x", 1);
  for (int32_t q : {q0, q1, q2}) manager.ProcessQueue(q);
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventDeliveryTest, IntAndBufferPayloadsAndPostingByName) {
  Recorder listener(manager, "l", q0, &calls);
  listener.Listen(u"Sender.Changed");
  // All four records wait in q0 and are delivered by one ProcessQueue, so the indexes into calls
  // below follow the order of posting.
  manager.PostEventInt(event, sender, 0x01020304);
  manager.PostEventBuffer(event, sender, kv::kvBuffer("buf", 3));
  manager.PostEventByName(u"Sender.Changed", sender, "name", 4);
  // A null payload of size 0 is a valid post: the listener still runs and sees a null pointer.
  manager.PostEvent(event, sender, nullptr, 0);
  manager.ProcessQueue(q0);
  ASSERT_EQ(calls.size(), 4u);
  int32_t value = 0;
  ASSERT_EQ(calls[0].payload.size(), 4u);
  // The integer is copied out of the text rather than read through a cast pointer, which avoids
  // any question of alignment. Comparing it as a number keeps the check independent of byte order.
  std::memcpy(&value, calls[0].payload.data(), 4);
  EXPECT_EQ(value, 0x01020304);
  EXPECT_EQ(calls[1].payload, "buf");
  EXPECT_EQ(calls[2].payload, "name");
  EXPECT_EQ(calls[3].payloadPointer, nullptr);
}

TEST_F(EventDeliveryTest, SendRunsAtOnceOnOneQueueWithoutCopyingWhilePostWaitsForProcessing) {
  Recorder onQ0(manager, "q0", q0, &calls);
  Recorder onQ1(manager, "q1", q1, &calls);
  onQ0.Listen(u"Sender.Changed");
  onQ1.Listen(u"Sender.Changed");
  const char payload[] = "now";
  // The last argument names the one queue to serve, so onQ1 stays silent although it listens to
  // the same event.
  manager.SendEvent(event, sender, payload, 3, q0);
  ASSERT_EQ(Who(calls), Names{"q0"});
  // The listener saw the caller's own buffer, so a sent payload has to stay valid until SendEvent
  // returns, but no longer.
  EXPECT_EQ(calls[0].payloadPointer, static_cast<const void*>(payload));
  EXPECT_EQ(manager.GetCurrentEvent(q0), nullptr);  // the dispatch is over

  calls.clear();
  manager.SendEventByName(u"Sender.Changed", sender, payload, 3, q1);
  manager.SendEvent(event, sender, payload, 3, 17);  // no such queue
  EXPECT_EQ(Who(calls), Names{"q1"});

  calls.clear();
  // This post leaves a record in both q0 and q1. Only q1 is processed, so q0's record is still
  // waiting when the test ends.
  manager.PostEvent(event, sender, payload, 3);
  EXPECT_TRUE(calls.empty());
  manager.ProcessQueue(q1);
  EXPECT_EQ(Who(calls), Names{"q1"});
}

TEST_F(EventDeliveryTest, ListenersRunNewestFirstAndAHandledEventStopsTheRest) {
  Recorder first(manager, "first", q0, &calls);
  Recorder second(manager, "second", q0, &calls);
  first.Listen(u"Sender.Changed");
  second.Listen(u"Sender.Changed");
  manager.SendEvent(event, sender, nullptr, 0, q0);
  EXPECT_EQ(Who(calls), (Names{"second", "first"}));

  calls.clear();
  // The Recorder sets the handled field of the current event while it runs. Its own call is
  // already recorded by then, and "first" is no longer reached.
  second.markHandled = true;
  manager.SendEvent(event, sender, nullptr, 0, q0);
  EXPECT_EQ(Who(calls), Names{"second"});
}

TEST_F(EventDeliveryTest, AnEventPostedToTheOwnQueueDuringProcessingRunsInTheSameCallAfterTheWaitingOnes) {
  const int32_t other = manager.RegisterEvent(u"Sender.Other", sender);
  Recorder a(manager, "a", q0, &calls);
  Recorder b(manager, "b", q0, &calls);
  a.Listen(u"Sender.Changed");
  manager.AddListener(other, b.Id(), &b, &Recorder::OnEvent, q0);
  bool posted = false;
  // Trace: the queue holds two Changed records. The first call of a appends Other, the second call
  // of a comes next, then b. Without the posted flag both calls of a would post and b would run
  // twice.
  a.then = [&] {
    if (!posted) manager.PostEvent(other, sender, nullptr, 0);
    posted = true;
  };
  manager.PostEvent(event, sender, nullptr, 0);
  manager.PostEvent(event, sender, nullptr, 0);
  manager.ProcessQueue(q0);
  EXPECT_EQ(Who(calls), (Names{"a", "a", "b"}));
}

TEST_F(EventDeliveryTest, ARecordOfAnUnregisteredSenderIsStillDeliveredButDeadListenersAreSkipped) {
  int object = 0;
  const int32_t shortLived = manager.RegisterEventer(&object, u"Short");
  const int32_t shortEvent = manager.RegisterEvent(u"Short.Bye", shortLived);
  Recorder alive(manager, "alive", q0, &calls);
  // The object outlives its unregistration on purpose of the check: a stray call would still reach
  // a valid Recorder and appear in the log as "dead".
  auto dead = std::make_unique<Recorder>(manager, "dead", q0, &calls);
  alive.Listen(u"Short.Bye");
  dead->Listen(u"Short.Bye");
  manager.PostEvent(shortEvent, shortLived, "x", 1);
  // The binding of "alive" keeps the event in existence once its sender is gone. The sender's id
  // stays parked while q0 has not been processed, so the waiting record cannot name a newer
  // eventer.
  manager.UnregisterEventer(shortLived);
  manager.UnregisterEventer(dead->Id());
  manager.ProcessQueue(q0);
  ASSERT_EQ(Who(calls), Names{"alive"});
  EXPECT_EQ(calls[0].sender, shortLived);
}

TEST_F(EventDeliveryTest, RecordsOfADeletedEventAreDiscardedEvenWhenItsIdWasTakenAgain) {
  Recorder listener(manager, "l", q0, &calls);
  int object = 0;
  const int32_t s = manager.RegisterEventer(&object, u"S");
  // Listening to an unknown name creates the event with a binding and no sender. Posting with s as
  // sender does not add a sender entry either.
  const int32_t gone = listener.Listen(u"S.Gone");
  manager.PostEvent(gone, s, nullptr, 0);
  manager.RemoveListenerBindings(listener.Id());  // the event has no sender: it is deleted
  ASSERT_EQ(manager.FindEvent(u"S.Gone"), -1);
  manager.ProcessQueue(q0);
  EXPECT_TRUE(calls.empty());

  const int32_t first = listener.Listen(u"S.First");
  manager.PostEvent(first, s, nullptr, 0);
  manager.RemoveListenerBindings(listener.Id());
  const int32_t second = listener.Listen(u"S.Second");
  // The same Recorder and method now listen under the reused id, so a record matched by id alone
  // would be delivered here.
  ASSERT_EQ(second, first);  // same id, another event
  manager.ProcessQueue(q0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventDeliveryTest, AListenerUnregisteringAnotherDuringDeliveryStopsItsCall) {
  Recorder victim(manager, "victim", q0, &calls);
  Recorder remover(manager, "remover", q0, &calls);
  victim.Listen(u"Sender.Changed");
  remover.Listen(u"Sender.Changed");  // added later: runs first
  // The victim belongs to the dispatch already under way, so its eventer must be found dead just
  // before its turn. Removing bindings, as in the next test, does not have this effect.
  remover.then = [&] { manager.UnregisterEventer(victim.Id()); };
  manager.PostEvent(event, sender, nullptr, 0);
  manager.ProcessQueue(q0);
  EXPECT_EQ(Who(calls), Names{"remover"});
}

TEST_F(EventDeliveryTest, AListenerRemovingBindingsDuringDeliveryLeavesTheRunningDispatchIntact) {
  Recorder a(manager, "a", q0, &calls);
  Recorder b(manager, "b", q0, &calls);
  a.Listen(u"Sender.Changed");
  b.Listen(u"Sender.Changed");
  // b runs first and removes every binding of both: the dispatch in progress keeps its own copy.
  b.then = [&] {
    manager.RemoveListenerBindings(a.Id());
    manager.RemoveListenerBindings(b.Id());
  };
  manager.SendEvent(event, sender, nullptr, 0, q0);
  EXPECT_EQ(Who(calls), (Names{"b", "a"}));
  calls.clear();
  // The first dispatch still reached a. This one starts after the removal and finds no bindings,
  // though the sender entry keeps the event itself registered.
  manager.SendEvent(event, sender, nullptr, 0, q0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventDeliveryTest, ListenersSeeTheInnermostDispatchAndTheHundredAndFirstLevelIsDropped) {
  Recorder nested(manager, "n", q0, &calls);
  nested.Listen(u"Sender.Changed");
  int depth = 0;
  // The listener sends without a stop condition of its own, so only the manager's limit ends the
  // recursion. The outer send is level 1; the 100th call sends level 101, which is dropped,
  // leaving depth and the number of calls at 100.
  nested.then = [&] {
    ++depth;
    const kvEventManager::CurrentEvent* outer = manager.GetCurrentEvent(q0);
    manager.SendEvent(event, sender, &depth, sizeof depth, q0);
    EXPECT_EQ(manager.GetCurrentEvent(q0), outer);  // nested dispatches leave the record alone
  };
  manager.SendEvent(event, sender, nullptr, 0, q0);
  EXPECT_EQ(depth, kvEventManager::kMaxDispatchDepth);
  EXPECT_EQ(calls.size(), 100u);
}

TEST_F(EventDeliveryTest, DestroyingAQueueFreesItsWaitingPayloads) {
  Recorder listener(manager, "l", q1, &calls);
  listener.Listen(u"Sender.Changed");
  manager.PostEvent(event, sender, "payload", 7);
  // No dispatch will consume this record, so destroying the queue has to release its 7 copied
  // bytes. The later ProcessQueue then names a queue that is gone and does nothing.
  manager.DestroyQueue(q1);
  manager.ProcessQueue(q1);
  EXPECT_TRUE(calls.empty());  // and the sanitizer finds no leak
}

}  // namespace
