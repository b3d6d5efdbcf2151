// The mission set-up from the scenario data: combatants and teams, reinforcement points, race
// alert texts, control points with their catalogue entries, display commands and grid squares,
// objectives, and an unknown scenario node.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "dsp/Commands/ControlPointCommands.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Movement/Grid.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Units/Prototypes.h"
#include "tests/logic/Scenario/ScenarioDataFixture.h"

namespace {

using scenario_test::kTanks;
using SetUpTest = scenario_test::ScenarioDataTest;

// The text in more goes into the item as written, so its attributes need their own quotes and XML
// escapes.
std::string Combatant(int32_t id, const std::string& enemies, const std::string& more = "") {
  return "<item id=\"" + std::to_string(id) + "\" enemies=\"" + enemies + "\" " + more + "/>";
}
std::string Combatants(const std::string& items) { return "<combat><combatants>" + items + "</combatants></combat>"; }

TEST_F(SetUpTest, TeamsFollowTheListsOfTheOthersAndTheExtraCombatantHasNone) {
  ASSERT_TRUE(SetUpFrom(Combatants(
      Combatant(0, "2", "startMoney=\"250.5\" companyLimit=\"7\" ingame_race=\"ReinfTest Allies\"") + Combatant(1, "2") +
      Combatant(2, "0 1", "ingame_race=\"ReinfTest Axis\""))));
  // Combatants 0 and 1 both name 2 as their enemy and share team 0; 2 names them both and gets
  // team 1. Id 3 is not in the data: set-up adds one record past the listed ones, with no team.
  const std::vector<int32_t> teams = {Tracker().getTeamId(0), Tracker().getTeamId(1), Tracker().getTeamId(2),
                                      Tracker().getTeamId(3)};
  EXPECT_EQ(teams, (std::vector<int32_t>{0, 0, 1, -1}));
  const logic::CombatantInfo& first = *Tracker().getCombatantInfo(0);
  EXPECT_EQ(first.currentMoney, 250.5f);
  EXPECT_EQ(first.companyLimit, 7);
  EXPECT_EQ(first.raceID, allies);
  EXPECT_EQ(first.statistics.size(), logic::CombatantInfo::kStatisticCount);
  EXPECT_EQ(Tracker().getCombatantInfo(2)->raceID, axis);
  // The extra record has the values of a combatant without data: no money, and -1 for company
  // limit and race. It is the last one, so id 4 finds nothing.
  const logic::CombatantInfo& extra = *Tracker().getCombatantInfo(3);
  EXPECT_EQ(extra.currentMoney, 0.0f);
  EXPECT_EQ(extra.companyLimit, -1);
  EXPECT_EQ(extra.raceID, -1);
  EXPECT_EQ(Tracker().getCombatantInfo(4), nullptr);
}

// Combatant 0 lists 1 and 2, both list 0: teams 0, 1, 1, whatever separates 0's two ids.
TEST_F(SetUpTest, AnyRunOfSeparatorsBetweenTwoEnemyIdsGivesTheSameTwoIds) {
  for (const char* enemies : {"1,2", "1; 2", "1,,2", " 1 ;,2 "}) {
    // Spaces, commas and semicolons all separate, and the empty pieces between them are not ids.
    // ASSERT stops the test here, since a failed set-up leaves no teams worth comparing.
    ASSERT_TRUE(SetUpFrom(Combatants(Combatant(0, enemies) + Combatant(1, "0") + Combatant(2, "0")))) << enemies;
    const std::vector<int32_t> teams = {Tracker().getTeamId(0), Tracker().getTeamId(1), Tracker().getTeamId(2)};
    EXPECT_EQ(teams, (std::vector<int32_t>{0, 1, 1})) << enemies;
  }
}

TEST_F(SetUpTest, ASecondCombatantOrObjectiveOfAnIdIsLoggedAndTheFirstStays) {
  ASSERT_TRUE(SetUpFrom("<combat><combatants>" + Combatant(0, "1", "startMoney=\"10\"") +
                        Combatant(0, "1", "startMoney=\"99\"") + Combatant(1, "0") +
                        "</combatants><objectives><item id=\"4\" name=\"first\"/><item id=\"4\" name=\"second\"/>"
                        "</objectives></combat>"));
  EXPECT_EQ(Tracker().getCombatantInfo(0)->currentMoney, 10.0f);
  // Two distinct ids are listed, 0 and 1, so the extra record takes id 2; counting the three items
  // would have put it at 3.
  EXPECT_NE(Tracker().getCombatantInfo(2), nullptr) << "the extra record counts each id once";
  EXPECT_EQ(Tracker().getObjective(4)->description, u"first");
  const std::vector<std::u16string> lines = Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       u"ERROR: ScenarioTracker::Initialize: combatant 0 is listed twice; the first stays."),
            1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       u"ERROR: ScenarioTracker::Initialize: objective 4 is listed twice; the first stays."),
            1);
}

