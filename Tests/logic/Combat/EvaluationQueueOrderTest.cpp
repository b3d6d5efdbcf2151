// The evaluation queue's order rules: what runs, when, and in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "logic/Combat/TFRepeater.h"
#include "app/Hooks/Diagnostics.h"
#include "dsp/Commands/GameTweakables.h"
#include "logic/Core/LogicMessages.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/EvaluationTestTypes.h"

namespace {

using eval_test::Drill;
using eval_test::MarkAt;
using eval_test::Probe;
using eval_test::Trace;
using logic::Evaluation;
using logic::kTimeNever;
using Strings = std::vector<std::string>;

// Each test gets a new queue, but the trace and the clock pointer behind it are shared by the
// whole process, so they are reset here. Probes write their own due time and need no clock, while
// Drills, Patrols and Marks ask the clock queue for the current time.
class EvaluationQueueOrder : public testing::Test {
 protected:
  EvaluationQueueOrder() {
    Trace().clear();
    eval_test::SetTraceClock(&queue);
  }
  // This body runs before the members are destroyed, so the shared clock pointer is cleared while
  // the queue still exists.
  ~EvaluationQueueOrder() override { eval_test::SetTraceClock(nullptr); }

  // The reference is taken before ownership moves to the queue, and it holds only as long as the
  // queue keeps the probe. A probe with period kTimeNever is gone after its first run.
  Probe& AddProbe(const std::string& name, int32_t time, int32_t period, uint32_t objectID = 0) {
    auto probe = std::make_unique<Probe>(name, time, period, objectID);
    Probe& added = *probe;
    queue.Add(std::move(probe));
    return added;
  }
  // Runs to target; what ran meanwhile.
  Strings RunTo(int32_t target) {
    // Clearing first leaves only this run's entries, and the result is a copy, so a later run
    // cannot change it.
    Trace().clear();
    queue.RunUntil(target);
    return Trace();
  }

