// The computer player's immediate orders and its questions about the battle, on a plain battle with
// a capturing game client: which command each order sends and what each query answers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <list>
#include <memory>
#include <vector>

#include "logic/AI/AIActions.h"
#include "logic/AI/AIHelper.h"
#include "logic/AI/CommonAIData.h"
#include "logic/AI/ScriptGroups.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/Map.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/BattleCommands.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/SupportCommands.h"
#include "logic/Scenario/ControlPoint.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/Support/LogCapture.h"

namespace {

using logic::AIGroup;
using logic::LogicGroup;

// Sets up two combatants that are enemies of each other and an AIHelper acting for the first.
// Orders are checked by the commands waiting in the client's outgoing list, which no test here
// applies to the battle; queries are checked against companies placed by CompanyAt.
class AIHelperOrdersTest : public testing::Test {
 protected:
  void SetUp() override {
    // Riflemen: infantry, 2 fast, value 200; tanks: 5 fast.
    rifleman.unit_class = 0x100 | 1;
    rifleman.max_HP = 40;
    rifleman.value = 200.0f;
    rifleman.m_states.emplace_back().velocity = 2.0f;
    // The index of the state added just above; both prototypes have this one state.
    rifleman.m_primaryState = 0;
    tank.unit_class = 2;
    tank.max_HP = 100;
    tank.m_states.emplace_back().velocity = 5.0f;
    tank.m_primaryState = 0;
    battle.Start();
    me = battle.AddCombatant(std::make_unique<logic::Combatant>());
    enemy = battle.AddCombatant(std::make_unique<logic::Combatant>());
    // ai is constructed with combatant 0 before the battle has any combatants, so the first one
    // added has to get that id.
    ASSERT_EQ(me, 0) << "the helper acts for the first combatant";
    // Enmity is entered from each side separately.
    battle.AddEnemy(me, enemy);
    battle.AddEnemy(enemy, me);
  }
  // The client is held by a raw pointer and ended through Destroy, not by a destructor of the
  // fixture.
  void TearDown() override { client->Destroy(); }
  // A company of the owner with one unit of the prototype at each point.
  int32_t CompanyAt(int32_t owner, std::vector<std::pair<float, float>> points, const logic::UnitPrototype* p = nullptr) {
    // With -1 as the id the battle picks one, so tests keep the returned id instead of assuming a
    // number.
    const int32_t company = battle.AddCompany(std::make_unique<logic::Company>(), owner, -1);
    for (auto [x, y] : points) {
      auto unit = std::make_unique<logic::Unit>();
      unit->m_position = {x, y, 0.0f};
      // The unit keeps only a pointer to the prototype, which therefore has to outlive the battle.
      unit->m_pPrototype = p != nullptr ? p : &rifleman;
      unit->m_HP = unit->m_pPrototype->max_HP;
      battle.AddUnit(std::move(unit), company);
    }
    // The regular count equals the units just placed, so a new company stands at full strength:
    // every unit is there with its full HP.
    battle.GetCompany(company)->SetRegularUnitCount(static_cast<int32_t>(points.size()));
    return company;
  }
  // Null means that nothing was sent or that the newest command is of another type, so a check
  // against null also checks the kind of command. The client's list keeps ownership of the
  // command.
  template <class T>
  const T* Last() const {
    const auto& sent = client->GetOutgoingControls();
    return sent.empty() ? nullptr : dynamic_cast<const T*>(sent.back().get());
  }
  size_t SentCount() const { return client->GetOutgoingControls().size(); }

