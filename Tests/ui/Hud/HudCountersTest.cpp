// The survival clock's text and its control over gathered game times, the resources counter's sampling, glide, pause and digit rolls, the
// information panel's gauge widths and the company button's countdown overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "ui/Gatherers/CombatProperties.h"
#include "ui/Hud/UICompaniesPanel.h"
#include "ui/Hud/UIInfoManager.h"
#include "ui/Hud/UIResourcesCounter.h"
#include "ui/Screens/InterfaceConsoleVariables.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XWinServices.h"

namespace {

TEST(SurvivalClock, MinutesAndSecondsOfTheGameTimeWithUnboundedMinutes) {
  struct Row {
    int32_t ms;
    const char16_t* text;
  };
  for (const Row& row : {Row{0, u"00:00"}, Row{59999, u"00:59"}, Row{60000, u"01:00"}, Row{7500000, u"125:00"},
                         Row{6000000, u"100:00"}, Row{-5, u"00:00"}}) {
    EXPECT_EQ(UISurvivalClock::Format(row.ms), row.text) << row.ms;
  }
}

// Combat properties whose game time the test sets, as the gatherer's run on the logic thread does.
class TimedProperties : public gatherer::CombatProperties {
 public:
  void SetTime(int32_t milliseconds) { SetGameTimeForTests(milliseconds); }
};

class ClockControl : public testing::Test {
 protected:
  void SetUp() override { kv::XWinServices::Install(&services); }
  void TearDown() override { kv::XWinServices::Install(nullptr); }
  // The label's text after one frame at the game time.
  kv::kvString At(int32_t milliseconds) {
    properties.SetTime(milliseconds);
    clock.Run();
    return label.GetText();
  }
  test::GuiTestServices services;
  TimedProperties properties;
  UISurvivalClock clock{nullptr, &properties, kv::kvString(u"survivalClock")};
  kv::XLabel label{&clock, kv::kvString(u"survivalClockLabel")};
};

TEST_F(ClockControl, ItsLabelShowsTheGatheredTimeEveryFrameMinutesUnwrapped) {
  clock.onGUICreate();
  struct Row {
    int32_t ms;
    const char16_t* text;
  };
  // Forward through the minute and the hour, then back (a loaded save starts earlier).
  for (const Row& row : {Row{0, u"00:00"}, Row{59000, u"00:59"}, Row{59999, u"00:59"}, Row{60000, u"01:00"},
                         Row{3599000, u"59:59"}, Row{3600000, u"60:00"}, Row{6000000, u"100:00"},
                         Row{7261000, u"121:01"}, Row{61000, u"01:01"}, Row{0, u"00:00"}}) {
    EXPECT_EQ(At(row.ms), row.text) << row.ms;
  }
}

TEST_F(ClockControl, AHiddenClockKeepsItsTextAndCatchesUpWhenShown) {
  clock.onGUICreate();
  EXPECT_EQ(At(59000), u"00:59");
  clock.ModifyFlags(0, kv::XWin::kVisible);
  EXPECT_EQ(At(3599000), u"00:59");
  clock.ModifyFlags(kv::XWin::kVisible, 0);
  EXPECT_EQ(At(3599000), u"59:59");
}

TEST(SurvivalClockControl, WithoutItsLabelItLogsTheMissingControlAndRunsOn) {
  test::GuiTestServices services;
  kv::XWinServices::Install(&services);
  TimedProperties properties;
  UISurvivalClock clock(nullptr, &properties, kv::kvString(u"survivalClock"));
  kv::XLabel other(&clock, kv::kvString(u"otherLabel"));
  const test::LogCapture log;
  clock.onGUICreate();
  properties.SetTime(60000);
  EXPECT_TRUE(clock.Run());
  EXPECT_TRUE(other.GetText().empty());
  kv::XWinServices::Install(nullptr);
  const std::vector<std::u16string> lines = log.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"ERROR: UIInit: control not found - survivalClockLabel"), lines.end());
}

using Digits = UIResourcesCounter::Digit[4];

std::vector<std::pair<int32_t, int32_t>> Rolled(float shown, int32_t height = 16) {
  Digits digits;
  UIResourcesCounter::ComputeDigits(shown, height, digits);
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const auto& d : digits) out.emplace_back(d.digit, d.roll);
  return out;
}

TEST(ResourcesCounter, TheCarryRollsEveryHigherDigitOverNinesWithTheUnits) {
  using V = std::vector<std::pair<int32_t, int32_t>>;
  // 1299 to 1300 half way: units, tens and hundreds roll by the same 8 pixels, thousands stand.
  EXPECT_EQ(Rolled(1299.5f), (V{{9, 8}, {9, 8}, {2, 8}, {1, 0}}));
  // Only the units roll while the tens are not 9.
  EXPECT_EQ(Rolled(1234.25f), (V{{4, 4}, {3, 0}, {2, 0}, {1, 0}}));
  EXPECT_EQ(Rolled(-20.0f), (V{{0, 0}, {0, 0}, {0, 0}, {0, 0}})) << "below 0 shows 0000";
  EXPECT_EQ(Rolled(12345.0f), (V{{9, 0}, {9, 0}, {9, 0}, {9, 0}})) << "above 9999 shows 9999";
}

