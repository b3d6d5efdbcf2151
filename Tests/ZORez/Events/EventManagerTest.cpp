// Ids, names and the life of eventers, events and queues.
#include <gtest/gtest.h>

#include "tests/ZORez/Events/EventTestSupport.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using kv::kvEventManager;
using eventtest::Call;
using eventtest::Recorder;

// The fixture creates no queue, because the queues that exist when an eventer is unregistered
// decide when its id becomes free. Each test sets up the ones it needs.
class EventManagerTest : public testing::Test {
 protected:
  kvEventManager manager;
  std::vector<Call> calls;
};

TEST_F(EventManagerTest, IdsAreTheLowestFreeSlotsAndFreedIdsAreReused) {
  const int32_t q = manager.CreateQueue();
  EXPECT_EQ(q, 0);
  int dummy = 0;
  EXPECT_EQ(manager.RegisterEventer(&dummy, u"A"), 0);
  EXPECT_EQ(manager.RegisterEventer(&dummy, u"B"), 1);
  EXPECT_EQ(manager.RegisterEventer(&dummy, u"A"), 2);  // names need not be unique
  EXPECT_EQ(manager.RegisterEvent(u"A.One", 0), 0);
  EXPECT_EQ(manager.RegisterEvent(u"A.Two", 0), 1);
  // The name decides which event is meant: eventer 2 becomes a further sender of event 0 and no
  // second "A.One" appears.
  EXPECT_EQ(manager.RegisterEvent(u"A.One", 2), 0);  // existing event, second sender
  EXPECT_EQ(manager.FindEvent(u"A.Two"), 1);
  EXPECT_EQ(manager.FindEvent(u"a.two"), -1);  // names compare exactly

  manager.UnregisterEvent(1, 0);  // its last sender: the event goes and its id is free
  EXPECT_EQ(manager.FindEvent(u"A.Two"), -1);
  EXPECT_EQ(manager.RegisterEvent(u"B.Three", 1), 1);

  manager.UnregisterEventer(1);  // parked until queue 0 has been processed
  // Ids 0 and 2 are in use and 1 is parked, so the lowest free slot is 3. After queue 0 has been
  // processed, 1 is the lowest again and goes to "D".
  EXPECT_EQ(manager.RegisterEventer(&dummy, u"C"), 3);
  manager.ProcessQueue(q);
  EXPECT_EQ(manager.RegisterEventer(&dummy, u"D"), 1);
}

