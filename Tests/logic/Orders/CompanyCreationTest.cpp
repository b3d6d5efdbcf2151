// Creating companies: the flags of CreateCompany, the failure rule, the formation-list hand-over
// and the read caps of both commands.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/ReinforcementCommands.h"
#include "logic/Combat/BattleRules.h"
#include "logic/Combat/Combat.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/FortificationOrders.h"
#include "logic/Orders/TransportOrders.h"
#include "logic/Scenario/GameStatistics.h"
#include "tests/logic/Scenario/StatisticsTotals.h"
#include "logic/Units/Unit.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"
#include "tests/logic/Orders/CreationFixture.h"
#include "zorez/Data/kvDMNode.h"

namespace {

using creation_test::CreationTest;

// Decimal digits and the minus sign are ASCII, so each char becomes one UTF-16 unit, as in 1000 to
// u"1000". Used to build the expected log text.
std::u16string Text(int32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}
using logic::cmd::control::CreateCompany;
using logic::cmd::control::CreateCompaniesFromFL;

// One combination of creation flags with the results expected of it. The flags are bits and may be
// joined, as in 4 | 16.
struct FlagCase {
  int32_t flags;
  int32_t firstOrder;    // type id of the group's current order
  bool exact;            // the anchor stays where it was asked, off the passable margin
  bool display;          // creation display commands queued
  bool inTransport;      // the display commands say "inside a transport"
};

class CreateCompanyFlags : public CreationTest, public testing::WithParamInterface<FlagCase> {};

// The anchor at (5, 5) lies inside the map's 14-unit margin: the passable-point search moves it.
TEST_P(CreateCompanyFlags, FirstOrderPlacementAndDisplayFollowTheFlags) {
  const FlagCase& c = GetParam();
  auto command = Creation(owner, creation_test::kRifles, 4, c.flags, 5.0f, 5.0f);
  // The tag and the id are set before Create, and the company must carry both: a preset id is used
  // instead of the next one in sequence.
  command->m_nTag = 77;
  command->m_companyID = 2000;
  logic::Company* company = command->Create(cs);
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->m_companyID, 2000);
  EXPECT_EQ(company->m_Tag, 77);
  EXPECT_EQ(company->m_units.size(), 4u);
  EXPECT_EQ(company->m_regularUnitCount, 4);
  EXPECT_EQ(company->GetPrototype()->name, creation_test::kRifles);
  // Deployments are counted in units, so one company of four adds 4.
  EXPECT_EQ(statistics_test::Deploys(*cs.m_GameStatistics, owner), 4);
  ASSERT_NE(cs.GetGroup(company->m_groupID), nullptr);
  const logic::order::OrderBase* first = CurrentOrder(*company);
  EXPECT_EQ(first->getTypeId(), c.firstOrder);
  EXPECT_FALSE(first->m_prolonged);

  // Shapes in the order's destination are keyed by company id, so the lookup works only with the
  // id the company was really given.
  const logic::Shape* placed = first->getDestination().getShape(company->m_companyID);
  ASSERT_NE(placed, nullptr);
  if (c.exact) {
    EXPECT_EQ(placed->getX(), 5.0f);
    EXPECT_EQ(placed->getY(), 5.0f);
  } else {
    // The search moves the anchor from (5, 5) to (14, 14), the nearest point on the margin's edge
    // in both axes. The direction checked below must stay 0.5 in either branch.
    EXPECT_EQ(placed->getX(), 14.0f);
    EXPECT_EQ(placed->getY(), 14.0f);
  }
  EXPECT_EQ(placed->getDirection(), 0.5f);
  for (int32_t unitID : company->m_units) {
    const logic::Unit& unit = *cs.GetUnit(unitID);
    EXPECT_EQ(unit.m_HP, 30);
    EXPECT_TRUE(unit.hasFlags(3));
    EXPECT_GT(unit.m_position.x, 0.0f);  // taken off the (-10000, -10000) it was made at
    // The start of the movement has to follow the placement, or it would still be at the
    // placeholder point.
    EXPECT_EQ(unit.m_moveStart.x, unit.m_position.x);
  }
  if (c.flags & CreateCompany::kInTransport) {
    const auto& loading = static_cast<const logic::order::TransportLoading&>(*first);
    // The creation position is stored under key 0, not under the company's id. In this case the
    // two positions differ: the destination was moved to 14, while this shape keeps 5.
    const logic::Shape* creation = loading.getCreationTransportPosition().getShape(0);
    ASSERT_NE(creation, nullptr);
    EXPECT_EQ(creation->getX(), 5.0f);  // the shape as sent
  }
  if (c.flags & CreateCompany::kOccupyFort) {
    EXPECT_EQ(static_cast<const logic::order::FortificationOccupy&>(*first).m_nFortNumber, -1);
  }

