// The paratrooper drop task force: the jump schedule along the plane's heading, the display
// command of every jump, landing with the restrictions, the conversion with the last landing,
// times that the console variables would put out of range, and a drop saved halfway.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "app/Random/Random.h"
#include "dsp/Commands/ParatrooperCommand.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/Evaluation.h"
#include "engine/Math/FloatMath.h"
#include "logic/Orders/ParatroopOrders.h"
#include "logic/Registrations/LogicStartUpNames.h"
#include "logic/Tactics/ParashuteTaskForces.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"

namespace {

using logic::taskforce::Parashute;

constexpr uint32_t kAllRestrictions = 15;
// The ceiling for a landing time: a jump delay plus a fall that adds up to more is held here
// instead of wrapping to a negative number.
constexpr int32_t kLongest = std::numeric_limits<int32_t>::max();

// A task force archived as an owned object, so that it comes back by its registered name.
struct SavedTaskForce {
  std::unique_ptr<logic::taskforce::TaskForce> taskForce;
  // Save and Load both go through this one function, so the key and the member cannot drift apart
  // between writing and reading.
  void Serialize(kv::Archive& ar) { ar.Member("taskForce", taskForce); }
};

// The tests drive a drop by hand: AddFallingCompany and Plan set the scene, Start makes the
// schedule, and StepAt moves the clock and lands whoever is due. The plane stands at the origin
// with heading 0, so unless a test turns it, a place's x is its distance along the flight.
class ParashuteDropTest : public combat_test::CombatStateTest {
 protected:
  ParashuteDropTest() {
    // The expected times rest on these values: 20 units a second, a fall of 15 seconds and 80
    // percent.
    SetVariables(20.0f, 15.0f, 80);
    // The tactics layer would plan its own drop from the paratrooper orders; the tests drive one.
    cs.m_evaluationQueue->RemoveObject(logic::Evaluation::MakeTypeId(5, -1));
    for (logic::UnitPrototype* p : {&parachute, &soldier}) p->m_states.emplace_back();
    // The ids differ so that a display command shows which prototype it was filled from: the
    // soldier's 77 for the trooper, and 55 rather than 56 for the company.
    soldier.prototypeID = 77;
    parachutes.prototypeID = 55;
    paratroops.prototypeID = 56;
    owner = AddCombatant();
    planeCompany = AddCompany(owner);
    plane = AddUnit(planeCompany, 0.0f, 0.0f, 0.0f);  // flying along +x
  }
  // The console variables are shared by the whole process, so a test that changed them must put
  // them back or later tests would inherit its values.
  ~ParashuteDropTest() override { SetVariables(20.0f, 15.0f, 80); }

  static void SetVariables(float speed, float fallSeconds, int percent) {
    logic::LogicConsoleVariables& variables = logic::GetLogicConsoleVariables();
    variables.parachute_plane_V = speed;
    variables.parachute_falling_time = fallSeconds;
    variables.parachute_falling_percent = percent;
  }

