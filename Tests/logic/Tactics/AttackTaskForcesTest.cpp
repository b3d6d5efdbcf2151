// The attack task forces: the start (keeping or taking the new arrangement, the squads per
// company), the comparison with a newly planned attack, the order completion, the split, the
// debug name and the saved form.
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "logic/Combat/Company.h"
#include "logic/Movement/Mover.h"
#include "logic/Orders/CombatOrders.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Shape.h"
#include "logic/Tactics/AttackTaskForces.h"
#include "logic/Tactics/Attackers.h"
#include "logic/Units/PrototypeSerializer.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"

namespace {

using logic::taskforce::Attack;
using logic::taskforce::AttackOnce;

// The fixture sets up two hostile sides and one armed tank prototype. Group gives companies a real
// attack order on an enemy, and Make builds the task force that would carry it out, so a test can
// run one step of its life and then look at the order, the squads or a second task force. The
// gun's range of 100 and the enemy's place at (100, 100) are the figures that the positions in the
// tests are chosen around.
class AttackTaskForcesTest : public combat_test::CombatStateTest {
 protected:
  AttackTaskForcesTest() {
    gun.min_range = 0.0f;
    gun.max_range = 100.0f;
    gun.fire_sector = 0.1f;
    gun.direct_damage[0] = 10;
    mount.m_pWeapon = &gun;
    tank.unit_class = 0x2;
    tank.m_layerClass = 2;
    logic::UnitStateInfo armed;
    armed.m_weapons.push_back(mount);
    tank.m_states.push_back(armed);
    tank.m_primaryState = 0;
    foe.radius = 1.5f;
    // Enmity is stored per side, so it is entered in both directions.
    cs.GetCombatant(blue)->m_Enemies.insert(red);
    cs.GetCombatant(red)->m_Enemies.insert(blue);
  }
  int32_t Company(int32_t owner, const logic::UnitPrototype& prototype, const std::vector<logic::Position>& places) {
    const int32_t id = AddCompany(owner);
    for (const logic::Position& p : places) {
      const int32_t unit = AddUnit(id, p.x, p.y, p.heading);
      // The unit refers to the prototype by address. A later change to foe, such as a new radius,
      // therefore also reaches units placed before it.
      cs.GetUnit(unit)->m_pPrototype = &prototype;
    }
    return id;
  }
  // A group of the companies under an attack order on the enemy.
  int32_t Group(const std::vector<int32_t>& companies, int32_t enemy) {
    const int32_t g = AddGroup();
    for (int32_t c : companies) cs.GetGroup(g)->addCompany(c);
    auto order = std::make_unique<logic::order::Attack>();
    order->m_enemiesIDs = {enemy};
    // Earlier orders are dropped, so that the attack order becomes the current one, whose
    // completion and destination the tests read.
    cs.GetGroup(g)->m_Orders.clear();
    cs.GetGroup(g)->m_Orders.append(std::move(order));
    return g;
  }
  template <class T = Attack>
  std::unique_ptr<T> Make(const std::vector<int32_t>& companies, int32_t enemy, common::PointT<float> point) {
    auto attack = std::make_unique<T>();
    for (int32_t c : companies) {
      attack->AddCompany(c);
      // Each company is given a weapon entry, because isSameType compares the weapons of the
      // companies as well.
      attack->m_CompanyWeapon[c] = &gun;
    }
    attack->AddEnemyCompany(enemy);
    // The target company is held apart from the enemy list. Here both name the same company, while
    // the split test sets them differently.
    attack->m_enemyID = enemy;
    attack->m_ptAttack = point;
    return attack;
  }
  float Heading(const logic::Layout& layout, int32_t company, int32_t i) {
    // The remainder brings the angle into the range from -pi to pi, so a full turn reads as 0.
    // Half a turn may come out with either sign, which is why the caller takes the absolute value.
    return std::remainder(layout.getShape(company)->getUnitPosition(i).heading, 2.0f * logic::kPi);
  }

