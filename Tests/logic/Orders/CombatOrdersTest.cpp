// The combat orders: Attack's enemy, target unit and point, its best weapon against the enemy and
// its absorbing of later attacks in a group's queue; AttackGround's point.
#include <gtest/gtest.h>

#include <deque>
#include <list>
#include <memory>
#include <vector>

#include "logic/Orders/CombatOrders.h"
#include "logic/Orders/Movement.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/logic/Combat/CombatStateFixture.h"

namespace {

using logic::order::Attack;

// The tests share the combat state cs of the base fixture and one combatant, owner. Companies go
// into cs by id, and an Attack holds only enemy ids, so its getters have to resolve them against
// cs when asked.
class AttackTest : public combat_test::CombatStateTest {
 protected:
  // A company of the owner with units at the points.
  int32_t CompanyAt(std::vector<std::pair<float, float>> points, const logic::UnitPrototype* prototype = nullptr) {
    const int32_t id = AddCompany(owner);
    for (auto [x, y] : points) {
      const int32_t unit = AddUnit(id, x, y);
      // Assigned even when null, so a company built without a prototype has units whose
      // m_pPrototype is null.
      cs.GetUnit(unit)->m_pPrototype = prototype;
    }
    return id;
  }
  // The ids are stored in the given order and not checked, so a test can name companies that do
  // not exist.
  std::unique_ptr<Attack> AttackOn(std::list<int32_t> enemies) {
    auto attack = std::make_unique<Attack>();
    attack->m_enemiesIDs = std::move(enemies);
    return attack;
  }
  // Initialised after the base fixture is constructed, which AddCombatant needs, and before any
  // test body runs.
  int32_t owner = AddCombatant();
};

TEST_F(AttackTest, TheFirstExistingEnemyAndItsUnitNearestTheCentre) {
  const int32_t gone = 4242;
  // Units at x = -2, 2 (both 2 from the centre 0) and 0.5 off to the side of a centre at y = 1.
  const int32_t tie = CompanyAt({{-2.0f, 0.0f}, {2.0f, 0.0f}});
  const int32_t other = CompanyAt({{50.0f, 50.0f}});
  // The missing id comes first, so the getters have to skip it rather than stop at it. With {4242,
  // tie, other} the first enemy is tie and the target companies are {tie, other}.
  auto attack = AttackOn({gone, tie, other});
  ASSERT_NE(attack->getFirstEnemyCompany(), nullptr);
  EXPECT_EQ(attack->getFirstEnemyCompany()->m_companyID, tie);
  EXPECT_EQ(attack->getTargetCompanies(-1), (std::list<int32_t>{tie, other}));
  const int32_t first = cs.GetCompany(tie)->m_units.front();
  // The target names a unit, so its point stays at the placeholder (-10000, -10000). The position
  // itself comes from getTargetPoint.
  EXPECT_EQ(attack->getTarget(-1), (logic::order::WaypointTarget{-10000.0f, -10000.0f, first})) << "a tie goes to the first";
  EXPECT_EQ(attack->getTargetPoint(), (common::PointT<float>{-2.0f, 0.0f}));

  // The centre's y is (10 + 1 - 8) / 3 = 1. The second unit stands on it, while the other two are
  // 9 away, so the choice cannot be explained by list position.
  const int32_t nearer = CompanyAt({{0.0f, 10.0f}, {0.0f, 1.0f}, {0.0f, -8.0f}});  // centre (0, 1)
  attack = AttackOn({nearer});
  EXPECT_EQ(attack->getTargetUnit(), *std::next(cs.GetCompany(nearer)->m_units.begin()));

  // An empty list and a list of missing ids must give the same answers: null, an empty list, unit
  // -1 and the placeholder point.
  for (std::list<int32_t> none : {std::list<int32_t>{}, std::list<int32_t>{gone}}) {
    attack = AttackOn(none);
    EXPECT_EQ(attack->getFirstEnemyCompany(), nullptr);
    EXPECT_TRUE(attack->getTargetCompanies(-1).empty());
    EXPECT_EQ(attack->getTarget(-1), (logic::order::WaypointTarget{-10000.0f, -10000.0f, -1}));
    EXPECT_EQ(attack->getTargetPoint(), (common::PointT<float>{-10000.0f, -10000.0f}));
    EXPECT_EQ(attack->getBestWeaponAgainst(tie), nullptr);
  }
  EXPECT_EQ(AttackOn({tie})->getTargetPoint(), (common::PointT<float>{-2.0f, 0.0f}));
  EXPECT_EQ(logic::order::AttackGround().getPoint(), (common::PointT<float>{-10000.0f, -10000.0f}));
}

class BestWeaponTest : public AttackTest {
 protected:
  // The value is 66, with 4 above the low four bits. Weapon fills direct_damage at the same index
  // 4, and the two must agree for the damages to count against this target.
  BestWeaponTest() { target.unit_class = (4 << 4) | 2; }  // heavy armour
  // A weapon doing `damage` to heavy armour with the range.
  const logic::UnitWeaponInfo* Weapon(int32_t damage, float range) {
    logic::UnitWeaponInfo& w = weapons.emplace_back();
    w.direct_damage[4] = damage;
    w.max_range = range;
    w.BindRules();
    return &w;
  }
  // A prototype with the id whose single state mounts the weapons.
  const logic::UnitPrototype* Armed(int32_t id, std::vector<const logic::UnitWeaponInfo*> mounted) {
    logic::UnitPrototype& p = prototypes.emplace_back();
    p.prototypeID = id;
    logic::UnitStateInfo& state = p.m_states.emplace_back();
    for (const auto* weapon : mounted) state.m_weapons.emplace_back().m_pWeapon = weapon;
    return &p;
  }
  // The best weapon of a company made of one unit per prototype, listed in that order.
  const logic::UnitWeaponInfo* Best(std::vector<const logic::UnitPrototype*> units) {
    const int32_t attacker = AddCompany(owner);
    for (const auto* p : units) cs.GetUnit(AddUnit(attacker))->m_pPrototype = p;
    // The argument is the attacking company's id. The company being attacked comes from the
    // order's own enemy list, here one unit with the target prototype.
    return AttackOn({CompanyAt({{0.0f, 0.0f}}, &target)})->getBestWeaponAgainst(attacker);
  }