  // The queue is built from the state, so the state has to be declared first.
  logic::CombatState state;
  logic::EvaluationQueue queue{state};
};

TEST_F(EvaluationQueueOrder, AddAtTimeMinusOneSchedulesTheNextMoment) {
  struct Case {
    int32_t currentTime;
    int32_t scheduledAt;
  };
  // A new queue stands at 0, where nothing has run yet, so "next" still means 0. Once it has run
  // to 500, that moment is over and the next is 501.
  for (const Case& c : {Case{0, 0}, Case{500, 501}}) {
    logic::EvaluationQueue fresh(state);
    fresh.RunUntil(c.currentTime);
    auto probe = std::make_unique<Probe>("p", -1, kTimeNever);
    const Probe& added = *probe;
    fresh.Add(std::move(probe));
    EXPECT_EQ(added.GetTime(), c.scheduledAt) << "at current time " << c.currentTime;
  }
}

TEST_F(EvaluationQueueOrder, AtEqualTimesPeriodicOnesRunFirstInTheOrderTheyWereAdded) {
  AddProbe("first", 1000, kTimeNever);
  // Scheduled between the two probes, the command still runs last: periodic evaluations up to and
  // including its time go before it.
  queue.ScheduleOnce(MarkAt("command", 1000));
  AddProbe("second", 1000, kTimeNever);
  EXPECT_EQ(RunTo(1000), (Strings{"first@1000", "second@1000", "command@1000"}));
}

TEST_F(EvaluationQueueOrder, APeriodicEvaluationKeepsItsOwnRhythmWhateverTheTargets) {
  // The next time is counted from the evaluation's own time, not from the target. After the run to
  // 150 the tick is due at 0 + 200 = 200; counting from the target would give 350.
  AddProbe("tick", -1, 200);
  struct Step {
    int32_t target;
    Strings ran;
  };
  const Step steps[] = {
      {150, {"tick@0"}},
      {390, {"tick@200"}},
      {1000, {"tick@400", "tick@600", "tick@800", "tick@1000"}},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(RunTo(step.target), step.ran) << "target " << step.target;
    EXPECT_EQ(queue.GetCurrentTime(), step.target);
  }
}

TEST_F(EvaluationQueueOrder, AOneShotAfterTheTargetWaitsAndThenRunsAfterThePeriodicOnesOfItsTime) {
  AddProbe("tick", 0, 100);
  queue.ScheduleOnce(MarkAt("command", 300));
  // The clock stops at 250, between the tick at 200 and the one at 300, and the command stays in
  // the one-shot list. At 300 both are due and the tick goes first.
  EXPECT_EQ(RunTo(250), (Strings{"tick@0", "tick@100", "tick@200"}));
  EXPECT_EQ(queue.GetCurrentTime(), 250);
  EXPECT_EQ(queue.GetOnce().size(), 1u);
  EXPECT_EQ(RunTo(300), (Strings{"tick@300", "command@300"}));
  EXPECT_TRUE(queue.GetOnce().empty());
}

TEST_F(EvaluationQueueOrder, AboveDebugLevelTwoEveryStepLogsTheStateChecksum) {
  // This is a reference into settings that outlive the test, so the old value is put back at the
  // end. The EXPECT inside the loop does not return early, so that line is still reached after a
  // mismatch.
  auto& level = dsp::GetGameTweakables().dump_on_crc_fail;
  const int before = level;
  // These are the two sides of the limit: 2 is still silent and 3 logs. The commands fall at 200
  // and 300, so the second pass has a step ahead of the clock.
  for (int tried : {2, 3}) {
    level = tried;
    test::LogCapture log;
    queue.ScheduleOnce(MarkAt("command", 100 * tried));
    RunTo(100 * tried);
    const bool logged = log.Text().find(u"CRC: ") != std::u16string::npos;
    EXPECT_EQ(logged, tried > 2) << tried;
  }
  level = before;
}

TEST_F(EvaluationQueueOrder, AnEmptyQueueOnlyMovesTheClock) {
  EXPECT_TRUE(RunTo(1234).empty());
  EXPECT_EQ(queue.GetCurrentTime(), 1234);
}

TEST_F(EvaluationQueueOrder, AnIntervalOfNeverRunsOnceAndLeaves) {
  // A period of kTimeNever means there is no next run. The evaluation must leave both the run
  // order and the count for id 9, instead of staying parked at the end.
  AddProbe("once", 0, kTimeNever, 9);
  EXPECT_EQ(RunTo(0), (Strings{"once@0"}));
  EXPECT_TRUE(queue.PeriodicInRunOrder().empty());
  EXPECT_EQ(queue.CountRegistered(9), 0u);
  EXPECT_TRUE(RunTo(5000).empty());
}

TEST_F(EvaluationQueueOrder, AnEvaluationAtTimeNeverWaitsForeverAndBlocksNothing) {
  // A default evaluation has time kTimeNever and sorts behind everything else, so the tick added
  // later still reaches the front.
  queue.Add(std::make_unique<Evaluation>());
  AddProbe("tick", 10, 10);
  EXPECT_EQ(RunTo(30), (Strings{"tick@10", "tick@20", "tick@30"}));
  ASSERT_EQ(queue.PeriodicInRunOrder().size(), 2u);
  EXPECT_EQ(queue.PeriodicInRunOrder().back()->GetTime(), kTimeNever);
}

TEST_F(EvaluationQueueOrder, ACommandRemovingARepeaterDueAtItsTimeRunsAfterItAndStopsIt) {
  Drill squad{"squad", 100};
  const uint32_t squadID = Evaluation::MakeTypeId(2, 7);
  auto repeater = std::make_unique<logic::eval::Repeater<Drill>>(&squad);
  repeater->Init(-1, 2, 7);
  queue.Add(std::move(repeater));
  // Starting at 0 with period 100, the repeater has now run up to 600 and is next due at 700,
  // exactly the time of the command.
  RunTo(600);
  auto command = MarkAt("remove", 700);
  // MarkAt wraps a Mark, which makes this cast valid. The action is set before ownership of the
  // command moves to the queue.
  static_cast<eval_test::Mark*>(command->GetRunnable())->action = [&] { queue.RemoveObject(squadID); };
  queue.ScheduleOnce(std::move(command));
  EXPECT_EQ(RunTo(700), (Strings{"squad@700", "remove@700"}));
  EXPECT_TRUE(RunTo(1000).empty());
  EXPECT_EQ(queue.CountRegistered(squadID), 0u);
}

TEST_F(EvaluationQueueOrder, AnEvaluationRemovedEarlierInTheSameTimeDoesNotRunThen) {
  Drill squad{"squad", 100};
  const uint32_t squadID = Evaluation::MakeTypeId(2, 7);
  // The killer is added before the repeater, so at 700 it has the earlier turn. The removal has to
  // take effect before the next evaluation is picked, not at the end of that moment.
  AddProbe("killer", 700, kTimeNever).action = [&] { queue.RemoveObject(squadID); };
  auto repeater = std::make_unique<logic::eval::Repeater<Drill>>(&squad);
  repeater->Init(700, 2, 7);
  queue.Add(std::move(repeater));
  EXPECT_EQ(RunTo(1000), (Strings{"killer@700"}));
  EXPECT_TRUE(queue.PeriodicInRunOrder().empty());
}

TEST_F(EvaluationQueueOrder, RemovingAnIdWithoutEvaluationsChangesNothing) {
  AddProbe("a", 100, 100, 1);
  AddProbe("b", 100, 150, 2);
  queue.RemoveObject(3);
  // Both keep their rhythm: a is due at 100, 200 and 300, b at 100 and 250, and b's next time,
  // 400, lies past the target.
  EXPECT_EQ(RunTo(300), (Strings{"a@100", "b@100", "a@200", "b@250", "a@300"}));
}

TEST_F(EvaluationQueueOrder, OneShotsOfEqualTimeRunInSchedulingOrderAndEarlierOnesFirst) {
  queue.ScheduleOnce(MarkAt("first", 500));
  queue.ScheduleOnce(MarkAt("second", 500));
  queue.ScheduleOnce(MarkAt("earlier", 400));
  queue.ScheduleOnce(MarkAt("third", 500));
  EXPECT_EQ(RunTo(500), (Strings{"earlier@400", "first@500", "second@500", "third@500"}));
}

TEST_F(EvaluationQueueOrder, PopFrontKeepsTheOrderOfTheRestAndTheirIndices) {
  AddProbe("first", 100, 50, 1);
  AddProbe("second", 100, 50, 1);
  AddProbe("third", 200, 50, 2);
  // The pop drops "first" without running it. The others must move up with their stored heap
  // indices matching their new places, and the count for id 1 falls from two to one.
  queue.PopFront();
  const auto rest = queue.PeriodicInRunOrder();
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(static_cast<const Probe*>(rest[0])->m_name, "second");
  EXPECT_EQ(static_cast<const Probe*>(rest[1])->m_name, "third");
  EXPECT_EQ(rest[0]->GetHeapIndex(), 0);
  EXPECT_EQ(rest[1]->GetHeapIndex(), 1);
  EXPECT_EQ(queue.CountRegistered(1), 1u);
  // After running at 150, "second" is due at 200 as well, but it moves behind equal times, so
  // "third" goes before it.
  EXPECT_EQ(RunTo(200), (Strings{"second@100", "second@150", "third@200", "second@200"}));
}

// Evaluations removed together leave the heap in one layout on every client: the order of removal
// must not follow where each client's allocator happened to put them.
TEST(EvaluationQueuePurge, TheLayoutAfterARemovalDoesNotDependOnWhereTheEvaluationsLive) {
  struct Entry {
    const char* name;
    int32_t time;
    uint32_t objectID;
  };
  // Twenty-four evaluations at scattered times; every third belongs to the object that goes.
  std::vector<Entry> entries;
  const char* const names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",
                               "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x"};
  // 997 is prime, so all the times differ and lie between 100 and 1096. Indices 1, 4, 7 and so on
  // get id 1, which makes 8 evaluations to remove and 16 to keep.
  for (int32_t i = 0; i < 24; ++i)
    entries.push_back({names[i], 100 + (i * 7919) % 997, static_cast<uint32_t>(i % 3 == 1 ? 1 : 2)});
  // Both calls add the same entries in the same order. Only the order of allocation changes, and
  // with it, as a rule, the order of the addresses.
  auto layoutAfterRemoval = [&](bool allocateBackwards) {
    logic::CombatState state;
    logic::EvaluationQueue queue{state};
    std::vector<std::unique_ptr<Probe>> probes(entries.size());
    for (size_t k = 0; k < probes.size(); ++k) {
      const size_t i = allocateBackwards ? probes.size() - 1 - k : k;
      probes[i] = std::make_unique<Probe>(entries[i].name, entries[i].time, 1000, entries[i].objectID);
    }
    std::vector<const Probe*> kept;  // the removed ones are deleted by the purge
    for (auto& probe : probes) {
      // The pointer and the id are read before the move, which leaves the unique_ptr empty.
      if (probe->GetObjectID() == 2) kept.push_back(probe.get());
      queue.Add(std::move(probe));
    }
    queue.RemoveObject(1);
    queue.RunUntil(50);  // purges before it looks for due work; nothing is due yet
    std::vector<std::pair<int32_t, std::string>> layout;
    for (const Probe* probe : kept) layout.emplace_back(probe->GetHeapIndex(), probe->m_name);
    // Sorting by heap index makes the two layouts comparable place by place.
    std::sort(layout.begin(), layout.end());
    return layout;
  };
  const auto forwards = layoutAfterRemoval(false);
  ASSERT_EQ(forwards.size(), 16u);
  EXPECT_EQ(layoutAfterRemoval(true), forwards);
}

