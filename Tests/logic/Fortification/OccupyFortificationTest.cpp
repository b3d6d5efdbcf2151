// The occupy-fortification task force over the fixture's trench (number 0, three inner positions)
// and house (number 1, two): the two placements at start, the loading states of a company that
// walks in, house units hidden and trench units fighting, every inner position closed, a freed
// position refilled, the end of an occupation whose units all died and the debug name, one row
// each; the sameness test; battles saved while walking in, inside and refilling, run on with the
// same checksums and the same answer to the next occupy order; and a two-company occupation that
// a re-plan parts, each part running its company in, saved parted and run on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "logic/Combat/EvaluationQueue.h"
#include "logic/Fortification/FortificationSquads.h"
#include "logic/Fortification/FortificationTaskForces.h"
#include "logic/Fortification/OccupyingSquads.h"
#include "logic/Orders/FortificationOrders.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Shape.h"
#include "logic/Tactics/StateController.h"
#include "logic/Tactics/Tactics.h"
#include "tests/logic/Fortification/FortificationChecksum.h"
#include "tests/logic/Fortification/FortificationSquadsFixture.h"
#include "tests/logic/Tactics/SavedBattle.h"

namespace {

using logic::Company;
using logic::taskforce::OccupyFortification;
using Ids = std::list<int32_t>;
using Points = std::vector<std::pair<float, float>>;

constexpr int32_t kTrench = 0;
constexpr int32_t kHouse = 1;
constexpr uint32_t kInside = 0x10001;
constexpr uint32_t kLoading = 0x80;

class Occupation : public fortification_test::FortSquadsTest {
 protected:
  // The planner gives positions only to units of a prototype with an id.
  Occupation() { infantry.prototypeID = 9001; }

  // A company of the side in the fixture's group with infantry at the points; it keeps the state
  // of a company placed at battle start (0x400) only when asked to.
  int32_t Troops(const Points& points, bool atStart) {
    const int32_t id = NewCompany();
    for (const auto& [x, y] : points) MemberOf(id, infantry, x, y);
    if (!atStart) C(id).ChangeState(0, Company::kStateInitial);
    return id;
  }
  Company& C(int32_t id) { return *cs.GetCompany(id); }
  const Ids& Units(int32_t companyID) { return C(companyID).m_units; }
  int32_t Unit(int32_t companyID, size_t index) { return *std::next(Units(companyID).begin(), static_cast<std::ptrdiff_t>(index)); }
  // The group's only order: occupy the fortification.
  logic::order::OrderBase& OccupyOrder(int32_t number) { return Give(OccupyOrderFor(number, {})); }
  // The order with a destination for each company at the fortification's point, as the player's
  // order carries it; the order rules measure the way to it.
  std::unique_ptr<logic::order::FortificationOccupy> OccupyOrderFor(int32_t number, const std::vector<int32_t>& companies) {
    auto order = std::make_unique<logic::order::FortificationOccupy>();
    order->m_nFortNumber = number;
    logic::Layout layout;
    const logic::Position& centre = manager().getFortification(number).m_Centre;
    for (const int32_t id : companies) Place(layout, id, centre.x, centre.y);
    order->setLayout(layout, true);
    return order;
  }
  // The task force for the companies and the fortification, registered and started.
  OccupyFortification& Occupy(const std::vector<int32_t>& companies, int32_t number) {
    auto made = std::make_unique<OccupyFortification>();
    for (const int32_t id : companies) made->AddCompany(id);
    made->setFortNumber(number);
    return static_cast<OccupyFortification&>(*cs.m_tactics->registerTaskForce(group, std::move(made), true));
  }
  // Runs the battle on by whole seconds.
  void Seconds(int32_t n) {
    now += 1000 * n;
    cs.m_evaluationQueue->RunUntil(now);
  }
  // Puts the unit at the entrance of its planned position: it has walked in.
  void AtEntrance(int32_t unitID) {
    const logic::Position& at = manager().getUnitEntryPoint(unitID).m_Position;
    cs.PlaceUnit(unitID, at.x, at.y, at.heading, 0, false);
  }
  bool Loaded(int32_t unitID) {
    const logic::StPositionRef* ref = manager().getPositionRef(unitID);
    return ref != nullptr && ref->bLoaded;
  }
  const logic::Position& Post(int32_t number, int32_t position) {
    return manager().getFortification(number).m_vecPositions[static_cast<size_t>(position)].m_Position;
  }
  void CloseAll(int32_t number) {
    for (logic::LFortPosition& position : manager().m_conFortifications[static_cast<size_t>(number)]->m_vecPositions)
      position.m_nMapEntityID = logic::kDestroyedMapEntity;
  }
  // The trench's positions (all, or those listed) stand on an entity that keeps their units from
  // acting, and turning.
  void TrenchDisablesActivity(const std::vector<size_t>& positions = {0, 1, 2}) {
    logic::Grid::MapEntityData entity(logic::kMapPropertyFortification, 77);
    entity.position = {800.0f, 800.0f, 0.0f};
    entity.entityProperties = logic::kEntityFortDisableActivity;
    entity.HP = entity.max_HP = 50;
    ASSERT_TRUE(cs.m_grid->addMapEntity(entity, {{{-5, -5}, {5, -5}}, {{5, -5}, {5, 5}}, {{5, 5}, {-5, 5}}, {{-5, 5}, {-5, -5}}}));
    for (const size_t position : positions)
      manager().m_conFortifications[kTrench]->m_vecPositions[position].m_nMapEntityID = 77;
  }