  // Declared before battle, so they are destroyed after the units that point to them.
  logic::UnitPrototype rifleman, tank;
  logic::CombatState battle;
  logic::CommonAIData aiData;
  logic::GameClient* client = new logic::GameClient();
  int32_t me = -1, enemy = -1;
  // Takes the address of aiData, which is declared above it and so is still alive when the helper
  // is destroyed.
  logic::AIHelper ai{0, &aiData};
};

// --- immediate orders ----------------------------------------------------------------------------

TEST_F(AIHelperOrdersTest, GroupOrdersSendNothingForAGroupWithoutLivingCompanies) {
  const int32_t gone = CompanyAt(me, {{1, 1}});
  battle.RemoveCompany(gone);
  // An empty group, and one naming a removed company and an id that never existed, must be treated
  // alike.
  for (const LogicGroup& group : {LogicGroup(), LogicGroup({gone, 4242})}) {
    EXPECT_FALSE(ai.DestroyGroup(group));
    EXPECT_FALSE(ai.RemoveGroup(group));
    EXPECT_FALSE(ai.ChangeCombatant(group, enemy));
    EXPECT_FALSE(ai.SetImmortality(group, true));
    EXPECT_FALSE(ai.ControlGroup(group, true));
    EXPECT_FALSE(ai.OccupyFortification(group, 1, false));
    EXPECT_FALSE(ai.LeaveFortification(group, 0, 0));
    EXPECT_EQ(ai.GetGroupSpeedLimit(group), 0.0f);
  }
  // No combatant has the id -1, so this order is refused too.
  EXPECT_FALSE(ai.SuspendCombatant(-1, false));
  EXPECT_EQ(SentCount(), 0u);
}

TEST_F(AIHelperOrdersTest, ChangingTheCombatantForgetsTheCompaniesActionsBeforeTheCommandLeaves) {
  const int32_t a = CompanyAt(me, {{1, 1}}), b = CompanyAt(me, {{3, 1}}), transport = CompanyAt(me, {{5, 5}}, &tank);
  // The transport carries b but is not named in the group below, so its id in the command can only
  // come from b.
  battle.GetCompany(b)->SetTransportCompany(transport, true);
  ASSERT_TRUE(ai.DoMove(AIGroup({a, b}), 50, 50, 0, false));
  // DoMove only registers the move; Update turns it into a command. Both companies share the one
  // move, hence one command.
  ai.Update();
  ASSERT_EQ(SentCount(), 1u);
  ASSERT_TRUE(ai.ChangeCombatant(LogicGroup({a, b}), enemy));
  EXPECT_TRUE(ai.GetGroupActions().GetCompaniesActions().empty());
  const auto* change = Last<logic::cmd::control::ChangeCombatant>();
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->m_companies, (std::vector<int32_t>{a, b, transport})) << "the transport goes along";
  EXPECT_EQ(change->m_combatantID, enemy);
  // The helper does not send an action again that a company already holds. The change of combatant
  // cleared what a and b held, so the same move goes out once more: move, change and move make 3
  // commands.
  ai.DoMove(AIGroup({a, b}), 50, 50, 0, false);
  ai.Update();
  EXPECT_EQ(SentCount(), 3u) << "the equal move is new again";
}

TEST_F(AIHelperOrdersTest, LeavingAFortificationSendsOneArrangedLayoutCentredOnThePoint) {
  const int32_t a = CompanyAt(me, {{10, 10}, {12, 10}}), b = CompanyAt(me, {{30, 10}});
  ASSERT_TRUE(ai.LeaveFortification(AIGroup({a, b}), 100, 80));
  const auto* leave = Last<logic::cmd::control::FortificationLeave>();
  ASSERT_NE(leave, nullptr);
  EXPECT_EQ(leave->m_companies, (std::list<int32_t>{a, b}));
  // The layout holds one shape per company, not per unit: three units in two companies give 2.
  ASSERT_EQ(leave->m_layout.size(), 2u);
  EXPECT_EQ(leave->m_layout.getX(), 100.0f);
  EXPECT_EQ(leave->m_layout.getY(), 80.0f);
  // The companies must not be laid on top of each other around the common point.
  EXPECT_NE(leave->m_layout.getShape(a)->getPosition(), leave->m_layout.getShape(b)->getPosition());
}

TEST_F(AIHelperOrdersTest, TheGroupSpeedLimitIsTheSlowestFastestState) {
  const int32_t tanks = CompanyAt(me, {{1, 1}}, &tank), rifles = CompanyAt(me, {{2, 2}});
  // The fastest state counts within a company and the slowest company within the group: tanks 5
  // and riflemen 2 give 2.
  EXPECT_EQ(ai.GetGroupSpeedLimit(AIGroup({tanks, rifles})), 2.0f);
  EXPECT_EQ(ai.GetGroupSpeedLimit(AIGroup({tanks})), 5.0f);
}