  const auto created = Take<dsp::cmd::Create>();
  // One display command per unit, so 4 or none. When none is expected the loop below has nothing
  // to check.
  ASSERT_EQ(created.size(), c.display ? 4u : 0u);
  for (const auto& create : created) {
    EXPECT_EQ(create->m_zLogicalCompanyID, company->m_companyID);
    EXPECT_EQ(create->m_bHiddenState, c.inTransport);
  }
}

// Flag 4 changes only the placement and 16 only the display. The last row joins them to show that
// neither cancels the other: the anchor stays at (5, 5) and no display command is queued.
INSTANTIATE_TEST_SUITE_P(Flags, CreateCompanyFlags,
                         testing::Values(FlagCase{0, logic::order::kOrderDefault, false, true, false},
                                         FlagCase{1, logic::order::kOrderTransportLoading, false, true, true},
                                         FlagCase{2, logic::order::kOrderFortificationOccupy, false, true, false},
                                         FlagCase{4, logic::order::kOrderDefault, true, true, false},
                                         FlagCase{16, logic::order::kOrderDefault, false, false, false},
                                         FlagCase{4 | 16, logic::order::kOrderDefault, true, false, false}));

TEST_F(CreationTest, ExactPlacementResetsTheTrafficRecordsToTheSlots) {
  // With a single unit the slot is the anchor itself, so the record can be compared with (60, 70)
  // directly.
  auto command = Creation(owner, creation_test::kRifles, 1, CreateCompany::kPlaceExactly, 60.0f, 70.0f);
  const logic::Company* company = command->Create(cs);
  ASSERT_NE(company, nullptr);
  const int32_t unitID = company->m_units.front();
  const logic::TrafficController::UnitData& record = cs.m_trafficCtrlr->getUnitData(unitID);
  EXPECT_EQ(record.originalIdealDest.x, 60.0f);
  EXPECT_EQ(record.originalIdealDest.y, 70.0f);
  // The unit is compared with the record's final destination instead of 60, so the check ties the
  // two together wherever the controller settles the unit.
  EXPECT_EQ(cs.GetUnit(unitID)->m_position.x, record.finalDest.x);
}

// Nothing may change: no group, company, unit, display command or id handed out.
TEST_F(CreationTest, NoCombatantOrNoShapeChangesNothing) {
  test::LogCapture log;
  // Each of the three commands is valid except for one thing: the missing shape, the unknown
  // combatant 7, or the negative id -1.
  auto noShape = Creation(owner, creation_test::kRifles, 3, 0, 50.0f, 50.0f);
  noShape->m_pShape.reset();
  auto nobody = Creation(7, creation_test::kRifles, 3, 0, 50.0f, 50.0f);
  auto negative = Creation(-1, creation_test::kRifles, 3, 0, 50.0f, 50.0f);
  for (CreateCompany* command : {noShape.get(), nobody.get(), negative.get()}) {
    EXPECT_EQ(command->Create(cs), nullptr);
    // Apply is tried as well as Create, since both entry points must leave the state alone.
    command->Apply(cs);
  }
  // The id counters are compared because a creation undone halfway would still have used up ids.
  EXPECT_EQ(cs.m_nextCompanyID, logic::CombatState::kFirstCompanyID);
  EXPECT_EQ(cs.m_nextUnitID, 0);
  EXPECT_EQ(cs.GetGroup(0), nullptr);
  // Taking by the base class covers display commands of every kind, not just creations.
  EXPECT_TRUE(Take<dsp::CmdBase>().empty());
  EXPECT_NE(log.Text().find(u"CreateCompany"), std::u16string::npos);
}

