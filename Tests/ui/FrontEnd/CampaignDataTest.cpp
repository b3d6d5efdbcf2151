// Campaign definitions and progress: the reads' defaults and clamping, the closing entry, the
// one-entry reset, the upgrade list encodings and the availability of upgrade levels.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/Profile/Profile.h"
#include "platform/System/Files.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "ui/FrontEnd/CampaignData.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"

namespace {

using kv::kvString;

// Two campaigns: "usa" with two missions and a closing entry, "solo" with a single one; the
// upgrades of "usa" with a dependency chain and one on a level that does not exist.
constexpr const char* kMain = R"(<root>
<default_settings><settings><campaigns>
  <current></current>
  <usa><progress><mission>0</mission><difficulty>1</difficulty><points>0</points></progress><upgrades></upgrades><medals></medals></usa>
  <solo><progress><mission>0</mission><difficulty>1</difficulty><points>0</points></progress><upgrades></upgrades><medals></medals></solo>
  <ger><progress><mission>-1</mission><difficulty>1</difficulty><points>0</points></progress><upgrades></upgrades><medals></medals></ger>
</campaigns></settings></default_settings>
<preferences><campaigns>
  <campaigns>
    <campaign name="usa"><UI><caption>CAMPAIGN_USA</caption></UI>
      <missions><mission>first</mission><mission>second</mission><mission>closing</mission></missions></campaign>
    <campaign name="solo"><missions><mission>first</mission></missions></campaign>
    <campaign name="broken"><missions><mission>nowhere</mission></missions></campaign>
  </campaigns>
  <upgrades>
    <item><UI><title>GROUP</title></UI><items>
      <item><name>ARMOUR</name>
        <item campaign="usa" level="0" text_uid="a1"><price>10</price></item>
        <item campaign="usa" level="1" text_uid="b2"><price>20</price><dependency><text_uid>a1</text_uid></dependency></item>
        <item campaign="usa" level="0" text_uid="c3"><dependency><text_uid>zz</text_uid></dependency></item>
        <item campaign="usa" level="0" text_uid="a1"><price>99</price></item>
        <item campaign="ger" level="0" text_uid="g1"/>
      </item></items></item>
    <item><items><item><item campaign="usa" level="0" text_uid="hidden"/></item></items></item>
  </upgrades>
</campaigns></preferences>
<game><scenarios><set>
  <scenario name="first"><UI><caption>FIRST</caption><description>FIRST_TEXT</description></UI></scenario>
  <scenario name="second"/>
  <scenario name="closing"><UI><caption>WON</caption><description>WON_TEXT</description></UI></scenario>
</set></scenarios></game>
</root>)";

// Each test gets its own home folder, data tree and profile. The data tree comes from kMain, and
// the user's settings are built from its default_settings branch, so a campaign's starting values
// are the ones written there. The tests then change the profile through Current and Set and check
// what the campaign functions read, store or refuse.
class CampaignDataTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    m_data.Initialize();
    m_data.SetInstance(&m_data);
    // The data is served from memory and only under the name main.xml. The reader has to be in
    // place before LoadRoot, which gets the bytes through it.
    m_data.SetResourceReader([](const kvString& path, std::string& bytes) {
      if (path != u"main.xml") return false;
      bytes = kMain;
      return true;
    });
    ASSERT_TRUE(m_data.LoadRoot(u"main.xml"));
    // The path is kept because some tests build a second profile on the same file, to see what
    // really reached the disk.
    m_file = kvString::FromUtf8(InHome("settings"));
    ASSERT_TRUE(m_profile.BuildTrees(m_data.GetNode(u"/root/default_settings"), m_file));
  }
  void TearDown() override {
    // The instance pointer is cleared while m_data still exists; the member itself is destroyed
    // only after TearDown.
    m_data.SetInstance(nullptr);
    TempHomeTest::TearDown();
  }
  // A failed ASSERT here, as in Set, records the failure but returns only from the helper, so the
  // calling test runs on.
  void Current(const char16_t* name) {
    ASSERT_TRUE(m_profile.SetValue(u"settings/campaigns/current", Variant::fromWString(name)));
  }
  void Set(const char16_t* path, Variant value) { ASSERT_TRUE(m_profile.SetValue(path, value)); }

  // Members are destroyed in reverse order, so the profile goes before the data tree it was built
  // from.
  kv::kvDataManager m_data;
  app::Profile m_profile;
  kvString m_file;
};

