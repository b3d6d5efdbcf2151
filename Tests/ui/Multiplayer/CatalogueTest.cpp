// The multiplayer catalogues over a data tree of the test's own: each scenario's game type by its
// human combatants, the scenario lists of the two game types and their captions, names that could
// break a path query, the races, the slot statuses and the battle-parameter watcher's key rule;
// and the wide text of server keys at its decoding bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "ui/Multiplayer/Catalogue/RaceCatalogue.h"
#include "ui/Multiplayer/Catalogue/ScenarioCatalogue.h"
#include "ui/Multiplayer/Catalogue/WideBase64Star.h"
#include "ui/Multiplayer/CombatParamsWatcher.h"
#include "ui/Multiplayer/UILANGame.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"

namespace {

using kv::kvString;

// A human combatant with its id and enemy list; "ai" for a computer one.
std::string Human(const char* id, const char* enemies, const char* mode = "human") {
  // The enemies text is written as given, because the separator matters to the tests: "2,3" and
  // "2;3" name the same ids but are different texts.
  return std::string("<item id=\"") + id + "\" race=\"usa\" enemies=\"" + enemies + "\" mode=\"" + mode + "\"/>";
}
// Without a caption the whole UI element is left out, not written empty; that is how the fallback
// to the scenario's name gets exercised.
std::string Scenario(const char* name, const std::string& combatants, const char* caption = "") {
  std::string ui = *caption != '\0' ? std::string("<UI><caption>") + caption + "</caption></UI>" : "";
  return std::string("<scenario name=\"") + name + "\">" + ui + "<combat><combatants>" + combatants +
         "</combatants></combat></scenario>";
}

// The mission list and the scenario nodes differ on purpose. The mission "ghost" has no scenario
// node, and the scenario "quote's" has no mission. "numbered" must stay the last mission, since a
// test reaches it as the last child, and "duel" the first scenario, since a test finds it by a
// path without a name. The race "usa" appears twice to show which one a lookup picks.
std::string MainXml() {
  std::string missions;
  for (const char* m : {"duel", "swapped", "mixed_texts", "three", "teams", "nobody", "no_enemies", "ghost",
                        "uncaptioned", "numbered"})
    missions += std::string("<mission>") + m + "</mission>";
  return "<root><preferences>"
         "<campaigns><campaigns><campaign name=\"multiplayer\"><missions>" +
         missions +
         "</missions></campaign></campaigns></campaigns>"
         "<prototypes><races><race name=\"usa\"/><race name=\"ger\"/><race name=\"usa\"/></races></prototypes>"
         "</preferences><game><scenarios><multiplayer>" +
         Scenario("duel", Human("0", "1") + Human("1", "0"), "DUEL_CAPTION") +
         Scenario("swapped", Human("1", "0") + Human("0", "1")) +
         Scenario("mixed_texts", Human("0", "2,3") + Human("1", "2;3") + Human("2", "0 1") + Human("3", "0,1")) +
         Scenario("three", Human("0", "1") + Human("1", "0") + Human("2", "0")) +
         Scenario("teams", Human("0", "2,3") + Human("1", "2,3") + Human("2", "0,1") + Human("3", "0,1") +
                               Human("4", "0", "ai"),
                  "TEAMS_CAPTION") +
         Scenario("nobody", Human("0", "1", "ai") + Human("1", "0", "ai")) +
         Scenario("no_enemies", Human("0", "") + Human("1", "")) +
         Scenario("uncaptioned", Human("0", "1") + Human("1", "0")) +
         Scenario("numbered", Human("0", "1") + Human("1", "0")) +
         "<scenario name=\"quote's\"><combat><combatants>" + Human("0", "1") + Human("1", "0") +
         "</combatants></combat></scenario>"
         "</multiplayer></scenarios></game></root>";
}

class CatalogueTest : public testing::Test {
 protected:
  // The order matters: the manager becomes the current instance and gets its reader before the
  // root is loaded, because the document exists only as the string that the reader returns.
  void SetUp() override {
    app::ResetLocalization();
    m_data.Initialize();
    m_data.SetInstance(&m_data);
    const std::string xml = MainXml();
    m_data.SetResourceReader([xml](const kvString& path, std::string& bytes) {
      // Every other path is refused, so nothing outside this one document can reach the tree.
      if (path != u"main.xml") return false;
      bytes = xml;
      return true;
    });
    ASSERT_TRUE(m_data.LoadRoot(u"main.xml"));
    ClearRaceNodes();
  }
  void TearDown() override {
    // The race nodes belong to m_data, which dies with the fixture, so they are cleared while the
    // tree still exists.
    ClearRaceNodes();
    m_data.SetInstance(nullptr);
    app::ResetLocalization();
  }
  // Joins name and caption as "name=caption", so that one vector comparison checks content, order
  // and count together.
  static std::vector<std::string> Names(const std::vector<ScenarioEntry>& entries) {
    std::vector<std::string> names;
    for (const ScenarioEntry& e : entries) names.push_back(e.name.ToUtf8() + "=" + e.caption.ToUtf8());
    return names;
  }