TEST_F(SetUpTest, ObjectivesTakeTheirTypeNameAndAttachedPoints) {
  ASSERT_TRUE(SetUpFrom(
      "<combat><objectives>"
      "<item id=\"1\" type=\"main\" name=\"Hold\" controlPointID=\"3, 5\"/><item id=\"2\" type=\"addition\"/>"
      "<item id=\"3\" type=\"bonus\" controlPointID=\"\"/></objectives></combat>"));
  const logic::MissionObjectiveInfo& main = *Tracker().getObjective(1);
  EXPECT_EQ(main.type, 1);
  EXPECT_EQ(main.state, logic::MOB_STATE_NOT_OPENED);
  EXPECT_EQ(main.timer, logic::MissionObjectiveInfo::kNoTimer);
  EXPECT_EQ(main.description, u"Hold");
  // The ids are kept as read, although this scenario has no control points: set-up does not
  // require an attached point to exist.
  EXPECT_EQ(main.controlPoints, (std::set<int32_t>{3, 5}));
  EXPECT_EQ(Tracker().getObjective(2)->type, 2);
  // The word bonus gives the same type 1 as main; of the three words used here, addition alone
  // gives 2. The empty id text of this objective yields an empty set, not a point 0.
  EXPECT_EQ(Tracker().getObjective(3)->type, 1);
  EXPECT_TRUE(Tracker().getObjective(3)->controlPoints.empty());
}

// The circle-and-catalogue scenario: a point of side 0 among the combat items, a neutral one and
// one of an owner without record among the objects, two naming the tank company.
const std::string kPoints =
    "<combat><combatants>" + Combatant(0, "1", "ingame_race=\"ReinfTest Allies\"") + Combatant(1, "0") +
    "</combatants><controlpoints><item id=\"5\" combatant=\"0\" x=\"10\" y=\"20\" radius=\"6\" "
    "maxResource=\"100\" moneyPerSecond=\"2\"><reinforcement><prototype>ReinfTest Tanks</prototype>"
    "</reinforcement></item></controlpoints></combat>"
    "<objects><controlpoints><cp id=\"2\" combatant=\"-1\" x=\"30\" y=\"30\"><reinforcement>"
    "<prototype>ReinfTest Tanks</prototype><prototype>ReinfTest Bombers</prototype></reinforcement></cp>"
    "<cp id=\"8\" combatant=\"6\"/><cp id=\"5\" combatant=\"1\"><reinforcement><prototype>ReinfTest Panzers"
    "</prototype></reinforcement></cp></controlpoints></objects>";