TEST_F(CampaignDataTest, AnEmptyCurrentCampaignReadsEveryDefault) {
  // The stored values of "usa" must not leak into a read without a current campaign.
  Set(u"settings/campaigns/usa/progress/mission", Variant::fromInt(2));
  Set(u"settings/campaigns/usa/progress/points", Variant::fromInt(40));
  const campaign::Progress progress = campaign::ReadProgress(m_profile);
  EXPECT_TRUE(progress.name.empty());
  EXPECT_EQ(progress.mission, 0);
  EXPECT_EQ(progress.difficulty, 1);
  EXPECT_EQ(progress.points, 0);
  EXPECT_TRUE(progress.upgrades.empty());
  EXPECT_TRUE(progress.medals.empty());

  // With a current campaign, $CURRENT_CAMPAIGN stands for that campaign's branch, so this must
  // come before the two writes below. The mission 2 and points 40 stored earlier under "usa" now
  // show up in the read.
  Current(u"usa");
  Set(u"$CURRENT_CAMPAIGN/progress/difficulty", Variant::fromInt(7));
  Set(u"$CURRENT_CAMPAIGN/medals", Variant::fromWString(u"m1, m2"));
  const campaign::Progress usa = campaign::ReadProgress(m_profile);
  EXPECT_EQ(usa.mission, 2);
  EXPECT_EQ(usa.points, 40);
  EXPECT_EQ(usa.difficulty, 2) << "clamped to high";
  EXPECT_EQ(usa.medals, (std::vector<kvString>{u"m1", u"m2"}));
}

TEST_F(CampaignDataTest, TheStoredIndexPicksTheEntryClampedToTheClosingOne) {
  // The closing entry counts too: first, second and closing make 3. "ger" has a settings branch
  // but no campaign element, hence 0 below.
  EXPECT_EQ(CountCampaignMissions(u"usa"), 3);
  EXPECT_EQ(CountCampaignMissions(u"ger"), 0) << "absent from the data";
  EXPECT_EQ(CountCampaignMissions(u"x' or '1"), 0) << "a name that would change the query finds nothing";
  struct Case {
    int32_t stored;
    int32_t shown;
    const char16_t* scenario;
    const char16_t* caption;
    bool closing;
    bool closedLine;
  };
  // With three entries the last index is 2, so a stored 9 shows entry 2, the closing one. A stored
  // -1 shows entry 0 and is the one case that logs the closed line. "second" has no caption in the
  // data and gets "untitled".
  for (const Case& c : {Case{0, 0, u"first", u"FIRST", false, false}, Case{1, 1, u"second", u"untitled", false, false},
                        Case{2, 2, u"closing", u"WON", true, false}, Case{9, 2, u"closing", u"WON", true, false},
                        Case{-1, 0, u"first", u"FIRST", false, true}}) {
    SCOPED_TRACE(c.stored);
    // The capture is made inside the loop, so that a line logged for one case does not count for
    // another.
    test::LogCapture log;
    campaign::Mission mission;
    ASSERT_TRUE(campaign::FindShownMission(u"usa", c.stored, mission));
    EXPECT_EQ(mission.index, c.shown);
    EXPECT_EQ(mission.scenario, c.scenario);
    EXPECT_EQ(mission.caption, c.caption);
    EXPECT_EQ(mission.closing, c.closing);
    // Comparing the two flags fails the case both when the line is missing and when it appears
    // uncalled for.
    EXPECT_EQ(log.Text().find(u"UICampaign::InitMissionPage: Campaign is closed in default profile!") != kvString::npos,
              c.closedLine);
  }
  test::LogCapture log;
  campaign::Mission mission;
  EXPECT_FALSE(campaign::FindShownMission(u"ger", 0, mission));
  EXPECT_NE(log.Text().find(u"UICampaign::InitMissionPage: Invalid campaign settings!"), kvString::npos);
  // "broken" exists, but its mission names a scenario that is not in the set. That is reported
  // without the InitMissionPage prefix, so a fresh capture is needed: the "ger" call above has
  // just logged a line with it.
  test::LogCapture missing;
  EXPECT_FALSE(campaign::FindShownMission(u"broken", 0, mission));
  EXPECT_NE(missing.Text().find(u"Invalid campaign settings"), kvString::npos);
  EXPECT_EQ(missing.Text().find(u"InitMissionPage"), kvString::npos);
}