  // A paratroop company under its parachutes, its soldiers at the given points, in a group on a
  // paratrooper order that lists every soldier's own prototype.
  int32_t AddFallingCompany(const std::vector<std::pair<float, float>>& places, bool onParatrooperOrder = true) {
    const int32_t company = AddCompany(owner);
    cs.GetCompany(company)->m_pPrototype = &parachutes;
    // State 4 stands until the conversion sets it to 0, so the tests read this field to tell
    // whether a company was converted.
    cs.GetCompany(company)->m_companyState = 4;
    auto order = std::make_unique<logic::order::Parashute>();
    for (const auto& [x, y] : places) {
      const int32_t unit = AddUnit(company, x, y, 0.0f);
      cs.GetUnit(unit)->m_pPrototype = &parachute;
      // The conversion replaces this whole mask, which makes it a second sign, per unit, of
      // whether it took place.
      cs.GetUnit(unit)->m_abilitiesMask = logic::Unit::kTakesNoDamage;
      // Keyed by unit id. A unit missing from this map still lands, but keeps the prototype it
      // fell with.
      order->m_unitPrototypes[unit] = &soldier;
    }
    order->m_companyPrototype = &paratroops;
    const int32_t group = AddGroup();
    cs.GetGroup(group)->addCompany(company);
    // Without the flag the order is destroyed on return and the group stays without it, which is
    // how a test gets a company that Start cannot schedule.
    if (onParatrooperOrder) cs.GetGroup(group)->pushOrder(std::move(order));
    return company;
  }
  // Fills in by hand what Start reads. The sequence of companies matters, because Start takes them
  // in turn and stops at the first one that is not on a paratrooper order.
  void Plan(Parashute& drop, std::vector<int32_t> companies) const {
    drop.m_planeCompanyID = planeCompany;
    drop.m_combatantID = owner;
    for (int32_t company : companies) drop.AddCompany(company);
  }
  logic::order::OrderBase* OrderOf(int32_t company) const {
    return cs.GetGroup(cs.GetCompany(company)->m_groupID)->currentOrder();
  }
  // The order is used without a null check, so the company's group must have a current order.
  bool Completed(int32_t company) const { return OrderOf(company)->isCompanyComplete(company); }
  // The landing times in the company's unit order.
  std::vector<int32_t> LandingTimes(const Parashute& drop, int32_t company) const {
    // Times count from the drop's m_startTime, not from the clock's zero. A unit reads -1 if it
    // was not scheduled or has already landed, since landing erases its entry.
    std::vector<int32_t> times;
    for (int32_t unit : cs.GetCompany(company)->m_units) {
      const auto it = drop.m_landingTimes.find(unit);
      times.push_back(it == drop.m_landingTimes.end() ? -1 : it->second);
    }
    return times;
  }
  void StepAt(Parashute& drop, int32_t time) {
    // The clock has to move first, because Step compares the landing times with the current time.
    cs.m_evaluationQueue->RunUntil(time);
    drop.Step(cs);
  }