TEST_F(AIHelperOrdersTest, SupportTimesAreMillisecondsSaturatedAtTheIntegerRange) {
  struct Case {
    double seconds;
    int32_t ms;
  };
  // The script's number times 1000: 0.009 s is 9 ms (through a float it would be 8).
  const Case cases[] = {{2.5, 2500},
                        {0.009, 9},
                        {0.0015, 1},
                        {1e30f, std::numeric_limits<int32_t>::max()},
                        {-1e30f, std::numeric_limits<int32_t>::min()},
                        {std::numeric_limits<float>::quiet_NaN(), 0}};
  // The fraction of a millisecond is cut off, so 0.0015 s, or 1.5 ms, becomes 1. Values past the
  // range stop at its ends, and NaN, which has no integer value, becomes 0. Air strike and
  // parachute drop must convert alike.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    ai.AirStrike("planes", 5, 6, 0, -1, c.seconds);
    const auto* strike = Last<logic::cmd::control::Airstrike>();
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->m_nAttackTime, c.ms);
    EXPECT_EQ(strike->m_nUnitCount, 0) << "below 1: the prototype's units_count when applied";
    EXPECT_EQ(strike->m_sPrototypeName, u"planes");
    ai.Parashute("paras", 5, 6, 90, 77, c.seconds);
    const auto* drop = Last<logic::cmd::control::Parashute>();
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->m_nTimeToDeliver, c.ms);
    // The script gives degrees here and the command carries radians: 90 becomes about 1.5708.
    EXPECT_EQ(drop->m_position, (logic::Position{5.0f, 6.0f, 90.0f * 0.017453292f}));
    EXPECT_EQ(drop->m_companyID, 77);
  }
}

// A script's point travels to every client and is applied there: one that is no number or far off
// the map is refused where the script gives it, with a record, and nothing is sent.
TEST_F(AIHelperOrdersTest, APointOffTheMapIsRefusedBeforeAnyOrderLeaves) {
  const int32_t company = CompanyAt(me, {{10.0f, 10.0f}});
  // This battle has no map, so these values are refused without any extents to compare with.
  const float bad[] = {1e30f, 9007199254740992.0f, -1e30f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()};
  for (const float x : bad) {
    SCOPED_TRACE(x);
    // A new capture for each value, so a record left by the previous one cannot satisfy the checks
    // below.
    test::LogCapture log;
    const size_t before = SentCount();
    // The bad value is tried once as x and once as y, since checking one coordinate would not
    // cover the other.
    ai.ModifyPosition(company, x, 5.0f, 0.0f);
    ai.ModifyPosition(company, 5.0f, x, 0.0f);
    ai.ArtillerySupport(x, 5.0f);
    ai.AirStrike("planes", 5.0f, x, 1, -1, 2.0f);
    ai.Parashute("paras", x, 6.0f, 90.0f, 77, 2.0f);
    EXPECT_EQ(SentCount(), before);
    EXPECT_NE(log.Text().find(u"AIHelper::ModifyPosition: the point ("), std::u16string::npos);
    EXPECT_NE(log.Text().find(u"is not on the map"), std::u16string::npos);
  }
  // An ordinary point still goes through on the same battle, so the refusals above are not the
  // answer to every point.
  ai.ModifyPosition(company, 30.0f, 40.0f, 0.0f);
  const auto* put = Last<logic::cmd::control::ModifyPosition>();
  ASSERT_NE(put, nullptr);
  EXPECT_EQ(put->m_position, (logic::Position{30.0f, 40.0f, 0.0f}));
}