  using FortSquadsTest::EnemyCompany;

  int32_t now = 0;
};

// --- the edge cases, one row each ------------------------------------------------------------------

class OccupationCases;

struct Row {
  const char* name;
  void (*run)(OccupationCases&);
};

class OccupationCases : public Occupation, public testing::WithParamInterface<Row> {
 public:
  // The fixture's helpers, for the rows.
  using Occupation::C;
  using Occupation::CloseAll;
  using Occupation::Loaded;
  using Occupation::Occupy;
  using Occupation::OccupyOrder;
  using Occupation::Post;
  using Occupation::Seconds;
  using Occupation::TrenchDisablesActivity;
  using Occupation::Troops;
  using Occupation::U;
  using Occupation::Unit;
  using Occupation::Units;
  using Occupation::AtEntrance;
  using Occupation::cs;
  using Occupation::manager;
  using Occupation::MemberOf;
  using Occupation::infantry;
  using Occupation::now;
};

TEST_P(OccupationCases, Holds) { GetParam().run(*this); }

void PlacedAtStartOnTheirPositions(OccupationCases& s) {
  logic::order::OrderBase& order = s.OccupyOrder(kTrench);
  const int32_t c = s.Troops({{50.0f, 50.0f}, {60.0f, 50.0f}}, true);
  OccupyFortification& occupation = s.Occupy({c}, kTrench);
  EXPECT_EQ(s.C(c).m_companyState, kInside) << "in at once; the tactics layer clears 0x400";
  ASSERT_NE(occupation.m_pOccupierFortSquad, nullptr);
  EXPECT_TRUE(occupation.m_pOccupierFortSquad->m_bOccupyImmediately);
  EXPECT_EQ(occupation.m_pSurroundArrSquad, nullptr);
  for (const int32_t unitID : s.Units(c)) {
    EXPECT_TRUE(s.Loaded(unitID)) << unitID;
    EXPECT_EQ(s.U(unitID).m_position.y, 100.0f) << "placed within Start";
  }
  EXPECT_TRUE(occupation.m_listCompanyIDsBeginLoad.empty());
  EXPECT_FALSE(occupation.m_bComplete);
  EXPECT_TRUE(occupation.m_bInitialised);
  occupation.UpdateOrderCompletion();
  EXPECT_TRUE(order.isCompanyComplete(c));
}

void OnlyTheCompanyThatWalksPassesTheLoadLists(OccupationCases& s) {
  const int32_t atStart = s.Troops({{100.0f, 60.0f}}, true);
  const int32_t walking = s.Troops({{104.0f, 60.0f}, {120.0f, 60.0f}}, false);
  OccupyFortification& occupation = s.Occupy({atStart, walking}, kTrench);
  EXPECT_EQ(s.C(atStart).m_companyState, kInside);
  EXPECT_EQ(s.C(walking).m_companyState & kLoading, kLoading);
  EXPECT_EQ(occupation.m_listCompanyIDsBeginLoad, Ids{walking});
  logic::squad::OccupierFortification* occupier = occupation.m_pOccupierFortSquad;
  ASSERT_NE(occupier, nullptr);
  EXPECT_FALSE(occupier->m_bOccupyImmediately) << "not every planned company was placed at start";
  EXPECT_EQ(occupier->m_units.size(), 3u) << "all planned units walk";

  // Driven by hand: the tactics layer would plan each company a task force of its own.
  const auto second = [&] {
    occupier->Step(s.cs);  // the occupier works on every second run
    occupier->Step(s.cs);
    occupation.Step(s.cs);
  };
  s.AtEntrance(s.Unit(atStart, 0));
  s.AtEntrance(s.Unit(walking, 0));
  second();
  EXPECT_EQ(s.C(walking).m_companyState, kInside | kLoading) << "one unit inside";
  EXPECT_EQ(occupation.m_listCompanyIDsEndLoad, Ids{walking});
  EXPECT_TRUE(occupation.m_listCompanyIDsBeginLoad.empty());
  s.AtEntrance(s.Unit(walking, 1));
  second();
  EXPECT_EQ(s.C(walking).m_companyState, kInside);
  EXPECT_TRUE(occupation.m_listCompanyIDsEndLoad.empty());
  EXPECT_EQ(s.C(atStart).m_companyState, kInside) << "never in the load lists";
}

void HouseUnitsHideAndTrenchUnitsAttack(OccupationCases& s) {
  const int32_t inHouse = s.Troops({{300.0f, 280.0f}, {302.0f, 280.0f}}, true);
  const int32_t inTrench = s.Troops({{100.0f, 60.0f}}, true);
  OccupyFortification& house = s.Occupy({inHouse}, kHouse);
  OccupyFortification& trench = s.Occupy({inTrench}, kTrench);
  s.Seconds(1);
  EXPECT_EQ(house.m_invisibleUnits, s.Units(inHouse));
  EXPECT_EQ(house.m_pAttackerInFortificationSquad, nullptr);
  ASSERT_NE(trench.m_pAttackerInFortificationSquad, nullptr);
  EXPECT_EQ(trench.m_pAttackerInFortificationSquad->m_units, s.Units(inTrench));
  ASSERT_NE(trench.m_pRotatorToTargetSquad, nullptr) << "a trench unit may turn";
  EXPECT_EQ(trench.m_pRotatorToTargetSquad->m_units, s.Units(inTrench));
  for (int32_t second = 0; second < 3; ++second) {
    s.Seconds(1);
    for (const int32_t unitID : s.Units(inHouse)) {
      EXPECT_FALSE(s.U(unitID).isUnrestricted(15)) << unitID;
      EXPECT_GE(s.U(unitID).getRestrictionExpiry(15), s.now) << "renewed every second";
    }
    EXPECT_TRUE(s.U(s.Unit(inTrench, 0)).isUnrestricted(15));
  }
}

void EveryInnerPositionClosed(OccupationCases& s) {
  s.CloseAll(kTrench);
  logic::order::OrderBase& order = s.OccupyOrder(kTrench);
  const int32_t atStart = s.Troops({{50.0f, 50.0f}, {56.0f, 50.0f}}, true);
  const int32_t later = s.Troops({{400.0f, 400.0f}}, false);
  OccupyFortification& occupation = s.Occupy({atStart, later}, kTrench);
  EXPECT_TRUE(occupation.m_squads.empty());
  EXPECT_FALSE(occupation.m_bInitialised);
  const logic::Position& centre = s.manager().getFortification(kTrench).m_Centre;
  for (const int32_t c : {atStart, later}) {
    EXPECT_TRUE(order.isCompanyComplete(c)) << c;
    const logic::Shape* shape = order.getDestination().getShape(c);
    ASSERT_NE(shape, nullptr) << c;
    EXPECT_EQ(shape->getPosition().x, centre.x);
    EXPECT_EQ(shape->getPosition().y, centre.y);
    EXPECT_NE(order.getVisualizationLayout().getShape(c), nullptr);
  }
  for (const int32_t unitID : s.Units(atStart)) {
    const logic::Position& at = s.U(unitID).m_position;
    EXPECT_LT(std::abs(at.x - centre.x) + std::abs(at.y - centre.y), 30.0f) << "placed on its slot";
    EXPECT_FALSE(s.Loaded(unitID));
  }
  EXPECT_EQ(s.U(s.Unit(later, 0)).m_position.x, 400.0f) << "a company not placed at start stays";
}

void AFreedPositionIsRefilled(OccupationCases& s) {
  const int32_t c = s.Troops({{100.0f, 80.0f}, {104.0f, 80.0f}, {120.0f, 80.0f}, {140.0f, 80.0f}}, true);
  OccupyFortification& occupation = s.Occupy({c}, kTrench);
  ASSERT_NE(occupation.m_pSurroundArrSquad, nullptr);
  ASSERT_EQ(occupation.m_pSurroundArrSquad->m_units.size(), 1u);
  const int32_t waiting = occupation.m_pSurroundArrSquad->m_units.front();
  s.Seconds(2);
  int32_t fallen = -1;
  for (const int32_t unitID : s.Units(c))
    if (unitID != waiting) fallen = unitID;
  s.cs.RemoveUnit(fallen);
  s.Seconds(1);
  EXPECT_TRUE(occupation.m_pSurroundArrSquad == nullptr ||
              occupation.m_pSurroundArrSquad->m_units.empty()) << "it left the surround squad";
  ASSERT_NE(occupation.m_pOccupierFortSquad, nullptr);
  EXPECT_EQ(occupation.m_pOccupierFortSquad->m_units, Ids{waiting}) << "walking in";
  EXPECT_EQ(occupation.m_listCompanyIDsBeginLoad, Ids{c});
  const logic::StPositionRef* ref = s.manager().getPositionRef(waiting);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->nFortNumberInVector, kTrench);
  EXPECT_FALSE(ref->bLoaded);
}

