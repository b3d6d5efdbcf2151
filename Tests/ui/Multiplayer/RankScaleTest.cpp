// The rank scale: where its icons, cursors and hover zones go for an army's thresholds (the
// layout alone), and the control on the statistics service: no army, data not ready, the hint
// of a point.
#include <gtest/gtest.h>

#include "tests/ui/Multiplayer/InetStatsFixture.h"
#include "ui/Multiplayer/RankScaleLayout.h"
#include "ui/Multiplayer/TypedHintTexts.h"
#include "ui/Multiplayer/UIRankScale.h"

namespace {

using gs::StatData::ArmyData;

// An army with the thresholds and its first general rank.
ArmyData Army(std::initializer_list<int32_t> thresholds, int32_t firstGeneral) {
  // Ranks are named R0, R1 and so on in the order of the list, so a rank's index can be read from
  // its name. An empty list gives an army without ranks.
  ArmyData army;
  army.FirstGeneralRank = firstGeneral;
  int n = 0;
  for (int32_t exp : thresholds)
    army.Ranks.push_back({exp, kv::kvString::Format(u"R%d", n++), kv::kvString(u"s"), kv::kvString(u"l")});
  return army;
}

// 600 wide at x 100, 40 high at y 200; current icon 40 x 30, rank icons 16 x 16, cursor
// 10 x 36, overflow cursor 20 x 36.
RankScaleInput Input(int32_t experience, int32_t rank) {
  RankScaleInput input;
  input.rect = kv::XRect{100, 200, 700, 240};
  // All states share one size here, so the expected positions don't depend on which frame an icon
  // shows.
  for (RankScaleSizes& size : input.rankIcon) size = {16, 16};
  for (RankScaleSizes& size : input.currentIcon) size = {40, 30};
  input.cursor = {10, 36};
  input.cursorExtra = {20, 36};
  input.experience = experience;
  input.rank = rank;
  return input;
}

// Rank i needs i x 100 experience, so an index and its threshold convert at a glance; ranks 8, 9
// and 10 are the generals.
const ArmyData kEleven = Army({0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}, 8);
// Centre of the first icon: the strip's left edge 100 plus half the current icon's width, 40 / 2 =
// 20.
constexpr int32_t kOrigin = 100 + 20;

// Half of the 10 wide cursor is added to its left edge. The optional is read unchecked, so the
// layout must hold a cursor.
int32_t CursorCentre(const RankScaleLayout& layout) { return layout.cursor->left + 5; }

// The step leaves room for half a current icon at either end and for the overflow cursor at the
// right: (600 - 40 - 20) / 10 intervals = 54.
TEST(RankScaleLayout, ElevenRanksOn600StandAStepOf54ApartWithZones54Wide) {
  const RankScaleLayout layout = LayOutRankScale(Input(0, 0), kEleven);
  EXPECT_FLOAT_EQ(layout.step, 54.0f);
  EXPECT_EQ(layout.originX, kOrigin);
  EXPECT_EQ(layout.midY, 220);
  ASSERT_EQ(layout.icons.size(), 11u);
  // An ordinary icon is 16 wide, so its left edge plus 8 is its centre. Rank 10 stands ten steps
  // from the origin: 10 x 54 = 540.
  EXPECT_EQ(layout.icons[10].rect.left + 8, kOrigin + 540) << "rank 10's centre";
  EXPECT_EQ(layout.icons[10].rect.top, 212);
  for (const RankScaleLayout::Zone& zone : layout.zones) EXPECT_EQ(zone.rect.right - zone.rect.left, 54);
  // Zones are centred on their icons, half a step to each side, so neighbours meet without a gap:
  // 54 / 2 = 27.
  EXPECT_EQ(layout.zones[10].rect.left, kOrigin + 540 - 27);
}

TEST(RankScaleLayout, TheCursorFollowsTheExperienceBetweenTheThresholds) {
  struct Case {
    ArmyData army;
    int32_t experience;
    int32_t centre;  // the cursor's centre
    const char* what;
  };
  // The first threshold is above 0 here, which leaves a range of experience that belongs to no
  // rank yet.
  const ArmyData fromHundred = Army({100, 200, 300}, 2);  // step (600 - 60) / 2 = 270
  // Between two thresholds the cursor is measured back from the upper one: 350 is 50 short of 400,
  // whose icon is at 4 x 54 = 216. The case of 40 expects a centre of 120 - 162 = -42, left of the
  // strip's own edge at 100, so the position is not clamped to the strip.
  const Case cases[] = {
      {kEleven, 300, kOrigin + 162, "on a threshold: the icon's centre"},
      {kEleven, 350, kOrigin + 216 - 27, "between 300 and 400: left of icon 4 by floor(50 x 54 / 100)"},
      {kEleven, 1000, kOrigin + 540, "the last threshold"},
      {kEleven, 0, kOrigin, "0 with a first threshold of 0"},
      {fromHundred, 40, kOrigin - 162, "below the first threshold: floor(60 x 270 / 100) left of it"},
      {fromHundred, 250, kOrigin + 540 - 135, "between the last two"},
  };
  for (const Case& c : cases) {
    const RankScaleLayout layout = LayOutRankScale(Input(c.experience, 0), c.army);
    ASSERT_TRUE(layout.cursor.has_value()) << c.what;
    EXPECT_EQ(CursorCentre(layout), c.centre) << c.what;
    // Half of the cursor's height of 36 above the middle line at 220.
    EXPECT_EQ(layout.cursor->top, 220 - 18) << c.what;
    EXPECT_FALSE(layout.cursorExtra.has_value()) << c.what;
  }
}

// The smallest overflow is 1001, since 1000 itself still gives the ordinary cursor on the last
// icon. The two cursors exclude each other.
TEST(RankScaleLayout, PastTheLastRankOnlyTheOverflowCursorShowsRightOfTheLastIcon) {
  const RankScaleLayout layout = LayOutRankScale(Input(1001, 0), kEleven);
  EXPECT_FALSE(layout.cursor.has_value());
  ASSERT_TRUE(layout.cursorExtra.has_value());
  // The last centre at 660 plus half a current icon, 20, gives 680; the 20 wide cursor then ends
  // exactly at the strip's right edge, 700.
  EXPECT_EQ(layout.cursorExtra->left, 100 + 540 + 40);
  EXPECT_EQ(layout.cursorExtra->right - layout.cursorExtra->left, 20);
}

// A state's meaning depends on the current flag. Other icons use 0 reached, 1 ahead, 2 reached
// general, 3 general ahead; the current icon uses 0 below the first general rank and 1 from it on.
TEST(RankScaleLayout, IconStatesAndTheOwnRankIcon) {
  // Experience 450: ranks 0-4 reached; generals from rank 8 (800).
  const RankScaleLayout below = LayOutRankScale(Input(450, 2), kEleven);
  EXPECT_TRUE(below.icons[2].current);
  EXPECT_EQ(below.icons[2].state, 0);
  EXPECT_EQ(below.icons[2].rect.right - below.icons[2].rect.left, 40);
  EXPECT_EQ(below.icons[1].state, 0) << "reached";
  EXPECT_EQ(below.icons[5].state, 1) << "still ahead";
  EXPECT_EQ(below.icons[9].state, 3) << "a general's rank still ahead";
  // 850 reaches rank 8 (800) but not rank 9 (900), yet rank 9 is current, because the own rank is
  // taken from the input and not worked out from the experience.
  const RankScaleLayout general = LayOutRankScale(Input(850, 9), kEleven);
  EXPECT_TRUE(general.icons[9].current);
  EXPECT_EQ(general.icons[9].state, 1) << "the second frame from the first general rank on";
  EXPECT_EQ(general.icons[8].state, 2) << "a reached general's rank";
  const RankScaleLayout ahead = LayOutRankScale(Input(0, 9), kEleven);
  EXPECT_TRUE(ahead.icons[9].current) << "whatever the experience";
}

// One rank has no interval to divide the width by, so the step is 0 and the zone takes the current
// icon's width of 40 instead.
TEST(RankScaleLayout, ASingleRankStandsAtTheOriginWithAZoneOfItsIconsWidth) {
  const RankScaleLayout layout = LayOutRankScale(Input(200, 5), Army({200}, 0));
  EXPECT_EQ(layout.step, 0.0f);
  ASSERT_EQ(layout.icons.size(), 1u);
  // Rank 5 matches no icon of this army, so the single icon keeps the ordinary 16 wide frame and
  // its centre is at left + 8.
  EXPECT_EQ(layout.icons[0].rect.left + 8, kOrigin);
  EXPECT_EQ(layout.zones[0].rect.left, kOrigin - 20);
  EXPECT_EQ(layout.zones[0].rect.right, kOrigin + 20);
  ASSERT_TRUE(layout.cursor.has_value());
  EXPECT_EQ(CursorCentre(layout), kOrigin);
  EXPECT_TRUE(LayOutRankScale(Input(0, 0), Army({}, 0)).icons.empty());
}

class RankScaleControl : public test::InetStatsFixture {
 protected:
  // Builds a scale with the same 600 x 40 place as the layout tests but smaller frames: rank icon
  // 16, current icon 20, cursor 8, overflow cursor 12 wide. The sprite keys are set before
  // onGUICreate, so they are in place when the control is created.
  UIRankScale* Scale(int32_t army) {
    auto* scale = new UIRankScale(root, kv::kvString(u"xRankScale"));
    Place(scale, 100, 200, 600, 40);
    Set(scale, "sprite_rank_icon", "texture: a.dds, src-rect:0|0|16|16");
    Set(scale, "sprite_rank_icon_current", "texture: b.dds, src-rect:0|0|20|20");
    Set(scale, "sprite_cursor", "texture: c.dds, src-rect:0|0|8|28");
    Set(scale, "sprite_cursor_extra", "texture: d.dds, src-rect:0|0|12|28");
    scale->onGUICreate();
    scale->SetArmy(army);
    return scale;
  }
};

TEST_F(RankScaleControl, TheStripKeysMakeFramesAndANegativeExperienceIsZero) {
  UIRankScale* scale = Scale(0);
  scale->SetValue(-5, 1);
  EXPECT_EQ(scale->GetExperience(), 0);
  EXPECT_EQ(scale->GetRank(), 1);
  // The ranks come from the statistics service, so the data must be cached before the draw for a
  // layout to appear.
  ASSERT_TRUE(CacheStatistics());
  scale->DrawScale();
  const RankScaleLayout& layout = scale->GetLastLayout();
  // usa: 5 ranks, (600 - 20 - 12) / 4 = 142.
  EXPECT_FLOAT_EQ(layout.step, 142.0f);
  ASSERT_EQ(layout.icons.size(), 5u);
  // Rank 1 was set as the own rank, so icon 1 has the 20 wide frame while icon 4 keeps the 16 wide
  // one.
  EXPECT_EQ(layout.icons[1].rect.right - layout.icons[1].rect.left, 20) << "the current icon's frame";
  EXPECT_EQ(layout.icons[4].rect.right - layout.icons[4].rect.left, 16);
  // CursorCentre adds 5 for a 10 wide cursor; this one is 8 wide, so 1 is taken off to give left +
  // 4.
  EXPECT_EQ(CursorCentre(layout) - 1, layout.originX) << "experience 0 on the first icon (cursor 8 wide)";
}

TEST_F(RankScaleControl, AZoneGivesItsRankHintAndOutsideTheScalesOwnHintShows) {
  UIRankScale* scale = Scale(0);
  scale->SetHint(kv::kvString(u"The ranks of the army"));
  EXPECT_EQ(kv::kvString(scale->GetHint(kv::XPoint{120, 220})), u"The ranks of the army") << "no zones before a draw";
  ASSERT_TRUE(CacheStatistics());
  scale->SetValue(450, 2);
  scale->DrawScale();
  ASSERT_EQ(scale->GetZones().size(), 5u);
  const kv::XRect zone = scale->GetZones()[3].rect;
  // The left top corner belongs to the zone, while the bottom edge checked below does not. Rank 3
  // needs 600, more than the 450 set, so a rank still ahead gives its hint too.
  EXPECT_EQ(kv::kvString(scale->GetHint(kv::XPoint{zone.left, zone.top})), inet_hint::RankHint(u"usa_3_s", u"General", 600));
  // The same hint spelled out, so a change in the format of RankHint itself is noticed as well.
  EXPECT_EQ(kv::kvString(scale->GetHint(kv::XPoint{zone.left, zone.top})),
            u"#type=rank\nimage=usa_3_s\nname=General\nexp=600");
  EXPECT_EQ(kv::kvString(scale->GetHint(kv::XPoint{zone.left + 2, zone.bottom})), u"The ranks of the army")
      << "the bottom edge is outside";
}

// The statistics are cached first, so the empty result for army 3 comes from the army and not from
// missing data.
TEST_F(RankScaleControl, ArmyThreeShowsNothingAndDataNotReadyKeepsTheLastZones) {
  ASSERT_TRUE(CacheStatistics());
  UIRankScale* none = Scale(3);
  none->DrawScale();
  EXPECT_TRUE(none->GetZones().empty());
  EXPECT_TRUE(none->GetLastLayout().icons.empty());
  UIRankScale* scale = Scale(1);
  scale->DrawScale();
  ASSERT_EQ(scale->GetZones().size(), 3u);
  // A copy, not a reference, because the next draw could change the control's own list and the
  // comparison would then prove nothing.
  const std::vector<UIRankScale::RankHintZone> before = scale->GetZones();
  // A year later the table is stale: the service asks again, and meanwhile the zones stay.
  *now += 366.0 * 86400.0;
  scale->SetValue(10, 0);
  scale->DrawScale();
  ASSERT_EQ(scale->GetZones().size(), 3u);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(scale->GetZones()[i].text, before[i].text);
  // The first request came from CacheStatistics; the second shows that drawing with stale data
  // asked for a new table.
  EXPECT_TRUE(PumpUntil([&] { return hub().StatRequests("/action/get_armies_data") == 2; }));
}

}  // namespace