  // Units, companies and orders hold plain pointers to these prototypes, so they live in the
  // fixture and last as long as the test body.
  logic::UnitPrototype parachute, soldier;
  logic::CompanyPrototype parachutes, paratroops;
  int32_t owner = -1;
  int32_t planeCompany = -1;
  int32_t plane = -1;
};

// A delay is the distance along the heading divided by the speed. If a place lies behind the
// plane, all distances are first shifted so that the rearmost becomes 0. With places at -20, 30
// and -60 the shift is 60, giving 40, 90 and 0 units, or 2000, 4500 and 0 ms at 20 units a second.
TEST_F(ParashuteDropTest, JumpsFollowThePlacesAlongThePlanesHeading) {
  struct Case {
    const char* what;
    float planeHeading;
    std::vector<std::pair<float, float>> places;
    std::vector<int32_t> delays;
  };
  const Case cases[] = {
      {"all ahead: the nearest jumps after its distance / speed", 0.0f, {{40, 3}, {100, -3}, {60, 0}}, {2000, 5000, 3000}},
      {"some behind: the rearmost jumps at once", 0.0f, {{-20, 0}, {30, 9}, {-60, 0}}, {2000, 4500, 0}},
      {"heading north: only the distance along it counts", logic::kHalfPi, {{0, 10}, {0, 30}}, {500, 1500}},
      {"heading west: the places ahead lie at smaller x", logic::kPi, {{-10, 0}, {-50, 0}}, {500, 2500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cs.GetUnit(plane)->m_position.heading = c.planeHeading;
    const int32_t company = AddFallingCompany(c.places);
    Parashute drop;
    Plan(drop, {company});
    drop.Start();
    std::vector<int32_t> landings;
    // A landing time is the jump delay plus the fall of 15 seconds, so a delay of 2000 gives
    // 17000.
    for (int32_t delay : c.delays) landings.push_back(delay + 15000);
    EXPECT_EQ(LandingTimes(drop, company), landings);
    // Take empties the queue of shown jumps, so the count in each case covers that case's company
    // alone. The commands come in the company's unit order, not in jump order.
    const auto shown = Take<dsp::Paratrooper>();
    ASSERT_EQ(shown.size(), c.delays.size());
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i]->m_nDelay, c.delays[i]) << i;
  }
}

TEST_F(ParashuteDropTest, EachJumpIsShownWithItsTrooperPlaneAndFall) {
  // Starting at 1000 rather than 0 shows that the start time is recorded separately and not added
  // into the landing times.
  cs.m_evaluationQueue->RunUntil(1000);
  const int32_t company = AddFallingCompany({{-10, 2}, {90, -2}});
  Parashute drop;
  Plan(drop, {company});
  drop.Start();
  EXPECT_EQ(drop.m_startTime, 1000);
  // 100 units apart with the defaults: 5000 ms later, and each lands 15000 ms after his jump.
  EXPECT_EQ(LandingTimes(drop, company), (std::vector<int32_t>{15000, 20000}));

  const auto shown = Take<dsp::Paratrooper>();
  ASSERT_EQ(shown.size(), 2u);
  const std::vector<int32_t> units(cs.GetCompany(company)->m_units.begin(), cs.GetCompany(company)->m_units.end());
  for (size_t i = 0; i < 2; ++i) {
    const dsp::Paratrooper& jump = *shown[i];
    const logic::Unit& trooper = *cs.GetUnit(units[i]);
    EXPECT_EQ(jump.m_zLogicalID, units[i]);
    EXPECT_EQ(jump.m_zLogicalCompanyID, company);
    EXPECT_EQ(jump.m_zLogicalCombatantID, owner);
    EXPECT_EQ(jump.m_zPrototypeID, 77) << "the prototype he lands as";
    EXPECT_EQ(jump.m_zCompanyPrototypeID, 55) << "the company's prototype now";
    EXPECT_EQ(jump.m_fPos[0], trooper.m_position.x);
    EXPECT_EQ(jump.m_fPos[1], trooper.m_position.y);
    // Start turns the trooper himself and shows the same angle, so the unit and its picture agree.
    EXPECT_EQ(jump.m_fRotationAngle, trooper.m_position.heading);
    EXPECT_GE(trooper.m_position.heading, 0.0f);
    EXPECT_LT(trooper.m_position.heading, logic::kTwoPi);
    EXPECT_EQ(jump.m_nPlaneID, plane);
    EXPECT_EQ(jump.m_nFallDuration, 15000);
    // The percentage is passed on as a fraction: 80 becomes 0.8.
    EXPECT_FLOAT_EQ(jump.m_fHeightFactor, 0.8f);
    EXPECT_EQ(jump.m_vVelocity[0], 0.0f);
    EXPECT_EQ(jump.m_vVelocity[1], -1.0f);
    EXPECT_EQ(jump.m_vVelocity[2], 0.0f);
  }
  EXPECT_EQ(shown[0]->m_nDelay, 0);
  EXPECT_EQ(shown[1]->m_nDelay, 5000);
  EXPECT_NE(shown[0]->m_fRotationAngle, shown[1]->m_fRotationAngle) << "one draw each";
}

TEST_F(ParashuteDropTest, TheSameSeedTurnsTheTroopersToTheSameHeadings) {
  const int32_t company = AddFallingCompany({{10, 0}, {20, 0}, {30, 0}});
  // Each call drops the same company again. Seeding right before Start makes the headings depend
  // on the seed alone, whatever was drawn earlier.
  const auto headingsAfterStart = [&](uint32_t seed) {
    cs.m_random->Seed(seed);
    Parashute drop;
    Plan(drop, {company});
    drop.Start();
    std::vector<float> headings;
    for (int32_t unit : cs.GetCompany(company)->m_units) headings.push_back(cs.GetUnit(unit)->m_position.heading);
    return headings;
  };
  const std::vector<float> first = headingsAfterStart(7);
  EXPECT_EQ(headingsAfterStart(7), first);
  EXPECT_NE(headingsAfterStart(8), first);
}

TEST_F(ParashuteDropTest, TroopersLandWhenTheirTimeHasPassedAndTheLastLandingConvertsOnce) {
  cs.m_evaluationQueue->RunUntil(1000);
  const int32_t company = AddFallingCompany({{0, 0}, {100, 0}});
  const int32_t other = AddFallingCompany({{50, 0}});
  Parashute drop;
  Plan(drop, {company, other});
  drop.Start();
  const std::vector<int32_t> units(cs.GetCompany(company)->m_units.begin(), cs.GetCompany(company)->m_units.end());
  // 50 units at 20 a second is 2500 ms, plus the fall of 15000. Counted from the start at 1000, he
  // is due once the clock is past 18500.
  ASSERT_EQ(LandingTimes(drop, other), (std::vector<int32_t>{17500}));

  // Landing is due once start + landing time lies before now.
  StepAt(drop, 16000);
  EXPECT_EQ(drop.m_landingTimes.count(units[0]), 1u) << "16000 is not past 1000 + 15000";
  StepAt(drop, 16001);
  EXPECT_EQ(drop.m_landingTimes.count(units[0]), 0u);
  EXPECT_FALSE(cs.GetUnit(units[0])->isUnrestricted(kAllRestrictions));
  // The restrictions run 4000 ms from the step that noticed the landing: 16001 + 4000 = 20001, not
  // 16000 + 4000.
  for (int32_t expiry : cs.GetUnit(units[0])->m_RestrictsExpirationTimes) EXPECT_EQ(expiry, 20001);
  EXPECT_TRUE(cs.GetUnit(units[1])->isUnrestricted(kAllRestrictions));
  EXPECT_EQ(cs.GetUnit(units[0])->getPrototype(), &parachute) << "nobody converts before the last landing";
  EXPECT_FALSE(Completed(company));

  StepAt(drop, 18600);  // the other company's trooper lands
  // His company has nobody left in the air, yet it waits: completion and conversion come for all
  // companies together, when the schedule of the whole drop runs empty.
  EXPECT_FALSE(Completed(other));
  StepAt(drop, 21001);  // the last one
  EXPECT_TRUE(drop.m_landingTimes.empty());
  for (int32_t c : {company, other}) {
    EXPECT_TRUE(Completed(c));
    EXPECT_EQ(cs.GetCompany(c)->m_companyState, 0u);
    EXPECT_EQ(cs.GetCompany(c)->GetPrototype(), &paratroops);
    for (int32_t unit : cs.GetCompany(c)->m_units) {
      EXPECT_EQ(cs.GetUnit(unit)->getPrototype(), &soldier);
      EXPECT_EQ(cs.GetUnit(unit)->m_abilitiesMask, logic::Unit::kTakesPartInTraffic | logic::Unit::kMoving);
    }
  }

  // Once converted, later steps change nothing.
  cs.GetCompany(company)->m_companyState = 4;
  cs.GetUnit(units[0])->m_abilitiesMask = logic::Unit::kTakesNoDamage;
  StepAt(drop, 30000);
  EXPECT_EQ(cs.GetCompany(company)->m_companyState, 4u);
  EXPECT_EQ(cs.GetUnit(units[0])->m_abilitiesMask, logic::Unit::kTakesNoDamage);
}

TEST_F(ParashuteDropTest, ATrooperGoneBeforeLandingIsSkippedAndAnUnlistedOneKeepsHisPrototype) {
  const int32_t company = AddFallingCompany({{0, 0}, {20, 0}, {40, 0}});
  const std::vector<int32_t> units(cs.GetCompany(company)->m_units.begin(), cs.GetCompany(company)->m_units.end());
  // Unlisting the third trooper before Start does not keep him from being scheduled; the order's
  // map matters again at the conversion.
  dynamic_cast<logic::order::Parashute*>(OrderOf(company))->m_unitPrototypes.erase(units[2]);
  Parashute drop;
  Plan(drop, {company});
  drop.Start();
  // Removed after Start, so his entry is still in the schedule. Step has to drop it without
  // finding a unit, or the schedule would never run empty and nobody would convert.
  cs.RemoveUnit(units[1]);
  StepAt(drop, 20000);
  EXPECT_TRUE(drop.m_landingTimes.empty());
  EXPECT_TRUE(Completed(company));
  EXPECT_EQ(cs.GetUnit(units[0])->getPrototype(), &soldier);
  EXPECT_EQ(cs.GetUnit(units[2])->getPrototype(), &parachute);
}

TEST_F(ParashuteDropTest, ChangingTheVariablesMidDropKeepsTheRunningSchedule) {
  const int32_t company = AddFallingCompany({{0, 0}, {100, 0}});
  Parashute drop;
  Plan(drop, {company});
  drop.Start();
  // Had the running drop read these values again, its second landing would move from 20000 to
  // 101000.
  SetVariables(1.0f, 1.0f, 10);
  StepAt(drop, 19999);
  EXPECT_EQ(LandingTimes(drop, company), (std::vector<int32_t>{-1, 20000}));
  // The drop started at 0, so 20000 is exactly the landing time and not yet past it; the second
  // trooper is still in the air.
  StepAt(drop, 20000);
  EXPECT_FALSE(drop.m_landingTimes.empty());

  // A drop started now takes the new values.
  const int32_t later = AddFallingCompany({{0, 0}, {100, 0}});
  Parashute next;
  Plan(next, {later});
  next.Start();
  // One second of fall, and 100 units at 1 unit a second: 0 + 1000 and 100000 + 1000.
  EXPECT_EQ(LandingTimes(next, later), (std::vector<int32_t>{1000, 101000}));
}

TEST_F(ParashuteDropTest, NothingIsScheduledWithoutAPlaneOrTroopers) {
  const int32_t company = AddFallingCompany({{0, 0}});
  {
    Parashute drop;  // no plane company
    drop.m_combatantID = owner;
    drop.AddCompany(company);
    drop.Start();
    EXPECT_TRUE(drop.m_landingTimes.empty());
  }
  {
    Parashute drop;
    Plan(drop, {company});
    // The plane company id stays set, but the company has no aircraft left to take a position and
    // heading from.
    cs.RemoveUnit(plane);
    drop.Start();
    EXPECT_TRUE(drop.m_landingTimes.empty());
  }
  EXPECT_TRUE(Take<dsp::Paratrooper>().empty());

  // A company without units: an empty schedule never converts it.
  plane = AddUnit(planeCompany);
  const int32_t empty = AddFallingCompany({});
  Parashute drop;
  Plan(drop, {empty});
  drop.Start();
  StepAt(drop, 60000);
  // The conversion hangs on a landing that empties the schedule, not on the schedule being empty,
  // so a drop that starts with no troopers does nothing at any step.
  EXPECT_FALSE(Completed(empty));
  EXPECT_EQ(cs.GetCompany(empty)->m_companyState, 4u);
}

TEST_F(ParashuteDropTest, ACompanyOffItsParatrooperOrderEndsTheSchedulingThere) {
  // The late clock makes the missing start time visible: had 50000 been recorded, the second
  // trooper would not be due until after 67000.
  cs.m_evaluationQueue->RunUntil(50000);
  const int32_t first = AddFallingCompany({{0, 0}, {40, 0}});
  const int32_t astray = AddFallingCompany({{10, 0}}, false);
  const int32_t last = AddFallingCompany({{20, 0}});
  Parashute drop;
  Plan(drop, {first, astray, last});
  drop.Start();
  // The first company was scheduled before the loop reached the one off its order, and it keeps
  // its entries. The last company is not reached, though its own order is in place.
  EXPECT_EQ(LandingTimes(drop, first), (std::vector<int32_t>{15000, 17000}));
  EXPECT_EQ(LandingTimes(drop, astray), (std::vector<int32_t>{-1}));
  EXPECT_EQ(LandingTimes(drop, last), (std::vector<int32_t>{-1}));
  EXPECT_EQ(Take<dsp::Paratrooper>().size(), 2u);
  EXPECT_EQ(drop.m_startTime, 0) << "not recorded";

  // Counted from 0, what was scheduled lands at the next step.
  StepAt(drop, 50250);
  EXPECT_TRUE(drop.m_landingTimes.empty());
  EXPECT_TRUE(Completed(first));
}

TEST_F(ParashuteDropTest, TimesOutOfRangeAreKeptWithinAnInt32WithOneRecord) {
  struct Case {
    const char* what;
    float speed;
    float fallSeconds;
    std::vector<int32_t> landings;  // of places 0 and 100 ahead
    bool reported;
  };
  // Speeds of zero, below zero or NaN give every jump a delay of 0. The last case adds two times
  // that each fit: 100 / 0.0005 is 200000 seconds, or 200000000 ms, and with a fall of 2000000000
  // ms the sum passes 2147483647.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"the defaults", 20.0f, 15.0f, {15000, 20000}, false},
      {"a plane that stands: every jump at once", 0.0f, 15.0f, {15000, 15000}, true},
      {"a plane flying backward", -20.0f, 15.0f, {15000, 15000}, true},
      {"a speed that is no number", nan, 15.0f, {15000, 15000}, true},
      {"a crawling plane: the far jump at the longest time", 1e-9f, 1.0f, {1000, kLongest}, true},
      {"a fall of negative length", 20.0f, -3.0f, {0, 5000}, true},
      {"an endless fall", 20.0f, 1e30f, {kLongest, kLongest}, true},
      {"a long fall and a late jump that add up beyond", 0.0005f, 2000000.0f, {2000000000, kLongest}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetVariables(c.speed, c.fallSeconds, 80);
    const int32_t company = AddFallingCompany({{0, 0}, {100, 0}});
    test::LogCapture log;
    Parashute drop;
    Plan(drop, {company});
    drop.Start();
    EXPECT_EQ(LandingTimes(drop, company), c.landings);
    size_t records = 0;
    // Counts the lines that name Start. One is expected per drop, even where both troopers' times
    // were out of range.
    for (const auto& line : log.Lines()) records += line.find(u"Parashute::Start") != std::u16string::npos;
    EXPECT_EQ(records, c.reported ? 1u : 0u);
    Take<dsp::Paratrooper>();
  }
}

TEST_F(ParashuteDropTest, ADropSavedHalfwayLandsTheRestAfterLoading) {
  cs.m_evaluationQueue->RunUntil(2000);
  const int32_t company = AddFallingCompany({{0, 0}, {100, 0}});
  SavedTaskForce saved;
  auto drop = std::make_unique<Parashute>();
  drop->m_ProtoName = u"Paratroopers";
  Plan(*drop, {company});
  drop->Start();
  StepAt(*drop, 17500);  // the first has landed
  ASSERT_EQ(drop->m_landingTimes.size(), 1u);
  // From here drop is null, so the comparison below reaches the saved task force through its new
  // owner.
  saved.taskForce = std::move(drop);

  SavedTaskForce loaded;
  ASSERT_TRUE(order_test::Load(order_test::Save(saved), loaded));
  auto* read = dynamic_cast<Parashute*>(loaded.taskForce.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->m_ProtoName, u"Paratroopers");
  EXPECT_EQ(read->m_landingTimes, dynamic_cast<Parashute&>(*saved.taskForce).m_landingTimes);
  EXPECT_EQ(read->m_startTime, 2000);
  EXPECT_EQ(read->m_planeCompanyID, planeCompany);
  EXPECT_EQ(read->m_combatantID, owner);
  EXPECT_EQ(read->m_companies, (std::vector<int32_t>{company}));

  // The second trooper is due past 2000 + 20000, so this is the first millisecond at which the
  // loaded drop can land him and convert the company.
  StepAt(*read, 22001);
  EXPECT_TRUE(read->m_landingTimes.empty());
  EXPECT_TRUE(Completed(company));
}

}  // namespace