void AllUnitsDeadEndTheOccupation(OccupationCases& s) {
  s.TrenchDisablesActivity();
  const int32_t inTrench = s.Troops({{100.0f, 60.0f}}, true);
  const int32_t inHouse = s.Troops({{300.0f, 280.0f}}, true);
  OccupyFortification& trench = s.Occupy({inTrench}, kTrench);
  OccupyFortification& house = s.Occupy({inHouse}, kHouse);
  s.Seconds(2);
  ASSERT_NE(trench.m_pAttackerInFortificationSquad, nullptr);
  EXPECT_EQ(trench.m_pRotatorToTargetSquad, nullptr) << "units that may not act do not turn";
  EXPECT_EQ(house.m_invisibleUnits.size(), 1u);
  // Every unit of the task forces dies; a unit that joined the companies later keeps them alive.
  for (const int32_t c : {inTrench, inHouse}) {
    const int32_t fallen = s.Unit(c, 0);
    s.MemberOf(c, s.infantry, 600.0f, 600.0f);
    s.cs.RemoveUnit(fallen);
  }
  // Driven by hand from here: once the companies are out, the tactics layer plans them anew.
  for (const auto& squad : trench.m_squads) squad->RemoveMissingUnits();
  trench.Step(s.cs);
  EXPECT_EQ(trench.m_pAttackerInFortificationSquad, nullptr) << "the emptied attacker is removed";
  EXPECT_TRUE(trench.m_squads.empty());
  house.Step(s.cs);
  EXPECT_TRUE(house.m_invisibleUnits.empty()) << "the dead are no longer hidden";
  trench.Step(s.cs);
  house.Step(s.cs);
  for (const int32_t c : {inTrench, inHouse}) EXPECT_EQ(s.C(c).m_companyState & 0x10081u, 0u) << c;

  // Each later step ends the occupation again: it completes the order the group now has.
  logic::order::OrderBase& order = s.OccupyOrder(kTrench);
  trench.Step(s.cs);
  house.Step(s.cs);
  EXPECT_TRUE(order.isCompanyComplete(inTrench));
  EXPECT_TRUE(order.isCompanyComplete(inHouse));
}

