// The attack-ground task forces: the same point by the octagonal measure, the states they require
// on the way and on arrival, what Start gives the order and the companies, order completion, split
// and the saved forms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "logic/Orders/Group.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Orders/Shape.h"
#include "logic/Tactics/AttackGroundTaskForces.h"
#include "logic/Tactics/GroundAttackers.h"
#include "logic/Tactics/StateController.h"
#include "logic/Units/PrototypeData.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/logic/Movement/MoverFixture.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"
#include "zorez/Factory/PatternFactory.h"

namespace {

using logic::taskforce::AttackGround;
using logic::taskforce::AttackGroundOnce;
using logic::taskforce::TaskForce;

// These tests drive one tank prototype, edited here, through the task forces and read the outcome
// from the state controller, the group's current order and the squads. Company places tanks, Make
// builds a task force by hand without starting it, and the test then calls Start, Step or
// UpdateOrderCompletion itself. The two guns differ in damage, 5 against 50, which is what lets a
// test tell the strongest firing state from the rest.
class AttackGroundTest : public movement_test::MoverTest {
 protected:
  AttackGroundTest() {
    gun.min_range = 0.0f;
    gun.max_range = 150.0f;
    gun.direct_damage[0] = 5;
    strong.direct_damage[0] = 50;
    gunMount.m_pWeapon = &gun;
    strongMount.m_pWeapon = &strong;
    // States: 0 stands and fires, 1 runs, 2 "Attack_Rocket", 3 fires hardest.
    logic::UnitPrototype& p = Tank();
    p.m_states[0].name = u"Stand";
    p.m_states[0].velocity = 0.0f;
    p.m_states[0].m_weapons = {gunMount};
    for (const char16_t* name : {u"Run", u"Attack_Rocket", u"Fire"}) {
      // Each new state begins as a copy of state 0, so state 0 has to be complete before this
      // loop. The loop leaves velocity 0 and the plain gun everywhere, and the lines after it
      // change just the states that differ.
      logic::UnitStateInfo& s = p.m_states.emplace_back(p.m_states[0]);
      s.name = name;
    }
    p.m_states[1].velocity = 9.0f;
    p.m_states[3].m_weapons = {strongMount};
    p.m_primaryState = 0;
    tank = &p;
    // The choice of states is made per prototype, so it is forgotten once the states have been
    // edited, and again in the destructor, to keep one test's choice from reaching the next.
    logic::ForgetChosenStates(tank);
    group = AddGroup();
  }
  ~AttackGroundTest() override { logic::ForgetChosenStates(tank); }
  int32_t AddGroup() { return cs.AddGroup(std::make_unique<logic::Group>(), -1); }
  // A new company of the side in the group with tanks at the points (one weapon record each).
  int32_t Company(int32_t g, const std::vector<common::PointT<float>>& at) {
    const int32_t c = cs.AddCompany(std::make_unique<logic::Company>(), side, -1);
    for (const common::PointT<float>& p : at) {
      const int32_t id = movement_test::AddCompanyMember(cs, *tank, {p.x, p.y, 0.0f}, c);
      // One record per tank is enough, as the tests read and write the shot times of record 0
      // directly.
      cs.GetUnit(id)->m_WeaponsData.resize(1);
      cs.GetUnit(id)->m_WeaponsData[0].pWeaponSet = &gunMount;
    }
    // With g equal to -1 the company stays outside any group and so has no order; the tests that
    // just call Step or Split use this.
    if (g != -1) cs.GetGroup(g)->addCompany(c);
    return c;
  }
  int32_t Required(int32_t unit) {
    // The controller returns null while nothing is required of the unit. That becomes -100, which
    // matches none of the state indices 0 to 3 and so fails a comparison plainly.
    const auto* info = cs.m_stateController->getRequiredState(unit);
    return info ? info->iState : -100;
  }
  template <class T>
  std::unique_ptr<T> Make(std::vector<int32_t> companies, float x, float y) {
    // T is the exact class to build, because isSameType and the completion rule differ between the
    // lasting and the one-shot kind.
    auto tf = std::make_unique<T>();
    tf->m_companies = std::move(companies);
    tf->m_TargetPoint = {x, y};
    return tf;
  }
  // This looks the order up anew on each call and requires the group to have a current one.
  logic::order::OrderBase& Order() { return *cs.GetGroup(group)->currentOrder(); }

