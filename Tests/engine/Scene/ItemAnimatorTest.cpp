// The item animation queue: frame counters, queueing with cycle cuts, stops, speed, the state
// index, a replaced clip table, and the cross-fade's ratio.
#include <gtest/gtest.h>

#include "engine/Renderer/AnimationClips.h"
#include "engine/Renderer/AnimsCollectsContainer.h"
#include "engine/Scene/itemAnimator.h"
#include "tests/engine/Scene/AnimationFixture.h"

namespace {

using test::AnimationTest;
using Request = crv::itemAnimator::Request;

// Checks the animation queue from its parts upwards: the frame counter, the fade ratio, then the
// animator that uses them. Requests are queued with a state, a speed, a fade length and the
// current time; update starts the front request, advances its frames and drops it once its end
// time has passed. Times are absolute seconds, and one frame lasts 0.04 s at speed 1. The expected
// values follow from these two facts and the clip lengths in the fixture.
TEST(FrameCounter, AdvancesWrapsHoldsAndStandsStillOnASingleFrame) {
  struct Case {
    const char* name;
    int32_t start, end;
    bool loop;
    int32_t frame;
  };
  const Case cases[] = {
      {"looping wraps 22 to 11", 10, 20, true, 11},
      {"not looping holds 20", 10, 20, false, 20},
      {"a single frame stays", 5, 5, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    crv::FrameCounter counter;
    counter.init(c.start, c.end, c.loop, 1.0f);
    // Half a second is 12 whole frames (0.48 s) with 0.02 s carried over. From 10 that reaches 22;
    // the range 10 to 20 counts both ends, 11 frames, so a loop comes back to 11.
    counter.advance(0.5f);
    EXPECT_EQ(counter.frame, c.frame);
    if (c.start != c.end) {
      EXPECT_NEAR(counter.carry, 0.02f, 1e-6f);
    }
  }
  crv::FrameCounter reversed;
  reversed.init(20, 10, true, 1.0f);
  // With the start above the end, the counter settles on the end frame, 10, however many frames
  // the time spans.
  reversed.advance(5.0f);
  EXPECT_EQ(reversed.frame, 10);
}

TEST(Interpolator, AnEmptySpanGivesOneAtAnyTime) {
  crv::interpolator fade;
  // Start and end coincide, so there is no length to divide by; the ratio is 1 even before time 3.
  fade.init(0.0f, 1.0f, 3.0f, 3.0f);
  for (const float t : {0.0f, 3.0f, 9.0f}) EXPECT_EQ(fade.ratio(t), 1.0f) << t;
  fade.init(0.0f, 1.0f, 2.0f, 4.0f);
  // Outside the span the ratio is clamped: time 1 lies before the start at 2 and gives 0, not a
  // negative value.
  EXPECT_EQ(fade.ratio(1.0f), 0.0f);
  EXPECT_EQ(fade.ratio(3.0f), 0.5f);
  EXPECT_EQ(fade.ratio(4.0f), 1.0f);
}

// A track of 100 frames with a looping 1.2 s walk, a 2 s open and a looping 0.8 s run.
class ItemAnimatorTest : public AnimationTest {
 protected:
  void SetUp() override {
    AnimationTest::SetUp();
    track = test::MakeTrack(u"body", 100,
                            {{0.0f, 1.2f, true, "walk"}, {0.0f, 2.0f, false, "open"}, {1.2f, 2.0f, true, "run"}});
    // The collection's own table, kept by address. One test adds another track and then returns to
    // this pointer, so it has to stay valid across addTrack.
    clips = &collection.addTrack(track.get());
    animator.setClipTable(clips);
  }

  // Walks the queue from the front; the index must be below the queue's size, as nothing checks it
  // here.
  const Request& At(size_t i) const { return *std::next(animator.queue().begin(), static_cast<long>(i)); }

  crv::Pointer<crv::AnimationTrack> track;
  crv::AnimTracksCollection collection;
  crv::AnimationClips* clips = nullptr;
  // Declared after the collection and so destroyed first, while the clip table it points to still
  // exists.
  crv::itemAnimator animator;
};

TEST_F(ItemAnimatorTest, AClipThatDoesNotLoopIsQueuedForItsLengthOverTheSpeed) {
  animator.enqueue(1, 2.0f, 0.0f, false, 100.0f);
  ASSERT_EQ(animator.queue().size(), 1u);
  EXPECT_EQ(At(0).startTime, 100.0f);
  // The clip lasts 2 s and plays at speed 2, so it ends 1 s after 100.
  EXPECT_EQ(At(0).endTime, 101.0f);
  EXPECT_FALSE(At(0).started);
  // States outside the table are ignored.
  animator.enqueue(3, 1.0f, 0.0f, false, 100.0f);
  animator.enqueue(-1, 1.0f, 0.0f, false, 100.0f);
  EXPECT_EQ(animator.queue().size(), 1u);
}

TEST_F(ItemAnimatorTest, QueueingBehindALoopCutsItAtTheEndOfItsRunningCycle) {
  animator.enqueue(0, 1.0f, 0.0f, false, 10.0f);
  // Starts the walk. A loop has no end of its own and runs to kForever until something cuts it.
  animator.update(10.0f, 0.0f);
  ASSERT_TRUE(At(0).started);
  EXPECT_EQ(At(0).endTime, crv::itemAnimator::kForever);
  animator.enqueue(1, 1.0f, 0.5f, false, 13.0f);
  ASSERT_EQ(animator.queue().size(), 2u);
  // The walk began at 10 and repeats every 1.2 s, so at 13 it is in its third cycle, which ends at
  // 10 + 3 * 1.2 = 13.6.
  EXPECT_FLOAT_EQ(At(0).endTime, 13.6f);
  EXPECT_FLOAT_EQ(At(1).startTime, 13.6f);
  EXPECT_FLOAT_EQ(At(1).endTime, 15.6f);
  // At 13.6 the second takes over with a cross-fade from the walk's frame.
  const float handOver = At(1).startTime;
  animator.update(handOver, 0.04f);
  ASSERT_EQ(animator.queue().size(), 1u);
  EXPECT_TRUE(At(0).started);
  EXPECT_EQ(animator.currentClip(), 1);
  EXPECT_EQ(animator.current().startFrame, 0);
  EXPECT_EQ(animator.current().endFrame, 50);
  EXPECT_FLOAT_EQ(animator.blend().endTime(), handOver + 0.5f);
}

TEST_F(ItemAnimatorTest, ASoftStopFinishesTheCycleAndAHardStopDropsEverything) {
  animator.enqueue(0, 1.0f, 0.0f, false, 10.0f);
  animator.update(10.0f, 0.0f);
  animator.enqueue(2, 1.0f, 0.0f, false, 10.5f);
  // Drops the waiting run and lets the walk finish its first cycle, at 10 + 1.2.
  animator.stop(11.0f);
  ASSERT_EQ(animator.queue().size(), 1u);
  EXPECT_FLOAT_EQ(At(0).endTime, 11.2f);
  animator.clear();
  EXPECT_TRUE(animator.empty());
  EXPECT_EQ(animator.currentClip(), -1);
  // A front that never started goes with a soft stop too.
  animator.enqueue(1, 1.0f, 0.0f, false, 20.0f);
  animator.stop(11.0f);
  EXPECT_TRUE(animator.empty());
}

TEST_F(ItemAnimatorTest, ANewSpeedMovesTheLaterRequestsByWhatTheFrontsRestChanges) {
  animator.enqueue(1, 1.0f, 0.0f, false, 0.0f);  // 0 .. 2
  animator.update(0.0f, 0.0f);
  animator.enqueue(1, 1.0f, 0.0f, false, 0.0f);  // 2 .. 4
  animator.setSpeed(2.0f, 1.0f);                 // one second left of the front: half a second now
  EXPECT_EQ(At(0).speed, 2.0f);
  EXPECT_EQ(At(0).endTime, 2.0f);
  // The front's remaining second shrinks to 0.5 s, so the request behind it moves from 2 .. 4 to
  // 1.5 .. 3.5. The front's own end time stays at 2.
  EXPECT_FLOAT_EQ(At(1).startTime, 1.5f);
  EXPECT_FLOAT_EQ(At(1).endTime, 3.5f);
  EXPECT_EQ(animator.current().speed, 2.0f);
}

TEST_F(ItemAnimatorTest, TheLastRequestEndsOnItsFinalFrameAndTheStateIndexIsMinusOneAfterwards) {
  EXPECT_EQ(animator.getStateIndex(), -1);
  animator.enqueue(1, 1.0f, 0.0f, false, 0.0f);
  animator.update(0.0f, 0.0f);
  EXPECT_EQ(animator.getStateIndex(), 1);
  animator.update(1.0f, 1.0f);
  // One second at 0.04 s a frame.
  EXPECT_EQ(animator.current().frame, 25);
  animator.update(2.5f, 1.5f);
  EXPECT_TRUE(animator.empty());
  EXPECT_EQ(animator.getStateIndex(), -1);
  // An animator that was never given a clip table.
  crv::itemAnimator without;
  EXPECT_EQ(without.getStateIndex(), -1);
}

TEST_F(ItemAnimatorTest, ARequestWhoseStateLeftAReplacedClipTableIsDroppedUnplayed) {
  animator.enqueue(2, 1.0f, 0.0f, false, 5.0f);
  crv::Pointer<crv::AnimationTrack> other = test::MakeTrack(u"door", 100, {{0.0f, 1.0f, false, "swing"}});
  crv::AnimationClips& smaller = collection.addTrack(other.get());
  // The new table has a single clip, so the queued state 2 is out of range by the time it is due.
  animator.setClipTable(&smaller);
  animator.update(5.0f, 0.04f);
  EXPECT_TRUE(animator.empty());
  EXPECT_EQ(animator.currentClip(), -1);
  EXPECT_EQ(animator.current().frame, -1);

  // A state that left the table while it played ends without a final frame, and reads as 0.
  animator.setClipTable(clips);
  animator.enqueue(2, 1.0f, 0.0f, false, 6.0f);
  animator.update(6.0f, 0.04f);
  // Gives the loop an end, 6 + 0.8 = 6.8, so that the update at 7 finds it over.
  animator.stop(6.1f);
  animator.setClipTable(&smaller);
  EXPECT_EQ(animator.getStateIndex(), 0);
  animator.update(7.0f, 0.04f);
  EXPECT_TRUE(animator.empty());
}

}  // namespace