// A direction travels with the point and turns units on every client: one that is no finite number
// is refused the same way, with a record naming the call.
TEST_F(AIHelperOrdersTest, ADirectionThatIsNoFiniteNumberIsRefusedBeforeAnyOrderLeaves) {
  const int32_t company = CompanyAt(me, {{10.0f, 10.0f}});
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  for (const float direction : bad) {
    SCOPED_TRACE(direction);
    test::LogCapture log;
    const size_t before = SentCount();
    ai.ModifyPosition(company, 5.0f, 6.0f, direction);
    ai.Parashute("paras", 5.0f, 6.0f, direction, 77, 2.0f);
    // A move is not sent before Update, so the unchanged count proves nothing for it; the returned
    // false shows the refusal.
    EXPECT_FALSE(ai.DoMove(AIGroup({company}), 20.0f, 20.0f, direction, false));
    EXPECT_FALSE(ai.DoUnloadTransport(AIGroup({company}), 20.0f, 20.0f, direction));
    logic::AICompanyParams placed;
    placed.prototype = u"RifleSquad";
    placed.x = 5.0f;
    placed.y = 6.0f;
    placed.direct = direction;
    // No company is made, so the answer is -1 in place of an id.
    EXPECT_EQ(ai.CreateCompanyEx(placed), -1);
    EXPECT_EQ(SentCount(), before);
    // Each refused call must leave a record of its own under its own name, so that a script's
    // author can find the faulty one.
    for (const char16_t* record :
         {u"AIHelper::ModifyPosition: the direction ", u"AIHelper::Parashute: the direction ",
          u"AIHelper::DoMove: the direction ", u"AIHelper::DoUnloadTransport: the direction ",
          u"AIHelper::CreateCompany: the direction "}) {
      EXPECT_NE(log.Text().find(record), std::u16string::npos) << testing::PrintToString(std::u16string(record));
    }
  }
  ai.ModifyPosition(company, 5.0f, 6.0f, 1.5f);
  const auto* put = Last<logic::cmd::control::ModifyPosition>();
  ASSERT_NE(put, nullptr);
  // The direction arrives as given: ModifyPosition does not convert it, whereas Parashute turns
  // degrees into radians.
  EXPECT_EQ(put->m_position, (logic::Position{5.0f, 6.0f, 1.5f}));
}

// On a battle with a map a script's points are in the map's units and bounded as every player's
// order is: by the map's extents and the receivers' margin (1000). A point past them is refused
// with a record that names the bounds; a move along a path, or with the no-point mark, takes none.
TEST_F(AIHelperOrdersTest, APointPastTheMapsExtentsAndMarginIsRefusedAndOneInsideGoes) {
  Map map;
  // With the margin of 1000 this map allows x from -1000 to 64 + 1000 = 1064 and y from -1000 to
  // 48 + 1000 = 1048. The ends belong to the range: (1064, 1048) goes, while x = 1064.5 does not.
  map.m_width = 64;
  map.m_height = 48;
  // The battle gets a plain pointer to a local map. It is cleared in the last line, before the map
  // goes out of scope, so the checks in between are EXPECT ones: a failed ASSERT would return
  // early and skip that.
  battle.m_pMap = &map;
  const int32_t company = CompanyAt(me, {{10.0f, 10.0f}});
  const struct {
    float x, y;
    bool on;
  } points[] = {{30.0f, 20.0f, true},     {-1000.0f, -1000.0f, true}, {1064.0f, 1048.0f, true},
                {1064.5f, 20.0f, false},  {30.0f, 1048.5f, false},    {-1000.5f, 20.0f, false},
                {30.0f, -1001.0f, false}, {1e30f, 10.0f, false},      {-10000.0f, -10000.0f, false}};
  for (const auto& point : points) {
    SCOPED_TRACE(testing::Message() << point.x << ", " << point.y);
    test::LogCapture log;
    const size_t before = SentCount();
    ai.ModifyPosition(company, point.x, point.y, 0.0f);
    ai.AirStrike("planes", point.x, point.y, 1, -1, 2.0f);
    ai.ArtillerySupport(point.x, point.y);
    // Three orders, each sending one command for a good point and none for a bad one.
    EXPECT_EQ(SentCount(), before + (point.on ? 3 : 0));
    EXPECT_EQ(log.Text().find(u"AIHelper::AirStrike: the point (") != std::u16string::npos, !point.on);
    if (!point.on) {
      EXPECT_NE(log.Text().find(u"is not on the map (x -1000 to 1064, y -1000 to 1048)"), std::u16string::npos);
    }
  }
  test::LogCapture log;
  EXPECT_FALSE(ai.DoMove(AIGroup({company}), 2000.0f, 10.0f, 0.0f, false));
  EXPECT_NE(log.Text().find(u"AIHelper::DoMove: the point (2000, 10) is not on the map"), std::u16string::npos);
  // Near the far corner of the 64 by 48 map, and so accepted like any point within the bounds.
  EXPECT_TRUE(ai.DoMove(AIGroup({company}), 63.0f, 47.0f, 0.0f, false));
  logic::AIMoveParams along;
  along.x = 2000.0f;
  // The same x of 2000 that was refused above is accepted once a path is named, because the point
  // is then not used as the target.
  along.path = 2;
  EXPECT_TRUE(ai.DoMoveEx(AIGroup({company}), along)) << "the path's end is the point";
  EXPECT_TRUE(ai.DoMoveEx(AIGroup({company}), logic::AIMoveParams{})) << "the no-point mark";
  logic::AICompanyParams placed;
  placed.prototype = u"RifleSquad";
  // One past the upper bound of 1064; y is fine, so x alone causes the refusal.
  placed.x = 1065.0f;
  placed.y = 10.0f;
  EXPECT_EQ(ai.CreateCompanyEx(placed), -1);
  EXPECT_NE(log.Text().find(u"AIHelper::CreateCompany: the point (1065, 10) is not on the map"), std::u16string::npos);
  battle.m_pMap = nullptr;
}