  logic::UnitWeaponInfo gun;
  logic::WeaponSetInfo mount;
  logic::UnitPrototype tank;
  logic::UnitPrototype foe;
  // These initialisers run after the base class is built and before the constructor body, so both
  // sides already exist when the body makes them enemies.
  int32_t blue = AddCombatant();
  int32_t red = AddCombatant();
};

TEST_F(AttackTaskForcesTest, StartKeepsThePresentPlacesUnlessTheCompanyFiresRockets) {
  const int32_t enemy = Company(red, foe, {{100.0f, 100.0f, 0.0f}});
  // The two rounds differ in a single class bit, 0x2000, so any difference in the heading comes
  // from it.
  for (bool rockets : {false, true}) {
    logic::UnitPrototype prototype(tank);
    if (rockets) prototype.unit_class |= 0x2000;
    // In range and clear: the new places are the present ones, but the units would turn.
    const int32_t company = Company(blue, prototype, {{150.0f, 100.0f, 0.0f}, {150.0f, 106.0f, 0.0f}});
    const int32_t g = Group({company}, enemy);
    auto attack = Make({company}, enemy, {100.0f, 100.0f});
    attack->Start();

    const logic::Layout& given = cs.GetGroup(g)->currentOrder()->getDestination();
    ASSERT_NE(given.getShape(company), nullptr);
    // The order's destination must equal the layout that the task force keeps for itself, whether
    // the places were kept or rearranged.
    EXPECT_TRUE(given.isEqual(attack->m_Destination));
    EXPECT_NEAR(given.getShape(company)->getX(), 150.0f, 1e-3f);
    if (rockets)
      EXPECT_NEAR(std::fabs(Heading(given, company, 0)), logic::kPi, 1e-3f) << "rearranged: turned to the enemy";
    else
      EXPECT_NEAR(Heading(given, company, 0), 0.0f, 1e-3f) << "kept: the present heading";

    // One attacker with the enemy list and one attack mover around the attack point.
    std::vector<logic::squad::SquadBase*> squads;
    attack->getSquadsOfCompany(company, squads);
    // This stops the test before the indexing below. The order matters too: the attacker comes
    // first and the mover second.
    ASSERT_EQ(squads.size(), 2u);
    const auto* attacker = dynamic_cast<const logic::squad::AttackerSimple*>(squads[0]);
    ASSERT_NE(attacker, nullptr);
    EXPECT_EQ(attacker->m_enemycompanies, (std::list<int32_t>{enemy}));
    const auto* mover = dynamic_cast<const logic::squad::AttackMover*>(squads[1]);
    ASSERT_NE(mover, nullptr);
    // The mover circles the attack point given to the task force, and not a point of its own
    // choosing.
    EXPECT_EQ(mover->m_ptForcedCenter, (common::PointT<float>{100.0f, 100.0f}));
  }
}

TEST_F(AttackTaskForcesTest, ANewlyPlannedAttackIsTheSameWithinTheEnemysTolerance) {
  struct Case {
    float apart;
    float radius;
    bool same;
  };
  // The tolerance grows with the enemy's radius: points 5 apart are different attacks at radius
  // 1.5 and the same attack at radius 6.
  const Case cases[] = {{3.0f, 1.5f, true}, {5.0f, 1.5f, false}, {5.0f, 6.0f, true}};
  for (const Case& c : cases) {
    foe.radius = c.radius;
    // Each case has its own enemy company, created after the radius is set. The attacks carry no
    // companies, so weapons play no part in the comparison.
    const int32_t enemy = Company(red, foe, {{100.0f, 100.0f, 0.0f}});
    const auto running = Make({}, enemy, {100.0f, 100.0f});
    const auto planned = Make({}, enemy, {100.0f + c.apart, 100.0f});
    EXPECT_EQ(planned->isSameType(running.get()), c.same) << c.apart << " apart, radius " << c.radius;
  }
  const int32_t enemy = Company(red, foe, {{100.0f, 100.0f, 0.0f}});
  const auto running = Make({}, enemy, {100.0f, 100.0f});
  auto planned = Make({}, enemy, {100.0f, 100.0f});
  // This equal pair is the baseline: each check after it changes one thing, so the failure can be
  // put down to that.
  EXPECT_TRUE(planned->isSameType(running.get()));
  planned->m_EnemyCompanies.clear();
  EXPECT_FALSE(planned->isSameType(running.get())) << "an empty enemy list";
  EXPECT_FALSE(Make<AttackOnce>({}, enemy, {100.0f, 100.0f})->isSameType(running.get())) << "another class";
  // A company whose weapon differs in the running attack.
  logic::UnitWeaponInfo other = gun;
  // The copy differs from the gun in its prototype id alone, with the same range and damage.
  other.prototypeID = gun.prototypeID + 1;
  const int32_t company = Company(blue, tank, {{150.0f, 100.0f, 0.0f}});
  const auto withCompany = Make({company}, enemy, {100.0f, 100.0f});
  auto otherWeapon = Make({company}, enemy, {100.0f, 100.0f});
  // Checked first with equal weapons, so that having a company in the list is ruled out as the
  // reason for the later mismatch.
  EXPECT_TRUE(otherWeapon->isSameType(withCompany.get()));
  otherWeapon->m_CompanyWeapon[company] = &other;
  EXPECT_FALSE(otherWeapon->isSameType(withCompany.get()));
}

TEST_F(AttackTaskForcesTest, TheOrderIsCompleteOnceTheEnemyIsGoneOrTheOneShotHasFired) {
  const int32_t enemy = Company(red, foe, {{100.0f, 100.0f, 0.0f}});
  const int32_t company = Company(blue, tank, {{150.0f, 100.0f, 0.0f}});
  const int32_t g = Group({company}, enemy);
  logic::order::OrderBase& order = *cs.GetGroup(g)->currentOrder();
  auto attack = Make({company}, enemy, {100.0f, 100.0f});
  attack->UpdateOrderCompletion();
  EXPECT_FALSE(order.isCompanyComplete(company)) << "the enemy still stands";
  // No company has this id, which stands for an enemy that has been wiped out.
  attack->m_enemyID = 4242;
  attack->UpdateOrderCompletion();
  EXPECT_TRUE(order.isCompanyComplete(company));

  // The one-shot attack follows its attacker, also back to incomplete.
  auto once = Make<AttackOnce>({company}, enemy, {100.0f, 100.0f});
  // The company is still marked complete from the lasting attack. Without a one-shot attacker
  // squad the check must write false, and not just leave the mark as it was.
  once->UpdateOrderCompletion();
  EXPECT_FALSE(order.isCompanyComplete(company)) << "no one-shot attacker: incomplete again";
  logic::Unit& gunner = *cs.GetUnit(cs.GetCompany(company)->m_units.front());
  logic::WeaponData record;
  record.pWeaponSet = &mount;
  // The watched shot times live in the unit's weapon records, so the gunner needs one before the
  // squad is asked.
  gunner.m_WeaponsData.assign(1, record);
  auto squad = std::make_unique<logic::squad::OnceAttacker>();
  squad->setUnitsOfCompany(company);
  // The task force takes ownership of the squad, so the test changes the gunner's record from here
  // on and not the squad.
  once->addSquad(std::move(squad));
  once->UpdateOrderCompletion();
  EXPECT_FALSE(order.isCompanyComplete(company)) << "not fired yet";
  // Any time later than the remembered one will do; this one is simply far beyond it.
  gunner.m_WeaponsData[0].lastShotTime = 1000000;
  once->UpdateOrderCompletion();
  EXPECT_TRUE(order.isCompanyComplete(company));
}

// A saved game in small: the prototype store first, then the attack that refers to it.
struct SavedAttack {
  logic::PrototypeSerializer store;
  AttackOnce attack;
  // The same method writes and reads, so the order holds both ways: on loading, the store has been
  // read by the time the attack looks up its weapons.
  void Serialize(kv::Archive& ar) { ar.Member("logic::PrototypeSerializer()", store).Member("attack", attack); }
};

TEST_F(AttackTaskForcesTest, SplitDebugNameAndSavedFormCarryTheAttack) {
  const int32_t enemy = Company(red, foe, {{100.0f, 100.0f, 0.0f}});
  const int32_t a = Company(blue, tank, {{150.0f, 100.0f, 0.0f}});
  const int32_t b = Company(blue, tank, {{150.0f, 120.0f, 0.0f}});
  // The enemy ids 4 and 12 are there to show up in the debug name and the copied list, while
  // m_enemyID below names the real enemy company.
  auto attack = Make({a, b}, 4, {100.0f, 100.0f});
  attack->AddEnemyCompany(12);
  attack->m_enemyID = enemy;

  kv::kvString name;
  attack->GetDebugName(name);
  // The name ends with the enemy ids in list order, each after a space.
  EXPECT_TRUE(name.ends_with(u" 4 12")) << std::string(name.begin(), name.end());

  std::unique_ptr<logic::taskforce::TaskForce> split = attack->Split({b});
  auto* half = dynamic_cast<Attack*>(split.get());
  ASSERT_NE(half, nullptr);
  // The companies are divided, b going to the new half and a staying. The enemy list, the point
  // and the target are copied, so both halves go on with the same attack.
  EXPECT_EQ(half->m_companies, std::vector<int32_t>{b});
  EXPECT_EQ(attack->m_companies, std::vector<int32_t>{a});
  EXPECT_EQ(half->m_EnemyCompanies, (std::list<int32_t>{4, 12}));
  EXPECT_EQ(half->m_ptAttack, attack->m_ptAttack);
  EXPECT_EQ(half->m_enemyID, enemy);
  // The weapon map is not divided like the companies: the half also keeps the entry of a, which it
  // no longer carries.
  EXPECT_EQ(half->m_CompanyWeapon, attack->m_CompanyWeapon) << "all entries";

  // Saved and loaded, the weapon comes back as the same registered prototype.
  auto registered = std::make_unique<logic::UnitWeaponInfo>(gun);
  registered->name = u"AttackTaskForcesTest gun";
  // Registration takes ownership and returns a plain pointer. The fixture's own gun would not do
  // here, because the loaded pointer is compared with this one and so has to come from the
  // registered prototypes.
  const logic::UnitWeaponInfo* weapon = logic::RegisterWeaponPrototype(std::move(registered));
  for (bool simple : {false, true}) {
    SavedAttack sent;
    AttackOnce& once = sent.attack;
    once.AddCompany(a);
    // The null entry checks that a company without a weapon keeps its key and comes back as null.
    once.m_CompanyWeapon = {{a, weapon}, {b, nullptr}};
    once.m_EnemyCompanies = {4, 12};
    once.m_ptAttack = {3.0f, 4.0f};
    once.m_enemyID = 12;
    once.m_bIgnoreEnemies = true;
    const order_test::Bytes bytes = order_test::Save(sent, simple);
    ASSERT_FALSE(bytes.empty());
    SavedAttack read;
    ASSERT_TRUE(order_test::Load(bytes, read, simple));
    const AttackOnce& copy = read.attack;
    EXPECT_EQ(copy.m_CompanyWeapon, once.m_CompanyWeapon);
    EXPECT_EQ(copy.m_EnemyCompanies, once.m_EnemyCompanies);
    EXPECT_EQ(copy.m_ptAttack, once.m_ptAttack);
    EXPECT_EQ(copy.m_enemyID, 12);
    EXPECT_TRUE(copy.m_bIgnoreEnemies);
    EXPECT_EQ(copy.m_companies, std::vector<int32_t>{a});
    // Saving the loaded copy must give the same bytes, which also covers saved fields that are not
    // compared one by one above.
    EXPECT_EQ(order_test::Save(read, simple), bytes);
  }
}

}  // namespace
