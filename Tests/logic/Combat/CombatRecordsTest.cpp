// The company and combatant records.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math/FloatMath.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/CombatStateFixture.h"

namespace {

using combat_test::CombatStateTest;
using combat_test::MessageLog;
using logic::kPi;

// The first tests use a bare Company; the later ones use a combat state that ties units, companies
// and combatants together by id. Such a link is held at both ends: a company lists its units while
// each unit names its company, and the same goes for a combatant and its companies, so adding and
// removing must change both ends or neither. State changes raise messages that reach a listener
// when DispatchLogicMessages runs.
TEST(Company, StartsWithoutIdsUnitsOrOwnerAndTheDummyPrototype) {
  logic::Company company;
  EXPECT_EQ(company.m_companyID, -1);
  EXPECT_EQ(company.m_combatantID, -1);
  EXPECT_EQ(company.m_groupID, -1);
  EXPECT_EQ(company.m_transportCompany, -1);
  EXPECT_EQ(company.m_Tag, -1);
  EXPECT_EQ(company.m_regularUnitCount, 1);
  EXPECT_EQ(company.m_companyState, 0x400u);
  EXPECT_TRUE(company.m_units.empty());
  EXPECT_EQ(company.m_pPrototype, logic::GetDummyCompanyPrototype());
  EXPECT_FALSE(company.SetPrototype(nullptr));
  EXPECT_EQ(company.m_pPrototype, logic::GetDummyCompanyPrototype());
  // The count never drops below 1. GetStrength divides by it, so a zero must not get in.
  company.SetRegularUnitCount(0);
  EXPECT_EQ(company.m_regularUnitCount, 1);
  company.SetRegularUnitCount(-4);
  EXPECT_EQ(company.m_regularUnitCount, 1);
  company.SetRegularUnitCount(6);
  EXPECT_EQ(company.m_regularUnitCount, 6);
}

TEST(Company, ChangeStateClearsFirstThenSetsAndRaisesItsMessageEveryTime) {
  // Delivers what earlier tests left queued before the log starts to listen, so that the counts
  // below cover this company's messages alone.
  logic::DispatchLogicMessages();
  MessageLog messages({u"CS::Company::ChangeState"});
  logic::Company company;
  // The first argument is the bits to set, the second the bits to clear. Bit 0x4 is in both and
  // ends up set because clearing comes first: 0x400 becomes 0x404.
  company.ChangeState(0x4, 0x4);
  EXPECT_EQ(company.m_companyState, 0x404u);
  logic::DispatchLogicMessages();
  EXPECT_EQ(messages.received.size(), 1u);
  messages.received.clear();
  // Clearing every bit also removes the 0x400 a company starts with.
  company.ChangeState(0, 0xFFFFFFFFu);
  EXPECT_EQ(company.m_companyState, 0u);
  logic::DispatchLogicMessages();
  EXPECT_EQ(messages.received.size(), 1u);
}

TEST(Company, TransportLinksAndTheStatePairTest) {
  logic::Company company;
  // The second argument tells whether the transport is also remembered as the last one: 1004 with
  // false leaves that at -1, while 1005 with true is stored.
  company.SetTransportCompany(1004, false);
  EXPECT_EQ(company.m_transportCompany, 1004);
  EXPECT_EQ(company.m_nLastTransportCompany, -1);
  company.SetTransportCompany(-1, false);
  company.SetTransportCompany(1005, true);
  EXPECT_EQ(company.m_nLastTransportCompany, 1005);
  company.m_companyState = 0x2;
  // Bit 0x2 alone is not enough; the test passes once 0x10000 is set beside it.
  EXPECT_FALSE(company.TestStateBits());
  company.m_companyState = 0x10002;
  EXPECT_TRUE(company.TestStateBits());
}

TEST_F(CombatStateTest, ACompanyTakesOnlyUnitsWithoutACompanyAndDropsOnlyItsOwn) {
  const int32_t side = AddCombatant();
  const int32_t first = AddCompany(side);
  const int32_t second = AddCompany(side);
  const int32_t unit = AddUnit(first);
  cs.GetCompany(second)->AddUnit(unit);  // already in a company
  cs.GetCompany(second)->AddUnit(99);    // no such unit
  EXPECT_TRUE(cs.GetCompany(second)->m_units.empty());
  cs.GetCompany(second)->RemoveUnit(unit);  // not its unit
  EXPECT_EQ(cs.GetUnit(unit)->m_companyID, first);
  cs.GetCompany(first)->RemoveUnit(unit);
  EXPECT_EQ(cs.GetUnit(unit)->m_companyID, -1);
  EXPECT_TRUE(cs.GetCompany(first)->m_units.empty());
  // The unit was released by its own company, so another may take it now.
  cs.GetCompany(second)->AddUnit(unit);
  EXPECT_EQ(cs.GetCompany(second)->m_units, std::list<int32_t>{unit});
}

// Headings of a company's units and the direction they average to.
struct HeadingCase {
  const char* what;
  std::vector<float> headings;
  float expected;
};

// Headings are averaged as directions on a circle, not as plain numbers: 3.0 and -3.0 have the
// plain mean 0 but point almost the same way, so the result is the seam at pi. Where the
// directions cancel out there is no mean, and the first unit's heading is used. The result lies in
// the range from -pi up to but not including pi, so pi itself comes back as -pi.
TEST_F(CombatStateTest, TheCompanyHeadingIsTheCircularMeanOfItsUnitsHeadings) {
  const HeadingCase cases[] = {
      {"across the turn's seam", {3.0f, -3.0f}, -kPi},
      {"two nearby headings", {0.5f, 0.7f}, 0.6f},
      {"either side of zero", {0.1f, -0.1f}, 0.0f},
      {"one unit", {-1.0f}, -1.0f},
      {"a heading beyond the turn is wrapped first", {2.0f * kPi + 1.0f}, 1.0f},
      {"opposite headings cancel: the first unit's", {kPi / 2, -kPi / 2}, kPi / 2},
      {"three evenly spread cancel: the first unit's", {0.0f, 2.0f * kPi / 3, -2.0f * kPi / 3}, 0.0f},
      {"pi itself stays at the seam", {kPi}, -kPi},
  };
  const int32_t side = AddCombatant();
  for (const HeadingCase& c : cases) {
    const int32_t company = AddCompany(side);
    float x = 0.0f;
    // The units stand at x = 2, 4, 6 and so on, so n units have the mean x of n + 1; three units
    // give 12 / 3 = 4.
    for (float heading : c.headings) AddUnit(company, x += 2.0f, 4.0f, heading);
    const logic::Position mean = cs.GetCompany(company)->GetCenterAndDirection();
    // Compared as directions: the seam's two sides are the same heading.
    EXPECT_NEAR(std::remainder(mean.heading - c.expected, 2.0f * kPi), 0.0f, 1e-5f) << c.what;
    EXPECT_GE(mean.heading, -kPi) << c.what;
    EXPECT_LT(mean.heading, kPi) << c.what;
    EXPECT_FLOAT_EQ(mean.x, static_cast<float>(c.headings.size() + 1)) << c.what;
    EXPECT_FLOAT_EQ(mean.y, 4.0f) << c.what;
  }
  // A company without units gives a default position instead of dividing by zero units.
  EXPECT_EQ(cs.GetCompany(AddCompany(side))->GetCenterAndDirection(), logic::Position{});
  // Exactly the start of the turn across the seam, never its end and never the plain mean 0.0.
  const int32_t seam = AddCompany(side);
  AddUnit(seam, 0.0f, 0.0f, 3.0f);
  AddUnit(seam, 0.0f, 0.0f, -3.0f);
  EXPECT_EQ(cs.GetCompany(seam)->GetCenterAndDirection().heading, -kPi);
}

TEST_F(CombatStateTest, MostUnitsHaveATargetInRangeOnlyWhenMoreThanHalfDo) {
  logic::UnitWeaponInfo rifle;
  rifle.max_range = 10.0f;
  logic::WeaponSetInfo mount;
  mount.m_pWeapon = &rifle;
  // The record stores the address of mount, which in turn points to rifle, so both locals must
  // stay alive while the units are queried.
  const auto aimedAt = [&mount](int32_t target) {
    logic::WeaponData record;
    record.pWeaponSet = &mount;
    record.targetID = target;
    return record;
  };
  const int32_t side = AddCombatant();
  const int32_t target = AddUnit(AddCompany(side), 0.0f, 0.0f);
  // (units, of which in range) -> result
  const struct {
    int32_t units;
    int32_t inRange;
    bool expected;
  } cases[] = {{2, 1, false}, {3, 2, true}, {1, 1, true}, {4, 2, false}, {0, 0, false}};
  // Exactly half is not enough: 1 of 2 and 2 of 4 fail, 2 of 3 passes. A company without units
  // fails too.
  for (const auto& c : cases) {
    const int32_t company = AddCompany(side);
    for (int32_t i = 0; i < c.units; ++i) {
      const int32_t unit = AddUnit(company, i < c.inRange ? 6.0f : 10.0f, 0.0f);  // 10 is not nearer than 10
      cs.GetUnit(unit)->m_WeaponsData.push_back(aimedAt(target));
      // One weapon with a target in range is enough for its unit to count; this second record must
      // neither count nor cancel the first.
      cs.GetUnit(unit)->m_WeaponsData.push_back(aimedAt(12345));  // a target that does not exist
    }
    EXPECT_EQ(cs.GetCompany(company)->MostUnitsHaveTargetInRange(), c.expected) << c.inRange << " of " << c.units;
  }
}

TEST_F(CombatStateTest, CompanyQueriesOfPrototypesStrengthAndCorners) {
  logic::UnitPrototype tank, rifleman;
  tank.max_HP = 200;
  tank.value = 3.0f;
  tank.unit_class = 0x32;
  rifleman.unit_class = 0x21;
  logic::CompanyPrototype infantry;
  infantry.m_pPrimaryUnit = &rifleman;
  const int32_t side = AddCombatant();

  const int32_t empty = AddCompany(side);
  cs.GetCompany(empty)->SetPrototype(&infantry);
  // Without units the company answers from its prototype's primary unit.
  EXPECT_EQ(cs.GetCompany(empty)->getUnitPrototype(), &rifleman);
  EXPECT_EQ(cs.GetCompany(empty)->getMapLayerIndex(), 0);
  std::vector<logic::Position> corners;
  cs.GetCompany(empty)->GetCornerPositions(corners);
  EXPECT_TRUE(corners.empty());

  const int32_t tanks = AddCompany(side);
  cs.GetCompany(tanks)->SetRegularUnitCount(4);
  for (auto [x, y, hp] : {std::tuple{0.0f, 0.0f, 200}, std::tuple{4.0f, 2.0f, 100}, std::tuple{2.0f, 5.0f, 50}}) {
    const int32_t unit = AddUnit(tanks, x, y);
    cs.GetUnit(unit)->m_pPrototype = &tank;
    cs.GetUnit(unit)->m_HP = hp;
  }
  // Layer 1 goes with the units' class 0x32, as layer 0 went with the rifleman's 0x21.
  EXPECT_EQ(cs.GetCompany(tanks)->getMapLayerIndex(), 1);
  // Each unit adds its share of full health times its value, and the sum is divided by the regular
  // count of 4, not by the 3 units present: 1.75 * 3 / 4 = 1.3125. A company short of units is
  // thus weaker even if those left are unhurt.
  EXPECT_FLOAT_EQ(cs.GetCompany(tanks)->GetStrength(), (1.0f + 0.5f + 0.25f) * 3.0f / 4.0f);
  cs.GetCompany(tanks)->GetCornerPositions(corners);
  // There are four corners even for three units, since the unit at (0, 0) has both the smallest x
  // and the smallest y.
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_EQ(corners[0].x, 4.0f);  // x = maxX
  EXPECT_EQ(corners[1].y, 5.0f);  // y = maxY
  EXPECT_EQ(corners[2].x, 0.0f);  // x = minX
  EXPECT_EQ(corners[3].y, 0.0f);  // y = minY

  // Emptied so that the four positions expected below come from the next call alone.
  corners.clear();
  const int32_t single = AddCompany(side);
  AddUnit(single, 7.0f, 8.0f, 1.0f);
  cs.GetCompany(single)->GetCornerPositions(corners);
  // A single unit is the extreme on all four sides, so its position is repeated, heading included.
  EXPECT_EQ(corners, std::vector<logic::Position>(4, logic::Position{7.0f, 8.0f, 1.0f}));
}

TEST_F(CombatStateTest, AllUnitsAtTrafficDestinationComparesPositionAndHeading) {
  const int32_t company = AddCompany(AddCombatant());
  // With no units there is none away from its destination, so the answer is true.
  EXPECT_TRUE(cs.GetCompany(company)->AllUnitsAtTrafficDestination());
  const int32_t a = AddUnit(company, 1.0f, 2.0f, 0.5f);
  const int32_t b = AddUnit(company, 3.0f, 4.0f, 0.0f);
  cs.m_trafficCtrlr->setUnitDestination(a, {1.0f, 2.0f, 0.5f});
  // Unit b already stands on its destination point; the heading, off by 0.1, is what makes the
  // check fail.
  cs.m_trafficCtrlr->setUnitDestination(b, {3.0f, 4.0f, 0.1f});
  EXPECT_FALSE(cs.GetCompany(company)->AllUnitsAtTrafficDestination());
  cs.m_trafficCtrlr->setUnitDestination(b, {3.0f, 4.0f, 0.0f});
  EXPECT_TRUE(cs.GetCompany(company)->AllUnitsAtTrafficDestination());
}

TEST_F(CombatStateTest, ACombatantKeepsItsPrimaryCompanyAndItsEnemiesOnce) {
  const int32_t side = AddCombatant();
  const int32_t other = AddCombatant();
  const int32_t primary = AddCompany(side);
  const int32_t second = AddCompany(side);
  logic::Combatant* c = cs.GetCombatant(side);
  c->m_PrimaryCompanyID = primary;
  // The primary company cannot be removed, so the list must still hold both.
  c->RemoveCompany(primary);
  EXPECT_EQ(c->m_companies, (std::list<int32_t>{primary, second}));
  c->RemoveCompany(second);
  EXPECT_EQ(c->m_companies, std::list<int32_t>{primary});
  // Removal also clears the owner in the company's record, which leaves it free for another
  // combatant.
  EXPECT_EQ(cs.GetCompany(second)->m_combatantID, -1);
  cs.GetCombatant(other)->AddCompany(primary);  // owned already: nothing changes
  EXPECT_TRUE(cs.GetCombatant(other)->m_companies.empty());
  EXPECT_EQ(cs.GetCompany(primary)->m_combatantID, side);
  // The id -1 stands for no combatant and is not stored; adding the same enemy twice leaves one
  // entry.
  c->AddEnemy(-1);
  c->AddEnemy(other);
  c->AddEnemy(other);
  EXPECT_EQ(c->m_Enemies, std::set<int32_t>{other});
  EXPECT_TRUE(c->IsEnemy(other));
  EXPECT_FALSE(cs.GetCombatant(other)->IsEnemy(side));  // enmity is one-sided
  // A null race is replaced by the dummy, so m_pRace can still be followed afterwards.
  c->SetRace(nullptr);
  EXPECT_EQ(c->m_pRace, logic::GetDummyRacePrototype());
}

}  // namespace