TEST_F(AIHelperOrdersTest, ModifiersUpgradesAndControlPointsTravelAsTheirCommands) {
  // No company 7 exists in this battle and the command still leaves: the helper passes the id on
  // without looking it up.
  ai.ApplyModifier(7, "smoke", false);
  const auto* modifier = Last<logic::cmd::control::ApplyModifier>();
  ASSERT_NE(modifier, nullptr);
  EXPECT_FALSE(modifier->m_apply) << "a revert";
  EXPECT_EQ(modifier->m_companyID, 7);
  EXPECT_EQ(modifier->m_modifierName, u"smoke");
  ai.ApplyAllUpgrades();
  ASSERT_NE(Last<logic::cmd::control::Upgrade>(), nullptr);
  EXPECT_TRUE(Last<logic::cmd::control::Upgrade>()->m_applyAll);
  // Applying all upgrades names no combatant, so the id stays -1.
  EXPECT_EQ(Last<logic::cmd::control::Upgrade>()->m_combatantID, -1);
  ai.AddUpgrade(1, "armour");
  // Both calls send the same type of command, and this flag is what tells them apart.
  EXPECT_FALSE(Last<logic::cmd::control::Upgrade>()->m_applyAll);
  EXPECT_EQ(Last<logic::cmd::control::Upgrade>()->m_upgradeName, u"armour");
  ai.ChangeCPCombatant(3, 1);
  ASSERT_NE(Last<logic::cmd::control::ChangeCPCombatant>(), nullptr);
  EXPECT_EQ(Last<logic::cmd::control::ChangeCPCombatant>()->m_controlPointID, 3);
  EXPECT_TRUE(ai.SuspendCombatant(1, true));
  ASSERT_NE(Last<logic::cmd::control::Idle>(), nullptr);
  EXPECT_TRUE(Last<logic::cmd::control::Idle>()->m_bRelease);
}

// --- queries -------------------------------------------------------------------------------------

TEST_F(AIHelperOrdersTest, TheNearestEnemyIsNoneWithoutEnemiesAndTheEarlierUnitOnATie) {
  CompanyAt(me, {{1, 1}});
  // With only own companies on the field the distance is 1e10, larger than any real one, so a
  // script can compare it without a special case.
  EXPECT_EQ(ai.GetDistanceToEnemy(0, 0), 1e10f);
  EXPECT_EQ(ai.GetNearestEnemy(0, 0), -1);
  // Both stand exactly 5 away, as 3, 4 and 4, 3 are the sides of the same right triangle. The
  // first one made wins, which keeps the answer the same on every run.
  const int32_t first = CompanyAt(enemy, {{3, 4}}), second = CompanyAt(enemy, {{-4, 3}});
  EXPECT_EQ(ai.GetDistanceToEnemy(0, 0), 5.0f);
  EXPECT_EQ(ai.GetNearestEnemy(0, 0), first);
  EXPECT_NE(first, second);
}

