// The leave and firepoint-support task forces: a company of four taken out in one evaluation with
// its state cleared, its "FortificationLeave" order complete and a formation where it stands; the
// fire places' three squads with the holder's enemies, the attacker searching around the seated
// units; the "FirepointSupport" order complete once nobody holds the house; the sameness test; and
// a battle saved mid-fight, loaded and run on with the same checksums.
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "logic/Combat/EvaluationQueue.h"
#include "logic/Fortification/FortificationSquads.h"
#include "logic/Fortification/FortificationTaskForces.h"
#include "logic/Fortification/OccupyingSquads.h"
#include "logic/Orders/CombatOrders.h"
#include "logic/Orders/FortificationOrders.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Shape.h"
#include "logic/Tactics/StateController.h"
#include "logic/Tactics/Tactics.h"
#include "tests/logic/Fortification/FortificationChecksum.h"
#include "tests/logic/Fortification/FortificationSquadsFixture.h"
#include "tests/logic/Tactics/SavedBattle.h"

namespace {

using logic::taskforce::FirepointSupport;
using logic::taskforce::FortificationLeave;
using Ids = std::list<int32_t>;

// The task force that holds the in-fortification attacker in the saved battle: it only holds it.
class HoldsSquads : public logic::taskforce::TaskForce {
 public:
  static constexpr const char* kTypeName = "class FortificationTaskForcesTest::HoldsSquads";
  std::unique_ptr<TaskForce> CreateEmpty() const override { return std::make_unique<HoldsSquads>(); }
};

// The initializer runs at program start, before any test, so loading the saved battle can create
// this class through the factory. The bool exists only to give that call a place to run.
const bool kRegistered = [] {
  kv::PatternFactory<logic::taskforce::TaskForce>::getInstance().Register<HoldsSquads>("FortificationTaskForcesTest HoldsSquads");
  return true;
}();

class FortTaskForces : public fortification_test::FortSquadsTest {
 protected:
  // Reading the flag marks it as used; the registration itself has already happened.
  FortTaskForces() { (void)kRegistered; }