TEST_F(EventManagerTest, InvalidIdsDoNothingAndAnswerNone) {
  const int32_t q = manager.CreateQueue();
  int dummy = 0;
  const int32_t alive = manager.RegisterEventer(&dummy, u"Alive");
  Recorder listener(manager, "listener", q, &calls);
  // Eventers 0 and 1 and queue 0 are taken and no event exists, so these values lie below the
  // range, just beyond the used slots, or far outside.
  for (int32_t bad : {-1, -7, 5, 16, 1000}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(manager.GetEventerName(bad), u"");
    kvEventManager::EventerInfo info;
    EXPECT_FALSE(manager.GetEventerInfo(bad, info));
    EXPECT_EQ(manager.AddListener(bad, listener.Id(), &listener, &Recorder::OnEvent, q), -1);
    EXPECT_EQ(manager.AddListener(u"X.Y", bad, &listener, &Recorder::OnEvent, q), -1);
    EXPECT_EQ(manager.FindEvent(u"X.Y"), -1);  // a refused listener creates no event
    manager.UnregisterEventer(bad);
    manager.UnregisterEvent(bad, alive);
    manager.PostEvent(bad, alive, "x", 1);
    manager.SendEvent(bad, alive, "x", 1, q);
    manager.DestroyQueue(bad);
    manager.ProcessQueue(bad);
    EXPECT_EQ(manager.GetCurrentEvent(bad), nullptr);
    manager.RemoveListenerBindings(bad);
    manager.RemoveEventerFromEvents(bad);
  }
  // An eventer needs an object: a null pointer gets no id, whatever its name.
  EXPECT_EQ(manager.RegisterEventer(nullptr, u"Nobody"), -1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(manager.GetEventerName(alive), u"Alive");
}

TEST_F(EventManagerTest, EventerInfoGivesTheObjectUntilTheEventerIsUnregistered) {
  manager.CreateQueue();
  int object = 0;
  const int32_t id = manager.RegisterEventer(&object, u"Button");
  kvEventManager::EventerInfo info;
  ASSERT_TRUE(manager.GetEventerInfo(id, info));
  EXPECT_EQ(info.object, &object);
  EXPECT_EQ(info.name, u"Button");
  manager.UnregisterEventer(id);
  // A true answer means only that the slot is taken. Callers have to check object for null to
  // learn whether the eventer is still alive.
  ASSERT_TRUE(manager.GetEventerInfo(id, info));  // parked: still taken, but dead
  EXPECT_EQ(info.object, nullptr);
}

TEST_F(EventManagerTest, AddingTheSameListenerTwiceLeavesOneBinding) {
  const int32_t q = manager.CreateQueue();
  Recorder listener(manager, "listener", q, &calls);
  int dummy = 0;
  const int32_t sender = manager.RegisterEventer(&dummy, u"S");
  const int32_t event = listener.Listen(u"S.Ping");
  EXPECT_EQ(listener.Listen(u"S.Ping"), event);
  // Adding by id meets the binding made by name, because a binding is told apart by event, owner,
  // object and member function. The repeated call answers with the event's id, as the first one
  // did.
  EXPECT_EQ(manager.AddListener(event, listener.Id(), &listener, &Recorder::OnEvent, q), event);
  // Another member function of the same object is another binding.
  manager.AddListener(event, listener.Id(), &listener, &Recorder::OnOther, q);
  manager.PostEvent(event, sender, nullptr, 0);
  manager.ProcessQueue(q);
  // One post gives one call per binding, and the OnOther binding, added last, runs first.
  EXPECT_EQ(eventtest::Who(calls), (std::vector<std::string>{"listener.other", "listener"}));
}

TEST_F(EventManagerTest, ASenderRegisteredTwiceKeepsOneEntryAfterUnregisteringSoTheEventStays) {
  manager.CreateQueue();
  int dummy = 0;
  const int32_t a = manager.RegisterEventer(&dummy, u"A");
  const int32_t event = manager.RegisterEvent(u"A.Twice", a);
  // Each registration adds a sender entry, even for the same pair. Unregistering the eventer takes
  // out one of the two, and the entry left over is enough to keep the event.
  EXPECT_EQ(manager.RegisterEvent(u"A.Twice", a), event);
  manager.UnregisterEventer(a);
  EXPECT_EQ(manager.FindEvent(u"A.Twice"), event);
}

TEST_F(EventManagerTest, AnEventGoesWhenItsLastListenerIsRemoved) {
  const int32_t q = manager.CreateQueue();
  Recorder listener(manager, "listener", q, &calls);
  // The event is created by this call and has no sender, so the binding is all that holds it.
  listener.Listen(u"Nobody.Sends");
  EXPECT_NE(manager.FindEvent(u"Nobody.Sends"), -1);
  manager.RemoveListenerBindings(listener.Id());
  EXPECT_EQ(manager.FindEvent(u"Nobody.Sends"), -1);
}

TEST_F(EventManagerTest, RemovingOneListenerLeavesTheOwnersOtherBindings) {
  const int32_t q = manager.CreateQueue();
  Recorder listener(manager, "listener", q, &calls);
  Recorder other(manager, "other", q, &calls);
  int dummy = 0;
  const int32_t sender = manager.RegisterEventer(&dummy, u"S");
  const int32_t event = listener.Listen(u"S.Ping");
  other.Listen(u"S.Ping");
  manager.AddListener(event, listener.Id(), &listener, &Recorder::OnOther, q);
  manager.RemoveListener(event, listener.Id(), &listener, &Recorder::OnEvent);
  // No event has this id, so the call must leave the bindings of the real event alone.
  manager.RemoveListener(event + 1, listener.Id(), &listener, &Recorder::OnEvent);
  manager.PostEvent(event, sender, nullptr, 0);
  manager.ProcessQueue(q);
  // Only the OnEvent binding of "listener" is gone. The remaining two run newest first: OnOther
  // was added after the binding of "other".
  EXPECT_EQ(eventtest::Who(calls), (std::vector<std::string>{"listener.other", "other"}));

  manager.RemoveListener(event, listener.Id(), &listener, &Recorder::OnOther);
  // The eventer "S" was never registered as a sender of S.Ping; its id was merely passed to
  // PostEvent. Nothing therefore holds the event after this removal.
  manager.RemoveListener(event, other.Id(), &other, &Recorder::OnEvent);
  EXPECT_EQ(manager.FindEvent(u"S.Ping"), -1) << "the event goes with its last binding";
}

TEST_F(EventManagerTest, AParkedIdIsFreedOnlyAfterEveryQueueThatExistedWasProcessed) {
  const int32_t q0 = manager.CreateQueue();
  const int32_t q1 = manager.CreateQueue();
  int dummy = 0;
  const int32_t gone = manager.RegisterEventer(&dummy, u"Gone");
  // The set of queues to wait for is fixed here as q0 and q1. Each has to be processed once before
  // the id can be given out again.
  manager.UnregisterEventer(gone);
  const int32_t q2 = manager.CreateQueue();  // created later: not waited for
  manager.ProcessQueue(q0);
  manager.ProcessQueue(q2);
  // q1 is still outstanding, so "New" gets another id although two queues have been processed.
  // Processing q1 completes the set, and the next registration receives the old id.
  EXPECT_NE(manager.RegisterEventer(&dummy, u"New"), gone);
  manager.ProcessQueue(q1);
  EXPECT_EQ(manager.RegisterEventer(&dummy, u"New"), gone);
}

TEST_F(EventManagerTest, AParkedIdWaitsForTheQueueThatLaterTakesADestroyedQueuesIndex) {
  const int32_t q0 = manager.CreateQueue();
  int dummy = 0;
  const int32_t gone = manager.RegisterEventer(&dummy, u"Gone");
  manager.UnregisterEventer(gone);
  // Destroying the queue does not count as processing it: the parked id goes on waiting for index
  // 0. The new queue takes that lowest free index, and processing it ends the wait.
  manager.DestroyQueue(q0);
  manager.RegisterEventer(&dummy, u"Filler");  // takes the next free id
  EXPECT_EQ(manager.CreateQueue(), q0);
  manager.ProcessQueue(q0);
  EXPECT_EQ(manager.RegisterEventer(&dummy, u"New"), gone);
}

TEST_F(EventManagerTest, WithNoQueueAtUnregistrationTheIdStaysParked) {
  int dummy = 0;
  const int32_t gone = manager.RegisterEventer(&dummy, u"Gone");
  // The set of queues to wait for is empty, and a queue created afterwards does not join it.
  // Processing that queue therefore does not bring the id back.
  manager.UnregisterEventer(gone);
  const int32_t q = manager.CreateQueue();
  manager.ProcessQueue(q);
  EXPECT_NE(manager.RegisterEventer(&dummy, u"New"), gone);
}

TEST_F(EventManagerTest, AtMostThirtyTwoQueuesExistAndTheMaskFollowsThem) {
  for (int i = 0; i < 32; ++i) ASSERT_EQ(manager.CreateQueue(), i);
  // Queue i owns bit i of a 32-bit mask, which is why a 33rd queue is refused with -1. Destroying
  // queue 5 clears bit 5 and leaves 0xFFFFFFDF, and the next queue takes index 5 again.
  EXPECT_EQ(manager.GetQueueMask(), 0xFFFFFFFFu);
  EXPECT_EQ(manager.CreateQueue(), -1);
  manager.DestroyQueue(5);
  EXPECT_EQ(manager.GetQueueMask(), 0xFFFFFFFFu & ~(1u << 5));
  EXPECT_EQ(manager.CreateQueue(), 5);
}

TEST(EventManagerSubsystem, BootsAsKvEventManagerAndIsReachableUntilItsShutdown) {
  // Allocated with new because the registry deletes the manager at shutdown. The pointer must not
  // be used after that call.
  auto* manager = new kvEventManager();
  kv::SubsystemRegistry::RegisterSubsystem(manager);
  // Registration alone publishes the instance; booting comes later.
  EXPECT_EQ(kvEventManager::Instance(), manager);
  EXPECT_STREQ(manager->GetTypeName(), "kv::kvEventManager");
  EXPECT_TRUE(kv::SubsystemRegistry::BootSubsystem(manager));
  kv::SubsystemRegistry::ShutdownSubsystem(manager);  // deletes it
  EXPECT_EQ(kvEventManager::Instance(), nullptr);
}

}  // namespace