TEST_F(SetUpTest, ControlPointsComeFromBothSourcesInOrderAndOnlyTheObjectsAreCounted) {
  const logic::RacePrototype* neutralRace = logic::GetRacePrototype(kv::kvString(u"neutral"));
  ASSERT_TRUE(SetUpFrom(kPoints));
  // The points of the combat part come first, then those of the objects part, each in document
  // order. Id 5 turns up again among the objects and is refused, so its first record stays with
  // owner 0.
  EXPECT_EQ(Tracker().getControlPointIds(), (std::vector<int32_t>{5, 2, 8}));
  EXPECT_EQ(cs.m_GameStatistics->getControlPointCount(), 3) << "the objects' three nodes, the refused one too";
  const logic::ControlPoint& held = *Tracker().getControlPoint(5);
  EXPECT_EQ(held.owner, 0);
  EXPECT_EQ(held.capturedInfo.destCombat, 0);
  EXPECT_EQ(held.info->reinforcement, (std::set<kv::kvString>{kTanks}));
  EXPECT_EQ(Tracker().getCombatantInfo(0)->controlPointSet, (std::set<int32_t>{5}));
  // Without the team game rule the owner gets the point's income as well as its 100 resources.
  EXPECT_EQ(Tracker().getCombatantInfo(0)->moneyPerSecond, 2.0f);
  EXPECT_EQ(Tracker().getCombatantInfo(0)->allMoney, 100.0f);
  // Every combatant starts with a count of zero at the point, and key 2 is the extra one that
  // set-up added.
  EXPECT_EQ(held.units, (std::map<int32_t, int32_t>{{0, 0}, {1, 0}, {2, 0}}));

  // One entry for the two points that name the tanks; the taken id 5 adds no panzers.
  EXPECT_NE(Tracker().getBuyingInfo(kTanks), nullptr);
  EXPECT_NE(Tracker().getBuyingInfo(scenario_test::kBombers), nullptr);
  EXPECT_EQ(Tracker().getBuyingInfo(scenario_test::kPanzers), nullptr);
  // Points 5 and 2 both name the tanks, but 2 is neutral, so side 0 counts a single enabling
  // point.
  EXPECT_EQ(Tracker().getBuyingInfo(kTanks)->teamCounters.at(0).enableCounter, 1) << "only the held point enables";
  const std::vector<std::u16string> lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      u"ERROR: ScenarioTracker::insertControlPoint: control point 5 exists already."),
            lines.end());

  const auto created = Take<dsp::cmd::CreateControlPoint>();
  // The refused point sends no command; the others send one each, in the order of the ids above.
  ASSERT_EQ(created.size(), 3u);
  EXPECT_EQ(created[0]->m_pointID, 5);
  EXPECT_EQ(created[0]->m_combatantID, 0);
  EXPECT_EQ(created[0]->m_point.x, 10.0f);
  EXPECT_EQ(created[0]->m_point.y, 20.0f);
  EXPECT_EQ(created[0]->m_radius, 6.0f);
  EXPECT_EQ(created[0]->m_flagTexture, logic::GetRacePrototypeByID(static_cast<uint32_t>(allies))->flag_texture);
  for (size_t i : {size_t{1}, size_t{2}}) EXPECT_EQ(created[i]->m_flagTexture, neutralRace->flag_texture) << i;
  EXPECT_EQ(created[2]->m_combatantID, 6) << "an owner without record keeps its id and shows the neutral flag";
}

TEST_F(SetUpTest, EachPointEntersItsSquareIntoTheGrid) {
  // The grid needs its size before set-up, because the points enter their squares while set-up
  // runs.
  cs.m_grid->init(64, 64, 1.0f);
  ASSERT_TRUE(SetUpFrom(kPoints));
  // A line through the held point at (10, 20) crosses its square's two sides at x 9 and 11.
  std::vector<common::PointT<float>> crossings;
  // The square reaches one unit either way and does not follow the radius of 6, which would put
  // the sides at 4 and 16, outside this segment.
  cs.m_grid->intersectSegment(5.0f, 20.0f, 15.0f, 20.0f, 0x800000, 0, crossings);
  ASSERT_FALSE(crossings.empty());
  EXPECT_EQ(crossings.front().x, 9.0f);
  EXPECT_EQ(crossings.back().x, 11.0f);
  // The vector still holds the earlier crossings when it is passed again, so an empty result also
  // shows that the call clears its output.
  cs.m_grid->intersectSegment(5.0f, 40.0f, 15.0f, 40.0f, 0x800000, 0, crossings);
  EXPECT_TRUE(crossings.empty());
}

