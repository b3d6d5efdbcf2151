/*
 * Checks the scenario tracker's event ring, which has eight slots and overwrites the oldest, and
 * the cursor that reads it. The tests post events through the tracker, drain a cursor until next
 * returns null, and compare what comes out. A cursor keeps its own slot and is done once that slot
 * equals the tracker's write position, so a reader has to drain before eight more posts pile up or
 * it loses events.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Scenario/ScEvent.h"
#include "logic/Scenario/ScenarioTracker.h"

namespace {

// Posts chat lines numbered from first; their combatantId carries the number.
void PostNumbered(logic::ScenarioTracker& tracker, int32_t first, int32_t count) {
  for (int32_t i = first; i < first + count; ++i) tracker.postEvent(new logic::ScEvent<14>(u"line", i));
}

// The numbers of the chat lines one drain gives.
std::vector<int32_t> Drain(logic::ScEventCursor& cursor, const logic::ScenarioTracker& tracker) {
  std::vector<int32_t> numbers;
  while (auto event = cursor.next(tracker)) {
    const auto* chat = dynamic_cast<const logic::ScEvent<14>*>(event.get());
    // -100 marks an event of another class; no test posts that number, so a stray event fails the
    // comparison.
    numbers.push_back(chat != nullptr ? chat->combatantId : -100);
  }
  return numbers;
}

TEST(ScEventRing, TheNinthPostReplacesSlotZero) {
  logic::ScenarioTracker tracker;
  PostNumbered(tracker, 1, 8);
  EXPECT_EQ(tracker.GetEventRingPos(), 0);
  PostNumbered(tracker, 9, 1);
  EXPECT_EQ(tracker.GetEventRingPos(), 1);
  const auto* first = dynamic_cast<const logic::ScEvent<14>*>(tracker.GetRingEvent(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->combatantId, 9);
}

TEST(ScEventRing, ADrainGivesWhatWasPostedSinceTheLastOneAsFarAsTheRingHoldsIt) {
  struct Case {
    int32_t posts;
    std::vector<int32_t> drained;
  };
  // Two posts and a drain first put the cursor on slot 2. Eight or sixteen posts bring the write
  // position round to slot 2 again, which looks like nothing new; ten end at slot 4, and slots 2
  // and 3 by then hold posts 9 and 10.
  for (const Case& c : {Case{3, {1, 2, 3}}, Case{8, {}}, Case{16, {}}, Case{10, {9, 10}}}) {
    SCOPED_TRACE(c.posts);
    logic::ScenarioTracker tracker;
    logic::ScEventCursor cursor;
    PostNumbered(tracker, 100, 2);
    Drain(cursor, tracker);
    PostNumbered(tracker, 1, c.posts);
    EXPECT_EQ(Drain(cursor, tracker), c.drained);
    EXPECT_EQ(cursor.GetSlot(), tracker.GetEventRingPos());
    EXPECT_TRUE(Drain(cursor, tracker).empty()) << "the cursor stays at the write position";
  }
}

TEST(ScEventRing, AnUnknownKindEndsTheDrainBehindIt) {
  logic::ScenarioTracker tracker;
  logic::ScEventCursor cursor;
  PostNumbered(tracker, 1, 1);
  // The kind is changed after posting, through the returned pointer. The cursor gives null for
  // kind 99 but has already stepped past that slot, so the second drain starts at post 3.
  tracker.postEvent(new logic::ScEvent<2>())->kind = 99;
  PostNumbered(tracker, 3, 1);
  EXPECT_EQ(Drain(cursor, tracker), std::vector<int32_t>{1});
  EXPECT_EQ(Drain(cursor, tracker), std::vector<int32_t>{3});
}

TEST(ScEventRing, AResetBehindTheReadersBackEndsItsDrainAtTheWritePosition) {
  logic::ScenarioTracker tracker;
  logic::ScEventCursor cursor;
  PostNumbered(tracker, 1, 3);
  Drain(cursor, tracker);
  tracker.reset();
  PostNumbered(tracker, 10, 1);  // slot 0; the cursor at 3 meets an empty slot
  // Post 10 lies behind the cursor and is not delivered: the empty slot 3 sends the cursor
  // straight to the write position, slot 1, where post 11 lands next.
  EXPECT_TRUE(Drain(cursor, tracker).empty());
  EXPECT_EQ(cursor.GetSlot(), tracker.GetEventRingPos());
  PostNumbered(tracker, 11, 1);
  EXPECT_EQ(Drain(cursor, tracker), std::vector<int32_t>{11});
}

TEST(ScEventRing, CopiesCarryEveryFieldOfTheirKind) {
  logic::ScenarioTracker tracker;
  logic::ScEventCursor cursor;
  auto* alert = new logic::ScEvent<11>(u"SE_ALERT");
  alert->combatantId = 2;
  alert->alertType = 1;
  alert->showTime = 10.0f;
  alert->number = 5;
  tracker.postEvent(alert);
  auto* capture = new logic::ScEvent<1>();
  capture->controlPointId = 4;
  capture->prevOwner = 1;
  capture->newOwner = 2;
  capture->x = 3.5f;
  capture->y = -1.0f;
  tracker.postEvent(capture);
  const auto first = cursor.next(tracker);
  const auto* alertCopy = dynamic_cast<const logic::ScEvent<11>*>(first.get());
  ASSERT_NE(alertCopy, nullptr);
  // A different address shows that the reader gets its own copy, not the event in the slot.
  EXPECT_NE(alertCopy, alert);
  EXPECT_EQ(alertCopy->text, u"SE_ALERT");
  EXPECT_EQ(alertCopy->combatantId, 2);
  EXPECT_EQ(alertCopy->alertType, 1);
  EXPECT_EQ(alertCopy->showTime, 10.0f);
  EXPECT_EQ(alertCopy->number, 5);
  const auto second = cursor.next(tracker);
  const auto* captureCopy = dynamic_cast<const logic::ScEvent<1>*>(second.get());
  ASSERT_NE(captureCopy, nullptr);
  EXPECT_EQ(captureCopy->kind, 1);
  EXPECT_EQ(captureCopy->controlPointId, 4);
  EXPECT_EQ(captureCopy->newOwner, 2);
  EXPECT_EQ(captureCopy->y, -1.0f);
  EXPECT_EQ(tracker.GetRingEvent(0), alert) << "the ring keeps its event";
}

}  // namespace