namespace {

TEST(ParatrooperCommandArchive, AJumpComesBackByItsNameWithItsFall) {
  auto jump = std::make_unique<dsp::Paratrooper>();
  jump->m_vVelocity[0] = 0.25f;
  jump->m_nFallDuration = 15000;
  jump->m_nStartTime = 12;
  jump->m_Phase = 10;
  jump->m_nPlaneID = 31;
  jump->m_fHeightFactor = 0.8f;
  jump->m_nDelay = 5000;
  // Clone hands back a raw pointer that the caller owns. The copy has the same type but default
  // field values, so whoever clones a jump must fill it in again.
  std::unique_ptr<dsp::CmdBase> clone(jump->Clone());
  const auto* fresh = dynamic_cast<const dsp::Paratrooper*>(clone.get());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->m_nDelay, 0) << "a clone is a new command";
  EXPECT_EQ(fresh->m_nPlaneID, -1);

  // Archiving through the base pointer makes the load depend on the registered type name, as the
  // dynamic_cast below checks.
  std::unique_ptr<dsp::CmdBase> out = std::move(jump);
  // Both archive forms are tried; Save and Load must be given the same flag.
  for (bool simple : {false, true}) {
    std::unique_ptr<dsp::CmdBase> in;
    ASSERT_TRUE(order_test::Load(order_test::Save(out, simple), in, simple));
    const auto* loaded = dynamic_cast<const dsp::Paratrooper*>(in.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_vVelocity[0], 0.25f);
    EXPECT_EQ(loaded->m_vVelocity[1], -1.0f);
    EXPECT_EQ(loaded->m_nFallDuration, 15000);
    EXPECT_EQ(loaded->m_nStartTime, 12);
    EXPECT_EQ(loaded->m_Phase, 10u);
    EXPECT_EQ(loaded->m_nPlaneID, 31);
    EXPECT_EQ(loaded->m_fHeightFactor, 0.8f);
    EXPECT_EQ(loaded->m_nDelay, 5000);
  }
}

}  // namespace