  logic::UnitWeaponInfo gun, strong;
  logic::WeaponSetInfo gunMount, strongMount;
  logic::UnitPrototype* tank = nullptr;
  int32_t group = -1;
};

// The measure is the larger axis difference plus 0.4 times the smaller one, and the result must be
// strictly below 1. The case at (11, 10) gives 1 + 0 = 1 and therefore counts as another order.
TEST_F(AttackGroundTest, TargetPointsLessThanOneApartByTheOctagonalMeasureAreTheSameOrder) {
  struct Case {
    float x, y;
    bool same;
  };
  const Case cases[] = {
      {10.0f, 10.0f, true},
      {10.9f, 10.2f, true},   // 0.9 + 0.4 x 0.2 = 0.98
      {10.2f, 9.1f, true},    // 0.9 + 0.08, the axes swapped
      {10.8f, 10.8f, false},  // 0.8 + 0.32 = 1.12
      {11.0f, 10.0f, false},  // exactly 1
  };
  AttackGround running;
  running.m_TargetPoint = {10.0f, 10.0f};
  for (const Case& c : cases) {
    AttackGround planned;
    planned.m_TargetPoint = {c.x, c.y};
    EXPECT_EQ(running.isSameType(&planned), c.same) << c.x << ", " << c.y;
  }
  // With identical points the class alone decides. Both directions are asked, since each class
  // could answer differently, and a null task force is never the same.
  AttackGroundOnce once;
  once.m_TargetPoint = running.m_TargetPoint;
  EXPECT_FALSE(running.isSameType(&once));
  EXPECT_FALSE(once.isSameType(&running));
  EXPECT_FALSE(running.isSameType(nullptr));
}

TEST_F(AttackGroundTest, UnitsRunInTheirFastestStateUntilTheyArriveThenTakeTheirFiringState) {
  struct Case {
    bool once;
    int32_t firing;
  };
  // State 3 carries the gun with damage 50 and is expected of the lasting kind. The one-shot kind
  // must take state 2 instead, which has the weaker gun, so there the choice cannot rest on
  // firepower.
  for (const Case& c : {Case{false, 3}, Case{true, 2}}) {
    const int32_t company = Company(-1, {{10.0f, 10.0f}});
    const int32_t unit = cs.GetCompany(company)->m_units.front();
    // The one-shot class derives from the lasting one, so a single pointer type serves both
    // rounds.
    std::unique_ptr<AttackGround> tf = c.once ? Make<AttackGroundOnce>({company}, 100, 10)
                                              : Make<AttackGround>({company}, 100, 10);
    EXPECT_EQ(tf->GetPeriod(), 300);
    // The tank stands at x = 10 and its destination is x = 50, so it counts as being on its way.
    // The target at x = 100 is already in range, 90 against 150, which shows that arrival and not
    // range ends the run.
    Record(unit).finalDest = {50.0f, 10.0f, 0.0f};
    tf->Step(cs);
    EXPECT_EQ(Required(unit), 1) << "on its way: fastest";
    // Putting the unit back into state 0 between two steps shows that the step states its
    // requirement again instead of relying on the earlier one.
    cs.SetUnitState(unit, 0, 0);
    tf->Step(cs);
    EXPECT_EQ(Required(unit), 1) << "again at every step";

    // The position is now exactly the final destination, which is what makes the next step switch
    // to the firing state.
    cs.GetUnit(unit)->m_position = {50.0f, 10.0f, 0.0f};
    tf->Step(cs);
    EXPECT_EQ(Required(unit), c.firing) << (c.once ? "the rocket state" : "the most firepower");
    // The next round places a new tank on the same starting point, so this one has to go first.
    cs.RemoveUnit(unit);
  }
}

TEST_F(AttackGroundTest, StartArrangesTheGroupAndGivesEachOwnCompanyItsSquadThenAMover) {
  const int32_t first = Company(group, {{300.0f, 100.0f}, {305.0f, 100.0f}});
  const int32_t second = Company(group, {{300.0f, 130.0f}});
  const int32_t other = Company(group, {{400.0f, 160.0f}});  // another task force's
  // This company belongs to a second group but is still handed to the task force. It separates
  // what Start does per carried company from what it does through the group's order.
  const int32_t elsewhere = Company(AddGroup(), {{500.0f, 500.0f}});
  // A copy is taken before Start, because the order's own layout is compared with it afterwards.
  const logic::Layout shown = Order().getVisualizationLayout();
  auto tf = Make<AttackGround>({first, second, elsewhere}, 100.0f, 100.0f);
  tf->Start();

  // Every company of the group has its place in the order, also the one this task force does not
  // carry, and they were moved toward the point.
  const logic::Layout& destination = Order().getDestination();
  EXPECT_EQ(destination.getCompanyIds(), (std::vector<int32_t>{first, second, other}));
  const logic::Shape* otherShape = destination.getShape(other);
  ASSERT_NE(otherShape, nullptr);
  // The place started at (400, 160), which is hypot(300, 60) = 306 from the target, and must end
  // within 150.
  EXPECT_LE(std::hypot(otherShape->getX() - 100.0f, otherShape->getY() - 100.0f), gun.max_range)
      << "the other company's place, 306 away, is brought within its range as well";
  EXPECT_TRUE(Order().getVisualizationLayout().isEqual(shown)) << "the shown layout stays";

  // Squad before mover per company; the company outside the group gets no mover.
  std::vector<std::string> kinds;
  for (const auto& squad : tf->m_squads) {
    // Whatever is not an AttackerGround is labelled a move here; the cast to Mover further down
    // confirms that for the second squad.
    std::string name = dynamic_cast<const logic::squad::AttackerGround*>(squad.get()) ? "fire " : "move ";
    kinds.push_back(name + std::to_string(squad->m_companyID));
  }
  const std::vector<std::string> expected{"fire " + std::to_string(first), "move " + std::to_string(first),
                                          "fire " + std::to_string(second), "move " + std::to_string(second),
                                          "fire " + std::to_string(elsewhere)};
  EXPECT_EQ(kinds, expected);
  const auto& firing = dynamic_cast<const logic::squad::AttackerGround&>(*tf->m_squads[0]);
  EXPECT_EQ(firing.m_TargetPoint, (common::PointT<float>{100.0f, 100.0f}));
  EXPECT_EQ(firing.m_units, cs.GetCompany(first)->m_units);
  // A cast to a reference throws when the type is wrong, so a squad of another class fails the
  // test at this line.
  const auto& mover = dynamic_cast<const logic::squad::Mover&>(*tf->m_squads[1]);
  EXPECT_TRUE(mover.m_bPreferBackward);
  ASSERT_NE(mover.getShape(), nullptr);
  EXPECT_FLOAT_EQ(mover.getShape()->getX(), destination.getShape(first)->getX());
  EXPECT_FLOAT_EQ(mover.getShape()->getY(), destination.getShape(first)->getY());
  // The two tanks stand at x = 300 and x = 305, and the path starts at their mean, 302.5.
  EXPECT_EQ(mover.m_PathPoints.front(), (common::PointT<float>{302.5f, 100.0f})) << "from the company's centre";
}

TEST_F(AttackGroundTest, OnlyTheOneShotKindCompletesItsCompaniesOnceTheirSalvoIsFired) {
  const int32_t company = Company(group, {{300.0f, 100.0f}});
  const int32_t unit = cs.GetCompany(company)->m_units.front();
  // This is set before Start, because the one-shot kind compares later shots with the time at
  // which the next shot was due. A last shot at 60 is past 50 and counts as the salvo.
  cs.GetUnit(unit)->m_WeaponsData[0].nextShotTime = 50;

  auto lasting = Make<AttackGround>({company}, 100.0f, 100.0f);
  // The company is marked complete by hand first, so the check below proves that the lasting kind
  // actively clears the mark.
  Order().setCompanyComplete(company, true);
  lasting->UpdateOrderCompletion();
  EXPECT_FALSE(Order().isCompanyComplete(company)) << "the order lasts until the group gets another";

  // No company has the id 4321; the task force must pass over it both in Start and in the
  // completion check.
  auto once = Make<AttackGroundOnce>({company, 4321}, 100.0f, 100.0f);
  once->Start();
  once->UpdateOrderCompletion();
  EXPECT_FALSE(Order().isCompanyComplete(company));
  cs.GetUnit(unit)->m_WeaponsData[0].lastShotTime = 60;
  once->UpdateOrderCompletion();
  EXPECT_TRUE(Order().isCompanyComplete(company));
  // Completion is worked out from the shot times at each call and is not latched, so taking the
  // shot back also takes the mark back.
  cs.GetUnit(unit)->m_WeaponsData[0].lastShotTime = 0;  // as if it had not fired
  once->UpdateOrderCompletion();
  EXPECT_FALSE(Order().isCompanyComplete(company)) << "marked at every check";
}

TEST_F(AttackGroundTest, SplitKeepsThePointAndBothAreRegisteredAndSaved) {
  const int32_t a = Company(-1, {{10.0f, 10.0f}});
  const int32_t b = Company(-1, {{20.0f, 10.0f}});
  AttackGroundOnce tf;
  tf.m_companies = {a, b};
  tf.m_TargetPoint = {7.5f, -2.0f};
  // Split hands the named companies to a new task force. The cast below requires that one to be of
  // the same class, as a plain AttackGround would lose the one-shot completion.
  std::unique_ptr<TaskForce> split = tf.Split({b});
  auto* part = dynamic_cast<AttackGroundOnce*>(split.get());
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->m_TargetPoint, tf.m_TargetPoint);
  EXPECT_EQ(part->m_companies, std::vector<int32_t>{b});

