// The colour profiles: loading the four relations once, and mapping a viewer's combatants to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/Game/CombatProfile.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Game/SidesFixture.h"

namespace {

using logic::ColorProfile;
using logic::CombatProfile;
using logic::CombatProfileDataStorage;

// The value does not fit a positive int32_t, so it is written unsigned and cast, which gives
// -16777216.
constexpr int32_t kBlack = static_cast<int32_t>(0xff000000u);

// Profiles only prepares the XML text, and Load then parses it together with a scenario. A test
// must therefore call them in that order, and pass the node that Load returns to CombatProfile.
class CombatProfiles : public sides_test::SidesTest {
 protected:
  // Profiles of the given types, each relation's colours numbered after it (type 3: 31, 32, ...).
  void Profiles(const std::vector<int>& types) {
    std::string xml = "<preferences><combat_profile><profiles>";
    // A value is the type digit followed by the attribute's digit, so a result tells both which
    // relation and which attribute was read. Type 0 yields "01", "02" and so on, which read as 1,
    // 2.
    for (int t : types) {
      const std::string n = std::to_string(t);
      xml += "<profile combatType=\"" + n + "\" colorControlPoint=\"" + n + "1\" cpMarkerTextureIdx=\"" + n +
             "2\" colorHotTrack=\"" + n + "3\" colorUnitMarker=\"" + n + "4\" colorFireRangeSecond=\"" + n + "5\"/>";
    }
    m_extraRoot = xml + "</profiles></combat_profile></preferences>";
  }
  int32_t Load(const std::string& items) {
    return LoadTree(Scenario("<combat><combatants>" + items + "</combatants></combat>"));
  }
};

TEST_F(CombatProfiles, WithoutProfileNodesTheFourRelationsGetBlackDefaultsAndOneError) {
  test::LogCapture log;
  // With no extra XML the tree holds no profile nodes at all.
  m_extraRoot.clear();
  Load("<item id=\"0\"/>");
  const CombatProfileDataStorage& storage = CombatProfileDataStorage::getInstance();
  ASSERT_EQ(storage.GetProfiles().size(), 4u);
  for (int32_t type = 0; type < 4; ++type) {
    ASSERT_NE(storage.Find(type), nullptr);
    EXPECT_EQ(storage.Find(type)->colorControlPoint, kBlack);
    // The default texture index is 0, unlike the colours, whose default is black.
    EXPECT_EQ(storage.Find(type)->cpMarkerTextureIdx, 0);
  }
  // The error is logged while loading, so a second load would add a second line to the log.
  CombatProfileDataStorage::getInstance();  // loaded once
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: CombatProfileDataStorage::getInstance invalid xml data"});
}

TEST_F(CombatProfiles, ThreeProfilesLogTheErrorAndTheMissingRelationAnswersDefaults) {
  test::LogCapture log;
  // Type 3, the enemy relation, is left out. The three loaded profiles stay in use despite the
  // error.
  Profiles({0, 1, 2});
  const int32_t node = Load("<item id=\"0\" enemies=\"1\"/><item id=\"1\"/><item id=\"2\"/>");
  const CombatProfile profile(0, node);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: CombatProfileDataStorage::getInstance invalid xml data"});
  EXPECT_EQ(profile.GetControlPointColor(0), 1);   // player
  EXPECT_EQ(profile.GetControlPointColor(2), 21);  // ally
  EXPECT_EQ(profile.GetControlPointColor(1), kBlack);  // enemy: no profile
  EXPECT_EQ(profile.GetControlPointMarkerTexture(1), 0);
  // Id -1 stands for neutral, which is type 1, and the unit marker is attribute 4.
  EXPECT_EQ(profile.GetUnitMarkerColor(-1), 14);   // neutral
}

TEST_F(CombatProfiles, EnemiesSplitAtCommasBlanksAndSemicolonsOthersAreAllies) {
  Profiles({0, 1, 2, 3});
  const int32_t node = Load(
      "<item id=\"0\" enemies=\"2, 3;4\"/><item id=\"1\"/><item id=\"2\"/><item id=\"3\"/><item id=\"4\"/>"
      "<item id=\"5\"/>");
  const CombatProfile profile(0, node);
  // By id: 0 is the viewer (03 reads as 3), 1 and 5 are not listed and so are allies (23), and 2,
  // 3 and 4 are enemies (33).
  const std::vector<int32_t> expected = {3, 23, 33, 33, 33, 23};
  for (int32_t id = 0; id <= 5; ++id) EXPECT_EQ(profile.GetHotTrackColor(id), expected[id]) << id;
  EXPECT_EQ(profile.GetFireRangeSecondColor(3), 35);
  EXPECT_EQ(profile.GetControlPointMarkerTexture(0), 2);
}

TEST_F(CombatProfiles, AViewerBeyondTheListHasOnlyCombatantOneAsEnemy) {
  Profiles({0, 1, 2, 3});
  const int32_t node = Load("<item id=\"0\" enemies=\"2\"/><item id=\"1\"/><item id=\"2\"/>");
  // Viewer 7 has no entry among the three, and the enemies of combatant 0 are not borrowed for it:
  // 2 stays an ally with 21, while 1 becomes the enemy with 31.
  const CombatProfile profile(7, node);
  EXPECT_EQ(profile.GetControlPointColor(1), 31);
  EXPECT_EQ(profile.GetControlPointColor(0), 21);
  EXPECT_EQ(profile.GetControlPointColor(2), 21);
}

TEST_F(CombatProfiles, UnknownCombatantsAndAMissingScenarioGiveTheDefaults) {
  Profiles({0, 1, 2, 3});
  const int32_t node = Load("<item id=\"0\"/>");
  const CombatProfile profile(0, node);
  EXPECT_EQ(profile.GetControlPointMarkerTexture(9), 0);
  // The colour getters share one signature, so a single loop covers them. The texture getter is
  // checked apart because its default is 0.
  for (auto getter : {&CombatProfile::GetControlPointColor, &CombatProfile::GetHotTrackColor,
                      &CombatProfile::GetBaseMinimapColor, &CombatProfile::GetSelectedMinimapColor,
                      &CombatProfile::GetUnitMarkerColor, &CombatProfile::GetUnitSelectionColor,
                      &CombatProfile::GetFireRangePrimaryColor, &CombatProfile::GetFireRangeSecondColor,
                      &CombatProfile::GetHotTrackSelectedColor})
    EXPECT_EQ((profile.*getter)(9), kBlack);
  // Without a scenario there are no combatants to map, so even the viewer's own id gives black.
  // Neutral does not come from the combatant list and keeps its profile colour 11.
  const CombatProfile orphan(0, 9999);
  EXPECT_EQ(orphan.GetControlPointColor(0), kBlack);
  EXPECT_EQ(orphan.GetControlPointColor(-1), 11);
}

}  // namespace
