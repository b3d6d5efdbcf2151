// The combat report document, compared byte for byte: the game element with the build text and
// the checksum only after a mismatch, players in ascending profile id (as unsigned), units in the
// order added, unit classes that cannot be element names left out with one log error each, and
// attribute values that would break the document escaped.
#include <gtest/gtest.h>

#include <vector>

#include "app/Transport/CombatReport.h"
#include "online/Statistics/gsStatService.h"
#include "tests/Support/LogCapture.h"
#include "zorez/CommandLine/kvCommandLine.h"

namespace {

using kv::kvString;

// Runs the report's writer on small, fully known games and compares the resulting text whole. Each
// test starts from a report handed out by a StatService of its own and given one game by SetUp; it
// then adds players and units and calls WriteXml. The expected text is put together from Game and
// PlayerText, so a test spells out only the parts it is about.
class CombatReportTest : public testing::Test {
 protected:
  // The game element as written for the fixture's game.
  std::u16string Game(const std::u16string& map = u"sample_field") const {
    // The build text is read at run time, so the expected version follows whatever build the tests
    // run under.
    return u"<Game Time=\"61000\" ScriptVictory=\"1\" CPCount=\"5\" Map=\"" + map + u"\" FileVersion=\"" +
           std::u16string(kv::kvCommandLine::Instance().GetBuild()) + u"\"/>";
  }
  // From cpLost on, each figure has a value of its own, so two attributes written in each other's
  // place would change the text.
  static gs::CombatReport::PlayerInfo Player(int32_t place, const char16_t* army) {
    gs::CombatReport::PlayerInfo player;
    player.place = place;
    player.army = kvString(army);
    player.teamId = 1;
    player.cpLost = 2;
    player.cpCaptured = 3;
    player.spendMoney = 400;
    player.raiseMoney = 500;
    player.killedAllies = 6;
    player.killedOwn = 7;
    return player;
  }
  // Leaves the tag open: the caller adds "/>" for a player without units, or "><Units>" and the
  // rest. The id is signed here because the document writes it so: profile 0xFFFFFFFE appears as
  // -2.
  static std::u16string PlayerText(int32_t id, int32_t place, const std::u16string& army) {
    return u"<Player ProfileID=\"" + kvString::Format(u"%d", id) + u"\" Place=\"" + kvString::Format(u"%d", place) +
           u"\" Army=\"" + army +
           u"\" TeamID=\"1\" CPLost=\"2\" CPCaptured=\"3\" SpendMoney=\"400\" RaiseMoney=\"500\" KilledAllies=\"6\" "
           u"KilledOwn=\"7\"";
  }

  void SetUp() override {
    gs::CombatReport::GameInfo game;
    game.scriptVictory = true;
    game.time = 61000;
    game.cpCount = 5;
    game.map = kvString(u"sample_field");
    // Set while hasLastCrc keeps its default, so a document without LastCRC shows that the flag
    // decides and not the value.
    game.lastCrc = 0xFFFFFFFEu;
    report.SetGame(game);
  }