  auto& factory = kv::PatternFactory<TaskForce>::getInstance();
  for (const char* name : {"AttackGround", "AttackGroundOnce"}) {
    const auto* record = factory.GetFactoryInfo(name);
    ASSERT_NE(record, nullptr) << name;
    // Create returns a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<TaskForce> made(record->Create());
    EXPECT_EQ(made->GetPeriod(), 300);
  }
  tf.m_taskForceID = 3;
  // Both archive forms must carry the id, the companies and the point.
  for (bool simple : {false, true}) {
    const order_test::Bytes bytes = order_test::Save(tf, simple);
    ASSERT_FALSE(bytes.empty());
    AttackGroundOnce copy;
    ASSERT_TRUE(order_test::Load(bytes, copy, simple));
    EXPECT_EQ(copy.m_taskForceID, 3);
    EXPECT_EQ(copy.m_companies, tf.m_companies);
    EXPECT_EQ(copy.m_TargetPoint, tf.m_TargetPoint);
  }
  // A coordinate that is not finite must make the load fail, so that such a point never becomes a
  // target.
  AttackGround bad;
  bad.m_TargetPoint = {0.0f, INFINITY};
  AttackGround copy;
  EXPECT_FALSE(order_test::Load(order_test::Save(bad), copy));
}

}  // namespace
