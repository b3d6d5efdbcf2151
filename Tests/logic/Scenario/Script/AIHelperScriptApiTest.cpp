// The script class "AIHelper" as a computer player's script calls it: how arguments become groups,
// parameter records and ids, what the queries answer for unknown ids, and that creation answers
// with the side's tags before the company exists.
#include <gtest/gtest.h>

#include <limits>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "logic/AI/AIActions.h"
#include "logic/AI/AIHelper.h"
#include "logic/AI/CommonAIData.h"
#include "logic/AI/ScriptGroups.h"
#include "logic/Combat/Company.h"
#include "logic/Game/ScriptHelper.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/BattleCommands.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Orders/CreationFixture.h"
#include "tests/logic/Scenario/Script/ScriptApiState.h"

namespace {

using logic::AIGroup;
using logic::AttackGroup;
using logic::LogicGroup;

// Combatant 1's computer player, "hAI" in the script; combatant 0 is its enemy.
class AIHelperScriptApiTest : public creation_test::CreationTest {
 protected:
  AIHelperScriptApiTest() {
    // Enmity is entered for both directions, one call each.
    cs.AddEnemy(owner, other);
    cs.AddEnemy(other, owner);
    gun.splash_damage[2] = 8;
    gun.BindRules();
    armed.unit_class = 2;
    armed.max_HP = 10;
    // The two unit prototypes differ only in this: the single state of "armed" carries the gun,
    // that of "unarmed" no weapon. The attack group test tells companies apart by it.
    armed.m_states.emplace_back().m_weapons.emplace_back().m_pWeapon = &gun;
    armed.m_primaryState = 0;
    unarmed.unit_class = 2;
    unarmed.max_HP = 10;
    unarmed.m_states.emplace_back();
    unarmed.m_primaryState = 0;
    // One type starts with "CT_" and the other doesn't, which is what the FilterType test relies
    // on.
    tanks.type = u"CT_TANK";
    riflemen.type = u"INFANTRY";
    lua.SetHelper("h", helper);
  }
  // The client is a raw pointer made with new, and is given up through its own Destroy.
  ~AIHelperScriptApiTest() override { client->Destroy(); }

  // A company of the combatant with one unit of the prototype at each point.
  int32_t CompanyAt(int32_t combatant, std::vector<std::pair<float, float>> points,
                    const logic::UnitPrototype* unit = nullptr, const logic::CompanyPrototype* prototype = nullptr) {
    // The company goes in empty and its units follow, each with the full HP of its prototype and
    // "unarmed" unless another is given. The regular count is then set to the number of points, so
    // the company counts as complete.
    const int32_t id = cs.AddCompany(std::make_unique<logic::Company>(), combatant, -1);
    if (prototype != nullptr) cs.GetCompany(id)->m_pPrototype = prototype;
    for (auto [x, y] : points) {
      auto made = std::make_unique<logic::Unit>();
      made->m_position = {x, y, 0.0f};
      made->m_pPrototype = unit != nullptr ? unit : &unarmed;
      made->m_HP = made->m_pPrototype->max_HP;
      cs.AddUnit(std::move(made), id);
    }
    cs.GetCompany(id)->SetRegularUnitCount(static_cast<int32_t>(points.size()));
    return id;
  }
  // Writes a list the way Show prints a table, "{3, 5}", which is also valid Lua. The tests
  // therefore use it both as an expected answer and as an argument inside a call.
  std::string Ids(std::initializer_list<int32_t> ids) {
    std::string text = "{";
    for (int32_t id : ids) text += (text.size() > 1 ? ", " : "") + std::to_string(id);
    return text + "}";
  }
  logic::AIHelper& AI() { return *helper.GetAI(); }
  // Actions such as do_Move wait here under a key made from their group. Commands such as
  // RemoveGroup go straight to the client instead and are seen through SentCount and Last.
  const std::map<int32_t, logic::aiaction::GroupActions::Candidate>& Candidates() {
    return AI().GetGroupActions().GetCandidates();
  }
  size_t SentCount() const { return client->GetOutgoingControls().size(); }
  template <class T>
  const T* Last() const {
    // Null when nothing was sent and also when the newest command is of another class, so a check
    // for null tests the class too.
    const auto& sent = client->GetOutgoingControls();
    return sent.empty() ? nullptr : dynamic_cast<const T*>(sent.back().get());
  }