TEST_F(SetUpTest, InATeamGameAStartingPointGivesItsResourcesToBothAlliesAndIncomeToNeither) {
  // The rule has to be in force before set-up, which credits the points according to it.
  PlayUnder(logic::kRuleTeamGame);
  ASSERT_TRUE(SetUpFrom(
      "<combat><combatants>" + Combatant(0, "2") + Combatant(1, "2") + Combatant(2, "0,1") +
      "</combatants><controlpoints><item id=\"1\" combatant=\"0\" maxResource=\"500\" moneyPerSecond=\"2\"/>"
      "</controlpoints><reinforcement><points><point combatant=\"1\" id=\"7\" x=\"3\" y=\"4\"/>"
      "<point combatant=\"9\" id=\"8\"/></points></reinforcement></combat>"));
  // The 500 goes in full to both members of team 0 and is not split, while the 2 per second is
  // credited to neither of them.
  for (int32_t id : {0, 1}) {
    const logic::CombatantInfo& ally = *Tracker().getCombatantInfo(id);
    EXPECT_EQ(ally.allMoney, 500.0f) << id;
    EXPECT_EQ(ally.moneyPerSecond, 0.0f) << id;
  }
  EXPECT_EQ(Tracker().getCombatantInfo(1)->controlPointSet, std::set<int32_t>{}) << "held by its owner alone";
  EXPECT_EQ(Tracker().getCombatantInfo(2)->allMoney, 0.0f);
  // Points by team: combatant 1's under team 0; one of a combatant without record has no side.
  ASSERT_NE(Tracker().getReinforcementPoint(0, 7), nullptr);
  EXPECT_EQ(Tracker().getReinforcementPoint(0, 7)->point.x, 3.0f);
  // The first argument is a combatant, turned into its team for the lookup: 0 and 1 both reach the
  // list of team 0 and the very same point, while 2 looks under team 1.
  EXPECT_EQ(Tracker().getReinforcementPoint(1, 7), Tracker().getReinforcementPoint(0, 7));
  EXPECT_EQ(Tracker().getReinforcementPoint(2, 7), nullptr);
  EXPECT_EQ(Tracker().getReinforcementPoint(9, 8), nullptr);
}

TEST_F(SetUpTest, RaceAlertTextsComeFromTheRaceNodeAndAQuotedRaceNameNeverReachesTheQuery) {
  // The name has to exist as a race so that ingame_race can resolve to it. Placed between the
  // quotes of a query by name, it would close the quote early and add a second branch that finds
  // the node of ReinfTest Axis.
  logic::RegisterRacePrototype([] {
    auto race = std::make_unique<logic::RacePrototype>();
    race->name = u"Odd'] | //race[@name='ReinfTest Axis";
    return race;
  }());
  // The escaped quotes become plain ones when the XML is parsed, so combatant 1 names the race
  // registered above. The second argument puts the race node under the preferences, where set-up
  // finds its texts.
  ASSERT_TRUE(SetUpFrom(
      Combatants(Combatant(0, "1", "ingame_race=\"ReinfTest Axis\"") +
                 Combatant(1, "0", "ingame_race=\"Odd&apos;] | //race[@name=&apos;ReinfTest Axis\"")),
      "<prototypes><races><race name=\"ReinfTest Axis\"><info mp_general_texture=\"heads/axis\" "
      "mp_art_attack_ev=\"ART\" mp_air_attack_ev=\"AIR\"/></race></races></prototypes>"));
  logic::RaceTHeadInfo& head = Tracker().race2HeadInfo(scenario_test::kAxis);
  EXPECT_EQ(head.headTexture, u"heads/axis");
  EXPECT_EQ(head.artilleryAllert, u"ART");
  EXPECT_EQ(head.aviationAllert, u"AIR");
  // An empty texture shows that this race got no node, where a match through the second branch
  // would have given heads/axis.
  EXPECT_TRUE(Tracker().race2HeadInfo(u"Odd'] | //race[@name='ReinfTest Axis").headTexture.empty());
  const std::vector<std::u16string> lines = Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::u16string& line) {
    return line.find(u"kv::kvDMQuery::Build") != std::u16string::npos;
  }));
}

TEST_F(SetUpTest, AnUnknownNodeLeavesTheTrackerEmptyAndStartsNoTick) {
  ASSERT_TRUE(SetUpFrom(Combatants(Combatant(0, "1"))));
  // Counted after a good set-up, so the number already includes its tick and a failed set-up must
  // leave it unchanged.
  const size_t evaluations = cs.m_evaluationQueue->PeriodicInRunOrder().size();
  // An id 1000 past the real node names nothing. The call returns false, yet the records of the
  // first set-up are gone afterwards.
  EXPECT_FALSE(Tracker().Initialize(Scenario(Combatants(Combatant(0, "1"))) + 1000, cs));
  EXPECT_EQ(Tracker().getCombatantInfo(0), nullptr);
  EXPECT_EQ(cs.m_evaluationQueue->PeriodicInRunOrder().size(), evaluations) << "no second repeater";
}

}  // namespace
