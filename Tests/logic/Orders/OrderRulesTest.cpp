// The order rules: which task force a company gets for its group's order (by priority, company
// state, order type, distance and obstacles), the fields each task force takes from the order, and
// the plan of a group: assignment, merging into the smallest company id's task force and hand-over.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "logic/Fortification/FortificationTaskForces.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/CombatOrders.h"
#include "logic/Orders/FortificationOrders.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "logic/Orders/Movement.h"
#include "logic/Orders/OrderRules.h"
#include "logic/Orders/ParatroopOrders.h"
#include "logic/Orders/TransportOrders.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Tactics/TaskForces.h"
#include "logic/Transport/TransportTaskForces.h"
#include "logic/Units/AirStrikeUnit.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Archive/kvMapVectorArchive.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"

namespace {

namespace tf = logic::taskforce;
namespace order = logic::order;
using logic::rule::GroupTaskForcePlan;
using logic::rule::Processor;

// Two bits are set, 0x10000 and 0x1. The transport state further down, 0x10002, shares the high
// bit and differs in the low ones, so a company's place can't be told from 0x10000 alone.
constexpr uint32_t kInFortification = 0x10001;
constexpr uint32_t kEnteringFortification = 0x80;
constexpr uint32_t kNoTaskForceYet = 0x400;
constexpr int32_t kInfantry = 1;
constexpr int32_t kVehicle = 2;

// Fixture for the rule tests: two combatants that are enemies of one another, prototypes and
// weapons owned by the fixture, and a wall that stays out of play until a test calls Wall(). Tests
// build companies, put shapes into an order and ask Plan() for the task force the tactics layer's
// own rules choose.
class RulesTest : public combat_test::CombatStateTest {
 protected:
  // The combatants already exist here, because the default member initializers of owner and enemy
  // run before the constructor body. Enmity is entered once per direction. The grid gets 20 by 20
  // cells of side 10, so x = 45 falls into column 4.
  RulesTest() {
    cs.AddEnemy(owner, enemy);
    cs.AddEnemy(enemy, owner);
    cells.resize(20, 20, 10);
  }

  // A unit prototype of the class whose one state mounts the weapon (none: no weapon).
  const logic::UnitPrototype* Prototype(int32_t unitClass, const logic::UnitWeaponInfo* weapon = nullptr) {
    // The deque matters: emplace_back never moves elements already in it, so the pointers handed
    // out earlier and stored in units stay valid. A vector would leave them dangling as soon as it
    // grew.
    logic::UnitPrototype& p = prototypes.emplace_back();
    p.prototypeID = static_cast<int32_t>(prototypes.size());
    p.unit_class = unitClass;
    // The low four bits are kept: a class such as 0x1000 | kVehicle gives 2, the same layer class
    // as a plain vehicle.
    p.m_layerClass = unitClass & 15;  // as loading derives it
    p.m_primaryState = 0;
    logic::UnitStateInfo& state = p.m_states.emplace_back();
    // The state is added even without a weapon, so m_primaryState 0 is a valid index in both
    // cases; an unarmed prototype simply has a state with an empty weapon list.
    if (weapon != nullptr) state.m_weapons.emplace_back().m_pWeapon = weapon;
    return &p;
  }
  const logic::UnitWeaponInfo* Weapon(float minRange, float maxRange, float sector = 0.0f) {
    logic::UnitWeaponInfo& w = weapons.emplace_back();
    w.min_range = minRange;
    w.max_range = maxRange;
    w.fire_sector = sector;
    // Runs last, when the ranges and the sector are already filled in. A test that builds a weapon
    // by hand, like the attack test, keeps the same order.
    w.BindRules();
    return &w;
  }
  // A company of the combatant, in the group, with one unit per point, all of the prototype.
  int32_t Company(int32_t groupID, std::vector<std::pair<float, float>> points, const logic::UnitPrototype* prototype,
                  uint32_t state = 0, int32_t combatantID = -1) {
    // -1 means the owner. A default argument can't name the non-static member owner, so the choice
    // is made here in the body.
    const int32_t id = AddCompany(combatantID == -1 ? owner : combatantID);
    // One unit is created per point and then given the prototype. An empty point list yields a
    // company without units, which the aircraft and fortification tests use on purpose.
    for (auto [x, y] : points) cs.GetUnit(AddUnit(id, x, y))->m_pPrototype = prototype;
    cs.GetCompany(id)->m_companyState = state;
    // With group -1 the company stays outside any group, as the enemy companies do. The group plan
    // test also uses this, to fill its group's list by hand in an order of its own.
    if (groupID != -1) cs.GetGroup(groupID)->addCompany(id);
    return id;
  }
  // Gives the company a shape at (x, y) in the order's destination.
  static void Place(order::OrderBase& o, int32_t companyID, float x, float y) {
    // Works on a copy of the whole layout and hands it back, so shapes placed earlier for other
    // companies are kept. A test can therefore call this once per company on the same order.
    logic::Layout layout = o.getDestination();
    auto shape = std::make_unique<logic::Shape>();
    shape->setPosition(x, y, 0.0f);
    layout.setShape(companyID, std::move(shape));
    o.setLayout(layout, true);
  }
  // A wall across x = 45 from y = 0 to 100, blocking every layer.
  void Wall() {
    // Cells are numbered column * 20 + row. The wall at x = 45 lies in column 4, and its length
    // from y = 0 to 100 covers rows 0 to 9, so the segment goes into cells 80 to 89. A cell left
    // out would be a gap for a search that walks the cells.
    for (int32_t j = 0; j < 10; ++j)
      cells.cells[static_cast<size_t>(4 * 20 + j)].push_back(
          {logic::LineSegmentAndLine::Make(45.0f, 0.0f, 45.0f, 100.0f), &wallFlags});
    // Until this pointer is set the combat state knows nothing of the grid. Setting it back to
    // null takes the wall out of play without emptying the cells.
    cs.m_pSegmentCells = &cells;
  }
  // Asks for one company directly, without a GroupTaskForcePlan, so nothing is merged. The task
  // force returned belongs to the test, and the same company can be planned again after a change
  // to the order or to a unit's position.
  std::unique_ptr<tf::TaskForce> Plan(int32_t companyID, order::OrderBase& o) {
    return processor().CreateTaskForce(cs, cs.GetCompany(companyID), &o);
  }
  // This is the processor the tactics layer built for itself, so the tests see its regular rules.
  // A test that adds rules makes a Processor of its own instead.
  Processor& processor() { return cs.m_tactics->GetRuleProcessor(); }