TEST_F(AIHelperOrdersTest, ACompanyAtHalfStrengthCountsHalfItsValue) {
  const int32_t mine = CompanyAt(me, {{1, 1}, {2, 2}});
  // Each unit drops from 40 to 20 HP, so the company has 40 of 80. Its value of 200 counts once
  // for the company, not per unit, which gives 200 * 40 / 80 = 100.
  for (int32_t unit : battle.GetCompany(mine)->m_units) battle.GetUnit(unit)->m_HP = 20;
  CompanyAt(enemy, {{5, 5}});
  EXPECT_EQ(ai.GetMyValue(), 100.0f);
  battle.GetCompany(mine)->ChangeState(logic::Company::kStateTransported, 0);
  EXPECT_EQ(ai.GetMyValue(), 0.0f) << "a carried company is not counted";
  EXPECT_FALSE(ai.IsCompany(mine));
}

TEST_F(AIHelperOrdersTest, TransportAndFortificationStatesReadTheirBits) {
  const int32_t riding = CompanyAt(me, {{1, 1}}), leaving = CompanyAt(me, {{1, 1}}), fort = CompanyAt(me, {{1, 1}});
  // The states differ in their low bits: 0x2 for riding, 0x2 with 0x20 for leaving, 0x1 for the
  // fortification. A leaving company is neither in nor out of its transport, so the two queries
  // are not opposites of each other. An unknown company counts as out.
  battle.GetCompany(riding)->ChangeState(0x10002, 0);
  battle.GetCompany(leaving)->ChangeState(0x10022, 0);
  battle.GetCompany(fort)->ChangeState(0x10001, 0);
  struct Case {
    int32_t id;
    bool in, out, fortified;
  };
  const Case cases[] = {{riding, true, false, false}, {leaving, false, false, false}, {fort, false, true, true},
                        {4242, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ai.IsInTransport(c.id), c.in);
    EXPECT_EQ(ai.IsOutOfTransport(c.id), c.out);
    EXPECT_EQ(ai.IsInFortification(c.id), c.fortified);
  }
}

TEST_F(AIHelperOrdersTest, TheLastFireTimeIsTheLatestShotInSeconds) {
  const int32_t quiet = CompanyAt(me, {{1, 1}}), firing = CompanyAt(me, {{1, 1}, {2, 2}});
  // A company that has not fired and an unknown one give the same -10000, which lies far before
  // any time in a battle.
  EXPECT_EQ(ai.GetCompanyLastFireTime(quiet), -10000.0f);
  EXPECT_EQ(ai.GetCompanyLastFireTime(4242), -10000.0f);
  int32_t shot = 12000;
  // The units get shots at 12000 and 12345 ms; the later one counts and is returned as 12.345 s.
  for (int32_t id : battle.GetCompany(firing)->m_units) {
    logic::Unit& unit = *battle.GetUnit(id);
    unit.m_WeaponsData.resize(1);
    unit.m_WeaponsData[0].lastShotTime = shot;
    shot += 345;
  }
  EXPECT_EQ(ai.GetCompanyLastFireTime(firing), 12.345f);
}

TEST_F(AIHelperOrdersTest, JoiningFollowsTheOwnersCompaniesInStepsShorterThanTheDistance) {
  const int32_t a = CompanyAt(me, {{0, 0}}), b = CompanyAt(me, {{60, 0}}), c = CompanyAt(me, {{120, 0}});
  // Stands closer to a than b does, yet must neither join the group nor serve as a link in the
  // chain.
  CompanyAt(enemy, {{10, 0}});
  // c is 120 from a, beyond the distance of 100, and joins through b, as each step is 60.
  EXPECT_EQ(ai.JoinGroup(a, 100), (std::vector<int32_t>{a, b, c})) << "chained";
  EXPECT_EQ(ai.JoinGroup(a, 50), (std::vector<int32_t>{a}));
  // The distance is cut to a whole number first, so 60.9 works as 60, and the comparison is
  // strict.
  EXPECT_EQ(ai.JoinGroup(c, 60.9f), (std::vector<int32_t>{c})) << "60 is not shorter than 60";
  EXPECT_TRUE(ai.JoinGroup(4242, 100).empty());
}