  logic::UnitWeaponInfo gun;
  logic::UnitPrototype armed, unarmed;
  logic::CompanyPrototype tanks, riflemen;
  logic::CommonAIData aiData;
  logic::GameClient* client = new logic::GameClient();
  // Declared after aiData, whose address it is given, so that it is destroyed first.
  logic::ScriptHelper helper{other, u"ai", &aiData};
  test::ScriptApiState lua;
};

// --- groups ----------------------------------------------------------------------------------------

TEST_F(AIHelperScriptApiTest, AGroupIsItsNumbersSortedWithoutDuplicatesAndEveryOtherEntryIsMinusOne) {
  // 'x' becomes -1, the second 5 is dropped and the rest is sorted: -1, 3, 5.
  ASSERT_EQ(lua.Show("hAI:do_Stop({5, 3, 5, 'x'})"), "true");
  ASSERT_EQ(Candidates().size(), 1u);
  EXPECT_EQ(static_cast<const std::vector<int32_t>&>(*Candidates().begin()->second.group),
            (std::vector<int32_t>{-1, 3, 5}));
  EXPECT_EQ(lua.Show("hAI:do_Stop({2.9, -0.5})"), "true") << "numbers are truncated toward zero";
  // 2.9 gives 2 and -0.5 gives 0, so the action must be found under the key of the group 0, 2.
  EXPECT_EQ(AI().GetGroupActions().GetCandidates().count(logic::aiaction::GroupActions::KeyOf(AIGroup({0, 2}))), 1u);
}

TEST_F(AIHelperScriptApiTest, AttackTargetsKeepTheirArrayOrderAndRepeats) {
  ASSERT_EQ(lua.Show("hAI:do_Attack({8}, {9, 4, 'x', 4}, true, false)"), "true");
  ASSERT_EQ(Candidates().size(), 1u);
  const auto* attack = dynamic_cast<const logic::aiaction::ActionAttack*>(Candidates().begin()->second.action);
  ASSERT_NE(attack, nullptr);
  // Targets are a plain list, not a group: the second 4 stays and nothing is sorted, though 'x'
  // still turns into -1.
  EXPECT_EQ(attack->lstEnemies, (std::list<int32_t>{9, 4, -1, 4}));
  EXPECT_TRUE(attack->bIgnoreEnemy) << "the first flag";
  EXPECT_FALSE(attack->bLeaveFortification);
}

// Both calls come down to the ids 3 and 5 and so to one key, under which only the later action,
// the stop, is left.
TEST_F(AIHelperScriptApiTest, TheSameIdsInAnotherOrderAreTheSameGroupSoTheSecondActionReplacesTheFirst) {
  test::LogCapture log(kv::kLogChannelFile);
  ASSERT_EQ(lua.Show("hAI:do_Move({5, 3}, 10, 20, 0, false)"), "true");
  ASSERT_EQ(lua.Show("hAI:do_Stop({3, 5, 3})"), "true");
  ASSERT_EQ(Candidates().size(), 1u);
  EXPECT_NE(dynamic_cast<const logic::aiaction::Stop*>(Candidates().begin()->second.action), nullptr);
  EXPECT_NE(log.Text().find(u"Group of company #3"), std::u16string::npos) << "logged with the first id";
}

TEST_F(AIHelperScriptApiTest, EachFunctionBuildsTheGroupClassItsRowNames) {
  const int32_t truck = CompanyAt(other, {{50, 50}}), lastTruck = CompanyAt(other, {{60, 60}});
  const int32_t carried = CompanyAt(other, {{1, 1}}), dropped = CompanyAt(other, {{2, 2}});
  // One company rides in "truck" now; the other only remembers "lastTruck" and stands by itself.
  // The two group classes treat these cases differently.
  cs.GetCompany(carried)->SetTransportCompany(truck, false);
  cs.GetCompany(carried)->ChangeState(AIGroup::kRidingBits, 0);
  cs.GetCompany(dropped)->m_nLastTransportCompany = lastTruck;
  const std::string both = Ids({dropped, carried});

  // A logic group lists each company, then its transport or its last transport.
  ASSERT_EQ(lua.Show("hAI:RemoveGroup(" + both + ")"), "true");
  ASSERT_NE(Last<logic::cmd::control::DestroyCompanies>(), nullptr);
  // "dropped" was named first in the call, yet "carried" leads, because the group sorts by id and
  // it was made earlier.
  EXPECT_EQ(Last<logic::cmd::control::DestroyCompanies>()->m_companies,
            (std::vector<int32_t>{carried, truck, dropped, lastTruck}));
  // A plain group stands a rider by its transport.
  ASSERT_EQ(lua.Show("hAI:ControlGroup(" + both + ", true)"), "true");
  ASSERT_NE(Last<logic::cmd::control::TakeControl>(), nullptr);
  // The rider is replaced by its truck, while "dropped" is not riding and stands for itself; its
  // last transport plays no part here.
  EXPECT_EQ(Last<logic::cmd::control::TakeControl>()->m_companies, (std::vector<int32_t>{truck, dropped}));

  // The queued actions keep the class for the register's step.
  const int32_t gunner = CompanyAt(other, {{5, 5}}, &armed), idle = CompanyAt(other, {{6, 6}});
  const std::string pair = Ids({gunner, idle});
  // type_info can't be copied, so the row holds a reference to it. The "%s" in the call is
  // replaced by the two company ids.
  struct Row {
    const char* call;
    const std::type_info& group;
  };
  const Row rows[] = {
      {"do_Attack(%s, {7}, false, false)", typeid(AttackGroup)},
      {"do_AttackGround(%s, 1, 2, false)", typeid(AttackGroup)},
      {"do_GuardZone(%s, 0)", typeid(AIGroup)},
      {"do_Move(%s, 1, 2, 0, false)", typeid(AIGroup)},
      {"do_MoveEx(%s, {x = 1, y = 2})", typeid(AIGroup)},
      {"do_LoadTransport(%s)", typeid(AIGroup)},
      {"do_UnloadTransport(%s, 1, 2, 0)", typeid(AIGroup)},
      {"do_UnloadTransportForced(%s)", typeid(AIGroup)},
      {"do_Stop(%s)", typeid(AIGroup)},
  };
  for (const Row& row : rows) {
    std::string call = row.call;
    call.replace(call.find("%s"), 2, pair);
    SCOPED_TRACE(call);
    // Emptied for each row, so that the one candidate found below must come from this row's call.
    AI().GetGroupActions().ClearCandidates();
    ASSERT_EQ(lua.Show("hAI:" + call), "true");
    ASSERT_EQ(Candidates().size(), 1u);
    const AIGroup& group = *Candidates().begin()->second.group;
    // typeid of a reference to a polymorphic object names its real class. A group copied into its
    // base class on the way to the queue would show up here.
    EXPECT_EQ(typeid(group), row.group);
    if (row.group == typeid(AttackGroup)) {
      // An attack group keeps only the companies whose default weapon can attack.
      EXPECT_EQ(group.GetCompanies(cs), (std::vector<logic::Company*>{cs.GetCompany(gunner)}));
    }
  }
}

TEST_F(AIHelperScriptApiTest, AnEmptyGroupMakesEveryActionFalseExceptTheTwoMoves) {
  const int32_t mine = CompanyAt(other, {{1, 1}});
  struct Row {
    std::string call;
    const char* result;
  };
  // A value that is no table counts as an empty group, and so does a group of ids without a
  // company, as with 4242. do_Attack also fails when only its target list is empty. The moves
  // answer true nevertheless, so a script can't tell from their answer that nothing was ordered.
  const Row rows[] = {
      {"do_Attack({}, {7}, false, false)", "false"},
      {"do_Attack({" + std::to_string(mine) + "}, {}, false, false)", "false"},
      {"do_GuardZone({}, 0)", "false"},
      {"do_Move({}, 1, 2, 0, false)", "true"},
      {"do_MoveEx({}, {x = 1, y = 2})", "true"},
      {"do_MoveEx(nil)", "true"},
      {"do_AttackGround({}, 1, 2, false)", "false"},
      {"do_LoadTransport({})", "false"},
      {"do_UnloadTransport({}, 1, 2, 0)", "false"},
      {"do_UnloadTransportForced('not a table')", "false"},
      {"do_Stop({})", "false"},
      {"do_OccupyFortification({}, 1, false)", "false"},
      {"do_LeaveFortification({}, 1, 2)", "false"},
      {"ControlGroup({}, true)", "false"},
      {"RemoveGroup({})", "false"},
      {"DestroyGroup({4242})", "false"},
      {"ChangeCombatant({}, 0)", "false"},
      {"setImmortality({}, true)", "false"},
      {"getGroupSpeedLimit({})", "0"},
      {"getCompaniesValue({})", "0"},
  };
  for (const Row& row : rows) EXPECT_EQ(lua.Show("hAI:" + row.call), row.result) << row.call;
  // Holds for the moves as well: despite their "true" they queue nothing, and no call has sent a
  // command.
  EXPECT_TRUE(Candidates().empty());
  EXPECT_EQ(SentCount(), 0u);
}

// --- queries -----------------------------------------------------------------------------------------

TEST_F(AIHelperScriptApiTest, AroundCompaniesCompareTheDistanceWithTheRadiusAsAWholeNumber) {
  // The companies stand 10 and 10.5 away. A radius of 10.9 is cut to 10, which takes in the first
  // but not the second, since the distance keeps its fraction; 11 takes in both.
  const int32_t near = CompanyAt(owner, {{10.0f, 0.0f}}), far = CompanyAt(owner, {{10.5f, 0.0f}});
  EXPECT_EQ(lua.Show("hAI:getAroundCompanies(0, 0, 10.9)"), Ids({near}));
  EXPECT_EQ(lua.Show("hAI:getAroundCompanies(0, 0, 11)"), Ids({near, far}));
  // Radii no whole number holds stay defined: NaN reads 0, a huge one the largest int.
  EXPECT_EQ(lua.Show("hAI:getAroundCompanies(0, 0, 0/0)"), "{}");
  EXPECT_EQ(lua.Show("hAI:getAroundCompanies(0, 0, 1e300)"), Ids({near, far}));
  // The NaN radius reads 0, so the company is joined by nobody but still part of the answer.
  EXPECT_EQ(lua.Show("hAI:JoinGroup(" + std::to_string(near) + ", 0/0)"), Ids({near}));
}

TEST_F(AIHelperScriptApiTest, FiltersKeepThePassingNumbersInArrayOrderAndAnswerNilForANonTable) {
  const int32_t enemyTanks = CompanyAt(owner, {{1, 1}}, nullptr, &tanks);
  const int32_t myRifles = CompanyAt(other, {{2, 2}}, nullptr, &riflemen);
  // A mix of a company of one's own, an id without a company, a text and an enemy. Unlike in a
  // group, the text is left out and does not become -1.
  const std::string ids = "{" + std::to_string(myRifles) + ", 4242, 'x', " + std::to_string(enemyTanks) + "}";
  // The missing company has the type "CT_UNKNOWN" and so matches "CT_", while "INFANTRY" does not.
  // The longer "CT_T" below leaves only "CT_TANK".
  EXPECT_EQ(lua.Show("hAI:FilterType(" + ids + ", 'CT_')"), Ids({4242, enemyTanks})) << "CT_UNKNOWN passes";
  EXPECT_EQ(lua.Show("hAI:FilterType(" + ids + ", 'CT_T')"), Ids({enemyTanks}));
  EXPECT_EQ(lua.Show("hAI:FilterFriends(" + ids + ")"), Ids({myRifles, 4242})) << "missing companies are no enemies";
  EXPECT_EQ(lua.Show("hAI:FilterEnemies(" + ids + ")"), Ids({enemyTanks}));
  // Here the missing company fails, as it belongs to no combatant; FilterFriends keeps it only
  // because it isn't an enemy.
  EXPECT_EQ(lua.Show("hAI:FilterCombatant(" + ids + ", " + std::to_string(other) + ")"), Ids({myRifles}));
  for (const char* call : {"FilterEnemies(5)", "FilterFriends()", "FilterType('x', 'CT_')", "FilterCombatant(nil, 1)"})
    EXPECT_EQ(lua.Show(std::string("hAI:") + call), "nil") << call;
  // A list is a new array each time.
  EXPECT_EQ(lua.Show("hAI:getCombatantCompanies(1) ~= hAI:getCombatantCompanies(1)"), "true");
}

TEST_F(AIHelperScriptApiTest, TheNearestControlPointIsTheOnlyPointWhenItIsWithinTen) {
  auto info = std::make_unique<logic::ControlPointInfo>();
  info->id = 3;
  info->point = {100.0f, 100.0f};
  ASSERT_NE(Tracker().insertControlPoint(std::move(info)), nullptr);
  // The point is 11 away here and 9 away in the next call. Beyond ten the answer is -1, the same
  // as if there were no point at all.
  EXPECT_EQ(lua.Show("hAI:getNearestControlPoint(111, 100)"), "-1");
  EXPECT_EQ(lua.Show("hAI:getNearestControlPoint(109, 100)"), "3");
  EXPECT_EQ(lua.Show("hAI:getControlPointOwner(99)"), "-1");
}

TEST_F(AIHelperScriptApiTest, ZoneAndCompanyCentresArePointsTheScriptOwns) {
  const int32_t zone = aiData.CreateZone();
  // The centre of these corners has x = (0 + 10 + 10) / 3 and y = (0 + 0 + 10) / 3. The results
  // are cast back to float because the script hands numbers over as doubles.
  for (auto [x, y] : {std::pair{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}}) aiData.AddPointToZone(zone, x, y);
  lua.Run("c = hAI:getZoneCenter(" + std::to_string(zone) + ")");
  EXPECT_EQ(static_cast<float>(lua.Number("c.x")), 6.6666665f);
  EXPECT_EQ(static_cast<float>(lua.Number("c.y")), 3.3333333f);
  lua.Run("c.x = 1.5");
  EXPECT_EQ(lua.Number("c.x"), 1.5);
  // An unknown zone or company still gives a point, with -10000 in the coordinate read, so a
  // script can read the field without an error but has to know this value.
  EXPECT_EQ(lua.Show("hAI:getZoneCenter(9).x"), "-10000");
  EXPECT_EQ(lua.Show("hAI:getCompanyCenter(4242).y"), "-10000");
}

TEST_F(AIHelperScriptApiTest, UnknownIdsAndNamesGiveTheDocumentedDefaults) {
  // This company exists but has no shot to its name. It answers -10000 just as the missing one
  // does, so the value alone doesn't tell the two apart.
  const int32_t neverFired = CompanyAt(other, {{1, 1}});
  struct Row {
    std::string call;
    const char* result;
  };
  // An unknown id never gives nil here: texts have a fixed word, lists are empty, ids are -1.
  // getCompanyPrototype takes an id or a name, and even for a missing company answers an object
  // whose price reads 0. A missing company also counts as out of transport.
  const Row rows[] = {
      {"getCompanyType(4242)", "CT_UNKNOWN"},
      {"getCompanyName(4242)", "noname"},
      {"getCombatantRace(99)", "noname"},
      {"getCompanyLastFireTime(" + std::to_string(neverFired) + ")", "-10000"},
      {"getCompanyLastFireTime(4242)", "-10000"},
      {"getCombatantCompanies(99)", "{}"},
      {"getCombatantTeam(99)", "{}"},
      {"getZoneCompanies(99)", "{}"},
      {"getCombatantControlPointIDs(99)", "{}"},
      {"getCompanyValue('ScriptApiTest no such company')", "0"},
      {"getCompanyPrototype(4242).price", "0"},
      {"getCompanyPrototype('" + std::string("CreationTest Rifles") + "').price", "100"},
      {"getNearestEnemy(0, 0)", "-1"},
      {"getNearestFortification(0, 0)", "-1"},
      {"getCompanyByTag(65536)", "-1"},
      {"isOutOfTransport(4242)", "true"},
      {"isInTransport(4242)", "false"},
  };
  for (const Row& row : rows) EXPECT_EQ(lua.Show("hAI:" + row.call), row.result) << row.call;
}

TEST_F(AIHelperScriptApiTest, AScriptWritesAPrototypesPriceAndNothingElseOfIt) {
  test::LogCapture log(kv::kLogChannelFile);
  // The script's object stands for the shared prototype itself, so 5.9, cut to 5, reaches every
  // user of it.
  lua.Run("p = hAI:getCompanyPrototype('CreationTest Rifles')\np.price = 5.9");
  EXPECT_EQ(lua.Show("p.price"), "5");
  EXPECT_EQ(logic::GetCompanyPrototype(creation_test::kRifles)->price, 5) << "the shared prototype, truncated";
  EXPECT_EQ(log.Text(), u"");
  // Sets the price back, since the prototype outlives this test and another one expects 100. It
  // stands after the refused name in the same chunk, which shows that the refusal is logged and
  // the script runs on.
  lua.Run("p.name = 'other'\np.price = 100");
  EXPECT_EQ(logic::GetCompanyPrototype(creation_test::kRifles)->price, 100);
  EXPECT_NE(log.Text().find(u"CompanyPrototype::__newindex: a script cannot assign 'name'"), std::u16string::npos);
}

// --- creation ---------------------------------------------------------------------------------------

TEST_F(AIHelperScriptApiTest, CreationsAnswerIncreasingTagsAndTheCompanyIsFoundOnlyOnceItsCommandRan) {
  // The answer is a tag, given at once, not a company id. Tags count up by one with each creation,
  // starting here at 65536.
  EXPECT_EQ(lua.Show("hAI:do_CreateCompany(-1, 'CreationTest Rifles', 50, 60, 0)"), "65536");
  EXPECT_EQ(lua.Show("hAI:do_CreateCompanyInTransport(-1, 'CreationTest Rifles', 70, 60, 0)"), "65537");
  // "transport" is read only when it is a boolean; "id" is truncated.
  EXPECT_EQ(lua.Show("hAI:do_CreateCompanyEx({prototype = 'CreationTest Gun', x = 80, y = 60, transport = 1, id = 2.7})"),
            "65538");
  ASSERT_EQ(SentCount(), 3u);
  const auto* ex = Last<logic::cmd::control::CreateCompany>();
  ASSERT_NE(ex, nullptr);
  // The script gave transport = 1, a number, so the flag stays clear.
  EXPECT_EQ(ex->m_nFlags & logic::cmd::control::CreateCompany::kInTransport, 0);
  EXPECT_EQ(ex->m_companyID, 2);

  // A script has to ask again later: until the command has run, the tag leads to no company.
  EXPECT_EQ(lua.Show("hAI:getCompanyByTag(65536)"), "-1") << "sent, not run yet";
  EXPECT_EQ(lua.Show("hAI:isTaggedCompany(65536)"), "false");
  // The server's part: the first command comes back and runs.
  auto& first = const_cast<logic::cmd::control::ControlBase&>(*client->GetOutgoingControls().front());
  first.Apply(cs);
  const double created = lua.Number("hAI:getCompanyByTag(65536)");
  ASSERT_NE(created, -1.0);
  // The tag told to the script travelled with the command and is now on the company, which is how
  // the lookup finds it.
  EXPECT_EQ(cs.GetCompany(static_cast<int32_t>(created))->m_Tag, 65536);
  EXPECT_EQ(lua.Show("hAI:isTaggedCompany(65536)"), "true");
}

TEST_F(AIHelperScriptApiTest, MoveParametersTakeAFieldOnlyWhenItsLuaTypeFits) {
  const int32_t mine = CompanyAt(other, {{1, 1}});
  // Lua turns numbers and numeric texts into each other, so y = '6' is taken as 6 and shape_final
  // = 7 as "7". A boolean is never made from a number, and 'fast' is no number, so those two
  // fields keep their defaults.
  ASSERT_EQ(lua.Show("hAI:do_MoveEx({" + std::to_string(mine) +
                     "}, {x = 5, y = '6', direct = 90, ignore = 1, shape_moving = 'wedge', shape_final = 7,"
                     " path = 2.9, speed = 'fast'})"),
            "true");
  ASSERT_EQ(Candidates().size(), 1u);
  const auto* move = dynamic_cast<const logic::aiaction::ActionMove*>(Candidates().begin()->second.action);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->point, (common::PointT<float>{5.0f, 6.0f}));
  // The script gives degrees and the action holds radians.
  EXPECT_EQ(move->direction, 90.0f * 0.017453292f);
  EXPECT_FALSE(move->bIgnoreEnemy) << "1 is no boolean";
  EXPECT_EQ(move->sTempShape, u"wedge");
  EXPECT_EQ(move->sFinalShape, u"7");
  EXPECT_EQ(move->pathID, 2);
  // Without a usable speed the limit is the largest float, which amounts to no limit.
  EXPECT_EQ(move->fSpeedLimit, std::numeric_limits<float>::max()) << "'fast' is no number";