  int32_t owner = AddCombatant();
  int32_t enemy = AddCombatant();
  std::deque<logic::UnitPrototype> prototypes;
  std::deque<logic::UnitWeaponInfo> weapons;
  logic::GridSegmentCells cells;
  // The cell entries hold the address of this value, so it has to live as long as the grid is in
  // use; a local in Wall() would be gone when that method returns.
  uint32_t wallFlags = 0x7;
};

// The task force's class, by its mangled name so that a failure shows it.
template <class T>
std::string Kind() {
  // The exact class is compared, not the family: an AttackOnce does not pass for an Attack, even
  // where a cast to the base would succeed.
  return typeid(T).name();
}
// Null becomes "none", so a missing task force shows up as a failed comparison. typeid on a
// dereferenced null pointer of a polymorphic class would throw std::bad_typeid instead.
std::string KindOf(const tf::TaskForce* taskForce) { return taskForce ? typeid(*taskForce).name() : "none"; }

TEST_F(RulesTest, TheProcessorAsksTwentyRulesByDescendingPriorityTheDefaultLast) {
  const auto rules = processor().GetRules();
  // The list fixes the order within equal priorities too, not just the numbers. Four rules stand
  // at 0.9, one each at 0.8 and 0.7, two at 0.6, eleven at 0.5 and the default at 0, which makes
  // twenty. A new rule must be entered here at the exact place where it is asked.
  const std::vector<std::pair<std::type_index, float>> expected = {
      {typeid(logic::rule::TYPE_PARASHUTE_rule), 0.9f},
      {typeid(logic::rule::FortificationLeave_rule), 0.9f},
      {typeid(logic::rule::TYPE_PARASHUTEDELIVERYFIRSTSTAGE_rule), 0.9f},
      {typeid(logic::rule::TYPE_PARASHUTEDELIVERYSECONDSTAGE_rule), 0.9f},
      {typeid(logic::rule::TransportLoad_rule), 0.8f},
      {typeid(logic::rule::TransportUnload_rule), 0.7f},
      {typeid(logic::rule::FortificationOccupy_rule), 0.6f},
      {typeid(logic::rule::Inside_transport_rule), 0.6f},
      {typeid(logic::rule::TYPE_NEUTRAL_rule), 0.5f},
      {typeid(logic::rule::TYPE_CANCELACTIVITY_rule), 0.5f},
      {typeid(logic::rule::TYPE_AIRSTRIKE_rule), 0.5f},
      {typeid(logic::rule::TYPE_ANTIAIRCRAFT_rule), 0.5f},
      {typeid(logic::rule::TYPE_ROTATE_rule), 0.5f},
      {typeid(logic::rule::TYPE_IDLE_rule), 0.5f},
      {typeid(logic::rule::TYPE_FIREPOINTSUPPORT_rule), 0.5f},
      {typeid(logic::rule::AttackGround_rule), 0.5f},
      {typeid(logic::rule::Movement_rule), 0.5f},
      {typeid(logic::rule::AntiAircraft_rule), 0.5f},
      {typeid(logic::rule::Attack_rule), 0.5f},
      {typeid(logic::rule::Dummy_rule), 0.0f},
  };
  // Must stop the test on a mismatch, because the loop runs over the size of rules and uses the
  // same index in expected.
  ASSERT_EQ(rules.size(), expected.size());
  for (size_t i = 0; i < rules.size(); ++i) {
    EXPECT_EQ(std::type_index(typeid(*rules[i].first)), expected[i].first) << "place " << i;
    EXPECT_EQ(rules[i].second, expected[i].second) << "place " << i;
  }
}

// A rule that always applies and builds the task force of its kind.
template <class T>
class Always : public logic::rule::Rule {
 public:
  bool IsApplicable(logic::CombatState&, const logic::Company*, order::OrderBase*) const override { return true; }
  std::unique_ptr<tf::TaskForce> CreateTaskForce(logic::CombatState&, const logic::Company*,
                                                 order::OrderBase*) const override {
    // The fields stay at their defaults, as the tests that use this rule look at the class alone.
    return std::make_unique<T>();
  }
};

// A rule that applies and delivers nothing.
class Declines : public logic::rule::Rule {
 public:
  bool IsApplicable(logic::CombatState&, const logic::Company*, order::OrderBase*) const override { return true; }
  std::unique_ptr<tf::TaskForce> CreateTaskForce(logic::CombatState&, const logic::Company*,
                                                 order::OrderBase*) const override {
    // A null result from an applicable rule must not end the search: the processor is expected to
    // go on to the next rule in its list.
    return nullptr;
  }
};

TEST_F(RulesTest, EqualPrioritiesKeepTheirOrderAndPrioritiesAreClamped) {
  const int32_t g = AddGroup();
  const int32_t c = Company(g, {{10.0f, 10.0f}}, Prototype(kInfantry));
  order::Default resting;
  {
    // A separate processor, so the added rules leave the tactics layer's own list untouched. It
    // starts with the same twenty rules, which is what the indices below count on.
    Processor p;
    p.AddRule(std::make_unique<Always<tf::Idle>>(), 0.5f);  // behind the twelve rules of 0.5
    p.AddRule(std::make_unique<Always<tf::Airstrike>>(), 0.5f);
    // The resting order would otherwise fall through to the default rule at 0. The Idle rule wins
    // because it is asked earlier, and the Airstrike rule of the same priority is never reached.
    EXPECT_EQ(KindOf(p.CreateTaskForce(cs, cs.GetCompany(c), &resting).get()), Kind<tf::Idle>());
    // Eight rules stand above 0.5 and eleven at 0.5, so the first rule added lands at index 8 + 11
    // = 19 and the second at 20. The default rule is pushed back to the last place, 21.
    EXPECT_EQ(std::type_index(typeid(*p.GetRules()[19].first)), std::type_index(typeid(Always<tf::Idle>)));
    EXPECT_EQ(std::type_index(typeid(*p.GetRules()[20].first)), std::type_index(typeid(Always<tf::Airstrike>)));
    EXPECT_EQ(std::type_index(typeid(*p.GetRules().back().first)), std::type_index(typeid(logic::rule::Dummy_rule)));
  }
  {
    Processor p;
    p.AddRule(std::make_unique<Declines>(), 7.0f);  // clamped to 1: first, and declining goes on
    // Added second at the same priority of 1, so it is asked after the declining rule and delivers
    // the Idle task force. Had the 7 been kept as it was, the check on front().second would fail.
    p.AddRule(std::make_unique<Always<tf::Idle>>(), 1.0f);
    EXPECT_EQ(p.GetRules().front().second, 1.0f);
    EXPECT_EQ(std::type_index(typeid(*p.GetRules().front().first)), std::type_index(typeid(Declines)));
    EXPECT_EQ(KindOf(p.CreateTaskForce(cs, cs.GetCompany(c), &resting).get()), Kind<tf::Idle>());
    p.AddRule(std::make_unique<Always<tf::Airstrike>>(), -3.0f);  // clamped to 0: after the default rule
    EXPECT_EQ(p.GetRules().back().second, 0.0f);
    // The default rule also has priority 0. The newcomer goes behind it, since equal priorities
    // keep the order in which they were added.
    EXPECT_EQ(std::type_index(typeid(*p.GetRules().back().first)), std::type_index(typeid(Always<tf::Airstrike>)));
  }
}

// One row: the company's state and distance from its place, an obstacle or not, the order, and
// the task force expected.
struct Row {
  std::string name;
  uint32_t state;
  float distance;  // of the company's unit from its place at (30, 50), along x toward 0 or 60+
  bool wall;
  // A factory rather than an order: the rows are copied into the vector from an initializer list,
  // which a unique_ptr member would not allow. It also leaves placing the shape until the
  // company's id is known.
  std::function<std::unique_ptr<order::OrderBase>()> makeOrder;
  std::string kind;
  // May be null, in which case the kind alone is checked.
  std::function<void(const tf::TaskForce&)> check;
};

// Makes an order factory for a table row. The optional fill function is captured by value and runs
// on each new order, so the rows share no order object.
template <class O>
std::function<std::unique_ptr<order::OrderBase>()> Make(std::function<void(O&)> fill = nullptr) {
  return [fill] {
    auto o = std::make_unique<O>();
    if (fill) fill(*o);
    return std::unique_ptr<order::OrderBase>(std::move(o));
  };
}

// An order of any type id without data of its own.
class TypedOrder : public order::OrderBase {
 public:
  // Carries a type id without being the concrete order class that normally goes with it. That
  // separates rules that go by the type id, such as the two delivery stages, from those that need
  // the class itself, as the paratroop order does.
  explicit TypedOrder(int32_t type) : m_type(type) {}
  int32_t getTypeId() const override { return m_type; }
  std::unique_ptr<order::OrderBase> clone() const override { return std::make_unique<TypedOrder>(m_type); }