// A sent creation (a script's or a computer player's) is refused before any work once its side
// holds the battle's bound of live companies; the other side counts its own, a lost company makes
// room again, and the first refusal of each game time is logged. Purchases and transports create
// through Create, which the bound does not hold.
TEST_F(CreationTest, SentCreationsPastTheSidesLiveCompanyBoundAreRefusedWithOneRecordAGameTime) {
  cs.m_scriptCompanyBound = 3;
  // Sends through Apply, where the bound is enforced. A fresh command is made for each call.
  const auto send = [&](int32_t combatant) { Creation(combatant, creation_test::kRifles, 1, 0, 50.0f, 50.0f)->Apply(cs); };
  const auto live = [&](int32_t combatant) { return cs.GetCombatant(combatant)->m_companies.size(); };
  // The text is built when called, from the current game time, so a comparison has to be made
  // before the time moves on.
  const auto record = [&] {
    return u"ERROR: logic::cmd::control::CreateCompany::Apply: combatant " + Text(owner) +
           u" holds 3 live companies, the bound for a script's creation; its creations at game time " +
           Text(cs.GetTime()) + u" are refused";
  };
  test::LogCapture log;
  // Three of the six are made and three refused. The game time does not advance in between, so the
  // three refusals share one log line.
  for (int i = 0; i < 6; ++i) send(owner);
  send(other);
  EXPECT_EQ(live(owner), 3u);
  EXPECT_EQ(live(other), 1u);
  // Noted after the refusals, to show later that a refused creation hands out no unit id.
  const int32_t refusedAt = cs.m_nextUnitID;
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{record()});

  // Advances the game time by 1000, which allows one more record. The two sends that follow add a
  // single line between them.
  cs.m_evaluationQueue->RunUntil(cs.GetTime() + 1000);
  send(owner);
  send(owner);
  EXPECT_EQ(cs.m_nextUnitID, refusedAt) << "nothing made";
  // Fatal, because the next check reads the second line.
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[1], record()) << "once more at the next game time";
  const logic::Company* lost = cs.GetCompany(cs.GetCombatant(owner)->m_companies.front());
  // The companies sent here have one unit, so removing it loses the whole company and brings the
  // live count from 3 to 2.
  cs.RemoveUnit(lost->m_units.front());
  send(owner);
  EXPECT_EQ(live(owner), 3u) << "the lost company's place is taken";
  // Called directly, Create passes the bound: the side goes to 4 companies with a bound of 3, and
  // nothing is logged.
  EXPECT_NE(Creation(owner, creation_test::kRifles, 1, 0, 50.0f, 50.0f)->Create(cs), nullptr);
  EXPECT_EQ(live(owner), 4u);
  EXPECT_EQ(log.Lines().size(), 2u);

  // The other side already has one company, so the count staying at 1 means that the new one was
  // refused.
  cs.m_scriptCompanyBound = 0;
  send(other);
  EXPECT_EQ(live(other), 1u) << "a bound of 0 refuses every sent creation";
}

// The bound is the scenario's "combat/script_company_bound", the rules' own without one; a value
// out of range is logged and clamped.
TEST(ScriptCompanyBound, TheScenarioSetsItWithinItsRange) {
  struct Case {
    const char16_t* value;  // null: not given
    int32_t bound;
    bool logged;
  };
  // 0 and 256 lie within the range and pass silently. -5 is raised to 0 and 5000 lowered to the
  // maximum, each with one log line.
  const Case cases[] = {{nullptr, logic::BattleRules::m_nScriptCompanyBound, false},
                        {u"256", 256, false},
                        {u"0", 0, false},
                        {u"-5", 0, true},
                        {u"5000", logic::BattleRules::m_nMaxScriptCompanyBound, true}};
  for (const Case& c : cases) {
    kv::kvDMNode scenario(u"scenario");
    // With a null value the path is never written, so the lookup runs on a scenario without the
    // setting.
    if (c.value != nullptr) scenario.SetValueByPath(u"combat/script_company_bound", Variant::fromWString(c.value));
    // Made anew for every case, so the line count holds only what this one reading logged.
    test::LogCapture log;
    EXPECT_EQ(logic::Combat::ScriptCompanyBound(scenario), c.bound) << (c.value ? kv::kvString(c.value).ToUtf8() : "none");
    EXPECT_EQ(log.Lines().size(), c.logged ? 1u : 0u);
  }
}

TEST_F(CreationTest, FormationListCompanyTakesTheSceneUnitsPlacesAndMarchesIntoFormation) {
  CreateCompaniesFromFL command;
  EXPECT_EQ(command.m_companyID, -1);
  command.m_combatantID = owner;
  command.m_sPrototypeName = creation_test::kRifles;
  // m_position is where the company has to march, here (100, 100). The shape set below is where
  // the scene's units stand now, (80, 90).
  command.m_position = {100.0f, 100.0f, 1.0f};
  command.m_pShape = creation_test::ShapeAt(80.0f, 90.0f);
  command.m_flUnits = {501, 502, 503};
  command.Apply(cs);
  // Apply moves the shape out of the command and writes the new id into m_companyID. The command
  // cannot create again without another shape.
  EXPECT_EQ(command.m_pShape, nullptr);  // handed to the order
  ASSERT_NE(command.m_companyID, -1);
  const logic::Company* company = cs.GetCompany(command.m_companyID);
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->m_companyState, 0u);
  EXPECT_EQ(company->m_units.size(), 3u);
  for (int32_t unitID : company->m_units) {
    // The units begin at the scene units' place and not at the destination, so the change from
    // scene to logical units causes no jump. The movement order then takes them to x = 100.
    EXPECT_EQ(cs.GetUnit(unitID)->m_position.x, 80.0f);
    EXPECT_EQ(cs.GetUnit(unitID)->m_position.y, 90.0f);
  }
  const logic::order::OrderBase* order = CurrentOrder(*company);
  EXPECT_EQ(order->getTypeId(), logic::order::kOrderMovement);
  EXPECT_EQ(order->getDestination().getX(), 100.0f);
  const auto changes = Take<dsp::cmd::FLChangeFLUnitsToLUnits>();
  // One hand-over per listed unit, in list order: the scene unit at place i is paired with the
  // company's unit at place i, so 503 goes with the last.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0]->m_flUnitID, 501);
  EXPECT_EQ(changes[2]->m_flUnitID, 503);
  EXPECT_EQ(changes[2]->m_unitID, company->m_units.back());
  // The hand-over carries the owner and the unit's state for the new entity.
  EXPECT_EQ(changes[0]->m_combatantID, owner);
  EXPECT_EQ(changes[0]->m_stateID, cs.GetUnit(company->m_units.front())->m_StateID);
}