TEST_F(EvaluationQueueOrder, WhatAnEvaluationAddsAtItsOwnTimeRunsBehindIt) {
  queue.ScheduleOnce(MarkAt("waiting", 100));
  // "added" goes behind "b", which already waits at 100, but still ahead of the one-shots.
  // "scheduled" in turn goes behind "waiting", which has the same time and was there first.
  AddProbe("a", 100, kTimeNever).action = [&] {
    queue.Add(std::make_unique<Probe>("added", 100, kTimeNever));
    queue.ScheduleOnce(MarkAt("scheduled", 100));
  };
  AddProbe("b", 100, kTimeNever);
  EXPECT_EQ(RunTo(100), (Strings{"a@100", "b@100", "added@100", "waiting@100", "scheduled@100"}));
}

TEST_F(EvaluationQueueOrder, AnEvaluationThatRemovesItselfAndLeavesIsDeletedOnce) {
  // This evaluation has two reasons to leave after one run: it is marked for removal and its
  // period is never. Dropping it for one must also settle the other, or the queue would handle a
  // deleted object.
  AddProbe("self", 100, kTimeNever, 5).action = [&] { queue.RemoveObject(5); };
  AddProbe("next", 100, 100, 6);
  EXPECT_EQ(RunTo(200), (Strings{"self@100", "next@100", "next@200"}));
  EXPECT_EQ(queue.CountRegistered(5), 0u);
}