 private:
  int32_t m_type;
};

// Has the same shape as Make(), so it fits a table row. The paratroop test calls the result at
// once to get a single order.
std::function<std::unique_ptr<order::OrderBase>()> Typed(int32_t type) {
  return [type] { return std::unique_ptr<order::OrderBase>(new TypedOrder(type)); };
}

// Each row gets a fresh group and company with its place at (30, 50). The occupy rows mark the
// border: 30 is still near enough to go in, 31 is not. A wall in between turns a near company into
// a moving one, unless its state says it is already entering, and a company with the 0x400 bit is
// put in from 200 away.
TEST_F(RulesTest, OneTableOfCompanyStatesOrdersAndDistancesGivesTheTaskForceKindAndItsFields) {
  auto fort = [](order::FortificationOccupy& o) { o.m_nFortNumber = 3; };
  // The cast to a reference throws std::bad_cast when the task force is of another class, so a
  // wrong kind can't slip through a check unnoticed.
  auto movement = [](const tf::TaskForce& t) -> const tf::Movement& { return dynamic_cast<const tf::Movement&>(t); };
  const std::vector<Row> rows = {
      {"neutral", 0, 0.0f, false, Make<order::Neutral>(), Kind<tf::NeutralBehaviour>(), nullptr},
      {"cancel", 0, 0.0f, false, Make<order::CancelActivity>(), Kind<tf::CancelActivity>(), nullptr},
      {"idle", 0, 0.0f, false, Make<order::Idle>(), Kind<tf::Idle>(), nullptr},
      {"air strike", 0, 0.0f, false, Make<order::Airstrike>(), Kind<tf::Airstrike>(), nullptr},
      {"anti-aircraft mode", 0, 0.0f, false, Make<order::AntiaircraftMode>(), Kind<tf::Antiaircraft>(), nullptr},
      {"rotate", 0, 0.0f, false, Make<order::Rotate>([](order::Rotate& o) { o.m_fDirection = 1.25f; }),
       Kind<tf::Rotate>(), [](const tf::TaskForce& t) { EXPECT_EQ(dynamic_cast<const tf::Rotate&>(t).m_fDirection, 1.25f); }},
      {"default", 0, 5.0f, false, Make<order::Default>(), Kind<tf::Default>(),
       [](const tf::TaskForce& t) { EXPECT_EQ(dynamic_cast<const tf::Default&>(t).m_Destination.size(), 1u); }},
      {"move", 0, 50.0f, false,
       Make<order::Movement>([](order::Movement& o) {
         // Both low bits are set, and both m_bIgnoreEnemies and m_bIgnoreCommonSpeed are expected
         // below. The attack test sets 0x1 alone and expects m_bIgnoreEnemies.
         o.m_Modifiers = 0x3;
         o.fSpeedLimit = 7.5f;
         o.sTempShape = u"column";
       }),
       Kind<tf::Movement>(),
       [&](const tf::TaskForce& t) {
         const tf::Movement& m = movement(t);
         EXPECT_TRUE(m.m_bIgnoreEnemies);
         EXPECT_TRUE(m.m_bIgnoreCommonSpeed);
         EXPECT_EQ(m.m_fSpeedLimit, 7.5f);
         EXPECT_EQ(m.m_sTempShape, kv::kvString(u"column"));
         // A move order prefers driving backward; the attack test expects the opposite of its task
         // force.
         EXPECT_TRUE(m.m_bPreferBackward);
         // Zero for a plain move. A move made out of an occupy order carries 2 here, and
         // isSameType compares this field, so the two kinds of move are never merged.
         EXPECT_EQ(m.m_nForcedMoverFlags, 0);
         EXPECT_EQ(m.m_Destination.size(), 1u);
       }},
      {"leave order outside a fortification moves", 0, 50.0f, false, Make<order::FortificationLeave>(),
       Kind<tf::Movement>(), nullptr},
      {"leave order inside", kInFortification, 0.0f, false, Make<order::FortificationLeave>(),
       Kind<tf::FortificationLeave>(), nullptr},
      {"occupy, new company: placed at once", kNoTaskForceYet, 200.0f, false, Make<order::FortificationOccupy>(fort),
       Kind<tf::OccupyFortification>(),
       [](const tf::TaskForce& t) { EXPECT_EQ(dynamic_cast<const tf::OccupyFortification&>(t).m_nFortNumber, 3); }},
      {"occupy within 30, clear line", 0, 30.0f, false, Make<order::FortificationOccupy>(fort),
       Kind<tf::OccupyFortification>(),
       [](const tf::TaskForce& t) { EXPECT_EQ(dynamic_cast<const tf::OccupyFortification&>(t).m_nFortNumber, 3); }},
      {"occupy within 30 behind a wall: driven round", 0, 25.0f, true, Make<order::FortificationOccupy>(fort),
       Kind<tf::Movement>(), [&](const tf::TaskForce& t) {
         EXPECT_EQ(movement(t).m_nForcedMoverFlags, 2);
         EXPECT_FALSE(movement(t).m_bIgnoreEnemies);
       }},
      {"occupy within 30 behind a wall, already entering", kEnteringFortification, 25.0f, true,
       Make<order::FortificationOccupy>(fort), Kind<tf::OccupyFortification>(), nullptr},
      {"occupy beyond 30", 0, 31.0f, false, Make<order::FortificationOccupy>(fort), Kind<tf::Movement>(),
       [&](const tf::TaskForce& t) { EXPECT_EQ(movement(t).m_nForcedMoverFlags, 2); }},
      {"delivery, first stage", 0, 0.0f, false, Typed(order::kOrderParashuteDeliveryFirstStage),
       Kind<tf::ParashuteDelivery>(), nullptr},
      {"delivery, second stage", 0, 0.0f, false, Typed(order::kOrderParashuteDeliverySecondStage),
       Kind<tf::ParashuteDelivery>(), nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The pointer is cleared for every row, since a row with a wall would otherwise leave it
    // standing for the rows after it.
    cs.m_pSegmentCells = nullptr;
    if (row.wall) Wall();
    const int32_t g = AddGroup();
    // Moving away from the wall side keeps the line clear; toward x > 45 it crosses the wall.
    const float x = row.wall ? 30.0f + row.distance : 30.0f - row.distance;
    // With a wall and a distance of 25 the unit stands at x = 55, and its line to x = 30 crosses
    // the wall at 45. Without a wall, 30 gives x = 0 and 31 gives x = -1, on the other side of the
    // place.
    const int32_t c = Company(g, {{x, 50.0f}}, Prototype(kInfantry), row.state);
    std::unique_ptr<order::OrderBase> o = row.makeOrder();
    // Shapes are stored by company id, so the order can get its place only after the company has
    // been created.
    Place(*o, c, 30.0f, 50.0f);
    const auto taskForce = Plan(c, *o);
    // An ASSERT, because the row's check dereferences the task force.
    ASSERT_NE(taskForce, nullptr);
    EXPECT_EQ(KindOf(taskForce.get()), row.kind);
    if (row.check) row.check(*taskForce);
  }
}

// The state is the same throughout and the order alone decides. A move has to take the company out
// first, so it yields a FortificationLeave; the other three orders can be carried out from inside
// and keep the occupation.
TEST_F(RulesTest, AFortifiedCompanyLeavesForAMoveAndHoldsForDefaultAttackOrCancel) {
  const int32_t g = AddGroup();
  const int32_t c = Company(g, {{10.0f, 10.0f}}, Prototype(kInfantry), kInFortification);
  const int32_t foe = Company(-1, {{90.0f, 90.0f}}, Prototype(kInfantry), 0, enemy);

  order::Movement move;
  Place(move, c, 80.0f, 80.0f);
  EXPECT_EQ(KindOf(Plan(c, move).get()), Kind<tf::FortificationLeave>());

  order::Default resting;
  order::CancelActivity cancel;
  order::Attack attack;
  // The list holds a duplicate and an id that no company here was given. The duplicate is dropped,
  // while the unknown id is carried over unchecked, which leaves {foe, 4242}.
  attack.m_enemiesIDs = {foe, foe, 4242};
  for (order::OrderBase* o : std::vector<order::OrderBase*>{&resting, &cancel, &attack}) {
    SCOPED_TRACE(o->getTypeId());
    const auto taskForce = Plan(c, *o);
    ASSERT_EQ(KindOf(taskForce.get()), Kind<tf::OccupyFortification>());
    const auto& occupation = dynamic_cast<const tf::OccupyFortification&>(*taskForce);
    // The enemies come from the attack order alone; the resting and cancelling orders leave the
    // list empty.
    EXPECT_EQ(occupation.m_EnemyCompanies,
              o == &attack ? (std::list<int32_t>{foe, 4242}) : std::list<int32_t>{}) << "each enemy once";
  }
}

// Which fortification the company is in is read from its current task force, not from its state.
// The state bits say that it is inside, but not where.
TEST_F(RulesTest, AnOccupyOrderLeavesOnlyForAnotherFortification) {
  const int32_t g = AddGroup();
  const int32_t c = Company(g, {{10.0f, 10.0f}}, Prototype(kInfantry), kInFortification);
  order::FortificationOccupy occupy;
  occupy.m_nFortNumber = 2;
  Place(occupy, c, 10.0f, 10.0f);
  // No current task force: the occupy rule keeps the company where it is.
  EXPECT_EQ(KindOf(Plan(c, occupy).get()), Kind<tf::OccupyFortification>());

  auto holding = std::make_unique<tf::OccupyFortification>();
  holding->m_nFortNumber = 2;
  holding->AddCompany(c);
  // The raw pointer is taken before ownership passes to the tactics layer, so the number can still
  // be changed after registration.
  tf::OccupyFortification* current = holding.get();
  cs.m_tactics->registerTaskForce(g, std::move(holding), false);
  EXPECT_EQ(KindOf(Plan(c, occupy).get()), Kind<tf::OccupyFortification>()) << "the same fortification";
  // The order still asks for 2 while the current task force now holds 5. The mismatch is what
  // makes the company leave first.
  current->m_nFortNumber = 5;
  EXPECT_EQ(KindOf(Plan(c, occupy).get()), Kind<tf::FortificationLeave>()) << "another fortification";
}

// The movement rule needs a shape for the very company that is being planned. A place for another
// company in the same order is not enough.
TEST_F(RulesTest, AMoveWithoutAShapeForTheCompanyFallsToTheDefaultRule) {
  const int32_t g = AddGroup();
  const int32_t placed = Company(g, {{10.0f, 10.0f}}, Prototype(kInfantry));
  const int32_t unplaced = Company(g, {{20.0f, 10.0f}}, Prototype(kInfantry));
  order::Movement move;
  Place(move, placed, 60.0f, 60.0f);
  EXPECT_EQ(KindOf(Plan(placed, move).get()), Kind<tf::Movement>());
  const auto taskForce = Plan(unplaced, move);
  ASSERT_EQ(KindOf(taskForce.get()), Kind<tf::Default>());
  // The default task force takes over the order's complete layout, here with just the other
  // company's shape in it.
  EXPECT_TRUE(dynamic_cast<const tf::Default&>(*taskForce).m_Destination.isEqual(move.getDestination()));
}

TEST_F(RulesTest, AMoveHandsEachCompanyItsOwnIntermediatePoints) {
  const int32_t g = AddGroup();
  const int32_t a = Company(g, {{10.0f, 10.0f}}, Prototype(kInfantry));
  const int32_t b = Company(g, {{20.0f, 10.0f}}, Prototype(kInfantry));
  order::Movement move;
  Place(move, a, 60.0f, 60.0f);
  Place(move, b, 70.0f, 60.0f);
  // The points are stored under the company's id. Company b has none entered, so it gets an empty
  // list rather than a's way.
  move.addIntermediatePoints(a, {{30.0f, 30.0f}, {40.0f, 35.0f}});
  const auto forA = Plan(a, move);
  const auto forB = Plan(b, move);
  EXPECT_EQ(dynamic_cast<const tf::Movement&>(*forA).m_IntermediatePoints,
            (std::list<common::PointT<float>>{{30.0f, 30.0f}, {40.0f, 35.0f}}));
  EXPECT_TRUE(dynamic_cast<const tf::Movement&>(*forB).m_IntermediatePoints.empty());
  // This is what keeps the two task forces apart when a group's plan is merged; otherwise one
  // company would follow the other's points.
  EXPECT_FALSE(forA->isSameType(forB.get())) << "different points";
}

TEST_F(RulesTest, AnAttackTakesItsEnemiesTargetAndEveryGroupCompanysBestWeapon) {
  logic::UnitPrototype target;
  // The class is 0x42: vehicle in the low four bits and 4 in the next four. The 4 matches the one
  // damage slot the gun fills, direct_damage[4], so the gun counts as a weapon against this
  // target.
  target.unit_class = (4 << 4) | kVehicle;
  // Built by hand because Weapon() sets no damage. It sits in the fixture's deque, so its address
  // is as stable as that of the others.
  logic::UnitWeaponInfo& gun = weapons.emplace_back();
  gun.direct_damage[4] = 30;
  gun.max_range = 200.0f;
  gun.BindRules();

  const int32_t g = AddGroup();
  // The two extra class bits make this company fire once: the same attack order gives it an
  // AttackOnce, while the plain vehicles get an Attack.
  const int32_t rockets = Company(g, {{0.0f, 0.0f}}, Prototype(0x2000 | 0x1000000 | kVehicle, &gun));
  const int32_t tanks = Company(g, {{10.0f, 0.0f}}, Prototype(kVehicle, &gun));
  const int32_t foe = Company(-1, {{100.0f, 0.0f}, {104.0f, 0.0f}}, &target, 0, enemy);

  order::Attack attack;
  // The id without a company comes first on purpose. It stays in the enemy list, but the target
  // has to be the first enemy that exists, which is foe.
  attack.m_enemiesIDs = {4242, foe};
  attack.m_Modifiers = 0x1;
  Place(attack, tanks, 50.0f, 0.0f);
  const auto forTanks = Plan(tanks, attack);
  ASSERT_EQ(KindOf(forTanks.get()), Kind<tf::Attack>());
  const auto& a = dynamic_cast<const tf::Attack&>(*forTanks);
  EXPECT_FALSE(a.m_bPreferBackward);
  EXPECT_TRUE(a.m_bIgnoreEnemies);
  EXPECT_EQ(a.m_EnemyCompanies, (std::list<int32_t>{4242, foe}));
  EXPECT_EQ(a.m_enemyID, foe);
  // The enemy's units stand at 100 and 104. The point is the position of one unit, not the middle
  // at 102.
  EXPECT_EQ(a.m_ptAttack, (common::PointT<float>{100.0f, 0.0f}));
  // The map covers both companies of the group, although the task force was asked for the tanks
  // alone and the rockets have no place in the order.
  EXPECT_EQ(a.m_CompanyWeapon.size(), 2u);
  EXPECT_EQ(a.m_CompanyWeapon.at(tanks), &gun);
  EXPECT_EQ(a.m_CompanyWeapon.at(rockets), &gun);

  EXPECT_EQ(KindOf(Plan(rockets, attack).get()), Kind<tf::AttackOnce>());

  order::Attack gone;
  gone.m_enemiesIDs = {4242};
  // With no living enemy the result is still an Attack, but an aimless one: no enemy id, a point
  // far off the field in place of a position, and no weapons chosen.
  const auto noTarget = Plan(tanks, gone);
  const auto& n = dynamic_cast<const tf::Attack&>(*noTarget);
  EXPECT_EQ(n.m_enemyID, -1);
  EXPECT_EQ(n.m_ptAttack, (common::PointT<float>{-10000.0f, -10000.0f}));
  EXPECT_TRUE(n.m_CompanyWeapon.empty());
}

// The same weapon, with a range of 20 to 100 and a sector of 0.5, is mounted on three classes.
// What differs is how much of it the rule checks: distance for one, distance and direction for
// another, neither for the third.
TEST_F(RulesTest, GroundAttackNeedsAUnitThatReachesThePointAndAnIncompleteCompany) {
  constexpr int32_t kGun = 0x100000;
  constexpr int32_t kFixed = 0x400000;
  const auto* range = Weapon(20.0f, 100.0f, 0.5f);
  const int32_t g = AddGroup();
  const int32_t gun = Company(g, {{0.0f, 0.0f}}, Prototype(kGun | kVehicle, range));
  const int32_t fixed = Company(g, {{0.0f, 0.0f}}, Prototype(kFixed | kVehicle, range));
  const int32_t rocket = Company(g, {{0.0f, 0.0f}}, Prototype(0x1000000 | kVehicle, range));

  order::AttackGround ground;
  // Changes the point of one shared order and plans again, so successive checks differ just in the
  // point and the company.
  auto kindAt = [&](int32_t c, float x, float y) {
    ground.m_point = {x, y};
    return KindOf(Plan(c, ground).get());
  };
  EXPECT_EQ(kindAt(gun, 50.0f, 0.0f), Kind<tf::AttackGround>());
  EXPECT_EQ(kindAt(gun, 10.0f, 0.0f), Kind<tf::Default>()) << "inside the minimum range";
  EXPECT_EQ(kindAt(gun, 150.0f, 0.0f), Kind<tf::Default>()) << "beyond the maximum range";
  // The point is about 51 away and atan(10 / 50), about 0.2 radians, off the x axis, so both range
  // and sector admit it.
  EXPECT_EQ(kindAt(fixed, 50.0f, 10.0f), Kind<tf::AttackGround>()) << "within the fire sector";
  // At 50 the point is well within range. It lies a quarter turn to the side, so the sector alone
  // refuses it.
  EXPECT_EQ(kindAt(fixed, 0.0f, 50.0f), Kind<tf::Default>()) << "outside the fire sector";
  EXPECT_EQ(kindAt(rocket, 900.0f, 0.0f), Kind<tf::AttackGroundOnce>()) << "no gun or mount bit: always";
  const auto taskForce = Plan(rocket, ground);
  // The cast succeeds because the one-shot ground attack is built on AttackGround, and the point
  // is kept in the base.
  EXPECT_EQ(dynamic_cast<const tf::AttackGround&>(*taskForce).m_TargetPoint, (common::PointT<float>{900.0f, 0.0f}));
  // Completion is recorded in the order per company. The point is unchanged, yet the next plan
  // falls to the default rule, so the company does not fire again under the same order.
  ground.setCompanyComplete(rocket, true);
  EXPECT_EQ(kindAt(rocket, 900.0f, 0.0f), Kind<tf::Default>()) << "completed already";
}

// The supporting company takes no target from its order. The rule goes from the house's id to the
// house, from there to the company holding it, and on to that company's current task force, whose
// enemies it copies. When a link in this chain is missing, the company stays neutral.
TEST_F(RulesTest, FirepointSupportCopiesTheEnemiesOfTheCompanyHoldingTheHouseElseStaysNeutral) {
  auto house = std::make_unique<logic::LFortificationHouse>();
  const int32_t g = AddGroup();
  const int32_t holder = Company(g, {{10.0f, 10.0f}}, Prototype(kInfantry));
  const int32_t firepoints = Company(AddGroup(), {{12.0f, 10.0f}}, Prototype(kInfantry));
  const int32_t foe = Company(-1, {{90.0f, 90.0f}}, Prototype(kVehicle), 0, enemy);
  const int32_t other = Company(-1, {{95.0f, 90.0f}}, Prototype(kVehicle), 0, enemy);
  house->m_nFortID = 40;
  house->addPosition(logic::LFortPosition(10.0f, 10.0f, -1.0f, 0.0f, 0, -1), logic::LFortification::kInner);
  // The manager takes ownership and returns the house's number in its vector. That number differs
  // in meaning from the id 40: the order names the id, while a position reference needs both.
  const int32_t houseNumber = cs.m_poFortificationManager->addFortification(std::move(house));
  // A plain fortification, not a house. It exists, so it shows that finding the id is not enough
  // for the rule.
  auto bunker = std::make_unique<logic::LFortification>();
  bunker->m_nFortID = 41;
  cs.m_poFortificationManager->addFortification(std::move(bunker));

  auto attacking = std::make_unique<tf::Attack>();
  attacking->AddCompany(holder);
  attacking->AddEnemyCompany(foe);
  attacking->AddEnemyCompany(other);
  // Registered for the holder's group before the first plan, so the neutral result that follows
  // comes from the empty house and not from a lack of enemies.
  cs.m_tactics->registerTaskForce(g, std::move(attacking), false);

  order::FirepointSupport support;
  support.m_nFortNumber = 40;  // the house's id
  EXPECT_EQ(KindOf(Plan(firepoints, support).get()), Kind<tf::NeutralBehaviour>()) << "nobody holds the house yet";

  logic::StPositionRef ref;
  ref.nFortNumberInVector = houseNumber;
  // Refers to the one position added to the house above; without that position the index 0 would
  // point at nothing.
  ref.nPosNumberInVector = 0;
  ref.nFortID = 40;
  ref.nCompanyID = holder;
  ref.bLoaded = true;
  cs.m_poFortificationManager->setPositionRef(cs.GetCompany(holder)->m_units.front(), ref);
  const auto taskForce = Plan(firepoints, support);
  ASSERT_EQ(KindOf(taskForce.get()), Kind<tf::FirepointSupport>());
  EXPECT_EQ(dynamic_cast<const tf::FirepointSupport&>(*taskForce).m_nFortNumber, 40);
  EXPECT_EQ(dynamic_cast<const tf::FirepointSupport&>(*taskForce).m_EnemyCompanies, (std::list<int32_t>{foe, other}));

  // 41 is the id of the plain fortification; the other three belong to nothing that was added
  // here.
  for (int32_t notAHouse : {41, 99, -1, 0}) {
    support.m_nFortNumber = notAHouse;
    EXPECT_EQ(KindOf(Plan(firepoints, support).get()), Kind<tf::NeutralBehaviour>()) << notAHouse;
  }
}

// Transport pairs ------------------------------------------------------------------------------

constexpr uint32_t kInTransport = 0x10002;
// Pair() gives this state to the transport company, while the passenger's state is varied from
// test to test.
constexpr uint32_t kCarrier = 0x4;
constexpr uint32_t kBoarding = 0x20;

class TransportRulesTest : public RulesTest {
 protected:
  // A passenger company and its transport company in one group, linked both ways; the transport
  // stands at (tx, 50).
  void Pair(uint32_t passengerState, float tx = 200.0f) {
    // Each call starts a new group and overwrites the three ids, so a test can call this once per
    // case. Orders have to be built afterwards, as they read the ids.
    group = AddGroup();
    passenger = Company(group, {{tx, 50.0f}}, Prototype(kInfantry), passengerState);
    transport = Company(group, {{tx, 50.0f}}, Prototype(kVehicle), kCarrier);
    // The same field serves both sides: on the passenger it holds the transport's id, on the
    // transport the passenger's.
    cs.GetCompany(passenger)->m_transportCompany = transport;
    cs.GetCompany(transport)->m_transportCompany = passenger;
  }
  // An unloading order: the transport waits at (100, 50) (in both layouts), the passengers get
  // out at a layout referenced at (90, 60, 0.5); both companies start flagged.
  std::unique_ptr<order::TransportUnloading> Unloading() {
    auto o = std::make_unique<order::TransportUnloading>();
    Place(*o, transport, 100.0f, 50.0f);
    auto shape = std::make_unique<logic::Shape>();
    shape->setPosition(90.0f, 60.0f, 0.5f);
    o->m_UnloadDestination.setShape(passenger, std::move(shape));
    auto waiting = std::make_unique<logic::Shape>();
    waiting->setPosition(100.0f, 50.0f, 0.0f);
    o->m_UnloadDestination.setShape(transport, std::move(waiting));
    // Comes after both shapes are set and gives the layout its reference. That reference, and not
    // the transport's place at (100, 50), is what the unloading task force later reports as its
    // destination.
    o->m_UnloadDestination.transform(90.0f, 60.0f, 0.5f, false);
    // A flag is consumed when a loading or unloading task force is created for its company, so
    // planning can change the order.
    o->m_StartFlags = {{passenger, true}, {transport, true}};
    return o;
  }
  int32_t group = -1;
  int32_t passenger = -1;
  int32_t transport = -1;
};

// The order has a place for the transport alone. The passenger needs none, because it is carried
// along, and the missing shape must not send it to the default rule.
TEST_F(TransportRulesTest, APassengerRidesWhileItsTransportMoves) {
  Pair(kInTransport);
  order::Movement move;
  Place(move, transport, 500.0f, 50.0f);
  EXPECT_EQ(KindOf(Plan(passenger, move).get()), Kind<tf::TransportInside>());
  EXPECT_EQ(KindOf(Plan(transport, move).get()), Kind<tf::Movement>());
}

// One order is planned at three positions of the transport: 101 away, 40 away with a clear line,
// and 70 away with the wall in between. Passenger and transport have to switch together, or one of
// them would unload while the other is still under way.
TEST_F(TransportRulesTest, UnloadingDrivesOnUntilTheTransportIsNearWithAClearLineThenBothUnload) {
  Pair(kInTransport, 201.0f);  // 101 from its place
  auto o = Unloading();
  EXPECT_EQ(KindOf(Plan(passenger, *o).get()), Kind<tf::TransportInside>());
  auto driving = Plan(transport, *o);
  ASSERT_EQ(KindOf(driving.get()), Kind<tf::Movement>());
  EXPECT_TRUE(dynamic_cast<const tf::Movement&>(*driving).m_bIgnoreEnemies);
  // Planning while the transport still drives must leave the flag alone, or it would already be
  // used up when the transport arrives.
  EXPECT_TRUE(o->getStartFlag(passenger)) << "not used while driving";

  for (int32_t unit : cs.GetCompany(transport)->m_units) cs.GetUnit(unit)->m_position.x = 60.0f;  // 40 away
  Wall();  // across x = 45: the straight line from 100 to 60 is clear
  for (int32_t company : {passenger, transport}) {
    SCOPED_TRACE(company);
    const auto taskForce = Plan(company, *o);
    ASSERT_EQ(KindOf(taskForce.get()), Kind<tf::TransportUnloading>());
    const auto& unloading = dynamic_cast<const tf::TransportUnloading&>(*taskForce);
    EXPECT_EQ(unloading.m_nPassengerCompanyID, passenger);
    EXPECT_EQ(unloading.m_rDestinationLayoutPosition.x, 90.0f);
    EXPECT_EQ(unloading.m_rDestinationLayoutPosition.y, 60.0f);
    EXPECT_EQ(unloading.m_rDestinationLayoutPosition.heading, 0.5f);
    EXPECT_FALSE(o->getStartFlag(company)) << "used up";
  }

  for (int32_t unit : cs.GetCompany(transport)->m_units) cs.GetUnit(unit)->m_position.x = 30.0f;  // behind the wall
  // Both flags have been used by now. That does not matter here, since the blocked line alone
  // sends the pair back to riding and driving.
  EXPECT_EQ(KindOf(Plan(passenger, *o).get()), Kind<tf::TransportInside>());
  EXPECT_EQ(KindOf(Plan(transport, *o).get()), Kind<tf::Movement>());
}

TEST_F(TransportRulesTest, BoardingRulesByPassengerStateAndOrder) {
  struct Case {
    const char* name;
    uint32_t passengerState;
    std::function<std::unique_ptr<order::OrderBase>()> makeOrder;
    std::string forPassenger;
  };
  // The factories read passenger and transport through this at the time of the call, not when the
  // table is built. They therefore have to run after Pair() has set the ids for the case.
  auto loadAt = [this] {
    auto o = std::make_unique<order::TransportLoading>();
    Place(*o, transport, 120.0f, 40.0f);
    return std::unique_ptr<order::OrderBase>(std::move(o));
  };
  auto moveTo = [this] {
    auto o = std::make_unique<order::Movement>();
    Place(*o, transport, 120.0f, 40.0f);
    Place(*o, passenger, 120.0f, 40.0f);
    return std::unique_ptr<order::OrderBase>(std::move(o));
  };
  auto resting = [this] {
    auto o = std::make_unique<order::Default>();
    Place(*o, transport, 120.0f, 40.0f);
    return std::unique_ptr<order::OrderBase>(std::move(o));
  };
  auto unloadShapes = [this] { return std::unique_ptr<order::OrderBase>(Unloading()); };
  auto unloadingStarted = [this] {
    auto o = Unloading();
    o->m_StartFlags[passenger] = true;
    return std::unique_ptr<order::OrderBase>(std::move(o));
  };
  // The cases reach boarding by different ways: by order, by the boarding bit, by standing beside
  // a transport at rest, and by an unloading order given before the passenger is inside. The state
  // in the second case, 0x10002 | 0x40, is 0x10042.
  const std::vector<Case> cases = {
      {"a loading order", 0, loadAt, Kind<tf::TransportLoading>()},
      {"inside and being unloaded, flagged at the start: loads again", kInTransport | 0x40, unloadingStarted,
       Kind<tf::TransportLoading>()},
      {"boarding, then a move", kBoarding, moveTo, Kind<tf::TransportLoading>()},
      {"standing beside it at rest", 0, resting, Kind<tf::TransportLoading>()},
      {"inside at rest", kInTransport, resting, Kind<tf::TransportInside>()},
      {"an unload with shapes, not yet inside: boards first", 0, unloadShapes, Kind<tf::TransportLoading>()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair(c.passengerState);
    const auto o = c.makeOrder();
    const auto taskForce = Plan(passenger, *o);
    ASSERT_EQ(KindOf(taskForce.get()), c.forPassenger);
    // The case that stays inside has no transport destination, so the shape is checked for loading
    // task forces only.
    if (const auto* loading = dynamic_cast<const tf::TransportLoading*>(taskForce.get())) {
      ASSERT_NE(loading->m_pTransportDestination, nullptr);
      // An unloading order keeps the place for boarding in its own unload layout; the other orders
      // have it in the general destination. The expected shape is read from the matching one.
      const logic::Shape* expected = dynamic_cast<const order::TransportUnloading*>(o.get())
                                         ? static_cast<const order::TransportUnloading&>(*o).m_UnloadDestination.getShape(transport)
                                         : o->getDestination().getShape(transport);
      ASSERT_NE(expected, nullptr) << "the transport's own shape";
      EXPECT_EQ(loading->m_pTransportDestination->getX(), expected->getX());
      // The task force has to own its shape, since it can outlive the order it was made from.
      EXPECT_NE(loading->m_pTransportDestination.get(), expected) << "a copy";
    }
    if (const auto* unloading = dynamic_cast<const order::TransportUnloading*>(o.get())) {
      EXPECT_FALSE(unloading->getStartFlag(passenger)) << "the start flag is used up";
    }
  }
}

TEST_F(TransportRulesTest, AGroupPlanKeepsEachKindApartAndHandsThemOverInListOrder) {
  Pair(kInTransport);
  // The transport listed first: its task force takes index 0.
  cs.GetGroup(group)->m_companies = {transport, passenger};
  auto move = std::make_unique<order::Movement>();
  Place(*move, transport, 500.0f, 50.0f);
  // PlanGroup is given no order, so the plan works from the one pushed to the group here.
  cs.GetGroup(group)->pushOrder(std::move(move));
  GroupTaskForcePlan plan(cs.GetGroup(group));
  processor().PlanGroup(plan);
  EXPECT_EQ(KindOf(plan.FindTaskForce(passenger)), Kind<tf::TransportInside>());
  EXPECT_EQ(KindOf(plan.FindTaskForce(transport)), Kind<tf::Movement>());
  // The transport comes first in the group's list, so its Movement has index 0 and is taken before
  // the passenger's index 1. The order in which task forces leave the plan follows the list and
  // not the company ids.
  EXPECT_EQ(KindOf(plan.TakeFirst().get()), Kind<tf::Movement>());
  EXPECT_EQ(KindOf(plan.TakeFirst().get()), Kind<tf::TransportInside>());
  EXPECT_TRUE(plan.IsEmpty());
}

TEST_F(TransportRulesTest, ABrokenPairUnloadsAndATransportWithoutPassengerGetsNoPlace) {
  Pair(0);
  cs.GetGroup(AddGroup())->addCompany(transport);  // the pair is split over two groups
  order::Default resting;
  // Passenger and transport stand at the same spot, and with an intact pair a resting order means
  // boarding. The split over two groups is what turns the result into unloading.
  const auto split = Plan(passenger, resting);
  ASSERT_EQ(KindOf(split.get()), Kind<tf::TransportUnloading>());
  EXPECT_EQ(dynamic_cast<const tf::TransportUnloading&>(*split).m_nPassengerCompanyID, passenger);

  // The transport is left with its carrier state and no partner. It still gets an unloading task
  // force, with -1 for the passenger and a position of zero, since the resting order holds no
  // place to unload at.
  cs.RemoveCompany(passenger);
  const auto alone = Plan(transport, resting);
  ASSERT_EQ(KindOf(alone.get()), Kind<tf::TransportUnloading>());
  const auto& unloading = dynamic_cast<const tf::TransportUnloading&>(*alone);
  EXPECT_EQ(unloading.m_nPassengerCompanyID, -1);
  EXPECT_EQ(unloading.m_rDestinationLayoutPosition.x, 0.0f);
  EXPECT_EQ(unloading.m_rDestinationLayoutPosition.heading, 0.0f);
}

// Anti-aircraft --------------------------------------------------------------------------------

TEST_F(RulesTest, AntiAircraftFiresOnlyWhileAnEnemyStrikeAircraftWithPriorityExists) {
  constexpr int32_t kAircraft = 4;
  const int32_t g = AddGroup();
  // The 0x1000 bit marks a class that can fire at aircraft. The weapon's range of 10 to 80 is what
  // the attack checks below are measured against.
  const int32_t flak = Company(g, {{0.0f, 0.0f}}, Prototype(0x1000 | kVehicle, Weapon(10.0f, 80.0f)));
  const int32_t plain = Company(g, {{0.0f, 0.0f}}, Prototype(kVehicle));
  order::Default resting;
  EXPECT_EQ(KindOf(Plan(flak, resting).get()), Kind<tf::Default>()) << "no aircraft";

  const logic::UnitPrototype* aircraft = Prototype(kAircraft);
  const int32_t friendly = Company(-1, {}, aircraft, 0, owner);
  const int32_t strike = Company(-1, {}, aircraft, 0, enemy);
  // Aircraft are added as AirStrikeUnit because the priority is a field of that class. The unit's
  // id is returned so that a test can change the priority later.
  auto plane = [&](int32_t companyID, float priority) {
    auto unit = std::make_unique<logic::AirStrikeUnit>();
    unit->m_pPrototype = aircraft;
    unit->m_priority = priority;
    return cs.AddUnit(std::move(unit), companyID);
  };
  plane(friendly, 1.0f);
  EXPECT_EQ(KindOf(Plan(flak, resting).get()), Kind<tf::Default>()) << "only enemy aircraft count";
  const int32_t spent = plane(strike, 0.0f);
  EXPECT_EQ(KindOf(Plan(flak, resting).get()), Kind<tf::Default>()) << "an aircraft without priority";
  // The cast is valid because plane() created this unit as an AirStrikeUnit. The rise from 0 to
  // 0.25 is the only change before the flak switches over.
  static_cast<logic::AirStrikeUnit*>(cs.GetUnit(spent))->m_priority = 0.25f;
  EXPECT_EQ(KindOf(Plan(flak, resting).get()), Kind<tf::Antiaircraft>());
  EXPECT_EQ(KindOf(Plan(plain, resting).get()), Kind<tf::Default>()) << "cannot fire at aircraft";

  // Under an attack order it switches only while no listed enemy is within its weapon's reach.
  const int32_t ground = Company(-1, {{50.0f, 0.0f}}, Prototype(kVehicle), 0, enemy);
  order::Attack attack;
  attack.m_enemiesIDs = {ground};
  // The listed enemy is 50 away, inside 10 to 80, so the attack goes on although an enemy aircraft
  // is about. At 90 and at 5 the weapon can't reach it, and the flak turns to the aircraft.
  EXPECT_EQ(KindOf(Plan(flak, attack).get()), Kind<tf::Attack>());
  for (int32_t unit : cs.GetCompany(ground)->m_units) cs.GetUnit(unit)->m_position.x = 90.0f;
  EXPECT_EQ(KindOf(Plan(flak, attack).get()), Kind<tf::Antiaircraft>());
  for (int32_t unit : cs.GetCompany(ground)->m_units) cs.GetUnit(unit)->m_position.x = 5.0f;
  EXPECT_EQ(KindOf(Plan(flak, attack).get()), Kind<tf::Antiaircraft>()) << "inside the minimum range";
  order::Movement move;
  Place(move, flak, 60.0f, 60.0f);
  // Movement_rule comes before AntiAircraft_rule in the list at the same priority, so a move with
  // a place for the company is settled before aircraft are considered.
  EXPECT_EQ(KindOf(Plan(flak, move).get()), Kind<tf::Movement>()) << "other orders are carried out";
}

TEST_F(RulesTest, AParatroopOrderHandsItsPrototypeCombatantAndPlaneOn) {
  const int32_t g = AddGroup();
  const int32_t c = Company(g, {{0.0f, 0.0f}}, Prototype(kInfantry));
  order::Parashute falling;
  falling.m_ProtoName = u"A_X.Parachutes";
  falling.m_combatantID = 3;
  falling.m_planeCompanyID = 1234;
  const auto taskForce = Plan(c, falling);
  ASSERT_EQ(KindOf(taskForce.get()), Kind<tf::Parashute>());
  const auto& p = dynamic_cast<const tf::Parashute&>(*taskForce);
  EXPECT_EQ(p.m_ProtoName, kv::kvString(u"A_X.Parachutes"));
  EXPECT_EQ(p.m_combatantID, 3);
  EXPECT_EQ(p.m_planeCompanyID, 1234);
  // The type id matches but the object is a TypedOrder, which has no prototype, combatant or plane
  // to hand on. The company falls to the default rule.
  EXPECT_EQ(KindOf(Plan(c, *Typed(order::kOrderParashute)()).get()), Kind<tf::Default>()) << "not a paratroop order";
}

TEST_F(RulesTest, AnEnemyInfantryCompanyInAFortificationBringsTheFortificationsCompanyAlong) {
  // Has no units and no position in the house. Its link to the fortification is
  // m_nFirepointCompanyID, set on the house below.
  const int32_t holder = Company(-1, {}, Prototype(kVehicle), 0, enemy);
  const int32_t infantry = Company(-1, {{5.0f, 5.0f}}, Prototype(kInfantry), kInFortification, enemy);
  const int32_t tanks = Company(-1, {{5.0f, 5.0f}}, Prototype(kVehicle), 0, enemy);
  auto house = std::make_unique<logic::LFortificationHouse>();
  house->m_nFortID = 7;
  house->m_nFirepointCompanyID = holder;
  const int32_t number = cs.m_poFortificationManager->addFortification(std::move(house));
  // Infantry and tanks are placed in the same house in the same way, so their class is the one
  // thing that can explain the different results.
  for (int32_t occupant : {infantry, tanks}) {
    logic::StPositionRef inside;
    inside.nFortNumberInVector = number;
    inside.bLoaded = true;
    inside.nFortID = 7;
    inside.nCompanyID = occupant;
    cs.m_poFortificationManager->setPositionRef(cs.GetCompany(occupant)->m_units.front(), inside);
  }

  tf::Attack attack;
  attack.AddEnemyCompany(tanks);
  EXPECT_EQ(attack.m_EnemyCompanies, std::list<int32_t>{tanks}) << "only infantry brings it";
  attack.AddEnemyCompany(infantry);
  attack.AddEnemyCompany(infantry);
  // Adding the infantry puts in the house's company first and then the infantry itself. The second
  // call adds neither again.
  EXPECT_EQ(attack.m_EnemyCompanies, (std::list<int32_t>{tanks, holder, infantry})) << "the house before its occupants";
}

// The plan of a group --------------------------------------------------------------------------

TEST_F(RulesTest, CompaniesFallingToTheDefaultRuleEndInTheSmallestIdsTaskForce) {
  const int32_t g = AddGroup();
  std::vector<int32_t> ids;
  // The companies are created outside the group so that the loop below can list them in an order
  // of its own.
  for (int i = 0; i < 3; ++i) ids.push_back(Company(-1, {{10.0f * static_cast<float>(i), 0.0f}}, Prototype(kInfantry)));
  // Listed in the group out of id order, with a company that is gone.
  for (int32_t id : {ids[2], 4242, ids[0], ids[1]}) cs.GetGroup(g)->m_companies.push_back(id);

  GroupTaskForcePlan plan(cs.GetGroup(g));
  processor().PlanGroup(plan);
  // The plan gives the companies in ascending id, whatever the order in the group's list, and
  // leaves out 4242, which has no company.
  EXPECT_EQ(plan.GetCompanies(), ids);
  tf::TaskForce* merged = plan.FindTaskForce(ids[0]);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(KindOf(merged), Kind<tf::Default>());
  EXPECT_EQ(plan.FindTaskForce(ids[1]), merged);
  EXPECT_EQ(plan.FindTaskForce(ids[2]), merged);
  EXPECT_EQ(plan.FindTaskForce(4242), nullptr);
  // Created second (index 1) for the smallest id; the others were deleted.
  EXPECT_EQ(merged->m_companies, (std::vector<int32_t>{ids[0], ids[1], ids[2]}));
  auto taken = plan.TakeFirst();
  // The same object is handed over, not a copy, so pointers from FindTaskForce stay good after the
  // hand-over for as long as the receiver keeps it.
  EXPECT_EQ(taken.get(), merged);
  EXPECT_TRUE(plan.IsEmpty());
  EXPECT_EQ(plan.TakeFirst(), nullptr);
  EXPECT_EQ(plan.FindTaskForce(ids[0]), nullptr) << "a taken task force leaves the plan";
}

// Works on the plan alone, with made-up company ids and task forces assigned by hand. The index
// given at assignment decides the order of hand-over, and reassigning, merging and dropping must
// not disturb the others.
TEST_F(RulesTest, ThePlanAssignsReassignsDropsAndHandsOverInAscendingIndex) {
  GroupTaskForcePlan plan(nullptr);
  processor().PlanGroup(plan);  // no group: nothing
  EXPECT_TRUE(plan.IsEmpty());

  auto rotateTo = [](float direction) {
    auto r = std::make_unique<tf::Rotate>();
    r->m_fDirection = direction;
    return r;
  };
  plan.Assign(10, std::make_unique<tf::Idle>());            // index 0
  plan.Assign(11, std::make_unique<tf::CancelActivity>());  // index 1
  plan.Assign(12, std::make_unique<tf::Idle>());            // index 2
  plan.Assign(10, rotateTo(1.0f));                          // index 0 emptied and freed: takes 0 again
  EXPECT_EQ(KindOf(plan.FindTaskForce(10)), Kind<tf::Rotate>());
  plan.Assign(13, std::make_unique<tf::CancelActivity>());  // index 3
  // Compares the task forces pairwise by isSameType. The later one at index 3 is dissolved into
  // index 1, which belongs to the smaller company id.
  plan.MergeSameType();
  // Idle is built on CancelActivity but is not the same kind: 11 and 13 merge, 12 stays alone.
  EXPECT_EQ(plan.FindTaskForce(13), plan.FindTaskForce(11));
  EXPECT_NE(plan.FindTaskForce(12), plan.FindTaskForce(11));
  EXPECT_EQ(plan.FindTaskForce(11)->m_companies, (std::vector<int32_t>{11, 13}));

  plan.DropTaskForce(plan.FindTaskForce(12));
  EXPECT_EQ(plan.FindTaskForce(12), nullptr);
  plan.DropTaskForce(nullptr);
  tf::Idle stranger;
  // This object lives on the stack, so the plan must recognise its own task forces by pointer and
  // not delete whatever it is given.
  plan.DropTaskForce(&stranger);  // not the plan's: nothing

  std::vector<std::string> handed;
  while (!plan.IsEmpty()) handed.push_back(KindOf(plan.TakeFirst().get()));
  // Index 0 holds the Rotate and index 1 the merged CancelActivity; 2 was dropped and 3 merged
  // away, so two are left.
  EXPECT_EQ(handed, (std::vector<std::string>{Kind<tf::Rotate>(), Kind<tf::CancelActivity>()}));
}

// Checks one field at a time against the same base. Company 1 is merely a key for the shape, as no
// company is looked up here.
TEST_F(RulesTest, MovementTaskForcesMergeOnlyWithTheSameWayAndFormation) {
  auto moving = [](float x, bool ignore, int32_t flags) {
    auto m = std::make_unique<tf::Movement>();
    auto shape = std::make_unique<logic::Shape>();
    shape->setPosition(x, 0.0f, 0.0f);
    m->m_Destination.setShape(1, std::move(shape));
    m->m_bIgnoreEnemies = ignore;
    m->m_nForcedMoverFlags = flags;
    m->m_IntermediatePoints = {{5.0f, 5.0f}};
    return m;
  };
  auto base = moving(10.0f, false, 0);
  EXPECT_TRUE(base->isSameType(moving(10.0f, false, 0).get()));
  auto nearly = moving(10.0f, false, 0);
  // Each coordinate differs by 0.01, which puts the points about 0.014 apart and within the
  // tolerance. The speed fields are changed in the same object to show that they don't count.
  nearly->m_IntermediatePoints = {{5.01f, 5.01f}};
  nearly->m_fSpeedLimit = 3.0f;
  nearly->m_bIgnoreCommonSpeed = true;
  EXPECT_TRUE(base->isSameType(nearly.get())) << "points within 0.025; speed not compared";
  // A destination 2 units away is another way, so the companies keep separate task forces.
  EXPECT_FALSE(base->isSameType(moving(12.0f, false, 0).get()));
  EXPECT_FALSE(base->isSameType(moving(10.0f, true, 0).get()));
  EXPECT_FALSE(base->isSameType(moving(10.0f, false, 2).get()));
  EXPECT_FALSE(base->isSameType(std::make_unique<tf::Attack>().get()));
  EXPECT_FALSE(base->isSameType(nullptr));
}

}  // namespace

namespace {

// What the tactics layer's archive holds of the rules: one in-place object without fields, after
// the layer's empty id tables and group map.
struct ProcessorOnlyRecord {
  // The type names, like the member names below, are part of the archive's bytes. They have to
  // match those of the real classes letter by letter or the comparison fails.
  static constexpr const char* kTypeName = "class logic::Tactics";
  struct EmptyProcessor {
    static constexpr const char* kTypeName = "class logic::rule::Processor";
    void Serialize(kv::Archive&) {}
  };
  void Serialize(kv::Archive& ar) {
    // The order of the members counts as well as their names, because the test compares whole byte
    // sequences. The first three stay empty, so their content adds nothing to the difference.
    ar.Member("m_squadsRegistered", squads)
        .Member("m_groupTaskForces", groups)
        .Member("m_TaskForcesRegistered", taskForces)
        .Member("*m_pRuleProcessor", processor);
  }
  kv::kvMapVector<bool> squads;
  std::map<int32_t, std::vector<kv::OwnerPtr<logic::taskforce::TaskForce>>> groups;
  kv::kvMapVector<bool> taskForces;
  EmptyProcessor processor;
};

TEST_F(RulesTest, TheTacticsLayerArchivesTheProcessorAsAnObjectWithoutFields) {
  ProcessorOnlyRecord expected;
  const order_test::Bytes bytes = order_test::Save(*cs.m_tactics);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes, order_test::Save(expected));
  // Loads into the layer that is already running. The count of twenty afterwards shows that
  // loading neither clears the rules nor adds a second set.
  ASSERT_TRUE(order_test::Load(bytes, *cs.m_tactics));
  EXPECT_EQ(processor().GetRules().size(), 20u) << "the rules are the constructor's";
}

}  // namespace