TEST_F(AIHelperOrdersTest, AroundCompaniesUseTheRadiusTruncated) {
  const int32_t at99 = CompanyAt(me, {{99, 0}}), at99half = CompanyAt(enemy, {{0, 99.5f}});
  // 99.9 is cut to 99, which leaves out the company at 99.5. The one at exactly 99 is in: unlike
  // in JoinGroup, the limit itself belongs to the range. Companies of both sides are returned.
  EXPECT_EQ(ai.GetAroundCompanies(0, 0, 99.9f), (std::vector<int32_t>{at99}));
  EXPECT_EQ(ai.GetAroundCompanies(0, 0, 100.0f), (std::vector<int32_t>{at99, at99half}));
}

TEST_F(AIHelperOrdersTest, ATagIsFoundOnlyAmongTheCombatantsOwnCompanies) {
  const int32_t tagged = CompanyAt(me, {{1, 1}});
  battle.GetCompany(tagged)->m_Tag = 5;
  EXPECT_EQ(ai.GetCompanyByTag(5), tagged);
  EXPECT_TRUE(ai.IsTaggedCompany(5));
  battle.CreateGroupFromCompanies({tagged});
  // Handing the group to the enemy leaves the tag on the company, so the search fails because of
  // the new owner and not for want of the tag.
  battle.AddGroupOfCompanies({tagged}, enemy);
  EXPECT_EQ(ai.GetCompanyByTag(5), -1);
  EXPECT_FALSE(ai.IsTaggedCompany(5));
}

TEST_F(AIHelperOrdersTest, ATeamWithoutAlliesIsTheCombatantAlone) {
  EXPECT_EQ(ai.GetCombatantTeam(me), (std::vector<int32_t>{me}));
  const int32_t ally = battle.AddCombatant(std::make_unique<logic::Combatant>());
  // The new combatant gets an enemy and no explicit tie to the first one, and is still counted in
  // its team.
  battle.AddEnemy(ally, enemy);
  EXPECT_EQ(ai.GetCombatantTeam(me), (std::vector<int32_t>{me, ally}));
  EXPECT_TRUE(ai.GetCombatantTeam(4242).empty());
  EXPECT_TRUE(ai.IsEnemyCombatant(enemy));
  EXPECT_FALSE(ai.IsEnemyCombatant(-1));
}

TEST_F(AIHelperOrdersTest, UnknownIdsGiveTheDocumentedAnswers) {
  EXPECT_EQ(ai.GetCompanyType(4242), u"CT_UNKNOWN");
  EXPECT_EQ(ai.GetCompanyName(4242), u"noname");
  EXPECT_EQ(ai.GetCombatantRace(4242), u"noname");
  // Companies and zones that do not exist share one answer, a point far off any map, which scripts
  // can test for.
  EXPECT_EQ(ai.GetCompanyCenter(4242), (common::PointT<float>{-10000.0f, -10000.0f}));
  EXPECT_EQ(ai.GetZoneCenter(7), (common::PointT<float>{-10000.0f, -10000.0f}));
  EXPECT_FALSE(ai.IsEnemyCompany(4242));
  EXPECT_EQ(ai.GetNearestFortification(0, 0), -1);
  // A tracker without control points: none near, no owner, none for a side.
  EXPECT_EQ(ai.GetNearestControlPoint(0, 0), -1);
  EXPECT_EQ(ai.GetControlPointOwner(1), -1);
  EXPECT_TRUE(ai.GetCombatantControlPointIDs(me).empty());
  EXPECT_EQ(ai.GetDecorationHP(u"no such tag"), 0);
}