  logic::UnitPrototype target;
  // A deque keeps references to its elements valid when more are appended, so the pointers
  // returned by Weapon and Armed survive later calls. A vector could move the elements and leave
  // them dangling.
  std::deque<logic::UnitWeaponInfo> weapons;
  std::deque<logic::UnitPrototype> prototypes;
};

TEST_F(BestWeaponTest, DamageFirstThenStrictlyLongerRangeElseTheFirstMet) {
  const auto* weak = Weapon(5, 900.0f);
  const auto* strong = Weapon(40, 100.0f);
  const auto* strongFar = Weapon(40, 300.0f);
  const auto* strongFarToo = Weapon(40, 300.0f);
  // Damage 40 beats 5 although the ranges are 100 against 900. Range counts only between equal
  // damages, as in the next check, where 300 beats 100.
  EXPECT_EQ(Best({Armed(1, {weak, strong})}), strong) << "damage beats range";
  EXPECT_EQ(Best({Armed(2, {strong, strongFar})}), strongFar) << "equal damage: the longer range";
  EXPECT_EQ(Best({Armed(3, {strongFar, strongFarToo})}), strongFar) << "all equal: the first met";
  // Prototypes are visited in ascending id whatever the units' order.
  EXPECT_EQ(Best({Armed(9, {strongFarToo}), Armed(4, {strongFar})}), strongFar);
  EXPECT_EQ(Best({Armed(5, {})}), nullptr) << "no weapon";
  EXPECT_EQ(AttackOn({CompanyAt({{0.0f, 0.0f}}, &target)})->getBestWeaponAgainst(4242), nullptr) << "no attacker";
}

TEST_F(AttackTest, ALaterAttackWidensTheQueuedOneAndAMoveQueuesBehindIt) {
  const int32_t groupID = AddGroup();
  logic::Group& group = *cs.GetGroup(groupID);
  group.pushOrder(AttackOn({1, 2}));
  // Marks company 7 as done with the first attack, so that the merge can be seen to clear the
  // mark.
  group.currentOrder()->setCompanyComplete(7, true);

  auto more = AttackOn({2, 3});
  more->m_prolonged = true;
  group.pushOrder(std::move(more));
  // Still one order: the second attack was absorbed by the queued one instead of being placed
  // behind it. The cast below relies on that order being the Attack.
  ASSERT_EQ(group.m_Orders.size(), 1u);
  const auto& merged = static_cast<const Attack&>(*group.currentOrder());
  EXPECT_EQ(merged.m_enemiesIDs, (std::list<int32_t>{1, 2, 2, 3})) << "order kept, repeats kept";
  EXPECT_TRUE(merged.getCompleteCompanies().empty());

  auto move = std::make_unique<logic::order::Movement>();
  move->m_prolonged = true;
  group.pushOrder(std::move(move));
  ASSERT_EQ(group.m_Orders.size(), 2u);
  EXPECT_EQ(group.lastOrder()->getTypeId(), logic::order::kOrderMovement);
  // Absorbing is refused by the return value, and this is why the movement above took its own
  // place in the queue.
  EXPECT_FALSE(Attack().absorb(*group.lastOrder())) << "only an attack is absorbed";
}

TEST_F(AttackTest, AnAttackShowsTheFormationOfTheOrderItFollows) {
  logic::order::Movement last;
  logic::Layout shown;
  shown.setShape(5, std::make_unique<logic::Shape>());
  last.setLayout(shown, true);
  Attack attack;
  // takeOver gets a plain pointer, and last remains owned by the test. The attack picks up the
  // formation for display, while its own destination stays empty.
  attack.takeOver(&last);
  EXPECT_EQ(attack.getVisualizationLayout().getCompanyIds(), std::vector<int32_t>{5});
  EXPECT_TRUE(attack.getDestination().empty());
  // With no order to follow, the layout taken over earlier is kept rather than cleared.
  attack.takeOver(nullptr);
  EXPECT_EQ(attack.getVisualizationLayout().getCompanyIds(), std::vector<int32_t>{5});
}

}  // namespace