TEST_F(CampaignDataTest, BoughtIdsAreStoredSortedAndReadAtEverySeparator) {
  Current(u"usa");
  // b2 is bought before a1 so that the stored "a1,b2" proves sorting. The repeated a1 still
  // succeeds but adds no second entry.
  ASSERT_TRUE(campaign::AddBoughtUpgrade(m_profile, u"b2"));
  ASSERT_TRUE(campaign::AddBoughtUpgrade(m_profile, u"a1"));
  ASSERT_TRUE(campaign::AddBoughtUpgrade(m_profile, u"a1"));
  EXPECT_EQ(m_profile.GetValue(u"$CURRENT_CAMPAIGN/upgrades", Variant()).toWString(), u"a1,b2");
  {
    // The test never saves the profile itself, so a second profile on the same file finds the ids
    // only if AddBoughtUpgrade wrote them out.
    app::Profile next;
    ASSERT_TRUE(next.BuildTrees(m_data.GetNode(u"/root/default_settings"), m_file));
    EXPECT_EQ(next.GetValue(u"settings/campaigns/usa/upgrades", Variant()).toWString(), u"a1,b2") << "saved at once";
  }
  // The dot separates upgrade ids but not medal names: "m1.x" below stays whole. A text of
  // separators alone gives an empty list, not empty ids.
  EXPECT_EQ(campaign::SplitUpgrades(u"a1; b2.c3"), (std::vector<kvString>{u"a1", u"b2", u"c3"}));
  EXPECT_EQ(campaign::SplitUpgrades(u" ,;:\t."), std::vector<kvString>{});
  EXPECT_EQ(campaign::SplitMedals(u"m1.x,m2"), (std::vector<kvString>{u"m1.x", u"m2"}));
  // Code-unit order: upper case before lower case.
  EXPECT_EQ(campaign::JoinUpgrades({u"b", u"B", u"a10", u"a2"}), u"B,a10,a2,b");

  Current(u"nobody");
  EXPECT_FALSE(campaign::AddBoughtUpgrade(m_profile, u"g1")) << "no such branch in the user tree: nothing created";
}

TEST_F(CampaignDataTest, LevelsAreUniqueAndAvailableOnlyWhenUnlockedWithTheirDependenciesBought) {
  test::LogCapture log;
  // Five items name "usa". The repeated a1 and the one in the untitled group drop out, leaving a1,
  // b2 and c3 in document order, which the indices below rely on.
  const std::vector<campaign::UpgradeLevel> levels = campaign::ReadUpgradeLevels(u"usa");
  ASSERT_EQ(levels.size(), 3u) << "the second a1 and the group without a title are left out";
  EXPECT_NE(log.Text().find(u"UICampaign::InitUpgradesPage: Identical upgrade UIDs: a1"), kvString::npos);
  // The price tells which duplicate was kept: 10 is from the first a1, 99 would be from the
  // second.
  EXPECT_EQ(levels[0].price, 10);
  const campaign::UpgradeLevel& a1 = levels[0];
  const campaign::UpgradeLevel& b2 = levels[1];
  const campaign::UpgradeLevel& c3 = levels[2];
  EXPECT_TRUE(campaign::IsAvailable(a1, 0, levels, {}));
  EXPECT_FALSE(campaign::IsAvailable(b2, 0, levels, {u"a1"})) << "locked below its level";
  EXPECT_FALSE(campaign::IsAvailable(b2, 1, levels, {})) << "its dependency is not bought";
  // Level 1 is reached and a1 is bought; a bought id that matches no level does no harm.
  EXPECT_TRUE(campaign::IsAvailable(b2, 1, levels, {u"a1", u"unknown"}));
  // c3 is unlocked and "zz" is even in the bought list, yet the dependency fails because no level
  // carries that id.
  EXPECT_FALSE(campaign::IsAvailable(c3, 5, levels, {u"zz"})) << "a dependency naming no level fails";
  EXPECT_TRUE(campaign::IsBought(u"a1", {u"a1"}));
  EXPECT_FALSE(campaign::IsBought(u"b2", {u"a1"}));
}

TEST_F(CampaignDataTest, ACampaignOfOneEntryIsResetToItsDefaultsAndSaved) {
  Current(u"solo");
  Set(u"$CURRENT_CAMPAIGN/progress/points", Variant::fromInt(50));
  Set(u"$CURRENT_CAMPAIGN/upgrades", Variant::fromWString(u"a1"));
  // The 50 points are saved first, so that the 0 read by the second profile below must come from
  // the reset. Without this save the default 0 would pass even if the reset never reached the
  // file.
  ASSERT_TRUE(m_profile.SaveCurrentProfile());
  ASSERT_TRUE(campaign::ResetSingleEntryCampaign(m_profile, u"solo"));
  EXPECT_EQ(campaign::ReadProgress(m_profile).points, 0);
  EXPECT_TRUE(campaign::ReadProgress(m_profile).upgrades.empty());
  EXPECT_TRUE(m_profile.SetValue(u"$CURRENT_CAMPAIGN/progress/mission", Variant::fromInt(0))) << "the nodes are back";
  app::Profile next;
  ASSERT_TRUE(next.BuildTrees(m_data.GetNode(u"/root/default_settings"), m_file));
  EXPECT_EQ(next.GetValue(u"settings/campaigns/solo/progress/points", Variant()).toInt(), 0) << "the reset was saved";

  Current(u"usa");
  Set(u"$CURRENT_CAMPAIGN/progress/points", Variant::fromInt(5));
  EXPECT_FALSE(campaign::ResetSingleEntryCampaign(m_profile, u"usa")) << "three entries keep their progress";
  EXPECT_EQ(campaign::ReadProgress(m_profile).points, 5);
}

}  // namespace