  // A member, so each test loads a tree of its own; the mission value that one test overwrites
  // does not reach the others.
  kv::kvDataManager m_data;
};

TEST_F(CatalogueTest, AScenarioFitsTheGameTypeItsHumansFormInOrder) {
  const struct {
    const char16_t* scenario;
    int32_t type;
  } cases[] = {
      {u"duel", 0},         // ids 0 and 1, each other's enemies
      {u"swapped", 2},      // the same with ids 1, 0 in document order
      {u"mixed_texts", 2},  // {2,3} and {0,1}, but the first team's texts differ
      {u"three", 0},        // two teams of one: only the first two are checked
      {u"teams", 1},        // four humans; the computer player does not count
      {u"nobody", 2},       // no humans
      {u"no_enemies", 2},   // humans without enemies
      {u"ghost", 2},        // no such scenario
      {u"quote's", 2},      // a name the query cannot carry finds nothing, though the node exists
      {u"duel'][@name='teams", 2},
  };
  // The last name would close the quoted value and add a second condition if it were pasted into a
  // path query as it stands. It has to give type 2, like a name that does not exist.
  for (const auto& c : cases) {
    SCOPED_TRACE(kvString(c.scenario).ToUtf8());
    EXPECT_EQ(GetScenarioGameType(kvString(c.scenario)), c.type);
  }
}

TEST_F(CatalogueTest, EachGameTypeListsItsScenariosInMissionOrderUnderTheirCaptions) {
  // A mission whose value is a number names no scenario: skipped.
  kv::kvDMNode* missions = m_data.GetNode(u"/root/preferences/campaigns/campaigns/campaign/missions");
  ASSERT_NE(missions, nullptr);
  kv::kvDMNode* numbered = missions->GetLastChild();
  ASSERT_NE(numbered, nullptr);
  // Guards the assumption that "numbered" is the last mission; if another were appended, the wrong
  // node would be changed below.
  ASSERT_EQ(numbered->getValue().toWString(), u"numbered");
  // Its scenario node stays, with the same combatants as "duel", so it would be listed under type
  // 0 if the mission's value were still a text. Its absence below is due to the number alone.
  numbered->setValue(Variant::fromInt(7));

  EXPECT_EQ(Names(CollectMultiplayerScenarios(0)),
            (std::vector<std::string>{"duel=DUEL_CAPTION", "three=three", "uncaptioned=uncaptioned"}));
  EXPECT_EQ(Names(CollectMultiplayerScenarios(1)), (std::vector<std::string>{"teams=TEAMS_CAPTION"}));
  // Type 2 is what the unfitting scenarios get, "swapped" and "nobody" among them, yet asking for
  // type 2 lists none of them.
  EXPECT_TRUE(CollectMultiplayerScenarios(2).empty());
  EXPECT_TRUE(CollectMultiplayerScenarios(-1).empty());
  const std::vector<ScenarioEntry> duel = CollectMultiplayerScenarios(0);
  ASSERT_FALSE(duel.empty());
  // The path names no scenario, so it finds the first node under multiplayer, which is "duel".
  EXPECT_EQ(duel[0].nodeId, m_data.GetNode(u"/root/game/scenarios/multiplayer/scenario")->GetNodeId());
}

TEST_F(CatalogueTest, AScenarioCaptionFallsBackToItsNameAndAMissingOneIsUnknown) {
  kvString caption, description;
  int32_t id = 0;
  GetScenarioCaption(caption, kvString(u"duel"), &description, &id);
  EXPECT_EQ(caption, u"DUEL_CAPTION");
  EXPECT_EQ(description, u"");
  EXPECT_GT(id, 0);
  GetScenarioCaption(caption, kvString(u"uncaptioned"));
  EXPECT_EQ(caption, u"uncaptioned");
  for (const char16_t* missing : {u"ghost", u"quote's", u"x]"}) {
    // Reset on each pass, so that the -1 must have been written by this call and not by the one
    // before.
    id = 0;
    GetScenarioCaption(caption, kvString(missing), nullptr, &id);
    EXPECT_EQ(caption, u"<UNKNOWN>");
    EXPECT_EQ(id, -1);
  }
}

// Ids are those of the tree's nodes, not positions in the list. With "usa" present twice, the name
// leads to the first node.
TEST_F(CatalogueTest, RacesAreFoundByNameAndIdInDocumentOrder) {
  const int32_t usa = GetRaceIdByName(kvString(u"usa"));
  const int32_t ger = GetRaceIdByName(kvString(u"ger"));
  EXPECT_GT(usa, 0);
  EXPECT_GT(ger, 0);
  EXPECT_NE(usa, ger);
  EXPECT_EQ(usa, m_data.GetNode(u"/root/preferences/prototypes/races/race")->GetNodeId()) << "the first of two";
  EXPECT_EQ(GetRaceNameById(ger), u"ger");
  EXPECT_EQ(GetRaceIdByName(kvString(u"USA")), -1) << "names compare exactly";
  EXPECT_EQ(GetRaceIdByName(kvString(u"rus")), -1);
  EXPECT_EQ(GetRaceNameById(-1), u"");
}

TEST(GameTypes, TypesAndSlotStatusesAnswerFromTheirTables) {
  EXPECT_EQ(GetMaxSlotCount(), 4);
  // Teams and players per team are packed into one number: type 0 has two teams of one, 2 * 10 + 1
  // = 21, and type 1 two teams of two, 22. Type 2 has neither, which gives 0.
  EXPECT_EQ(GetGameTypeTeams(0) * 10 + GetGameTypePlayersPerTeam(0), 21);
  EXPECT_EQ(GetGameTypeTeams(1) * 10 + GetGameTypePlayersPerTeam(1), 22);
  EXPECT_EQ(GetGameTypeTeams(2) * 10 + GetGameTypePlayersPerTeam(2), 0);
  app::ResetLocalization();
  EXPECT_EQ(GetGameTypeText(1), u"MULTIPLAYER_GAME_TYPE_T2P2") << "no tables: the key";
  // A type outside the table gets the key of the game type without teams, not an empty text.
  EXPECT_EQ(GetGameTypeText(7), u"MULTIPLAYER_GAME_TYPE_T0P0");
  app::ResetLocalization();
  const struct {
    const char16_t* text;
    int32_t status;
  } modes[] = {{u"", 0}, {u"neutral", 1}, {u"ai_easy", 2}, {u"ai_hard", 4}, {u"AI_EASY", 5}, {nullptr, 5}};
  // The comparison is exact, so AI_EASY is as unknown as a null pointer and both give 5. An empty
  // text is a status of its own, 0.
  for (const auto& m : modes) EXPECT_EQ(ParseSlotMode(m.text), m.status);
  EXPECT_EQ(std::u16string(GetSlotStatusName(3)), u"SLOT_AI_MEDIUM");
  EXPECT_EQ(std::u16string(GetSlotStatusName(5)), u"UNKNOWN");
  EXPECT_EQ(std::u16string(GetSlotStatusName(-1)), u"UNKNOWN");
  EXPECT_EQ(std::u16string(GetSlotModeName(1)), u"neutral");
  EXPECT_EQ(std::u16string(GetSlotModeName(9)), u"UNKNOWN");
  // The computer statuses are the range 2 to 4; 1 and 5 are the neighbours on either side.
  EXPECT_FALSE(IsAiSlotStatus(1));
  EXPECT_TRUE(IsAiSlotStatus(2));
  EXPECT_TRUE(IsAiSlotStatus(4));
  EXPECT_FALSE(IsAiSlotStatus(5));
}

TEST(WideBase64Star, TextRoundTripsAndAnEncodingBeyond512BytesDecodesToNothing) {
  kvString encoded, decoded;
  EncodeWideBase64Star(encoded, kvString(u"Hans' game \u00e4\u4e2d"));
  DecodeWideBase64Star(decoded, encoded);
  EXPECT_EQ(decoded, u"Hans' game \u00e4\u4e2d");
  // 682 characters may decode to 682 - 170 = 512 bytes and are decoded (170 whole groups, the two
  // characters left write nothing); 683 could give 513 and give nothing.
  DecodeWideBase64Star(decoded, kvString(std::u16string(682, u'A')));
  // The 170 whole groups give 170 * 3 = 510 bytes, and at two bytes per character that is 255
  // characters.
  EXPECT_EQ(decoded.size(), 255u);
  // The longest name that comes back: 255 characters, 680 encoded.
  EncodeWideBase64Star(encoded, kvString(std::u16string(255, u'x')));
  // 255 characters are 510 bytes, 170 groups of three, so 170 * 4 = 680. One character more makes
  // 512 bytes and 684 encoded characters, which may decode to 684 - 171 = 513 and so come back
  // empty.
  EXPECT_EQ(encoded.size(), 680u);
  DecodeWideBase64Star(decoded, encoded);
  EXPECT_EQ(decoded, std::u16string(255, u'x'));
  DecodeWideBase64Star(decoded, kvString(std::u16string(683, u'A')));
  EXPECT_TRUE(decoded.empty());
}

// The watcher writes the live game screen's parameters.
struct Watcher : CombatParamsWatcher {
  // Both overrides do nothing; the tests call onStageKey directly and look only at what it writes.
  void readStageKeys() override {}
  void rebuildCombatants() override {}
};

class WatcherTest : public test::GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    // The screen has to exist before the watcher gets a key, because the parameters it writes are
    // the screen's.
    screen = new UILANGame(1);
  }
  void TearDown() override {
    screen->Destroy();
    GuiFixture::TearDown();
  }
  UILANGame* screen = nullptr;
  Watcher watcher;
};