// The control-point queries against a tracker that holds points: the first visible point within
// 10, its owner, and the points of the combatant's team in the tracker's order.
TEST_F(AIHelperOrdersTest, ControlPointQueriesReadTheTrackersPoints) {
  logic::ScenarioTracker& tracker = *battle.m_scenarioTracker;
  const int32_t ally = battle.AddCombatant(std::make_unique<logic::Combatant>());
  // Here the team comes from the teamId entered in the tracker, so all three combatants have to be
  // entered before the points are queried.
  tracker.insertCombatant(me).teamId = 1;
  tracker.insertCombatant(ally).teamId = 1;
  tracker.insertCombatant(enemy).teamId = 2;
  struct Point {
    int32_t id;
    int32_t owner;
    float x, y;
  };
  // The ids are out of numerical order on purpose for the test, and the owners cover the combatant
  // itself, its ally, the enemy and nobody.
  for (const Point& p : {Point{7, me, 50.0f, 50.0f}, Point{3, enemy, 200.0f, 200.0f}, Point{9, ally, 300.0f, 300.0f},
                         Point{4, -1, 400.0f, 400.0f}, Point{5, me, 55.0f, 50.0f}}) {
    auto info = std::make_unique<logic::ControlPointInfo>();
    info->id = p.id;
    info->combatant = p.owner;
    info->point = {p.x, p.y};
    ASSERT_NE(tracker.insertControlPoint(std::move(info)), nullptr) << p.id;
  }
  // Point 5 is the one nearest to (56, 50), 1 away against 6 for point 7, so hiding it changes the
  // answer there.
  tracker.getControlPoint(5)->isHide = true;

  // Point 7 is 9 away here, and 11 away in the next check.
  EXPECT_EQ(ai.GetNearestControlPoint(50.0f, 59.0f), 7) << "within 10";
  EXPECT_EQ(ai.GetNearestControlPoint(50.0f, 61.0f), -1) << "beyond 10 of every visible point";
  EXPECT_EQ(ai.GetNearestControlPoint(56.0f, 50.0f), 7) << "the hidden point nearer still is passed over";
  EXPECT_EQ(ai.GetNearestControlPoint(205.0f, 200.0f), 3);
  EXPECT_EQ(ai.GetControlPointOwner(3), enemy);
  EXPECT_EQ(ai.GetControlPointOwner(4), -1) << "nobody's";
  EXPECT_EQ(ai.GetControlPointOwner(8), -1) << "unknown";
  const std::vector<int32_t> ours = ai.GetCombatantControlPointIDs(me);
  const std::vector<int32_t> all(tracker.getControlPointIds().begin(), tracker.getControlPointIds().end());
  std::vector<int32_t> expected;
  // The expected list is filtered from the tracker's own list, so the test does not fix what that
  // order is. Point 5 is in it: hiding a point takes it out of the nearest search but not out of
  // its owner's list.
  for (const int32_t id : all)
    if (id == 7 || id == 9 || id == 5) expected.push_back(id);
  EXPECT_EQ(ours, expected) << "the team's points, the ally's too, in the tracker's order";
  EXPECT_EQ(ai.GetCombatantControlPointIDs(enemy), std::vector<int32_t>{3});
}

TEST_F(AIHelperOrdersTest, ZoneQueriesCountCompaniesByCentreOrByAnyUnit) {
  const int32_t zone = aiData.CreateZone();
  for (auto [x, y] : {std::pair{0.0f, 0.0f}, {40.0f, 0.0f}, {40.0f, 40.0f}, {0.0f, 40.0f}}) aiData.AddPointToZone(zone, x, y);
  // The zone has to be finalized once all its points are in and before it is queried.
  aiData.FinalizeZones(200, 200, 5);
  // The second company has one unit inside the 40 by 40 square and one far outside, so its centre
  // at (60, 60) lies outside.
  const int32_t inside = CompanyAt(enemy, {{20, 20}}), straddling = CompanyAt(enemy, {{30, 30}, {90, 90}});
  const int32_t mine = CompanyAt(me, {{10, 10}});
  // The flag picks the side, true for enemies and false for the combatant's own. The centre
  // decides here, so the straddling company is missing.
  EXPECT_EQ(ai.GetCompaniesInZone(zone, true), (std::vector<int32_t>{inside}));
  EXPECT_EQ(ai.GetCompaniesInZone(zone, false), (std::vector<int32_t>{mine}));
  // One unit inside is enough for this query, and it takes both sides.
  EXPECT_EQ(ai.GetZoneCompanies(zone), (std::vector<int32_t>{inside, straddling, mine}));
  // One rifle company at full strength is worth 200; the straddling one would make it 400 if a
  // single unit inside were enough.
  EXPECT_EQ(ai.GetEnemyValueInZone(zone), 200.0f);
}

}  // namespace