TEST_F(EvaluationQueueOrder, AnIntervalBelowOneMillisecondCountsAsOneAndIsLoggedOnce) {
  // Without the lower limit of 1, a period of 0 would keep the evaluation due at the same time and
  // the run would never end; -5 would even move it backwards.
  for (int32_t period : {0, -5}) {
    logic::EvaluationQueue fresh(state);
    test::LogCapture log;
    auto stuck = std::make_unique<Probe>("stuck", 0, period);
    auto other = std::make_unique<Probe>("other", 0, period);
    fresh.Add(std::move(stuck));
    fresh.Add(std::move(other));
    Trace().clear();
    fresh.RunUntil(2);
    EXPECT_EQ(Trace(), (Strings{"stuck@0", "other@0", "stuck@1", "other@1", "stuck@2", "other@2"})) << period;
    size_t records = 0;
    // Each comparison adds 0 or 1. Six runs with too short a period must leave a single record,
    // and the second pass, on its own queue, must leave one again.
    for (const auto& line : log.Lines()) records += line.find(u"EvaluationQueue::RunPeriodic") != std::u16string::npos;
    EXPECT_EQ(records, 1u) << "period " << period;
  }
}

TEST_F(EvaluationQueueOrder, AnIntervalPastTheEndOfTimeParksTheEvaluationAtNever) {
  // The first run is at 2147483637. Adding 2147483646 would overflow int32_t, so the next time
  // becomes kTimeNever. The period itself is not kTimeNever, so the evaluation stays in the queue.
  AddProbe("late", kTimeNever - 10, kTimeNever - 1);
  queue.Add(std::make_unique<Evaluation>());
  // Even a run to the end of time leaves what waits for never waiting.
  EXPECT_EQ(RunTo(kTimeNever), (Strings{"late@2147483637"}));
  EXPECT_EQ(queue.GetCurrentTime(), kTimeNever);
  const auto parked = queue.PeriodicInRunOrder();
  ASSERT_EQ(parked.size(), 2u);
  EXPECT_EQ(parked[0]->GetTime(), kTimeNever);
  EXPECT_EQ(parked[1]->GetTime(), kTimeNever);
}