TEST_F(CreationTest, FormationListBeyondTheEdgeIsLoggedOnceAndClamped) {
  test::LogCapture log;
  CreateCompaniesFromFL command;
  command.m_combatantID = owner;
  command.m_sPrototypeName = creation_test::kRifles;
  command.m_position = {100.0f, 100.0f, 0.0f};
  // Both coordinates are outside, one on each side, so both limits are exercised: 250 is lowered
  // to 186 and -30 raised to 14.
  command.m_pShape = creation_test::ShapeAt(250.0f, -30.0f);
  command.m_flUnits = {1, 2};
  command.Apply(cs);
  const logic::Company* company = cs.GetCompany(command.m_companyID);
  ASSERT_NE(company, nullptr);
  const logic::Unit& unit = *cs.GetUnit(company->m_units.front());
  EXPECT_EQ(unit.m_position.x, 186.0f);
  EXPECT_EQ(unit.m_position.y, 14.0f);
  const std::u16string text = log.Text();
  const auto first = text.find(u"CreateCompaniesFromFL: Units outside map !!!");
  ASSERT_NE(first, std::u16string::npos);
  // Searching again from one character past the first hit finds any repeat. Two units are listed,
  // yet the message must appear once for the command.
  EXPECT_EQ(text.find(u"CreateCompaniesFromFL: Units outside map !!!", first + 1), std::u16string::npos);
}

TEST_F(CreationTest, FormationListWithoutShapeOrCombatantChangesNothing) {
  CreateCompaniesFromFL noShape;
  noShape.m_combatantID = owner;
  noShape.m_flUnits = {1};
  noShape.Apply(cs);
  // Has a shape but names combatant 9, which does not exist, so the missing combatant alone has to
  // stop it.
  CreateCompaniesFromFL nobody;
  nobody.m_combatantID = 9;
  nobody.m_pShape = creation_test::ShapeAt(50.0f, 50.0f);
  nobody.Apply(cs);
  // Unchanged counters show that both commands gave up before handing out a company or unit id.
  EXPECT_EQ(cs.m_nextCompanyID, logic::CombatState::kFirstCompanyID);
  EXPECT_EQ(cs.m_nextUnitID, 0);
}

// A received command asking for more units than the cap is refused as it is read.
TEST(CreationCaps, UnitCountsAboveTheCapFailTheRead) {
  const int32_t cap = logic::BattleRules::m_nMaxCompanyUnits;
  for (bool simple : {false, true}) {
    // The cap itself is still accepted, and one more is refused. -1 is refused too, so a check
    // against the upper limit alone would not be enough.
    for (int32_t count : {cap, cap + 1, -1}) {
      CreateCompany sent;
      sent.m_nUnitCount = count;
      sent.m_pShape = creation_test::ShapeAt(1.0f, 2.0f);
      CreateCompany read;
      // The load must succeed exactly when the count equals the cap, in both archive forms. The
      // sender does not check the count, so the refusal has to come from reading.
      EXPECT_EQ(order_test::Load(order_test::Save(sent, simple), read, simple), count == cap) << count;
      if (count == cap) {
        EXPECT_EQ(read.m_nUnitCount, cap);
        ASSERT_NE(read.m_pShape, nullptr);
        // The shape's y is compared to show that the data beside the count also survives the trip.
        EXPECT_EQ(read.m_pShape->getY(), 2.0f);
      }
    }
    for (int32_t count : {cap, cap + 1}) {
      CreateCompaniesFromFL sent;
      // Here the count is the length of the list, so there is no negative case. The ids are all 5,
      // and at the cap the list is still accepted, so repeats do not fail the read.
      sent.m_flUnits.assign(static_cast<size_t>(count), 5);
      CreateCompaniesFromFL read;
      EXPECT_EQ(order_test::Load(order_test::Save(sent, simple), read, simple), count == cap) << count;
    }
  }
}

}  // namespace
