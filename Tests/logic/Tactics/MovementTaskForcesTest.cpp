// The movement task forces: the unit state table, the column's common speed, the comparison of
// planned candidates, units that ignore enemies on the way, the take-over of running movers, the
// split, the rotation's completion, passed waypoints and a battle saved mid-march.
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <memory>
#include <typeinfo>
#include <vector>

#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/Angles.h"
#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/Movement.h"
#include "logic/Tactics/ActivityTaskForces.h"
#include "logic/Tactics/Attackers.h"
#include "logic/Tactics/MovementTaskForces.h"
#include "logic/Tactics/StateController.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/logic/Tactics/TaskForceFixture.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"

namespace {

using logic::Layout;
using logic::squad::AttackerSimple;
using logic::squad::Mover;
using logic::squad::SquadBase;
using logic::taskforce::Movement;
using logic::taskforce::MovementBase;
using logic::taskforce::Rotate;
using logic::taskforce::TaskForce;
using Points = std::list<common::PointT<float>>;

// The largest finite float, which stands for "no speed limit" in m_fSpeedLimit.
constexpr float kNoLimit = 3.4028235e38f;

template <class T>
T* SquadOf(const TaskForce& tf, int32_t companyID, int32_t kind) {
  // Null when the company has no squad of that kind, and also when the squad found is not a T.
  // Tests that need the squad assert on the pointer first.
  return dynamic_cast<T*>(tf.findSquad(companyID, kind));
}

// Tests build a layout and companies, make a task force and set its fields, then call Start, Step,
// TakeOver, Split or UpdateOrderCompletion themselves. Only Advance lets scheduled evaluations
// run, so between those calls units move just where a test places them.
class MovementTaskForceTest : public tactics_test::TaskForceTest {
 protected:
  // A movement task force for the companies toward the layout, not started.
  template <class T = Movement>
  std::unique_ptr<T> Make(const std::vector<int32_t>& companies, const Layout& layout) {
    // Start is left to the caller because it works from the fields: a speed limit or waypoints
    // must be set before it.
    auto tf = std::make_unique<T>();
    for (int32_t id : companies) tf->AddCompany(id);
    tf->m_Destination = layout;
    return tf;
  }
  // A company of n units of the prototype standing in a row at (x, y), with a place in the layout
  // 40 further along +x.
  int32_t Column(Layout& layout, const logic::UnitPrototype& prototype, int n, float x, float y) {
    const int32_t id = NewCompany();
    // The row runs along y with 6 between neighbours: two units at y = 100 stand at 100 and 106.
    for (int i = 0; i < n; ++i) MemberOf(id, prototype, x, y + 6.0f * static_cast<float>(i));
    Place(layout, id, x + 40.0f, y);
    return id;
  }
  // Takes an absolute time, not a duration: Advance(2001) after Advance(2000) runs one unit of
  // time further.
  void Advance(int32_t time) { cs.m_evaluationQueue->RunUntil(time); }
};

// --- the unit state table -------------------------------------------------------------------------

// Five states, each the single best of one chooser: 0 first, 1 fastest, 2 fastest armoured, 3 most
// firepower (standing), 4 most firepower on the move. Static: the choosers keep their answers per
// prototype object for the whole run.
const logic::UnitPrototype& FiveStates(int32_t unitClass) {
  // Both weapons do 10 damage per shot, so 10 shots against 5 makes heavy the stronger one. The
  // states point to these objects, which is why they are static too.
  static logic::UnitWeaponInfo heavy, light;
  heavy.burst_shots = 10;
  heavy.direct_damage[0] = 10;
  light.burst_shots = 5;
  light.direct_damage[0] = 10;
  static logic::WeaponSetInfo heavyMount, lightMount;
  heavyMount.m_pWeapon = &heavy;
  lightMount.m_pWeapon = &light;
  // Called once per class. Two separate objects are needed because the answers are kept per
  // prototype, and infantry and vehicles must not share them.
  auto make = [](int32_t cls) {
    auto p = std::make_unique<logic::UnitPrototype>();
    p->unit_class = cls;
    p->radius = 1.0f;
    struct Row {
      float velocity;
      float armour;
      const logic::WeaponSetInfo* mount;
    };
    // The order of the rows is the state index that the test expects. Velocity 10 wins for row 1;
    // row 2 is the fastest with armour 2. Row 3 has the strongest weapon but velocity 0, so a
    // moving unit has to settle for row 4 with the light one.
    for (const Row& row : {Row{1.0f, 0.5f, nullptr}, Row{10.0f, 0.5f, nullptr}, Row{5.0f, 2.0f, nullptr},
                           Row{0.0f, 0.5f, &heavyMount}, Row{2.0f, 0.5f, &lightMount}}) {
      logic::UnitStateInfo& s = p->m_states.emplace_back();
      s.velocity = row.velocity;
      s.armor_front = row.armour;
      // The mount is stored by value, but the copy still points to the static weapon.
      if (row.mount) s.m_weapons.push_back(*row.mount);
    }
    return p;
  };
  static const std::unique_ptr<logic::UnitPrototype> infantry = make(1), vehicle = make(2);
  // Class 1 selects the infantry prototype, and any other number the vehicle.
  return unitClass == 1 ? *infantry : *vehicle;
}

TEST_F(MovementTaskForceTest, EachUnitGetsTheStateOfItsRowAndIgnoredEnemiesCountAsNoCombat) {
  static logic::UnitWeaponInfo gun;
  gun.max_range = 100.0f;
  static logic::WeaponSetInfo mount;
  mount.m_pWeapon = &gun;
  // Stands 20 away from the units made below, well within the gun's range of 100.
  const int32_t enemy = MemberOf(NewCompany(), Tank(), 500.0f, 500.0f);

  struct Row {
    bool combat;
    bool ignoreEnemies;
    bool infantry;
    bool moving;
    int32_t state;
    uint32_t value;
  };
  // In combat a standing unit takes state 3, and the value 4 comes with it for infantry alone. On
  // the move infantry takes the armoured state 2 and a vehicle the firing state 4. Without combat
  // it is 0 standing and 1 moving. The last two rows have a target as well, yet get 0 and 1
  // because enemies are ignored.
  const Row rows[] = {
      {true, false, true, false, 3, 4},  {true, false, true, true, 2, 0},   {true, false, false, false, 3, 0},
      {true, false, false, true, 4, 0},  {false, false, true, false, 0, 0}, {false, false, false, true, 1, 0},
      {true, true, true, false, 0, 0},   {true, true, false, true, 1, 0},
  };
  int row = 0;
  for (const Row& r : rows) {
    // A new company and unit per row, so no row can read a state requested for an earlier one.
    const int32_t c = NewCompany();
    const int32_t u = MemberOf(c, FiveStates(r.infantry ? 1 : 2), 480.0f, 500.0f);
    logic::WeaponData weapon;
    weapon.pWeaponSet = &mount;
    // Combat is set up through the weapon's target alone: an enemy's id, or -1 for none.
    weapon.targetID = r.combat ? enemy : -1;
    U(u).m_WeaponsData.assign(1, weapon);
    // Moving means a destination away from the position; a standing unit has its own position as
    // destination.
    Record(u).finalDest = r.moving ? logic::Position{900.0f, 900.0f, 0.0f} : U(u).m_position;
    logic::taskforce::Default tf;
    tf.AddCompany(c);
    tf.m_bIgnoreEnemies = r.ignoreEnemies;
    // Step is called without Start: the state request does not depend on squads having been made.
    tf.Step(cs);
    const auto* required = cs.m_stateController->getRequiredState(u);
    ASSERT_NE(required, nullptr) << row;
    EXPECT_EQ(required->iState, r.state) << row;
    EXPECT_EQ(required->dwFlags, r.value) << row;
    ++row;
  }
}

// --- common speed ------------------------------------------------------------------------------------

TEST_F(MovementTaskForceTest, TheColumnMovesAtItsSlowestVehicleWithinItsBounds) {
  const auto& truck = Prototype(2, u"Wheels", 2.0f, 1.0f, 4.0f, 2.0f);
  const auto& tank = Tank(8.0f);
  const auto& flak = Prototype(0x400002, u"Wheels", 1.0f, 1.0f, 4.0f, 2.0f);
  const auto& pillbox = Prototype(0x400002, u"Wheels", 0.0f, 1.0f, 4.0f, 2.0f);
  struct Case {
    std::vector<const logic::UnitPrototype*> columns;
    float limit;
    float expected;
  };
  // The result is the lower of the column's own speed and the limit: 3.5 without a limit, 3.0 once
  // the limit is below that. In the third case the two 0x400002 prototypes, one of them with speed
  // 0, do not slow the tank, and 8 remains.
  const Case cases[] = {
      {{&truck, &tank}, kNoLimit, 3.5f},
      {{&truck, &tank}, 3.0f, 3.0f},
      {{&tank, &flak, &pillbox}, kNoLimit, 8.0f},
  };
  // Never reset between the cases, so every column gets a row of its own, 30 beyond the one
  // before: the first case uses 30 and 60, the second starts at 90.
  float y = 0.0f;
  for (const Case& c : cases) {
    Layout layout;
    std::vector<int32_t> companies;
    for (const auto* prototype : c.columns) companies.push_back(Column(layout, *prototype, 2, 100.0f, y += 30.0f));
    auto tf = Make(companies, layout);
    tf->m_fSpeedLimit = c.limit;
    tf->Start();
    for (int32_t id : companies) {
      const Mover* mover = SquadOf<Mover>(*tf, id, SquadBase::kKindMover);
      ASSERT_NE(mover, nullptr);
      EXPECT_EQ(mover->m_squadSpeedLimit, c.expected) << c.limit;
      // The mover also passes the speed on to the traffic record of each of its units.
      for (int32_t unit : mover->m_units) EXPECT_EQ(Record(unit).squadSpeedLimit, c.expected);
    }
  }
}

// --- comparison ----------------------------------------------------------------------------------------

TEST_F(MovementTaskForceTest, CandidatesAreTheSameTypeByLayoutWaypointsAndFlagsButNotBySpeed) {
  Layout layout;
  const int32_t c = Column(layout, Tank(), 2, 100.0f, 100.0f);
  auto a = Make({c}, layout);
  a->m_IntermediatePoints = {{150.0f, 150.0f}};
  struct Case {
    const char* what;
    void (*change)(Movement&);
    bool same;
  };
  // Each case changes a single field of an otherwise equal movement, so a wrong answer points to
  // that field. Waypoints are compared with a tolerance between 0.02 and 0.03. Fields marked true
  // may differ without costing a running mover its path, since TakeOver relies on this comparison.
  const Case cases[] = {
      {"speed limit", [](Movement& m) { m.m_fSpeedLimit = 3.0f; }, true},
      {"common speed", [](Movement& m) { m.m_bIgnoreCommonSpeed = true; }, true},
      {"waypoint 0.02 away", [](Movement& m) { m.m_IntermediatePoints.front().x += 0.02f; }, true},
      {"waypoint 0.03 away", [](Movement& m) { m.m_IntermediatePoints.front().x += 0.03f; }, false},
      {"one more waypoint", [](Movement& m) { m.m_IntermediatePoints.push_back({1.0f, 1.0f}); }, false},
      {"marching shape", [](Movement& m) { m.m_sTempShape = u"column"; }, false},
      {"backward", [](Movement& m) { m.m_bPreferBackward = false; }, false},
      {"flags", [](Movement& m) { m.m_nForcedMoverFlags = 1; }, false},
      {"enemies", [](Movement& m) { m.m_bIgnoreEnemies = true; }, false},
      {"destination", [](Movement& m) { m.m_Destination.transform(5.0f, 0.0f, 0.0f, true); }, false},
  };
  for (const Case& k : cases) {
    auto b = Make({c}, layout);
    // Copied before the change, because the waypoint cases modify front() and need an element
    // there.
    b->m_IntermediatePoints = a->m_IntermediatePoints;
    k.change(*b);
    EXPECT_EQ(a->isSameType(b.get()), k.same) << k.what;
  }
  // Same company and layout, but another kind of task force: the type itself is part of the
  // comparison.
  EXPECT_FALSE(a->isSameType(Make<logic::taskforce::Default>({c}, layout).get()));

  const int32_t d = NewCompany();
  Rotate r;
  r.AddCompany(c);
  r.m_fDirection = 3.14159f;
  struct Turn {
    float direction;
    std::vector<int32_t> companies;
    bool same;
  };
  // Directions are compared as angles. 0.00005 apart is the same, 0.0002 is not, and 3.14159 -
  // 6.2831853 = -3.14159 is the same heading one full turn away. With an equal direction, a second
  // company still makes them differ.
  for (const Turn& t : {Turn{3.14159f + 0.00005f, {c}, true}, Turn{3.14159f - 0.0002f, {c}, false},
                        Turn{3.14159f - 6.2831853f, {c}, true}, Turn{3.14159f, {c, d}, false}}) {
    Rotate other;
    for (int32_t id : t.companies) other.AddCompany(id);
    other.m_fDirection = t.direction;
    EXPECT_EQ(r.isSameType(&other), t.same) << t.direction << " " << t.companies.size();
  }
}

// --- enemies ignored on the way ---------------------------------------------------------------------------

TEST_F(MovementTaskForceTest, UnitsThatIgnoreEnemiesJoinTheirAttackerOnlyOnceArrived) {
  Layout layout;
  const int32_t c = Column(layout, Tank(), 3, 100.0f, 100.0f);
  // A copy of the ids in company order, so that units can be addressed by index below.
  const std::vector<int32_t> units(cs.GetCompany(c)->m_units.begin(), cs.GetCompany(c)->m_units.end());
  auto tf = Make({c}, layout);
  tf->m_bIgnoreEnemies = true;
  tf->Start();
  const AttackerSimple* attacker = SquadOf<AttackerSimple>(*tf, c, SquadBase::kKindAttacker);
  ASSERT_NE(attacker, nullptr);
  // Start makes the attacker at once but leaves it empty; its units wait in m_MovingUnits until
  // they arrive.
  EXPECT_TRUE(attacker->m_units.empty());
  EXPECT_EQ(attacker->m_companyID, c);
  EXPECT_EQ(tf->m_MovingUnits, (std::list<int32_t>{units[0], units[1], units[2]}));

  Arrive(units[1]);
  U(units[2]).m_position = Record(units[2]).finalDest;
  // 0.03 from the destination is beyond the 0.025 that counts as arrived, so the next Step leaves
  // this unit on the list.
  U(units[2]).m_position.x += 0.03f;  // not yet there
  tf->Step(cs);
  EXPECT_EQ(attacker->m_units, std::list<int32_t>{units[1]});
  // A unit leaves this list in the same Step in which it joins the attacker, so it is never in
  // both.
  EXPECT_EQ(tf->m_MovingUnits, (std::list<int32_t>{units[0], units[2]}));

  // Leaves 0.03 - 0.01 = 0.02 to go.
  U(units[2]).m_position.x -= 0.01f;  // within 0.025
  tf->Step(cs);
  EXPECT_EQ(attacker->m_units, (std::list<int32_t>{units[1], units[2]}));
  EXPECT_EQ(tf->m_MovingUnits, std::list<int32_t>{units[0]});
}

// --- take-over and split ------------------------------------------------------------------------------------

TEST_F(MovementTaskForceTest, AnEqualNewMovementKeepsTheRunningMoverAndItsPath) {
  Layout layout;
  const int32_t c = Column(layout, Tank(), 2, 100.0f, 100.0f);
  auto old = Make({c}, layout);
  old->m_IntermediatePoints = {{120.0f, 200.0f}};
  old->Start();
  // Kept as a bare pointer to recognise the object later. Its owner is first old and, after
  // TakeOver, next.
  Mover* running = SquadOf<Mover>(*old, c, SquadBase::kKindMover);
  ASSERT_NE(running, nullptr);
  const logic::Path* path = running->GetPath();
  ASSERT_NE(path, nullptr);
  const int32_t id = running->m_ID;
  Advance(2000);

  auto next = Make({c}, layout);
  next->m_IntermediatePoints = old->m_IntermediatePoints;
  next->m_fSpeedLimit = 4.0f;  // not compared
  next->TakeOver(old.get());
  // The mover is moved out, not shared: from here on the old task force can no longer find it or
  // destroy it.
  EXPECT_EQ(old->findSquad(c, SquadBase::kKindMover), nullptr);
  Advance(2001);  // the queue lets go of removed evaluations as it runs
  // The taken mover is not scheduled while it waits for the new Start.
  EXPECT_EQ(cs.m_evaluationQueue->CountRegistered(logic::Evaluation::MakeTypeId(2, id)), 0u);
  old.reset();  // the old task force ends; the mover lives on
  // Start finds the mover already there, so it makes no second one and plans no new path. It does
  // apply the new limit of 4.0 and puts the mover back into the queue.
  next->Start();
  EXPECT_EQ(SquadOf<Mover>(*next, c, SquadBase::kKindMover), running);
  EXPECT_EQ(running->GetPath(), path);
  EXPECT_EQ(running->m_ID, id);
  EXPECT_EQ(running->m_squadSpeedLimit, 4.0f);
  // Exactly one entry: a second would run the same mover twice.
  EXPECT_EQ(cs.m_evaluationQueue->CountRegistered(logic::Evaluation::MakeTypeId(2, id)), 1u) << "scheduled again";

  // Another waypoint: nothing is taken over.
  auto other = Make({c}, layout);
  // 10 away from the running waypoint, far beyond the tolerance, so the two are not the same type.
  other->m_IntermediatePoints = {{120.0f, 210.0f}};
  other->TakeOver(next.get());
  // A refused take-over leaves the running task force as it was, with its mover in place.
  EXPECT_EQ(SquadOf<Mover>(*next, c, SquadBase::kKindMover), running);
  EXPECT_EQ(other->m_squads.size(), 0u);
}

TEST_F(MovementTaskForceTest, ASplitTakesTheMovedCompaniesMovingUnitsAndNoSpeedLimit) {
  Layout layout;
  const int32_t a = Column(layout, Tank(), 2, 100.0f, 100.0f);
  const int32_t b = Column(layout, Tank(), 2, 100.0f, 160.0f);
  auto tf = Make({a, b}, layout);
  // This and the fields below get values that a new Movement does not have, so the checks show
  // which ones a split really carries over.
  tf->m_bIgnoreEnemies = true;
  tf->m_fSpeedLimit = 3.0f;
  tf->m_IntermediatePoints = {{50.0f, 50.0f}};
  tf->m_sTempShape = u"column";
  tf->m_nForcedMoverFlags = 8;
  tf->m_bPreferBackward = false;
  tf->Start();

  std::unique_ptr<TaskForce> cut = tf->Split({b});
  // The reference cast throws if the split-off part is not a Movement as well.
  auto& part = dynamic_cast<Movement&>(*cut);
  const auto& bUnits = cs.GetCompany(b)->m_units;
  const auto& aUnits = cs.GetCompany(a)->m_units;
  // The list is divided by company: b's units go to the new part and a's stay behind.
  EXPECT_EQ(part.m_MovingUnits, (std::list<int32_t>(bUnits.begin(), bUnits.end())));
  EXPECT_EQ(tf->m_MovingUnits, (std::list<int32_t>(aUnits.begin(), aUnits.end())));
  EXPECT_EQ(part.m_companies, std::vector<int32_t>{b});
  // The squads of b come along with it instead of being made again.
  EXPECT_EQ(part.m_squads.size(), 2u);
  // The limit of 3.0 is the one value set above that stays behind; the part starts without a
  // limit.
  EXPECT_EQ(part.m_fSpeedLimit, kNoLimit);
  EXPECT_FALSE(part.m_bIgnoreCommonSpeed);
  EXPECT_TRUE(part.m_bIgnoreEnemies);
  EXPECT_TRUE(part.m_Destination.isEqual(layout));
  EXPECT_EQ(part.m_IntermediatePoints, tf->m_IntermediatePoints);
  EXPECT_EQ(part.m_sTempShape, u"column");
  EXPECT_EQ(part.m_nForcedMoverFlags, 8);
  EXPECT_FALSE(part.m_bPreferBackward);

  // Removing a company drops its moving units too.
  tf->RemoveCompany(a);
  // With b split off, a was the last company, so neither units nor squads may remain.
  EXPECT_TRUE(tf->m_MovingUnits.empty());
  EXPECT_TRUE(tf->m_squads.empty());
}

// --- rotation --------------------------------------------------------------------------------------------------

TEST_F(MovementTaskForceTest, ARotationCompletesOneCheckAfterAllFaceAndWithEnemiesFifteenSecondsLater) {
  const int32_t c = company;
  const int32_t u1 = Member(Tank(), 100.0f, 100.0f, 0.0f), u2 = Member(Tank(), 120.0f, 100.0f, 0.5f);
  // The completion is recorded in the company's current order, so it needs a rotate order of its
  // own besides the task force.
  auto order = std::make_unique<logic::order::Rotate>();
  order->m_fDirection = 1.5f;
  Give(std::move(order));
  Rotate tf;
  tf.AddCompany(c);
  tf.m_fDirection = 1.5f;
  tf.Start();
  // Every unit turns where it stands.
  for (int32_t u : {u1, u2}) {
    // The destination is the unit's own place; only the heading changes.
    EXPECT_EQ(Record(u).finalDest.x, U(u).m_position.x);
    EXPECT_EQ(Record(u).finalDest.y, U(u).m_position.y);
    EXPECT_TRUE(logic::AnglesEqual(Record(u).finalDest.heading, 1.5f));
  }
  // Start also hands the computed destination to the order, not just to the units.
  EXPECT_TRUE(Current().getDestination().isEqual(tf.m_Destination));
  ASSERT_NE(SquadOf<logic::squad::AttackerInSector>(tf, c, SquadBase::kKindAttacker), nullptr);

  tf.UpdateOrderCompletion();  // still turning
  // The headings are still 0 and 0.5 instead of 1.5, so no time may be noted.
  EXPECT_TRUE(tf.m_CompanyFinishedTime.empty());
  // Uses the stored heading rather than 1.5, so the units face exactly what the traffic record
  // asks for.
  U(u1).m_position.heading = U(u2).m_position.heading = Record(u1).finalDest.heading;
  Advance(1000);
  tf.UpdateOrderCompletion();
  // The noted time is the clock at the first check that finds the whole company turned, and the
  // wait with enemies counts from it.
  EXPECT_EQ(tf.m_CompanyFinishedTime.at(c), 1000);
  EXPECT_FALSE(Current().isCompanyComplete(c)) << "the first call only records the time";
  tf.UpdateOrderCompletion();
  EXPECT_TRUE(Current().isCompanyComplete(c));

  // The attacker sees enemies (set again after every run: its own steps find none here).
  auto withEnemies = [&] {
    // The flag must be set right before the check, since Advance lets the attacker run and
    // overwrite it.
    SquadOf<AttackerSimple>(tf, c, SquadBase::kKindAttacker)->m_bHasEnemies = true;
    tf.UpdateOrderCompletion();
  };
  withEnemies();
  // Completion can be withdrawn: the company was complete a moment ago, and enemies in sight make
  // it incomplete again.
  EXPECT_FALSE(Current().isCompanyComplete(c));
  // 16000 - 1000 is exactly 15000, which is not enough; the wait ends once more than 15000 have
  // passed, at 16001.
  Advance(16000);
  withEnemies();
  EXPECT_FALSE(Current().isCompanyComplete(c)) << "15 s after, not yet";
  Advance(16001);
  withEnemies();
  EXPECT_TRUE(Current().isCompanyComplete(c));
}

// --- order completion ------------------------------------------------------------------------------------------

TEST_F(MovementTaskForceTest, PassedAndStrayWaypointsLeaveTheOrderAndAFinishedMoverCompletes) {
  Layout layout;
  const int32_t c = Column(layout, Tank(), 2, 100.0f, 100.0f);
  // Belongs to the task force but has no place in the layout, so Start gives it no mover.
  const int32_t shapeless = NewCompany();
  MemberOf(shapeless, Tank(), 300.0f, 300.0f);
  auto order = std::make_unique<logic::order::Movement>();
  order->setLayout(layout, true);
  const Points waypoints{{100.0f, 250.0f}, {300.0f, 250.0f}};
  order->addIntermediatePoints(c, waypoints);
  auto& given = static_cast<logic::order::Movement&>(Give(std::move(order)));
  auto tf = Make({c, shapeless}, layout);
  tf->m_IntermediatePoints = waypoints;
  tf->Start();
  Mover& mover = *SquadOf<Mover>(*tf, c, SquadBase::kKindMover);
  ASSERT_NE(mover.GetPath(), nullptr);
  // Distance along the planned path at which the waypoint lies. The units' fCenter is compared
  // with it to tell whether the waypoint has been passed.
  const float first = mover.GetPath()->getCheckPointDistance({100.0f, 250.0f});
  const float second = mover.GetPath()->getCheckPointDistance({300.0f, 250.0f});
  ASSERT_GT(first, 0.0f);
  ASSERT_GT(second, first);
  // Added to the order after Start, so the path was planned without it.
  given.addIntermediatePoints(c, {{700.0f, 700.0f}});  // not on the path

  // Puts both units 1 short of the first waypoint, so neither waypoint counts as passed.
  for (auto& [id, data] : mover.m_UnitsData) data.fCenter = first - 1.0f;
  tf->UpdateOrderCompletion();
  EXPECT_EQ(given.getIntermediatePoints(c), waypoints) << "only the stray one leaves";
  EXPECT_FALSE(given.isCompanyComplete(c));
  EXPECT_TRUE(given.isCompanyComplete(shapeless)) << "no shape, no mover: nothing to reach";

  // One unit goes 1 past the waypoint while the other stays 1 short of it. That is enough to
  // remove the first waypoint, and the second remains.
  mover.m_UnitsData.begin()->second.fCenter = first + 1.0f;  // the leading unit counts
  tf->UpdateOrderCompletion();
  EXPECT_EQ(given.getIntermediatePoints(c), Points{waypoints.back()});

  // The log has to exist before the messages are dispatched, or it would miss them.
  combat_test::MessageLog log({u"CS::Group::OrderChange"});
  // Set by hand in place of marching the whole way; the task force goes by this flag.
  mover.m_complete = true;
  tf->UpdateOrderCompletion();
  // Messages wait until they are dispatched, so without this call the log would stay empty.
  logic::DispatchLogicMessages();
  EXPECT_TRUE(given.isCompanyComplete(c));
  EXPECT_EQ(log.received.size(), 1u);
}

// --- saved form ---------------------------------------------------------------------------------------------------

struct Holder {
  // Saving through a pointer to the base class makes the archive record which kind it was, so
  // loading can create the right one.
  std::unique_ptr<TaskForce> tf;
  // Used in both directions: Save writes tf through it, and Load fills it.
  void Serialize(kv::Archive& ar) { ar.Member("tf", tf); }
};

TEST_F(MovementTaskForceTest, EveryKindComesBackByItsNameWithItsFields) {
  Layout layout;
  const int32_t c = Column(layout, Tank(), 2, 100.0f, 100.0f);
  auto movement = Make({c}, layout);
  movement->m_bIgnoreEnemies = true;
  // Ids without units behind them: they only have to come back as written.
  movement->m_MovingUnits = {4, 5};
  movement->m_fSpeedLimit = 3.0f;
  movement->m_bPreferBackward = false;
  movement->m_sTempShape = u"column";
  movement->m_IntermediatePoints = {{1.0f, 2.0f}, {3.0f, 4.0f}};
  movement->m_nForcedMoverFlags = 6;
  movement->m_bIgnoreCommonSpeed = true;
  auto rotate = Make<Rotate>({c}, layout);
  rotate->m_fDirection = 1.25f;
  rotate->m_CompanyFinishedTime = {{c, 700}};
  std::vector<std::unique_ptr<TaskForce>> kinds;
  kinds.push_back(std::move(movement));
  kinds.push_back(Make<logic::taskforce::Default>({c}, layout));
  kinds.push_back(std::move(rotate));
  kinds.push_back(std::make_unique<logic::taskforce::CancelActivity>());
  kinds.push_back(std::make_unique<logic::taskforce::Idle>());
  kinds.push_back(std::make_unique<logic::taskforce::NeutralBehaviour>());
  // Each task force is moved into its holder, which leaves an empty pointer behind in kinds.
  for (auto& kind : kinds) {
    kind->m_taskForceID = 9;
    Holder saved{std::move(kind)};
    const std::vector<uint8_t> bytes = order_test::Save(saved);
    Holder loaded;
    ASSERT_TRUE(order_test::Load(bytes, loaded));
    ASSERT_NE(loaded.tf, nullptr);
    // Dereferencing gives the type of the object itself, not of the TaskForce pointer.
    EXPECT_EQ(typeid(*loaded.tf), typeid(*saved.tf));
    // Saving the loaded object again must give the same bytes, which also covers saved fields that
    // have no check of their own below.
    EXPECT_EQ(order_test::Save(loaded), bytes);
    EXPECT_EQ(loaded.tf->m_taskForceID, 9);
    if (const auto* base = dynamic_cast<const MovementBase*>(loaded.tf.get())) {
      EXPECT_TRUE(base->m_Destination.isEqual(layout));
    }
    // Only the first entry was given these values, so this cast has to fail for the other kinds.
    if (const auto* m = dynamic_cast<const Movement*>(loaded.tf.get())) {
      EXPECT_EQ(m->m_MovingUnits, (std::list<int32_t>{4, 5}));
      EXPECT_EQ(m->m_IntermediatePoints, (Points{{1.0f, 2.0f}, {3.0f, 4.0f}}));
      EXPECT_EQ(m->m_fSpeedLimit, 3.0f);
      EXPECT_EQ(m->m_sTempShape, u"column");
      EXPECT_EQ(m->m_nForcedMoverFlags, 6);
      EXPECT_FALSE(m->m_bPreferBackward);
      EXPECT_TRUE(m->m_bIgnoreCommonSpeed && m->m_bIgnoreEnemies);
    }
    if (const auto* r = dynamic_cast<const Rotate*>(loaded.tf.get())) {
      EXPECT_EQ(r->m_fDirection, 1.25f);
      EXPECT_EQ(r->m_CompanyFinishedTime.at(c), 700);
    }
  }
}

}  // namespace