  // A firepoint-support task force of the firepoint company for the house, with the enemies,
  // registered and started.
  FirepointSupport& Support(const std::vector<int32_t>& enemies) {
    // House, company and enemies are set before registering, because the last argument starts the
    // task force inside the call. Its squads exist and the arranger has seated units by the time
    // this returns. Ownership passes to the tactics, so callers get only a reference.
    auto made = std::make_unique<FirepointSupport>();
    made->m_nFortNumber = kHouseID;
    made->AddCompany(firepoints);
    for (const int32_t enemyID : enemies) made->AddEnemyCompany(enemyID);
    return static_cast<FirepointSupport&>(*cs.m_tactics->registerTaskForce(group, std::move(made), true));
  }
  // Moves the company out of the fixture's group into a group of its own.
  void Regroup(int32_t companyID) {
    // The company leaves its old group before it joins the new one, so an order given to the new
    // group reaches this company and not the others of the fixture's group.
    cs.GetGroup(group)->removeCompany(companyID);
    const int32_t own = cs.AddGroup(std::make_unique<logic::Group>(), -1);
    cs.GetGroup(own)->addCompany(companyID);
  }
  // A new company of the side in a group of its own.
  int32_t InOwnGroup() {
    const int32_t id = NewCompany();
    Regroup(id);
    return id;
  }
  // Makes the order the group's only, current one.
  static void GiveTo(logic::CombatState& cs, int32_t groupID, std::unique_ptr<logic::order::OrderBase> order) {
    logic::Group& g = *cs.GetGroup(groupID);
    // Clearing first makes the appended order the current one, whatever the group was doing.
    g.m_Orders.clear();
    g.m_Orders.append(std::move(order));
  }
  void GiveTo(int32_t groupID, std::unique_ptr<logic::order::OrderBase> order) { GiveTo(cs, groupID, std::move(order)); }
};

TEST_F(FortTaskForces, FourUnitsLeaveInOneEvaluationAndTheirCompanyCompletesItsOrderWhereItStands) {
  // A fourth inner position, number 3, behind the uncorrected entrance 0. It has to exist before
  // InTrench(3) looks it up.
  manager().m_conFortifications[0]->addPosition(logic::LFortPosition(108.0f, 100.0f, -1.0f, 0.0f, 0, 0),
                                                 logic::LFortification::kInner);
  const std::vector<int32_t> units{InTrench(0), InTrench(1), InTrench(2), InTrench(3)};
  // A state other than 0, so the 0 checked at the end shows that leaving cleared it.
  cs.GetCompany(company)->ChangeState(0x10001, 0);
  // The order has to be in place before the task force is registered, since the registration below
  // already runs the evaluation that completes it.
  logic::order::OrderBase& order = Give(std::make_unique<logic::order::FortificationLeave>());

  auto made = std::make_unique<FortificationLeave>();
  made->AddCompany(company);
  FortificationLeave& leave = static_cast<FortificationLeave&>(*cs.m_tactics->registerTaskForce(group, std::move(made), true));

  // Time is not run on between the registration and these checks, so everything below happened
  // within that one call.
  ASSERT_EQ(leave.m_squads.size(), 1u);
  EXPECT_TRUE(leave.m_squads[0]->IsFinished());
  const int32_t fastest = logic::UnitPrototype::getFastestStateIndex(&infantry, true);
  for (const int32_t unitID : units) {
    EXPECT_EQ(U(unitID).m_StateID, fastest) << unitID;
    EXPECT_TRUE(U(unitID).hasFlags(logic::Unit::kTakesPartInTraffic)) << unitID;
  }
  const logic::Position& entrance = manager().getFortification(0).m_vecDoors[1].m_Position;
  // Only this unit stands behind the entrance with a leave correction; the other three have
  // entrance 0.
  EXPECT_NEAR(U(units[2]).m_position.y, entrance.y, 2.5f) << "placed at its corrected entrance";
  EXPECT_EQ(cs.GetCompany(company)->m_companyState, 0u);
  EXPECT_TRUE(order.isCompanyComplete(company));
  const logic::Shape* shape = order.getDestination().getShape(company);
  ASSERT_NE(shape, nullptr);
  // Read after the units have left, so the shape must match where the company stands now and not
  // where it stood in the trench.
  const logic::Position standing = cs.GetCompany(company)->GetCenterAndDirection();
  EXPECT_FLOAT_EQ(shape->getPosition().x, standing.x);
  EXPECT_FLOAT_EQ(shape->getPosition().y, standing.y);
  EXPECT_NE(order.getVisualizationLayout().getShape(company), nullptr);
}

TEST_F(FortTaskForces, FirepointSupportGivesItsAttackerBothEnemiesAndSearchesAroundTheSeatedUnits) {
  // One house unit for the two fire places below, so one seat is taken and the other stays free
  // for the search checks.
  const int32_t holderUnit = InHouse(0, 100);
  const int32_t near = EnemyCompany({{600.0f, 600.0f}});
  const int32_t byTheWindow = EnemyCompany({{295.0f, 295.0f}});
  const std::vector<int32_t> places = Fireplaces(2);
  FirepointSupport& support = Support({near, byTheWindow});

  ASSERT_EQ(support.m_squads.size(), 3u);
  // The casts rely on the order of the squads: attacker, arranger, then rotator.
  auto* attacker = dynamic_cast<logic::squad::FirepointsAttacker*>(support.m_squads[0].get());
  auto* arranger = dynamic_cast<logic::squad::FirepointArranger*>(support.m_squads[1].get());
  ASSERT_NE(attacker, nullptr);
  ASSERT_NE(arranger, nullptr);
  EXPECT_NE(dynamic_cast<logic::squad::RotatorToTarget*>(support.m_squads[2].get()), nullptr);
  // Both listed companies are passed on in the order given, however far they stand from the fire
  // places.
  EXPECT_EQ(attacker->m_enemycompanies, (Ids{near, byTheWindow}));
  EXPECT_EQ(attacker->m_units, (Ids{places[0], places[1]}));
  EXPECT_EQ(arranger->m_nFortification, kHouseID);

  // Neither place has damage pending, so which one gets the unit is not fixed. The test works it
  // out instead of assuming the first.
  const bool firstSeated = Fireplace(places[0]).getOccupantID() == holderUnit;
  const int32_t seated = firstSeated ? places[0] : places[1];
  const int32_t other = firstSeated ? places[1] : places[0];
  ASSERT_EQ(Fireplace(seated).getOccupantID(), holderUnit) << "seated when the arranger started";
  // The listed companies are targeted anyway; the search finds the others.
  const int32_t atSeated = cs.GetCompany(EnemyCompany({{500.0f, 500.0f}}))->m_units.front();
  const logic::Position& otherAt = U(other).m_position;
  // This enemy stands right on the free fire place, only 5 away from the seated one. A search
  // around the fire places themselves would find it.
  EnemyCompany({{otherAt.x, otherAt.y}});
  // The house unit moves to the enemy at 500, 500 while its fire place stays near 300, 295.
  // Finding only that enemy shows that the search is centred on the seated unit.
  U(holderUnit).m_position = {500.0f, 500.0f, 0.0f};
  std::vector<int32_t> found;
  attacker->FindEnemiesAround(found, Fireplace(seated));
  EXPECT_EQ(found, std::vector<int32_t>{atSeated}) << "around the seated unit";
  // The vector still holds the previous result, so the call must empty it even when it has nothing
  // to search.
  attacker->FindEnemiesAround(found, Fireplace(other));
  EXPECT_TRUE(found.empty()) << "a free fire place searches nothing";
}

TEST_F(FortTaskForces, TheSupportOrderCompletesAtTheFirstCheckAfterTheLastUnitLeaves) {
  const int32_t holderUnit = InHouse(0, 100);
  Fireplaces(1);
  logic::order::OrderBase& order = Give(std::make_unique<logic::order::FirepointSupport>());
  FirepointSupport& support = Support({});
  // The check is called directly, so completion depends only on whether the house is held at that
  // moment and not on evaluation times.
  support.UpdateOrderCompletion();
  EXPECT_FALSE(order.isCompanyComplete(firepoints));
  cs.RemoveUnit(holderUnit);
  support.UpdateOrderCompletion();
  EXPECT_TRUE(order.isCompanyComplete(firepoints));

  // The mark from the last check is taken back first; otherwise the expectation below would hold
  // without the new check doing anything. The id 999 matches neither the trench, 5, nor the house,
  // 40.
  order.setCompanyComplete(firepoints, false);
  support.m_nFortNumber = 999;
  support.UpdateOrderCompletion();
  EXPECT_TRUE(order.isCompanyComplete(firepoints)) << "an id that names no house: an empty house";
}

TEST_F(FortTaskForces, FirepointSupportsAreTheSameForTheSameHouseAndTheSameEnemiesInOrder) {
  const int32_t a = EnemyCompany({{600.0f, 600.0f}});
  const int32_t b = EnemyCompany({{610.0f, 600.0f}});
  auto make = [](int32_t house, Ids enemies) {
    auto made = std::make_unique<FirepointSupport>();
    made->m_nFortNumber = house;
    // These task forces are only compared and never registered, so the list is written directly
    // and keeps exactly the order given.
    made->m_EnemyCompanies = std::move(enemies);
    return made;
  };
  const auto base = make(40, {a, b});
  struct Case {
    int32_t house;
    Ids enemies;
    bool same;
  };
  // The same pair in reverse order counts as different, and so does a list that is only the
  // beginning of the other. Being equal as sets is not enough.
  for (const Case& c : {Case{40, {a, b}, true}, Case{41, {a, b}, false}, Case{40, {b, a}, false}, Case{40, {a}, false}})
    EXPECT_EQ(base->isSameType(make(c.house, c.enemies).get()), c.same) << c.house << " " << c.enemies.size();
  EXPECT_FALSE(base->isSameType(std::make_unique<FortificationLeave>().get()));
}

// --- save, load, run on --------------------------------------------------------------------------

struct Snapshot {
  // One checksum for every 250 ms, so a run that drifts apart and comes together again still
  // differs. The seats follow the order of the places passed in.
  std::vector<uint32_t> sums;
  std::vector<int32_t> seats;
};

Snapshot RunOn(logic::CombatState& cs, const std::vector<int32_t>& places, int32_t from) {
  // Two battles exist side by side in the test, so the current one has to be switched to the
  // battle being run before its queue is evaluated.
  logic::SetCurrentCombatState(&cs);
  Snapshot snapshot;
  // From 1700 this stops at 1950, 2200 and so on up to 7700, which gives 24 checksums.
  for (int32_t time = from + 250; time <= from + 6000; time += 250) {
    cs.m_evaluationQueue->RunUntil(time);
    snapshot.sums.push_back(fortification_test::Checksum(cs));
  }
  for (const int32_t place : places)
    snapshot.seats.push_back(static_cast<const logic::InfantryFireplace&>(*cs.GetUnit(place)).getOccupantID());
  return snapshot;
}

TEST_F(FortTaskForces, ABattleSavedMidFightRunsOnWithTheSameChecksumsAndKeepsItsTaskForces) {
  cs.m_stateController->Start(1000, 1000, 5);
  const int32_t occupant = Occupant();
  const std::vector<int32_t> trench{InTrench(0), InTrench(1)};
  const int32_t foe = EnemyCompany({{600.0f, 600.0f}});
  // The house is held by a company attacking the foe; the order rules plan the support.
  const int32_t holder = InOwnGroup();
  // The house units belong to the holder's company, so the support can take its enemies from that
  // company's attack order. The fixture's own company stays in the trench.
  const std::vector<int32_t> house{InHouse(0, 100, holder), InHouse(1, 100, holder)};
  auto attack = std::make_unique<logic::order::Attack>();
  attack->m_enemiesIDs = {foe};
  GiveTo(cs.GetCompany(holder)->m_groupID, std::move(attack));
  // Three fire places for two house units leave at least one free, which the pending damage below
  // needs.
  const std::vector<int32_t> places = Fireplaces(3);
  // In a group of its own the firepoint company gets the support order alone. The test never
  // creates the support task force; running the battle has to plan it from this order.
  Regroup(firepoints);
  auto order = std::make_unique<logic::order::FirepointSupport>();
  order->m_nFortNumber = kHouseID;
  GiveTo(cs.GetCompany(firepoints)->m_groupID, std::move(order));

  auto fighting = std::make_unique<HoldsSquads>();
  fighting->AddCompany(company);
  // Registered without being started, because its squad is added only afterwards. It does nothing
  // itself and only keeps the in-fortification attacker in the battle, so that the squad is saved
  // with it.
  logic::taskforce::TaskForce* holds = cs.m_tactics->registerTaskForce(777, std::move(fighting), false);
  auto attacker = std::make_unique<logic::squad::AttackerInFortification>();
  for (const int32_t unitID : trench) attacker->AddUnit(unitID);
  holds->addSquad(std::move(attacker));
  // Runs far enough for the attacker to man its occupant and for the support to be planned and
  // seat its units. The assertions below make sure that this state is really in the save.
  cs.m_evaluationQueue->RunUntil(1700);
  ASSERT_NE(U(occupant).m_transportID, -1) << "saved with the occupant manned";
  const auto* planned = dynamic_cast<const FirepointSupport*>(cs.m_tactics->findMovementTaskForce(firepoints));
  ASSERT_NE(planned, nullptr);
  EXPECT_EQ(planned->m_EnemyCompanies, (Ids{foe})) << "the holder's enemies";
  int32_t free = -1;
  for (const int32_t place : places)
    if (Fireplace(place).getOccupantID() == -1) free = place;
  ASSERT_NE(free, -1);
  // Damage on a free place waits there, so the save also has to carry a hit that is not yet passed
  // on.
  Fireplace(free).ApplyDamage(30, nullptr, false);
  ASSERT_TRUE(Fireplace(free).hasPendingDamage()) << "saved with damage pending";

  const tactics_test::SavedBattle battle{cs, {}, {&infantry}};
  const std::vector<uint8_t> saved = tactics_test::SaveBattle(battle);
  // Both the save and this checksum have to come before RunOn, which moves the same battle forward
  // to 7700.
  const uint32_t atSave = fortification_test::Checksum(cs);
  const Snapshot unsaved = RunOn(cs, places, 1700);
  // Comparing pointers shows that planning again found the running task force to be the same and
  // did not replace it with an equal one.
  EXPECT_EQ(cs.m_tactics->findMovementTaskForce(firepoints), planned) << "re-planning keeps the task force";

  logic::CombatState loaded;
  ASSERT_TRUE(tactics_test::LoadBattle(saved, {loaded, {}, {&infantry}}));
  // The loaded battle borrows the fixture's map. The pointer is cleared again before the battle is
  // destroyed, just as the fixture does for its own.
  loaded.m_pMap = &map;
  // Compared before any time passes, so a field lost in saving or loading is told apart from a
  // difference that arises only while running.
  EXPECT_EQ(fortification_test::Checksum(loaded), atSave);
  const auto* kept = dynamic_cast<const FirepointSupport*>(loaded.m_tactics->findMovementTaskForce(firepoints));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->m_nFortNumber, kHouseID);
  EXPECT_EQ(kept->m_EnemyCompanies, (Ids{foe}));
  // The unit ids in places are used for the loaded battle too, so loading has to keep the ids.
  const Snapshot reloaded = RunOn(loaded, places, 1700);
  EXPECT_EQ(loaded.m_tactics->findMovementTaskForce(firepoints), kept) << "re-planning keeps the loaded task force";
  loaded.m_pMap = nullptr;
  EXPECT_EQ(reloaded.seats, unsaved.seats);
  EXPECT_EQ(reloaded.sums, unsaved.sums);
  // RunOn left the loaded battle as the current one, and it dies at the end of this test. The
  // fixture's battle has to be current again before that, or the pointer would dangle.
  logic::SetCurrentCombatState(&cs);
}

}  // namespace
