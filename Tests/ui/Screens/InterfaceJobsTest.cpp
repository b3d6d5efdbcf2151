// The screens' general jobs on the toolkit's test clock: the mover's curve (shared by the movers
// running at once), its jumps and its end without a window; the pause counted from its own
// start; the visibility fades with their waiting frame and the disabled windows while they run.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/ZORez/XWin/GuiFixture.h"
#include "ui/Screens/UICommon.h"
#include "ui/Screens/UIJobs.h"
#include "zorez/XWin/kvEffect.h"

namespace {

using kv::XWin;

// The tests set services.now by hand and call Execute, which returns false while a job runs and
// true once it is done. No real time passes, so each expected position or state belongs to an
// exact clock value.
class InterfaceJobsTest : public test::GuiFixture {
 protected:
  static bool Visible(const XWin* window) { return (window->GetFlags() & XWin::kVisible) != 0; }
  static bool Disabled(const XWin* window) { return (window->GetFlags() & XWin::kDisabled) != 0; }
  // The top the curve of a mover from `start` to `target` within `duration` gives after t.
  static int32_t CurveTop(int32_t start, int32_t target, float duration, float t) {
    // The curve covers start - target + 5 pixels in the full duration, so it passes the target
    // early. From 300 to 100 in 2 s: a = 205 / 4 = 51.25 and v = 102.5. After 1 s the rise is 205
    // - 51.25 = 153.75, cut to 153, so the top is 147; after 2 s it would be 95, beyond the
    // target.
    const float a = static_cast<float>(start - target + 5) / (duration * duration);
    const float v = a * duration;
    return start - static_cast<int32_t>(std::trunc(t * (2.0f * v - a * t)));
  }
};

TEST_F(InterfaceJobsTest, AMoverWithoutItsWindowOrOutOfTheTreeEndsAtItsNextCallWithoutMoving) {
  UIJob_Mover none(nullptr, 1.0f, 10);
  EXPECT_TRUE(none.Execute());

  test::TestWin* panel = Win(u"panel", {0, 200, 100, 250});
  UIJob_Mover mover(panel, 1.0f, 10);
  // The first call only starts the mover and leaves the window where it is.
  ASSERT_FALSE(mover.Execute());
  root->RemoveChild(panel);
  services.now = 0.5f;
  EXPECT_TRUE(mover.Execute());
  EXPECT_EQ(panel->GetRect().top, 200) << "a window out of the tree is not moved";
  panel->Destroy();

  test::TestWin* gone = Win(u"gone", {0, 200, 100, 250});
  UIJob_Mover late(gone, 1.0f, 10);
  gone->Destroy();
  EXPECT_TRUE(late.Execute()) << "a destroyed window is never touched";
}

TEST_F(InterfaceJobsTest, AMoverRisesAlongItsSlowingCurveAndArrivesBeforeItsTime) {
  test::TestWin* band = Win(u"band", {20, 300, 620, 380});
  // A start at 10 s shows that the curve runs on the time since the first call and not on the
  // clock's own value.
  services.now = 10.0f;
  UIJob_Mover mover(band, 2.0f, 100);
  ASSERT_FALSE(mover.Execute());
  EXPECT_EQ(band->GetRect().top, 300);
  // The huge first step lets the first comparison of steps pass, as there is no earlier step to
  // compare with.
  int32_t previous = 300, previousStep = 1 << 30;
  float t = 0.0f;
  bool finished = false;
  // The bound of 3 s ends the loop even if the mover never finishes; the check after the loop then
  // fails.
  while (!finished && t < 3.0f) {
    t += 0.1f;
    services.now = 10.0f + t;
    finished = mover.Execute();
    const int32_t top = band->GetRect().top;
    // The finishing call puts the window on the target and not on the curve, so it is left out of
    // the curve check. With these numbers the curve reaches 100 after about 1.69 s, so the step at
    // 1.7 s ends it.
    if (!finished) {
      // The elapsed time is taken from the clock again instead of using t, because 10 + t is
      // rounded as a float and a tiny difference could move the truncated pixel.
      EXPECT_EQ(top, CurveTop(300, 100, 2.0f, services.now - 10.0f)) << t;
      // The extra pixel allows for truncation, which can make a step look longer than the curve's
      // own.
      EXPECT_LE(previous - top, previousStep + 1) << "it slows down";
      previousStep = previous - top;
    }
    EXPECT_LE(top, previous) << "it only rises";
    EXPECT_EQ(band->GetRect().left, 20) << "and keeps its left";
    previous = top;
  }
  EXPECT_TRUE(finished);
  EXPECT_LT(t, 2.0f) << "the curve aims beyond the target";
  EXPECT_EQ(band->GetRect().top, 100);
}

TEST_F(InterfaceJobsTest, TwoMoversRunningAtOnceShareTheCurveOfTheOneStartedLast) {
  test::TestWin* first = Win(u"first", {0, 400, 100, 420});
  test::TestWin* second = Win(u"second", {200, 300, 300, 320});
  UIJob_Mover one(first, 2.0f, 0);
  UIJob_Mover two(second, 1.0f, 100);
  ASSERT_FALSE(one.Execute());
  services.now = 0.2f;
  ASSERT_FALSE(two.Execute());  // starts now: its curve is every mover's
  services.now = 0.5f;
  ASSERT_FALSE(one.Execute());
  const float a = static_cast<float>(300 - 100 + 5) / 1.0f;
  const float v = a * 1.0f;
  // Only the curve is shared: the first mover keeps its own start time and its own starting top of
  // 400. With a = v = 205 the rise after 0.5 s is 153.75, giving a top of 247; its own curve would
  // have given 223.
  EXPECT_EQ(first->GetRect().top, 400 - static_cast<int32_t>(std::trunc(0.5f * (2.0f * v - a * 0.5f))));
  EXPECT_NE(first->GetRect().top, CurveTop(400, 0, 2.0f, 0.5f)) << "not its own curve";
}

TEST_F(InterfaceJobsTest, AMoverWithoutTimeOrToALowerTargetJumpsThereAndFinishes) {
  test::TestWin* band = Win(u"band", {0, 300, 100, 340});
  // NaN needs its own case because every ordered comparison with it is false, so a test for "zero
  // or less" alone would let it through.
  for (float duration : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(duration);
    band->MoveTo(7, 300);
    UIJob_Mover mover(band, duration, 120);
    EXPECT_TRUE(mover.Execute());
    EXPECT_EQ(band->GetRect().top, 120);
    EXPECT_EQ(band->GetRect().left, 7);
  }
  band->MoveTo(0, 100);
  UIJob_Mover down(band, 1.0f, 250);
  EXPECT_TRUE(down.Execute()) << "a target below the window ends at once";
  EXPECT_EQ(band->GetRect().top, 250);
  // A duration so short that the curve leaves the pixel range.
  band->MoveTo(0, 300);
  // Squared as a float, 1.0e-30 underflows to 0, so the curve's division gives infinity and no
  // usable pixel position.
  UIJob_Mover tiny(band, 1.0e-30f, 120);
  services.now += 0.1f;
  // The second Execute runs only if the first returned false, so the mover may end on either call,
  // with the clock standing still between them.
  EXPECT_TRUE(tiny.Execute() || tiny.Execute());
  EXPECT_EQ(band->GetRect().top, 120);
}

TEST_F(InterfaceJobsTest, APauseCountsFromItsFirstCallSoOneBehindAFadeStartsAfterIt) {
  UIJob_Pause zero(0.0f);
  services.now = 4.0f;
  EXPECT_FALSE(zero.Execute()) << "the clock has not moved in this frame";
  services.now = 4.02f;
  EXPECT_TRUE(zero.Execute()) << "the next frame";
  UIJob_Pause nan(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(nan.Execute());
  services.now = 4.04f;
  EXPECT_TRUE(nan.Execute()) << "no number counts as 0 s";

  auto* screen = new UICommon(root, kv::kvString(u"screen"));
  test::TestWin* picture = Win(u"picture", {0, 0, 10, 10}, screen);
  // Both jobs are queued before the first Run. If the pause counted from the time it was queued or
  // ran beside the fade, it would be over near 11 s and the count at frame 19 would already be 1.
  screen->AddJob(new UIJob_ChangeVisibilityWithEffect({picture->GetId()}, {}, 2.0f, false));
  screen->AddJob(new UIJob_Pause(1.0f));
  screen->AddJob(nullptr);
  EXPECT_EQ(screen->GetJobCount(), 2u) << "a null job is not queued";
  std::vector<float> remaining;
  for (int frame = 0; frame <= 40; ++frame) {
    services.now = 10.0f + 0.1f * static_cast<float>(frame);
    screen->Run();
    // The count is taken after Run, and the index is tenths of a second after 10 s: entry 19
    // belongs to 11.9 s and entry 31 to 13.1 s.
    remaining.push_back(static_cast<float>(screen->GetJobCount()));
  }
  // The fade ends at 12 s; the pause then runs from 12 s to 13 s.
  EXPECT_EQ(remaining[19], 2.0f);
  EXPECT_EQ(remaining[20], 1.0f);
  EXPECT_EQ(remaining[30], 1.0f);
  EXPECT_EQ(remaining[31], 0.0f);
  screen->Destroy();
}

TEST_F(InterfaceJobsTest, AVisibilityJobWithEmptyListsEndsOnItsFirstRealCall) {
  UIJob_ChangeVisibilityWithEffect at(std::vector<int32_t>{}, std::vector<int32_t>{}, 1.0f, false);
  EXPECT_TRUE(at.Execute());
  UIJob_ChangeVisibilityWithEffect waiting(std::vector<int32_t>{}, std::vector<int32_t>{}, 1.0f, true);
  // The waiting frame uses up one call even when there is nothing to fade.
  EXPECT_FALSE(waiting.Execute());
  EXPECT_TRUE(waiting.Execute());
  // The job takes window ids, not pointers, so a window that no longer exists is simply not found.
  UIJob_ChangeVisibilityWithEffect gone({123456}, {654321}, 1.0f, false);
  EXPECT_TRUE(gone.Execute()) << "ids without a window are skipped";
}

TEST_F(InterfaceJobsTest, WindowsStayDisabledWhileTheyFadeAndAFadedOutOneStaysDisabled) {
  test::TestWin* next = Win(u"next", {0, 0, 10, 10});
  test::TestWin* current = Win(u"current", {0, 0, 10, 10});
  next->ModifyFlags(0, XWin::kVisible);
  services.now = 1.0f;
  // The constructor already acts on the window to show, before any Execute; the window to hide is
  // untouched until the fades start.
  UIJob_ChangeVisibilityWithEffect job({next->GetId()}, {current->GetId()}, 0.5f, true);
  // At once: the window to show is there, fully transparent, and cannot be clicked.
  EXPECT_TRUE(Visible(next));
  EXPECT_TRUE(Disabled(next));
  ASSERT_NE(next->GetEffect(), nullptr);
  // The colour starts fully opaque, so a zero in its top byte, the alpha, can only come from the
  // effect.
  uint32_t colour = 0xFFFFFFFFu;
  next->GetEffect()->Apply(colour);
  EXPECT_EQ(colour >> 24, 0u);
  EXPECT_FALSE(Disabled(current));

  services.now = 2.0f;
  EXPECT_FALSE(job.Execute()) << "the waiting frame";
  EXPECT_FALSE(Disabled(current)) << "nothing starts in the waiting frame";
  // 2 s have passed since construction, four times the fade's 0.5 s. Fades timed from the
  // constructor would already be over here.
  services.now = 3.0f;
  EXPECT_FALSE(job.Execute()) << "the fades start now, from this frame's clock";
  EXPECT_TRUE(Disabled(next));
  EXPECT_TRUE(Disabled(current));
  services.now = 3.3f;
  EXPECT_FALSE(job.Execute());
  EXPECT_TRUE(Disabled(next)) << "half transparent";
  EXPECT_TRUE(Visible(current));
  // 0.6 s after the start at 3.0 s both fades are past their 0.5 s, and this one call settles both
  // windows and ends the job.
  services.now = 3.6f;
  EXPECT_TRUE(job.Execute());
  EXPECT_TRUE(Visible(next));
  EXPECT_FALSE(Disabled(next));
  EXPECT_FALSE(Visible(current));
  EXPECT_TRUE(Disabled(current)) << "a faded-out window stays disabled";
}

TEST_F(InterfaceJobsTest, AFadeWhoseWindowGotAnotherEffectOrWentCountsAsEnded) {
  test::TestWin* a = Win(u"a", {0, 0, 10, 10});
  test::TestWin* b = Win(u"b", {0, 0, 10, 10});
  // The clock is not moved in this test, so a 5 s fade can't end by time; only the replaced effect
  // and the destroyed window can finish the job.
  UIJob_ChangeVisibilityWithEffect job({a->GetId()}, {b->GetId()}, 5.0f, false);
  EXPECT_FALSE(job.Execute());
  a->SetEffect(new kv::kvEffect());  // the old effect is deleted with this
  b->Destroy();
  EXPECT_TRUE(job.Execute());
  // A fade-in cut short by another effect still gives the window back its input, as a completed
  // one does.
  EXPECT_FALSE(Disabled(a));
}

}  // namespace