// Receives one message and writes it into the trace.
class Listener : public logic::MessageSubscriber {
 public:
  explicit Listener(int32_t id) : m_id(id) { Subscribe(id, GetSubscriberIndex()); }
  void OnMessage(int32_t id) override {
    // The entry shares the trace with the evaluations, so its place there shows when the message
    // arrived.
    if (id == m_id) Trace().push_back("message");
  }

 private:
  int32_t m_id;
};

TEST_F(EvaluationQueueOrder, MessagesRaisedDuringAnEvaluationAreDeliveredRightAfterIt) {
  const int32_t ping = logic::RegisterLogicMessageName(u"test::EvaluationQueue::Ping");
  Listener listener(ping);
  AddProbe("raiser", 100, kTimeNever).action = [&] { logic::PostLogicMessage(ping); };
  AddProbe("quiet", 100, kTimeNever);
  auto command = MarkAt("command", 100);
  static_cast<eval_test::Mark*>(command->GetRunnable())->action = [&] { logic::PostLogicMessage(ping); };
  queue.ScheduleOnce(std::move(command));
  // The first message comes before "quiet", so delivery does not wait until everything at 100 has
  // run. A one-shot's message is delivered after it in the same way.
  EXPECT_EQ(RunTo(100), (Strings{"raiser@100", "message", "quiet@100", "command@100", "message"}));
}

TEST_F(EvaluationQueueOrder, AnExecuterRunsItsCommandOnceAndDeletesItWithItself) {
  bool destroyed = false;
  auto command = MarkAt("order", 50);
  // The Mark's destructor sets this flag, which shows that the command was deleted and not merely
  // taken off the list.
  static_cast<eval_test::Mark*>(command->GetRunnable())->destroyed = &destroyed;
  queue.ScheduleOnce(std::move(command));
  EXPECT_EQ(RunTo(100), (Strings{"order@50"}));
  EXPECT_TRUE(destroyed);
  // Added as a periodic one at the next moment, it still runs once: its period is never.
  auto periodic = MarkAt("disposition", -1);
  queue.Add(std::move(periodic));
  EXPECT_EQ(RunTo(300), (Strings{"disposition@101"}));
  EXPECT_TRUE(queue.PeriodicInRunOrder().empty());
}