TEST_F(WatcherTest, RowKeysEnterAndRemoveTheRowsModesAndRaces) {
  // A reference to the live parameters, not a copy, so each check sees what the watcher has just
  // written.
  logic::COMBAT_PARAMS& params = screen->m_CombatParams;
  watcher.onStageKey(kvString(u"SlSt2"), kvString(u"3"));
  EXPECT_EQ(params.modes[2], u"ai_medium");
  watcher.onStageKey(kvString(u"SlSt2"), kvString(u"0"));
  // Removal is checked with count, since the index operator would insert an empty entry for the
  // missing row.
  EXPECT_EQ(params.modes.count(2), 0u);
  // Fills the row again first; otherwise the empty value would have nothing to remove.
  watcher.onStageKey(kvString(u"SlSt2"), kvString(u"4"));
  watcher.onStageKey(kvString(u"SlSt2"), kvString(u""));
  EXPECT_EQ(params.modes.count(2), 0u) << "an empty value removes it too";
  watcher.onStageKey(kvString(u"SlSt1"), kvString(u"7"));
  // A status outside the table is stored as the text UNKNOWN; only 0 and an empty value remove the
  // row.
  EXPECT_EQ(params.modes[1], u"UNKNOWN");
  watcher.onStageKey(kvString(u"Race0"), kvString(u"ger"));
  EXPECT_EQ(params.races[0], u"ger");
  watcher.onStageKey(kvString(u"Race0"), kvString(u""));
  EXPECT_EQ(params.races.count(0), 0u);
  const logic::COMBAT_PARAMS before = params;
  // A row key ends in exactly one digit from 0 to 3. Row 1 holds UNKNOWN at this point, so reading
  // SlSt01 as row 1 would turn it into "neutral" and show up in the comparison.
  for (const char16_t* key : {u"SlSt9", u"Race4", u"SlSt", u"SlSt01", u"MN", u"Cbt"})
    watcher.onStageKey(kvString(key), kvString(u"1"));
  EXPECT_EQ(params.modes, before.modes);
  EXPECT_EQ(params.races, before.races);
}

}  // namespace