void TheDebugNameNamesTheFortification(OccupationCases& s) {
  const int32_t c = s.Troops({{50.0f, 50.0f}}, false);
  OccupyFortification occupation;
  occupation.AddCompany(c);
  occupation.setFortNumber(3);
  kv::kvString base;
  kv::kvString named;
  occupation.GetDebugName(base);
  EXPECT_EQ(occupation.GetDebugNameWithFort(named), base + kv::kvString(u", fortification number: 3"));
}

const Row kRows[] = {
    {"PlacedAtStartOnTheirPositions", PlacedAtStartOnTheirPositions},
    {"OnlyTheCompanyThatWalksPassesTheLoadLists", OnlyTheCompanyThatWalksPassesTheLoadLists},
    {"HouseUnitsHideAndTrenchUnitsAttack", HouseUnitsHideAndTrenchUnitsAttack},
    {"EveryInnerPositionClosedGivesFormationsAtTheFortification", EveryInnerPositionClosed},
    {"AFreedPositionIsRefilledByAWaitingUnit", AFreedPositionIsRefilled},
    {"AllUnitsDeadEndTheOccupation", AllUnitsDeadEndTheOccupation},
    {"TheDebugNameNamesTheFortification", TheDebugNameNamesTheFortification},
};

INSTANTIATE_TEST_SUITE_P(EdgeCases, OccupationCases, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// --- sameness ---------------------------------------------------------------------------------------

TEST_F(Occupation, OneFirstCompanyAndOneFortificationMakeTheSameTaskForceWhichTakesTheNewEnemies) {
  const int32_t a = EnemyCompany({{600.0f, 600.0f}});
  const int32_t b = EnemyCompany({{610.0f, 600.0f}, {615.0f, 600.0f}});
  const int32_t c = Troops({{100.0f, 60.0f}}, true);
  const int32_t other = Troops({{104.0f, 60.0f}}, true);
  auto made = std::make_unique<OccupyFortification>();
  made->AddCompany(c);
  made->setFortNumber(kTrench);
  made->m_EnemyCompanies = {a, b};
  auto& running = static_cast<OccupyFortification&>(*cs.m_tactics->registerTaskForce(group, std::move(made), true));
  running.Step(cs);
  const logic::squad::AttackerInFortification* attacker = running.m_pAttackerInFortificationSquad;
  ASSERT_NE(attacker, nullptr);
  ASSERT_EQ(attacker->m_enemycompanies, (Ids{a, b}));
  const auto unitsOf = [&](const Ids& companies) {
    Ids units;
    for (const int32_t id : companies) units.insert(units.end(), Units(id).begin(), Units(id).end());
    return units;
  };

  struct Case {
    const char* name;
    int32_t first;
    int32_t number;
    Ids enemies;
    bool askRunning;  // the question asked of the running task force instead of the candidate
    bool same;
    Ids kept;           // the running task force's enemies afterwards
    Ids attackerAfter;  // its attacker's enemy companies afterwards
  };
  // In order: each row starts where the previous one left the running task force.
  const Case cases[] = {
      {"another first company", other, kTrench, {b}, false, false, {a, b}, {a, b}},
      {"another fortification", c, kHouse, {b}, false, false, {a, b}, {a, b}},
      {"the same entries in another order change nothing", c, -1, {b, a}, false, true, {a, b}, {a, b}},
      {"another list re-aims the attackers", c, kTrench, {b}, false, true, {b}, {b}},
      {"asked of the running one, it keeps itself", c, kTrench, {a}, true, true, {a}, {a}},
      {"an empty list empties the kept one's", c, kTrench, {}, false, true, {}, {a}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    OccupyFortification candidate;
    candidate.AddCompany(row.first);
    candidate.setFortNumber(row.number);
    candidate.m_EnemyCompanies = row.enemies;
    EXPECT_EQ(row.askRunning ? running.isSameType(&candidate) : candidate.isSameType(&running), row.same);
    EXPECT_EQ(running.m_EnemyCompanies, row.kept);
    EXPECT_EQ(attacker->m_enemycompanies, row.attackerAfter);
    EXPECT_EQ(attacker->m_enemies, unitsOf(row.attackerAfter)) << "the old companies' units are no targets";
    EXPECT_EQ(candidate.m_EnemyCompanies, row.enemies) << "the candidate is not the kept one";
  }
  EXPECT_FALSE(running.isSameType(std::make_unique<logic::taskforce::FortificationLeave>().get()));
}

TEST_F(Occupation, AReferenceToASquadThatIsNotItsOwnIsDroppedBeforeUse) {
  const int32_t c = Troops({{100.0f, 60.0f}}, true);
  OccupyFortification& occupation = Occupy({c}, kTrench);
  occupation.Step(cs);
  ASSERT_NE(occupation.m_pRotatorToTargetSquad, nullptr);
  // As a split or a damaged save leaves it: the reference names a squad of another task force.
  OccupyFortification other;
  auto* foreign = static_cast<logic::squad::RotatorToTarget*>(other.addSquad(std::make_unique<logic::squad::RotatorToTarget>()));
  ASSERT_NE(foreign, nullptr);
  logic::squad::RotatorToTarget* own = occupation.m_pRotatorToTargetSquad;
  occupation.m_pRotatorToTargetSquad = foreign;
  occupation.Step(cs);
  EXPECT_EQ(occupation.m_pRotatorToTargetSquad, nullptr);
  occupation.m_pRotatorToTargetSquad = own;
  occupation.Step(cs);
  EXPECT_EQ(occupation.m_pRotatorToTargetSquad, own) << "its own squad stays referenced";
}

// --- save, load, run on ------------------------------------------------------------------------------

// A company of four walks into the trench's three positions under a "FortificationOccupy" order that
// the order rules plan; the fourth waits outside. At 3000 ms its first three reach their entrances,
// at 6000 ms one of them falls and the waiting unit is planned onto the freed position; at 9000 ms
// it reaches its entrance. The same events drive the battle never saved and each one loaded.
class SavedOccupation : public Occupation {
 protected:
  static constexpr int32_t kEnd = 11000;

  // The scripted events of the tick, by unit id, on either battle.
  static void Events(logic::CombatState& battle, int32_t tick, const std::vector<int32_t>& units) {
    const logic::LFortificationManager& forts = *battle.m_poFortificationManager;
    const auto atEntrance = [&](int32_t unitID) {
      const logic::Position& at = forts.getUnitEntryPoint(unitID).m_Position;
      battle.PlaceUnit(unitID, at.x, at.y, at.heading, 0, false);
    };
    if (tick == 3000)
      for (size_t i = 0; i < 3; ++i) atEntrance(units[i]);
    if (tick == 6000) battle.RemoveUnit(units[1]);
    if (tick == 9000) atEntrance(units[3]);
  }
  // Runs the battle from the tick to kEnd; the checksum after every 250 ms.
  static std::vector<uint32_t> RunOn(logic::CombatState& battle, int32_t from, const std::vector<int32_t>& units) {
    logic::SetCurrentCombatState(&battle);
    std::vector<uint32_t> sums;
    for (int32_t tick = from + 250; tick <= kEnd; tick += 250) {
      Events(battle, tick, units);
      battle.m_evaluationQueue->RunUntil(tick);
      sums.push_back(fortification_test::Checksum(battle));
    }
    return sums;
  }
  static const OccupyFortification* OccupationOf(logic::CombatState& battle, int32_t companyID) {
    return dynamic_cast<const OccupyFortification*>(battle.m_tactics->findMovementTaskForce(companyID));
  }
  // The group's order becomes "FortificationOccupy" of the fortification; the next planning follows.
  static void OrderInto(logic::CombatState& battle, int32_t groupID, int32_t number, int32_t& tick) {
    auto order = std::make_unique<logic::order::FortificationOccupy>();
    order->m_nFortNumber = number;
    logic::Group& g = *battle.GetGroup(groupID);
    g.m_Orders.clear();
    g.m_Orders.append(std::move(order));
    tick += logic::Tactics::kReplanInterval + 250;
    battle.m_evaluationQueue->RunUntil(tick);
  }
};

TEST_F(SavedOccupation, ABattleSavedWalkingInInsideOrRefillingRunsOnAsTheBattleNeverSaved) {
  cs.m_stateController->Start(1000, 1000, 5);
  // Only the walking company in the group: an order starts from its group's first company.
  cs.GetGroup(group)->removeCompany(company);
  cs.GetGroup(group)->removeCompany(firepoints);
  const int32_t c = Troops({{100.0f, 75.0f}, {104.0f, 75.0f}, {120.0f, 75.0f}, {110.0f, 70.0f}}, false);
  const std::vector<int32_t> units(Units(c).begin(), Units(c).end());
  Give(OccupyOrderFor(kTrench, {c}));

  struct Phase {
    const char* name;
    int32_t at;
    std::vector<uint8_t> saved;
    uint32_t atSave = 0;
  };
  std::vector<Phase> phases{{"walking in", 1500, {}}, {"inside", 4500, {}}, {"refilling", 7500, {}}};
  std::vector<uint32_t> unsaved;
  int32_t tick = 0;
  logic::SetCurrentCombatState(&cs);
  for (Phase& phase : phases) {
    const std::vector<uint32_t> part = [&] {
      std::vector<uint32_t> sums;
      for (tick += 250; tick <= phase.at; tick += 250) {
        Events(cs, tick, units);
        cs.m_evaluationQueue->RunUntil(tick);
        sums.push_back(fortification_test::Checksum(cs));
      }
      tick -= 250;
      return sums;
    }();
    unsaved.insert(unsaved.end(), part.begin(), part.end());
    phase.saved = tactics_test::SaveBattle({cs, {}, {&infantry}});
    phase.atSave = fortification_test::Checksum(cs);
  }
  const std::vector<uint32_t> rest = RunOn(cs, tick, units);
  unsaved.insert(unsaved.end(), rest.begin(), rest.end());

  // What each phase saved.
  const OccupyFortification* running = OccupationOf(cs, c);
  ASSERT_NE(running, nullptr) << "the order rules planned the occupation";
  EXPECT_EQ(running->m_nFortNumber, kTrench);
  EXPECT_EQ(C(c).m_companyState, kInside);
  EXPECT_TRUE(Loaded(units[0]) && Loaded(units[2]) && Loaded(units[3])) << "the waiting unit took the freed position";

  for (const Phase& phase : phases) {
    SCOPED_TRACE(phase.name);
    logic::CombatState loaded;
    ASSERT_TRUE(tactics_test::LoadBattle(phase.saved, {loaded, {}, {&infantry}}));
    loaded.m_pMap = &map;
    EXPECT_EQ(fortification_test::Checksum(loaded), phase.atSave);
    const OccupyFortification* occupation = OccupationOf(loaded, c);
    ASSERT_NE(occupation, nullptr);
    EXPECT_EQ(occupation->m_nFortNumber, kTrench) << "the number survives the load";
    EXPECT_TRUE(occupation->m_bInitialised);
    if (phase.at == 7500) {
      ASSERT_NE(occupation->m_pOccupierFortSquad, nullptr) << "saved while the refilled unit walks";
      EXPECT_EQ(occupation->m_pOccupierFortSquad->m_units, Ids{units[3]});
    }
    const std::vector<uint32_t> sums = RunOn(loaded, phase.at, units);
    const std::vector<uint32_t> expected(unsaved.end() - static_cast<std::ptrdiff_t>(sums.size()), unsaved.end());
    EXPECT_EQ(sums, expected);

    // The reloaded task force knows its fortification: the same one keeps it, another leaves it.
    int32_t after = kEnd;
    const OccupyFortification* kept = OccupationOf(loaded, c);
    ASSERT_NE(kept, nullptr);
    OrderInto(loaded, loaded.GetCompany(c)->m_groupID, kTrench, after);
    EXPECT_EQ(OccupationOf(loaded, c), kept) << "no leaving for the same fortification";
    OrderInto(loaded, loaded.GetCompany(c)->m_groupID, kHouse, after);
    EXPECT_NE(dynamic_cast<const logic::taskforce::FortificationLeave*>(loaded.m_tactics->findMovementTaskForce(c)), nullptr)
        << "another fortification is left for";
    loaded.m_pMap = nullptr;
  }
  logic::SetCurrentCombatState(&cs);
}

// --- a re-plan parts a running occupation -----------------------------------------------------------

// Two walking companies occupy the trench as one task force, registered by hand: the order rules
// plan each company an occupation of its own (their first companies differ), so the tactics
// layer's first re-plan parts the running one. At 3000 ms every unit planned onto a position
// reaches its entrance. The same events drive the battle never saved and each one loaded.
class PartedOccupation : public Occupation {
 protected:
  static constexpr int32_t kEnd = 8000;

  PartedOccupation() {
    cs.m_stateController->Start(1000, 1000, 5);
    cs.GetGroup(group)->removeCompany(company);
    cs.GetGroup(group)->removeCompany(firepoints);
    first = Troops({{100.0f, 75.0f}}, false);
    second = Troops({{104.0f, 75.0f}, {120.0f, 75.0f}, {110.0f, 70.0f}}, false);
    Give(OccupyOrderFor(kTrench, {first, second}));
    running = &Occupy({first, second}, kTrench);
    logic::SetCurrentCombatState(&cs);
  }

  static void Events(logic::CombatState& battle, int32_t tick, const std::vector<int32_t>& companies) {
    if (tick != 3000) return;
    const logic::LFortificationManager& forts = *battle.m_poFortificationManager;
    for (const int32_t companyID : companies) {
      const Ids units = battle.GetCompany(companyID)->m_units;
      for (const int32_t unitID : units) {
        const logic::StPositionRef* ref = forts.getPositionRef(unitID);
        if (ref == nullptr || ref->bLoaded) continue;
        const logic::Position& at = forts.getUnitEntryPoint(unitID).m_Position;
        battle.PlaceUnit(unitID, at.x, at.y, at.heading, 0, false);
      }
    }
  }
  // Runs the battle on from the tick to the end; the checksum after every 250 ms.
  std::vector<uint32_t> RunOn(logic::CombatState& battle, int32_t from, int32_t to) const {
    logic::SetCurrentCombatState(&battle);
    std::vector<uint32_t> sums;
    for (int32_t tick = from + 250; tick <= to; tick += 250) {
      Events(battle, tick, {first, second});
      battle.m_evaluationQueue->RunUntil(tick);
      sums.push_back(fortification_test::Checksum(battle));
    }
    return sums;
  }
  static OccupyFortification* OccupationOf(logic::CombatState& battle, int32_t companyID) {
    return dynamic_cast<OccupyFortification*>(battle.m_tactics->findMovementTaskForce(companyID));
  }
  // The ids of the list whose unit belongs to the company, in order.
  Ids Of(const Ids& units, int32_t companyID) {
    Ids of;
    for (const int32_t unitID : units)
      if (U(unitID).m_companyID == companyID) of.push_back(unitID);
    return of;
  }

  int32_t first = -1;
  int32_t second = -1;
  OccupyFortification* running = nullptr;
};

TEST_F(PartedOccupation, EachPartRunsItsCompanysShareAndBothCompaniesGetIn) {
  ASSERT_EQ(running->m_listCompanyIDsBeginLoad, (Ids{first, second}));
  ASSERT_NE(running->m_pOccupierFortSquad, nullptr);
  const Ids planned = running->m_pOccupierFortSquad->m_units;
  const Ids outside = running->m_pSurroundArrSquad != nullptr ? running->m_pSurroundArrSquad->m_units : Ids{};
  ASSERT_EQ(planned.size(), 3u) << "three positions";
  ASSERT_FALSE(Of(planned, second).empty());
  ASSERT_EQ(Of(outside, second).size(), 1u) << "one of the second company's units waits outside";
  std::vector<logic::Position> going;
  for (const int32_t unitID : outside) going.push_back(Record(unitID).finalDest);

  RunOn(cs, 0, 250);
  OccupyFortification* part = OccupationOf(cs, second);
  ASSERT_NE(part, nullptr);
  ASSERT_NE(part, running) << "the re-plan parted the occupation";
  EXPECT_EQ(OccupationOf(cs, first), running);
  EXPECT_EQ(running->m_companies, std::vector<int32_t>{first});
  EXPECT_EQ(part->m_nFortNumber, kTrench);
  EXPECT_TRUE(part->m_bInitialised);
  ASSERT_NE(part->m_pOccupierFortSquad, nullptr) << "the second company's units walk on under its own occupation";
  EXPECT_EQ(part->m_pOccupierFortSquad->m_units, Of(planned, second));
  ASSERT_NE(running->m_pOccupierFortSquad, nullptr);
  EXPECT_EQ(running->m_pOccupierFortSquad->m_units, Of(planned, first));
  EXPECT_EQ(running->m_listCompanyIDsBeginLoad, Ids{first});
  EXPECT_EQ(part->m_listCompanyIDsBeginLoad, Ids{second});
  for (OccupyFortification* occupation : {running, part}) {
    const int32_t c = occupation->m_companies.front();
    if (Of(outside, c).empty()) continue;
    ASSERT_NE(occupation->m_pSurroundArrSquad, nullptr) << c;
    EXPECT_EQ(occupation->m_pSurroundArrSquad->m_units, Of(outside, c)) << "waiting outside";
  }
  size_t k = 0;
  for (const int32_t unitID : outside)
    EXPECT_EQ(Record(unitID).finalDest, going[k++]) << unitID << " walks on to the point it was sent to";
  EXPECT_EQ(C(second).m_companyState & (kInside | kLoading), kLoading) << "still walking in";

  RunOn(cs, 250, kEnd);
  for (OccupyFortification* occupation : {running, part}) {
    const int32_t c = occupation->m_companies.front();
    SCOPED_TRACE(c);
    EXPECT_EQ(OccupationOf(cs, c), occupation) << "each part ran on";
    EXPECT_EQ(C(c).m_companyState, kInside);
    ASSERT_NE(occupation->m_pAttackerInFortificationSquad, nullptr);
    EXPECT_EQ(occupation->m_pAttackerInFortificationSquad->m_units, Of(planned, c)) << "fighting from its positions";
    for (const int32_t unitID : Of(planned, c)) EXPECT_TRUE(Loaded(unitID)) << unitID;
  }
  const logic::order::OrderBase* current = cs.GetGroup(group)->currentOrder();
  EXPECT_TRUE(current == nullptr || current->getTypeId() != logic::order::kOrderFortificationOccupy)
      << "the order finished once both companies were in";
}

// Parted by hand once the units are in: the trench's first two positions share an occupant, and
// the first company's unit may not turn at its position.
TEST_F(Occupation, APartTakesItsCompanysFightersAndTheirShareOfTheOccupant) {
  const int32_t occupant = Occupant();
  const int32_t first = Troops({{100.0f, 98.0f}}, true);
  const int32_t second = Troops({{104.0f, 98.0f}, {120.0f, 98.0f}}, true);
  OccupyFortification& running = Occupy({first, second}, kTrench);
  const logic::StPositionRef* held = manager().getPositionRef(Unit(first, 0));
  ASSERT_NE(held, nullptr);
  ASSERT_LT(held->nPosNumberInVector, 2) << "on a position of the occupant";
  TrenchDisablesActivity({static_cast<size_t>(held->nPosNumberInVector)});
  running.Step(cs);
  logic::squad::AttackerInFortification* attacker = running.m_pAttackerInFortificationSquad;
  ASSERT_NE(attacker, nullptr);
  attacker->Step(cs);
  ASSERT_EQ(U(occupant).m_transportID, attacker->m_ID);
  const int32_t a = Unit(first, 0);
  const Ids b = Units(second);
  const auto sorted = [](Ids ids) {
    ids.sort();
    return ids;
  };
  const Ids sharing = sorted(attacker->m_BlockedUnitIDs[occupant]);
  ASSERT_EQ(sharing.size(), 2u) << "the first two positions";
  ASSERT_TRUE(sharing.front() == a || sharing.back() == a);
  const int32_t beside = sharing.front() == a ? sharing.back() : sharing.front();  // the second company's
  ASSERT_NE(running.m_pRotatorToTargetSquad, nullptr);
  ASSERT_EQ(sorted(running.m_pRotatorToTargetSquad->m_units), b) << "the first company's unit may not turn";

  auto* part =
      static_cast<OccupyFortification*>(cs.m_tactics->registerTaskForce(group, running.Split({second}), false));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->m_companies, std::vector<int32_t>{second});
  EXPECT_EQ(sorted(attacker->m_units), (Ids{occupant, a}));
  EXPECT_EQ(attacker->m_BlockedUnitIDs[occupant], Ids{a});
  EXPECT_EQ(running.m_pRotatorToTargetSquad, nullptr) << "left without units, the rotator goes: it would never finish";
  ASSERT_NE(part->m_pAttackerInFortificationSquad, nullptr);
  logic::squad::AttackerInFortification& theirs = *part->m_pAttackerInFortificationSquad;
  EXPECT_EQ(sorted(theirs.m_units), b);
  EXPECT_EQ(theirs.m_BlockedUnitIDs[occupant], Ids{beside});
  ASSERT_NE(part->m_pRotatorToTargetSquad, nullptr);
  EXPECT_EQ(sorted(part->m_pRotatorToTargetSquad->m_units), b);
  EXPECT_EQ(part->m_pOccupierFortSquad, nullptr) << "nobody of the company walks";

  theirs.Step(cs);
  EXPECT_EQ(U(occupant).m_transportID, attacker->m_ID) << "manned by the squad whose unit still sits there";
  cs.RemoveUnit(a);
  attacker->RemoveMissingUnits();
  EXPECT_EQ(U(occupant).m_transportID, -1);
  theirs.Step(cs);
  EXPECT_EQ(U(occupant).m_transportID, theirs.m_ID) << "the part's squad mans the occupant now";
  EXPECT_EQ(sorted(theirs.m_units), (Ids{occupant, b.front(), b.back()}));
}

TEST_F(Occupation, APartKeepsItsCompanysUnitsInAHouseHidden) {
  // The planner gives a house to one company: both sit in it already, as a loaded battle has them.
  const int32_t first = Troops({}, true);
  const int32_t second = Troops({}, true);
  FortSquadsTest::Loaded(kHouse, 0, first);
  FortSquadsTest::Loaded(kHouse, 1, second);
  OccupyFortification& running = Occupy({first, second}, kHouse);
  running.Step(cs);
  ASSERT_EQ(running.m_invisibleUnits, (Ids{Unit(first, 0), Unit(second, 0)}));
  auto* part =
      static_cast<OccupyFortification*>(cs.m_tactics->registerTaskForce(group, running.Split({second}), false));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(running.m_invisibleUnits, Ids{Unit(first, 0)});
  EXPECT_EQ(part->m_invisibleUnits, Ids{Unit(second, 0)});
  now += 5000;
  cs.m_evaluationQueue->RunUntil(now);
  for (const int32_t c : {first, second}) {
    EXPECT_GE(U(Unit(c, 0)).getRestrictionExpiry(15), now) << "still restricted every second";
    EXPECT_EQ(C(c).m_companyState, kInside);
  }
}

TEST_F(PartedOccupation, ABattleSavedPartedRunsOnAsTheBattleNeverSaved) {
  struct Phase {
    const char* name;
    int32_t at;
    std::vector<uint8_t> saved;
    uint32_t atSave = 0;
  };
  std::vector<Phase> phases{{"walking in", 1500, {}}, {"inside", 4500, {}}};
  std::vector<uint32_t> unsaved;
  int32_t tick = 0;
  for (Phase& phase : phases) {
    const std::vector<uint32_t> part = RunOn(cs, tick, phase.at);
    unsaved.insert(unsaved.end(), part.begin(), part.end());
    tick = phase.at;
    phase.saved = tactics_test::SaveBattle({cs, {}, {&infantry}});
    phase.atSave = fortification_test::Checksum(cs);
  }
  const std::vector<uint32_t> rest = RunOn(cs, tick, kEnd);
  unsaved.insert(unsaved.end(), rest.begin(), rest.end());
  ASSERT_NE(OccupationOf(cs, first), OccupationOf(cs, second));

  for (const Phase& phase : phases) {
    SCOPED_TRACE(phase.name);
    logic::CombatState loaded;
    ASSERT_TRUE(tactics_test::LoadBattle(phase.saved, {loaded, {}, {&infantry}}));
    loaded.m_pMap = &map;
    EXPECT_EQ(fortification_test::Checksum(loaded), phase.atSave);
    const OccupyFortification* part = OccupationOf(loaded, second);
    ASSERT_NE(part, nullptr);
    EXPECT_NE(part, OccupationOf(loaded, first));
    EXPECT_TRUE(part->m_bInitialised);
    if (phase.at == 1500) {
      ASSERT_NE(part->m_pOccupierFortSquad, nullptr) << "saved while its units walk";
      EXPECT_FALSE(part->m_pOccupierFortSquad->m_units.empty());
    } else {
      EXPECT_NE(part->m_pAttackerInFortificationSquad, nullptr) << "saved while its units fight";
    }
    const std::vector<uint32_t> sums = RunOn(loaded, phase.at, kEnd);
    const std::vector<uint32_t> expected(unsaved.end() - static_cast<std::ptrdiff_t>(sums.size()), unsaved.end());
    EXPECT_EQ(sums, expected);
    EXPECT_EQ(loaded.GetCompany(second)->m_companyState, kInside);
    loaded.m_pMap = nullptr;
  }
  logic::SetCurrentCombatState(&cs);
}

}  // namespace