  // The same single company gives the same key, so this action takes the place of the first and
  // begin() finds the new one. Fields left out keep their defaults, for the point -10000 in both
  // coordinates.
  ASSERT_EQ(lua.Show("hAI:do_MoveEx({" + std::to_string(mine) + "}, {ignore = true})"), "true");
  move = dynamic_cast<const logic::aiaction::ActionMove*>(Candidates().begin()->second.action);
  ASSERT_NE(move, nullptr);
  EXPECT_TRUE(move->bIgnoreEnemy);
  EXPECT_EQ(move->point, (common::PointT<float>{-10000.0f, -10000.0f}));
}

TEST_F(AIHelperScriptApiTest, MissingArgumentsReadZeroWithoutAScriptError) {
  // The missing id reads 0, which is a real combatant, so a forgotten argument gives an answer
  // about combatant 0 and not an error.
  EXPECT_EQ(lua.Show("hAI:isEnemyCombatant()"), "true") << "combatant 0 is the enemy";
  EXPECT_EQ(lua.Show("hAI:do_CreateCompany()"), "-1") << "no prototype: nothing sent";
  EXPECT_EQ(lua.Show("hAI:getCompanyName({})"), "noname");
  EXPECT_EQ(SentCount(), 0u);
  // A combatant of -1 is refused and nothing is sent. With no arguments at all the id reads 0,
  // which passes, so the command goes out for combatant 0.
  EXPECT_EQ(lua.Show("hAI:do_SuspendCombatant(-1, true)"), "false");
  EXPECT_EQ(SentCount(), 0u);
  EXPECT_EQ(lua.Show("hAI:do_SuspendCombatant()"), "true");
  ASSERT_NE(Last<logic::cmd::control::Idle>(), nullptr);
  EXPECT_EQ(Last<logic::cmd::control::Idle>()->m_combatantID, 0);
  EXPECT_FALSE(Last<logic::cmd::control::Idle>()->m_bRelease);
}

}  // namespace
