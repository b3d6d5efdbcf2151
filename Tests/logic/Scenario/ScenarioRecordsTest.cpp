/*
 * Tests the tracker's records through its own calls: control points and their money, objectives,
 * reinforcement points, the company limit, buying entries and combatant money. Several tests are
 * tables of cases, where each case sets up its records, makes a call and compares the fields
 * moved, the event posted or the lines logged. Loops that insert the same combatant, point or
 * objective again reset the tracker first, because it lives through the whole test. The data and
 * factory tests assert that their types are registered before they use them.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>

#include "logic/Registrations/LogicClassRegistrations.h"
#include "logic/Scenario/ControlPoint.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/logic/Scenario/ScenarioTrackerFixture.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"
#include "zorez/Text/StringId.h"

namespace {

using scenario_test::TrackerTest;

// The objective an objective event names; -1 for another kind.
int32_t ObjectiveOf(const logic::ScEventBasic& event) {
  // Each numbered event is a class of its own, so the objective id can be read only after a cast
  // to the right one: 8 opened, 9 completed, 10 failed.
  if (const auto* opened = dynamic_cast<const logic::ScEvent<8>*>(&event)) return opened->objectiveId;
  if (const auto* completed = dynamic_cast<const logic::ScEvent<9>*>(&event)) return completed->objectiveId;
  if (const auto* failed = dynamic_cast<const logic::ScEvent<10>*>(&event)) return failed->objectiveId;
  return -1;
}

TEST(ControlPointInfoType, ABareNodeGivesTheDefaults) {
  ASSERT_TRUE(logic::ControlPointInfoTypeRegistered());
  kv::kvDataManager data;
  data.SetInstance(&data);
  ASSERT_TRUE(data.Initialize());
  // The reader answers any path with this text, so LoadRoot needs no file on disk. The bare node
  // has no attributes, which leaves each field at its default.
  data.SetResourceReader([](const kv::kvString&, std::string& bytes) {
    bytes = "<root><bare/><full id=\"7\" combatant=\"2\" x=\"10.5\" y=\"-3\" radius=\"4\" maxResource=\"900\" "
            "moneyPerSecond=\"1.5\" primaryBonus=\"50\" name=\"Mill\" description=\"The mill\"/></root>";
    return true;
  });
  ASSERT_TRUE(data.LoadRoot(u"game/main.xml"));
  struct Case {
    const char16_t* node;
    logic::ControlPointInfo expected;
  };
  logic::ControlPointInfo full;
  full.id = 7;
  full.combatant = 2;
  full.point = {10.5f, -3.0f};
  full.radius = 4.0f;
  full.maxResource = 900.0f;
  full.moneyPerSecond = 1.5f;
  full.primaryBonus = 50;
  full.name = u"Mill";
  full.description = u"The mill";
  for (const Case& c : {Case{u"bare", logic::ControlPointInfo{}}, Case{u"full", full}}) {
    SCOPED_TRACE(kv::kvString(c.node).ToUtf8());
    // CreateObject hands the record back without its type; the cast holds only because the type
    // name passed is that of ControlPointInfo, so change the two together.
    auto* info = static_cast<logic::ControlPointInfo*>(
        kv::kvDataManager::CreateObject(data.GetNode(c.node), logic::ControlPointInfo::kDataTypeName));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->id, c.expected.id);
    EXPECT_EQ(info->combatant, c.expected.combatant);
    EXPECT_EQ(info->point, c.expected.point);
    EXPECT_EQ(info->radius, c.expected.radius);
    EXPECT_EQ(info->maxResource, c.expected.maxResource);
    EXPECT_EQ(info->moneyPerSecond, c.expected.moneyPerSecond);
    EXPECT_EQ(info->primaryBonus, c.expected.primaryBonus);
    EXPECT_EQ(info->name, c.expected.name);
    EXPECT_EQ(info->description, c.expected.description);
    EXPECT_TRUE(info->reinforcement.empty());
    void* object = info;
    kv::DestroyDataRecord<logic::ControlPointInfo>(&object);
  }
  // The manager is a local, so the shared instance has to be cleared before it goes out of scope,
  // or later tests could reach a dead object.
  data.SetInstance(nullptr);
}

TEST_F(TrackerTest, SetMaxMoneyForCPMovesTheOwnersMoneyByTheChangeAndNeverBelowTheMoneyUsed) {
  struct Case {
    float cap;
    bool hidden;
    float maxResource;
    float allMoney;  // the owner's, from 300 remaining before
  };
  // The point starts with a maximum of 400 and 100 used. A cap of 250 lowers the owner's 300 by
  // 150; a cap of 50 is raised to the 100 already used, so the change is -300 and nothing is left.
  // A hidden point takes the new maximum but leaves the owner's money alone.
  for (const Case& c : {Case{250.0f, false, 250.0f, 150.0f}, Case{50.0f, false, 100.0f, 0.0f},
                        Case{250.0f, true, 250.0f, 300.0f}}) {
    SCOPED_TRACE(std::to_string(c.cap) + (c.hidden ? " hidden" : ""));
    Tracker().reset();
    logic::CombatantInfo& owner = Tracker().insertCombatant(3);
    logic::ControlPoint& point = AddPoint(5, 3, 400.0f);
    point.usedResources = 100.0f;
    point.isHide = c.hidden;
    // Assigned after AddPoint, so each case starts from exactly 300 whatever adding an owned point
    // has credited.
    owner.allMoney = 300.0f;
    Tracker().setMaxMoneyForCP(5, c.cap);
    EXPECT_EQ(point.maxResource, c.maxResource);
    EXPECT_EQ(owner.allMoney, c.allMoney);
  }
}

TEST_F(TrackerTest, ControlPointMoneyIsTruncatedAndUnknownPointsLogTheirOperation) {
  logic::ControlPoint& point = AddPoint(1, -1, 100.0f);
  point.usedResources = 99.5f;
  // Money left is maximum minus used, 100 - 99.5 = 0.5, cut to 0; the 99.5 used is cut to 99. The
  // two results therefore need not add up to the maximum.
  EXPECT_EQ(Tracker().getMoneyWithCP(1), 0);
  EXPECT_EQ(Tracker().getUsedMoneyWithCP(1), 99);
  EXPECT_TRUE(Lines().empty());
  Tracker().getMoneyWithCP(9);
  Tracker().getUsedMoneyWithCP(9);
  Tracker().getMoneyPerSecond(9);
  Tracker().setMoneyPerSecond(9, 1.0f);
  Tracker().setMaxMoneyForCP(9, 1.0f);
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{
                         u"ERROR: ScenarioTracker::getMoneyWithCP: Invalid control point ID.",
                         u"ERROR: ScenarioTracker::getUsedMoneyWithCP: Invalid control point ID.",
                         u"ERROR: ScenarioTracker::getMoneyPerSecond: Invalid control point ID.",
                         u"ERROR: ScenarioTracker::setMoneyPerSecond: Invalid control point ID.",
                         u"ERROR: ScenarioTracker::setMaxMoneyForCP: Invalid control point ID."}));
}

TEST_F(TrackerTest, FindControlPointAtTakesTheFirstVisiblePointWithinTen) {
  AddPoint(4, -1, 0.0f, 100.0f, 100.0f).isHide = true;
  AddPoint(6, -1, 0.0f, 105.0f, 100.0f);
  AddPoint(8, -1, 0.0f, 100.0f, 100.0f);
  // The first point within reach wins, not the nearest: point 4 lies exactly here but is hidden,
  // and point 6, 5 away, is taken before point 8, which is 0 away.
  EXPECT_EQ(Tracker().findControlPointAt(100.0f, 100.0f), 6);
  EXPECT_EQ(Tracker().findControlPointAt(95.0f, 100.0f), 6);  // 10.0 away: still in reach
  // Point 6 is now 11 away and drops out, leaving point 8 at 6. At x 115.1 the two are 10.1 and
  // 15.1 away, so no point answers.
  EXPECT_EQ(Tracker().findControlPointAt(94.0f, 100.0f), 8);
  EXPECT_EQ(Tracker().findControlPointAt(115.1f, 100.0f), -1);
  EXPECT_FALSE(Tracker().isVisibleControlPoint(4));
  EXPECT_TRUE(Tracker().isVisibleControlPoint(6));
  EXPECT_FALSE(Tracker().isVisibleControlPoint(99));
}

TEST_F(TrackerTest, ChangeObjectiveStatePostsOnARealChangeAndMarksOrUnmarksItsPoints) {
  struct Case {
    int32_t from;
    int32_t to;
    int32_t postedKind;  // 0: none
    bool marked;         // the attached point afterwards (marked before when from is 3)
  };
  // An event goes out only when the state really changes and the new state has one: 3 posts kind
  // 8, 1 posts kind 9, 2 posts kind 10, and 4 posts nothing. The marks follow state 3 alone, so
  // moving to 1 or 2 clears the point.
  for (const Case& c : {Case{3, 3, 0, true}, Case{3, 1, 9, false}, Case{1, 4, 0, false}, Case{4, 3, 8, true},
                        Case{3, 2, 10, false}}) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    Tracker().reset();
    logic::ControlPoint& point = AddPoint(2, -1);
    point.isObjective = c.from == 3;
    point.objectiveID = c.from == 3 ? 7 : -1;
    logic::MissionObjectiveInfo& objective = Tracker().insertObjective(7);
    objective.state = c.from;
    objective.controlPoints = {2, 99};  // 99 names no point
    // A new cursor reads from slot 0, where the reset has put the write position back, so it sees
    // just the event of this case.
    logic::ScEventCursor cursor;
    Tracker().ChangeObjectiveState(7, c.to);
    EXPECT_EQ(Tracker().getObjectiveState(7), c.to);
    const auto posted = cursor.next(Tracker());
    EXPECT_EQ(posted ? posted->kind : 0, c.postedKind);
    if (posted) {
      EXPECT_EQ(ObjectiveOf(*posted), 7);
    }
    EXPECT_EQ(point.isObjective, c.marked);
    EXPECT_EQ(point.objectiveID, c.marked ? 7 : -1);
  }
  Tracker().ChangeObjectiveState(42, 1);  // unknown: nothing, no message
  EXPECT_EQ(Tracker().getObjectiveState(42), 0);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(TrackerTest, EnableReinforcementPointSwitchesEveryMatchInOneSideOrInAll) {
  logic::ReinforcementPoint point;
  point.id = 4;
  // Ids need not be unique within a side: side 0 gets two points with id 4 and both must switch,
  // while side 1 keeps its own enabled until the call for all sides.
  Tracker().insertReinforcementPoint(0, point);
  Tracker().insertReinforcementPoint(0, point);
  Tracker().insertReinforcementPoint(1, point);
  Tracker().EnableReinforcementPoint(0, 4, false);
  EXPECT_FALSE((*Tracker().getTeamInfo(0))[0].isEnable);
  EXPECT_FALSE((*Tracker().getTeamInfo(0))[1].isEnable);
  EXPECT_TRUE((*Tracker().getTeamInfo(1))[0].isEnable);
  Tracker().EnableReinforcementPoint(logic::ScenarioTracker::ALL_COMBATANT, 4, false);
  EXPECT_FALSE((*Tracker().getTeamInfo(1))[0].isEnable);
  EXPECT_TRUE(Lines().empty());
  Tracker().EnableReinforcementPoint(5, 4, true);
  EXPECT_EQ(Lines(), std::vector<std::u16string>{
                         u"ERROR: ScenarioTracker::EnableReinforcementPoint: Invalid combatant or team ID."});
  // The lookup returns the first match in the side's list, and does so although that point is
  // switched off by now.
  EXPECT_EQ(Tracker().getReinforcementPoint(0, 4), &(*Tracker().getTeamInfo(0))[0]);
  EXPECT_EQ(Tracker().getReinforcementPoint(0, -1), nullptr);
}

TEST_F(TrackerTest, NextOtherReinforcementPointWalksTheOtherSidesOnceThenStartsAgain) {
  // The ids run 0, 1, 10, 11, 20, 21, so a number tells its side; a 10 or 11 in the result would
  // mean that the asking side 1 was not skipped.
  for (int32_t side : {0, 1, 2}) {
    logic::ReinforcementPoint point;
    point.id = side * 10;
    Tracker().insertReinforcementPoint(side, point);
    point.id = side * 10 + 1;
    Tracker().insertReinforcementPoint(side, point);
  }
  int32_t index = 0;
  const logic::ReinforcementPoint* point = nullptr;
  std::vector<int32_t> seen;
  while (Tracker().nextOtherReinforcementPoint(1, index, point)) seen.push_back(point->id);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 20, 21}));
  // The end of the walk puts both variables back to their start, so a caller can begin a new round
  // with them as they are.
  EXPECT_EQ(index, 0);
  EXPECT_EQ(point, nullptr);
}

// A company of each kind the limit rule tells apart.
TEST_F(TrackerTest, CountsTowardCompanyLimitFollowsTheCompanysStateKindAndOwner) {
  logic::CompanyPrototype technical;
  technical.reinf_type = logic::RCT_TECNICAL;
  logic::UnitPrototype aircraft;
  aircraft.unit_class = 0x54;  // UC_AIRCRAFT: kind 4 in the low four bits
  const int32_t side = AddCombatant();
  const int32_t neutral = AddCombatant(logic::Combatant::kStateNeutral);
  struct Case {
    const char* what;
    int32_t owner;
    uint32_t state;
    const logic::CompanyPrototype* prototype;  // null: the default
    bool counts;
    bool flies = false;  // its first unit is an aircraft
  };
  // State bit 0x800 outweighs the rest: a company with it counts even when it is technical, flies
  // or has the 0x4 bit of a destroyed one. Without it, any one of the other marks is enough to
  // leave the company out.
  const Case cases[] = {
      {"an ordinary company", side, 0, nullptr, true},
      {"a destroyed one", side, 0x4, nullptr, false},
      {"one in state 0x200", side, 0x200, nullptr, false},
      {"a technical one", side, 0, &technical, false},
      {"a technical one in state 0x800", side, 0x800 | 0x4, &technical, true},
      {"a neutral one", neutral, 0, nullptr, false},
      {"an aircraft", side, 0, nullptr, false, true},
      {"an aircraft in state 0x800", side, 0x800, nullptr, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t company = AddCompany(c.owner);
    cs.GetCompany(company)->m_companyState = c.state;
    if (c.prototype != nullptr) cs.GetCompany(company)->m_pPrototype = c.prototype;
    if (c.flies) cs.GetUnit(AddUnit(company))->m_pPrototype = &aircraft;
    EXPECT_EQ(Tracker().countsTowardCompanyLimit(company), c.counts);
  }
  EXPECT_FALSE(Tracker().countsTowardCompanyLimit(999));
  // The companies of all cases are still there. Three count for this side: the ordinary one and
  // the two with 0x800; the neutral company has another owner.
  EXPECT_EQ(Tracker().countLimitedCompanies(side), 3);
}

TEST(BuyingInfo, IsEnabledByTheAlwaysFlagThenTheManualStateThenTheControlPoints) {
  struct Case {
    bool always;
    bool hasCounters;
    int32_t manualState;
    int32_t enableCounter;
    bool enabled;
  };
  // The always flag beats a manual state of -1, -1 beats an enable counter of 3, and 1 enables
  // without any point; a manual state of 0 leaves the answer to the counter. A team without
  // counters gets the entry only through the flag.
  for (const Case& c : {Case{true, false, 0, 0, true}, Case{false, false, 0, 0, false}, Case{false, true, -1, 3, false},
                        Case{true, true, -1, 0, true}, Case{false, true, 1, 0, true}, Case{false, true, 0, 1, true},
                        Case{false, true, 0, 0, false}}) {
    logic::BuyingCompanyInfo entry;
    entry.isAlwaysEnabled = c.always;
    if (c.hasCounters) entry.teamCounters[2] = {0, c.enableCounter, c.manualState};
    EXPECT_EQ(entry.isEnabled(2), c.enabled) << c.always << c.hasCounters << c.manualState << c.enableCounter;
    EXPECT_EQ(entry.isEnabledByControlPoints(2), c.enableCounter > 0);
  }
  logic::BuyingAviationInfo aviation;
  // Without a record for the combatant, support counts as fully ready. The values set next are
  // readiness, reload time and direction, in that order.
  EXPECT_EQ(aviation.getReadiness(1), 1.0f);
  aviation.combatantInfos[1] = {0.25f, 5000, 90};
  EXPECT_EQ(aviation.getReadiness(1), 0.25f);
  EXPECT_EQ(aviation.getReloadTime(1), 5000);
  EXPECT_EQ(aviation.getDirection(1), 90);
}

TEST_F(TrackerTest, MoneyGoesToOneCombatantOrAllAndUnknownIdsAnswerTheirDefaults) {
  Tracker().insertCombatant(0).currentMoney = 10.75f;
  Tracker().insertCombatant(1);
  // Combatant 0 reaches 10.75 + 500 = 510.75; the fraction is kept and cut off only by the
  // whole-number getter. The grant to the unknown combatant 7 is dropped and creates no record, as
  // the defaults below show.
  Tracker().giveMoney(logic::ScenarioTracker::ALL_COMBATANT, 500);
  Tracker().giveMoney(7, 500);
  EXPECT_EQ(Tracker().getCurrentMoney(0), 510);
  EXPECT_EQ(Tracker().getCurrentMoneyFloat(0), 510.75f);
  EXPECT_EQ(Tracker().getCurrentMoney(1), 500);
  EXPECT_EQ(Tracker().getCurrentMoney(7), 0);
  EXPECT_EQ(Tracker().getTeamId(7), -1);
  EXPECT_EQ(Tracker().getCompanyLimit(7), -1);
  EXPECT_EQ(Tracker().getPendingCompanyCount(7), 0);
  EXPECT_TRUE(Tracker().getUpgrades(7).empty());
  logic::ScenarioTracker::consoleGiveMoney(1, 25);  // no game mode: the shop is on
  EXPECT_EQ(Tracker().getCurrentMoney(1), 525);
}

}  // namespace

namespace {

TEST(BuyingInfo, TheFactoryMakesEachEntryClassUnderItsKeyAndItsTypeName) {
  ASSERT_TRUE(logic::RegisterLogicClasses());
  struct Case {
    const char* key;
    const char* typeName;
    bool aviation;
  };
  for (const Case& c : {Case{"BuyingInfo", "class logic::BuyingInfo", false},
                        Case{"BuyingCompanyInfo", "class logic::BuyingCompanyInfo", false},
                        Case{"BuyingAviationInfo", "class logic::BuyingAviationInfo", true},
                        Case{"BuyingArtilleryInfo", "class logic::BuyingArtilleryInfo", true},
                        Case{"BuyingParatroopsInfo", "class logic::BuyingParatroopsInfo", true}}) {
    SCOPED_TRACE(c.key);
    auto& factory = kv::PatternFactory<logic::BuyingInfo>::getInstance();
    for (const char* name : {c.key, c.typeName}) {
      const auto* record = factory.GetFactoryInfoById(StringId::Of(name));
      ASSERT_NE(record, nullptr) << name;
      logic::BuyingInfo* made = record->Create();
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(dynamic_cast<logic::BuyingAviationInfo*>(made) != nullptr, c.aviation);
      // Going back from the object finds the record by its real class, so an object made through
      // the short key also leads to the full type name.
      EXPECT_STREQ(factory.GetFactoryInfoOf(made)->GetTypeName(), c.typeName);
      // Create gives a bare pointer that nothing else frees; the record that made it also destroys
      // it.
      record->Destroy(made);
    }
  }
}

TEST_F(TrackerTest, IsPurchasePossibleWeighsReadinessMoneyAndTheCompanyLimit) {
  logic::CompanyPrototype company;
  company.reinf_type = logic::RCT_COMPANY;
  logic::CompanyPrototype paratroopers;
  paratroopers.reinf_type = logic::RCT_PARATROOPERS;
  const int32_t side = AddCombatant();
  logic::CombatantInfo& buyer = Tracker().insertCombatant(side);
  buyer.currentMoney = 500.0f;
  buyer.teamId = 0;
  struct Case {
    const char* what;
    const logic::CompanyPrototype* prototype;
    int32_t price;
    bool enabled;
    float readiness;  // of the buyer's support record; 1 without one
    int32_t limit;
    int32_t pending;
    bool possible;
  };
  // The buyer has 500 and no company in the field, so the limit is weighed against pending
  // purchases alone: 2 of 2 refuses, 2 of 3 passes, and -1 does not block. The price matters only
  // while the entry is enabled, which is why a disabled one at 600 still passes.
  const Case cases[] = {
      {"an affordable company", &company, 400, true, 1.0f, -1, 0, true},
      {"too dear while enabled", &company, 600, true, 1.0f, -1, 0, false},
      {"too dear but disabled: left to the enabled test", &company, 600, false, 1.0f, -1, 0, true},
      {"support still reloading", &paratroopers, 100, true, 0.5f, -1, 0, false},
      {"at the limit with purchases pending", &company, 100, true, 1.0f, 2, 2, false},
      {"below the limit", &company, 100, true, 1.0f, 3, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logic::BuyingParatroopsInfo entry;  // an aviation record holder for every case
    entry.companyPrototype = c.prototype;
    entry.price = c.price;
    entry.isAlwaysEnabled = c.enabled;
    // Indexing creates the support record, so it is done only for a case that needs one; the
    // others run with the record absent.
    if (c.readiness < 1.0f) entry.combatantInfos[side].readiness = c.readiness;
    buyer.companyLimit = c.limit;
    buyer.countBuyingCmd = c.pending;
    EXPECT_EQ(Tracker().isPurchasePossible(side, entry), c.possible);
  }
  EXPECT_FALSE(Tracker().isPurchasePossible(99, logic::BuyingCompanyInfo{}));
}

}  // namespace