TEST_F(EvaluationQueueOrder, RepeatersTakeTheirObjectsPeriodAfterEveryRun) {
  Drill drill{"drill", 300};
  auto repeater = std::make_unique<logic::eval::Repeater<Drill>>(&drill);
  repeater->Init(-1, 0, -1);
  queue.Add(std::move(repeater));
  eval_test::Patrol patrol;
  auto tf = std::make_unique<logic::TFRepeater>(&patrol);
  tf->Init(-1, Evaluation::MakeTypeId(4, 3));
  // The id is the kind times 65536 plus the number: 4 * 65536 + 3 = 262147.
  EXPECT_EQ(tf->GetObjectID(), 262147u);
  queue.Add(std::move(tf));
  EXPECT_EQ(RunTo(300), (Strings{"drill@0", "patrol@0", "patrol@250", "drill@300"}));
  // The drill is already due at 600, so that run still happens. Only afterwards is the period read
  // again, found to be never, and the repeater dropped.
  drill.m_period = kTimeNever;  // the object leaves the queue after its next step
  EXPECT_EQ(RunTo(750), (Strings{"patrol@500", "drill@600", "patrol@750"}));
  EXPECT_EQ(queue.CountRegistered(Evaluation::MakeTypeId(0, -1)), 0u);
}

TEST(EvaluationQueue, ItsEndReportsTheTimingTableAndEmptiesIt) {
  // The timing table does not belong to a queue, so an entry added before the queue exists appears
  // in the report at its end.
  _DbgTimeClerk::Add("test::EvaluationQueue::Battle", 1000);
  test::LogCapture log;
  {
    logic::CombatState state;
    logic::EvaluationQueue queue(state);
    queue.Add(std::make_unique<Probe>("left", 100, 100));
  }
  EXPECT_NE(log.Text().find(u"_DbgTimeClerk::DumpInfo begin"), std::u16string::npos);
  EXPECT_NE(log.Text().find(u"test::EvaluationQueue::Battle"), std::u16string::npos);
  log.Clear();
  {
    // The first queue's end emptied the table, so this one must end without any output from the
    // clerk.
    logic::CombatState state;
    logic::EvaluationQueue queue(state);
  }
  EXPECT_EQ(log.Text().find(u"_DbgTimeClerk"), std::u16string::npos);
}

TEST(Evaluation, ObjectIdsBorrowFromTheKindForNegativeNumbers) {
  struct Case {
    int32_t kind;
    int32_t number;
    uint32_t id;
  };
  const Case cases[] = {
      {1, -2, 65534u}, {0, -10, 0xFFFFFFF6u}, {0, -1, 0xFFFFFFFFu}, {5, -1, 327679u}, {4, 12, 262156u},
  };
  for (const Case& c : cases) {
    Evaluation e;
    e.Init(250, c.kind, c.number);
    EXPECT_EQ(e.GetObjectID(), c.id) << c.kind << ", " << c.number;
    EXPECT_EQ(e.GetTime(), 250);
  }
}

TEST(Evaluation, AConstructedEvaluationWaitsForeverOutsideAnyQueue) {
  Evaluation e;
  EXPECT_EQ(e.GetObjectID(), 0u);
  EXPECT_EQ(e.GetTypeID(), 0xFFFFFFFFu);
  EXPECT_EQ(e.GetTime(), kTimeNever);
  // Index -1 marks an evaluation that is in no queue.
  EXPECT_EQ(e.GetHeapIndex(), -1);
  EXPECT_EQ(e.GetPeriod(), kTimeNever);
}

}  // namespace