class Counter : public testing::Test {
 protected:
  void SetUp() override { ui::GetInterfaceConsoleVariables().resource_counter_pause_reaction.Set(3.0f); }
  UIResourcesCounter counter;
};

TEST_F(Counter, TheDisplayGlidesFromTheSampleBeforeToTheLatestOverOneInterval) {
  counter.AddSample(100.0f, 1.0f, false);
  EXPECT_FLOAT_EQ(counter.GetShownValue(1.5f, false), 100.0f) << "one sample: shown directly";
  counter.AddSample(200.0f, 3.0f, false);
  EXPECT_FLOAT_EQ(counter.GetShownValue(3.0f, false), 100.0f);
  EXPECT_FLOAT_EQ(counter.GetShownValue(4.0f, false), 150.0f);
  EXPECT_FLOAT_EQ(counter.GetShownValue(5.0f, false), 200.0f);
}

TEST_F(Counter, TwoAmountsWithinOneSecondSampleOnlyTheFirst) {
  counter.AddSample(10.0f, 2.0f, false);
  counter.AddSample(20.0f, 2.5f, false);
  EXPECT_FLOAT_EQ(counter.GetShownValue(2.6f, false), 10.0f);
  counter.AddSample(20.0f, 3.1f, false);
  EXPECT_FLOAT_EQ(counter.GetShownValue(4.2f, false), 20.0f) << "taken once the second has passed";
}

TEST_F(Counter, APauseFreezesTheDigitsUnlessTheAmountMovesByTheReactionStepAndResumesWithoutAJump) {
  counter.AddSample(100.0f, 1.0f, false);
  counter.AddSample(100.0f, 2.5f, false);
  EXPECT_FLOAT_EQ(counter.GetShownValue(3.0f, false), 100.0f);
  // Paused with the same amount: the digits stand.
  counter.AddSample(100.0f, 4.0f, true);
  EXPECT_FLOAT_EQ(counter.GetShownValue(4.5f, true), 100.0f);
  // Spending 2 (below the step of 3) still stands.
  counter.AddSample(98.0f, 5.1f, true);
  EXPECT_FLOAT_EQ(counter.GetShownValue(5.5f, true), 100.0f);
  // Spending 5 in all: the counter moves on to the new amount.
  counter.AddSample(95.0f, 6.2f, true);
  const float moving = counter.GetShownValue(6.5f, true);
  EXPECT_LT(moving, 100.0f);
  EXPECT_GT(moving, 95.0f);
  const float last = counter.GetShownValue(7.0f, true);
  EXPECT_LT(last, moving);
  // The first frame after the pause shows what the pause showed last, then glides on.
  EXPECT_NEAR(counter.GetShownValue(9.0f, false), last, 1e-3f);
  const float after = counter.GetShownValue(9.2f, false);
  EXPECT_LE(after, last);
}

TEST_F(Counter, TheReanchoringWithASpacingEqualToTheTimeSinceTheSampleKeepsTheShownValue) {
  counter.AddSample(100.0f, 1.0f, false);
  counter.AddSample(200.0f, 2.5f, false);
  // 1.5 s since the latest sample: exactly the samples' spacing (k = 1).
  const float before = counter.GetShownValue(4.0f, false);
  EXPECT_FLOAT_EQ(before, 200.0f);
  counter.GetShownValue(5.0f, true);
  const float resumed = counter.GetShownValue(6.0f, false);
  EXPECT_TRUE(std::isfinite(resumed));
  EXPECT_FLOAT_EQ(resumed, before);
}

TEST(UnitInfoGauges, TheWidthIsTheValueTenthOfTheFullWidthBetweenOneAndFull) {
  struct Row {
    float value;
    int32_t width;
  };
  for (const Row& row : {Row{2.5f, 25}, Row{0.0f, 1}, Row{-3.0f, 1}, Row{14.0f, 100}, Row{10.0f, 100}, Row{0.05f, 1},
                         Row{7.99f, 79}}) {
    EXPECT_EQ(UIUnitInfo::GaugeWidth(row.value, 100), row.width) << row.value;
  }
}

TEST(CompanyButton, TheCountdownOverlayIsTheRemainingFractionOfTheWidthRoundedHalfUp) {
  EXPECT_EQ(UICompanyCtrl::OverlayWidth(0.5f, 48), 24);
  EXPECT_EQ(UICompanyCtrl::OverlayWidth(0.51f, 48), 24);  // 24.48
  EXPECT_EQ(UICompanyCtrl::OverlayWidth(0.5104167f, 48), 25);  // 24.5
  EXPECT_EQ(UICompanyCtrl::OverlayWidth(1.0f, 48), 48);
}

}  // namespace