  gs::StatService service;
  // Must stay declared after service: members are initialised in this order, and this one calls
  // it.
  gs::CombatReport& report = service.NewCombatReport();
};

TEST_F(CombatReportTest, WithoutPlayersTheDocumentIsTheGameAlone) {
  EXPECT_EQ(std::u16string(report.WriteXml()), u"<root>" + Game() + u"</root>");
  EXPECT_FALSE(report.IsLocked()) << "the writer releases the report's lock";
}

TEST_F(CombatReportTest, TheLastChecksumIsWrittenAfterTheVersionOnlyAfterAMismatch) {
  gs::CombatReport::GameInfo game = report.GetGame();
  game.hasLastCrc = true;
  report.SetGame(game);
  std::u16string expected = Game();
  // Two characters before the end is the place of the closing "/>", so the attribute lands right
  // after FileVersion.
  expected.insert(expected.size() - 2, u" LastCRC=\"4294967294\"");
  EXPECT_EQ(std::u16string(report.WriteXml()), u"<root>" + expected + u"</root>");
}

TEST_F(CombatReportTest, PlayersComeInUnsignedOrderWithTheirUnitsAndBadUnitNamesAreLeftOutAndLogged) {
  test::LogCapture log;
  ASSERT_TRUE(report.SetPlayer(9, Player(1, u"usa")));
  // Converts to 4294967294, the highest id here; compared as signed it would come first instead of
  // last.
  ASSERT_TRUE(report.SetPlayer(static_cast<uint32_t>(-2), Player(0, u"ger")));
  ASSERT_TRUE(report.SetPlayer(5, Player(0, u"rus")));
  // The figures after the name are class id, deployed, killed and lost, while the document writes
  // Deployed last: 4, 2, 1, 0 becomes ClassID 4, Killed 1, Lost 0, Deployed 2.
  EXPECT_TRUE(report.AddUnit(9, {kvString(u"Tank_M4-A3"), 4, 2, 1, 0}));
  // An empty class is accepted, since the "u_" prefix alone is already a valid element name.
  EXPECT_TRUE(report.AddUnit(9, {kvString(u""), 1, 3, 0, 2}));
  // A class that cannot be written still gives true: the answer is false here only for the unknown
  // player 77.
  EXPECT_TRUE(report.AddUnit(static_cast<uint32_t>(-2), {kvString(u"Pz IV"), 4, 1, 1, 1}));
  EXPECT_TRUE(report.AddUnit(static_cast<uint32_t>(-2), {kvString(u"Flak.88"), 5, 1, 0, 1}));
  EXPECT_TRUE(report.AddUnit(static_cast<uint32_t>(-2), {kvString(u"T\u00fcr"), 5, 1, 0, 1}));
  EXPECT_FALSE(report.AddUnit(77, {kvString(u"Ghost"), 1, 1, 1, 1})) << "no player 77";

  // The leftover 123 shows that GetPlayerIds replaces the vector's contents and does not append.
  std::vector<uint32_t> ids{123};
  report.GetPlayerIds(ids);
  EXPECT_EQ(ids, (std::vector<uint32_t>{5, 9, 0xFFFFFFFEu}));
  // Player 5 never had a unit and closes at once; the last player had only unusable ones and still
  // gets an empty Units element.
  EXPECT_EQ(std::u16string(report.WriteXml()),
            u"<root>" + Game() + PlayerText(5, 0, u"rus") + u"/>" + PlayerText(9, 1, u"usa") +
                u"><Units><u_Tank_M4-A3 ClassID=\"4\" Killed=\"1\" Lost=\"0\" Deployed=\"2\"/>"
                u"<u_ ClassID=\"1\" Killed=\"0\" Lost=\"2\" Deployed=\"3\"/></Units></Player>" +
                PlayerText(-2, 0, u"ger") + u"><Units></Units></Player></root>");
  // Read before WriteXml is called again below, so the three records belong to a single write.
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"ERROR: Incorrect unit name for the combat report: Pz IV",
                                                      u"ERROR: Incorrect unit name for the combat report: Flak.88",
                                                      u"ERROR: Incorrect unit name for the combat report: T\u00fcr"}));
  EXPECT_EQ(std::u16string(report.WriteXml()).find(u"Ghost"), std::u16string::npos);
}

TEST_F(CombatReportTest, SettingAPlayerAgainReplacesItsFiguresAndKeepsItsUnits) {
  report.SetPlayer(5, Player(0, u"rus"));
  report.AddUnit(5, {kvString(u"Rifles"), 2, 8, 3, 4});
  gs::CombatReport::PlayerInfo again = Player(1, u"usa");
  again.units.push_back({kvString(u"Ignored"), 1, 1, 1, 1});  // the player's units are the report's
  report.SetPlayer(5, again);
  EXPECT_EQ(std::u16string(report.WriteXml()),
            u"<root>" + Game() + PlayerText(5, 1, u"usa") +
                u"><Units><u_Rifles ClassID=\"2\" Killed=\"3\" Lost=\"4\" Deployed=\"8\"/></Units></Player></root>");
}

TEST_F(CombatReportTest, MapAndArmyTextsThatWouldBreakTheDocumentAreEscaped) {
  gs::CombatReport::GameInfo game = report.GetGame();
  // Holds all four characters expected as entities here: ampersand, both angle brackets and the
  // quote.
  game.map = kvString(u"A & B <\"Hill\">");
  report.SetGame(game);
  report.SetPlayer(1, Player(1, u"us\"a"));
  EXPECT_EQ(std::u16string(report.WriteXml()), u"<root>" + Game(u"A &amp; B &lt;&quot;Hill&quot;&gt;") +
                                                   PlayerText(1, 1, u"us&quot;a") + u"/></root>");
}

TEST_F(CombatReportTest, ANewReportStartsEmpty) {
  report.SetPlayer(5, Player(0, u"rus"));
  gs::CombatReport& fresh = service.NewCombatReport();
  EXPECT_TRUE(fresh.GetPlayers().empty());
  EXPECT_FALSE(fresh.GetGame().hasLastCrc);
  // SetUp gave the first report 61000, so a zero shows that nothing was carried over.
  EXPECT_EQ(fresh.GetGame().time, 0);
  EXPECT_EQ(fresh.GetGame().map, u"");
}

}  // namespace
