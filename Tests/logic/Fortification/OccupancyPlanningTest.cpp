// Occupancy planning: the free positions of a trench and of a house, the door points units are
// sent to until they fill the positions, the prototypes a modifier position admits, prototype
// groups in the order of their first live units, the surround slot for a unit too many, the
// nearer company planned first, units already inside, and references to another fortification.
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "logic/Fortification/LFortificationManager.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/logic/Combat/CombatStateFixture.h"

namespace {

using logic::LFortification;
using logic::LFortificationHouse;
using logic::LFortificationManager;
using logic::LFortPosition;
using logic::StPositionRef;
using Ids = std::list<int32_t>;

constexpr int32_t kTrenchID = 5;
constexpr int32_t kHouseID = 400;

// An inner position and the point of its own door.
struct Post {
  float x, y, doorX, doorY;
};

// A battle of one combatant with two registered infantry prototypes, A and B.
class Planning : public combat_test::CombatStateTest {
 protected:
  Planning() {
    cs.m_grid->init(200, 200, 10);
    a = Register(u"PlanningTest A");
    b = Register(u"PlanningTest B");
    owner = AddCombatant();
  }

  static const logic::UnitPrototype* Register(const char16_t* name) {
    auto prototype = std::make_unique<logic::UnitPrototype>();
    prototype->name = name;
    prototype->m_states.emplace_back();
    prototype->m_primaryState = 0;
    return logic::RegisterUnitPrototype(std::move(prototype));
  }

  LFortificationManager& manager() { return *cs.m_poFortificationManager; }

  // A trench whose positions each have a door of their own; its number.
  int32_t AddTrench(const std::vector<Post>& posts, int32_t id = kTrenchID) {
    auto trench = std::make_unique<LFortification>();
    trench->m_nFortID = id;
    for (size_t i = 0; i < posts.size(); ++i) {
      trench->addPosition(LFortPosition(posts[i].doorX, posts[i].doorY, -1.0f, 0.0f, 0, -1), LFortification::kDoor);
      trench->addPosition(LFortPosition(posts[i].x, posts[i].y, -1.0f, 0.0f, 0, static_cast<int32_t>(i)),
                          LFortification::kInner);
    }
    return manager().addFortification(std::move(trench));
  }
  int32_t AddHouse() {
    auto house = std::make_unique<LFortificationHouse>();
    house->m_nFortID = kHouseID;
    house->addPosition(LFortPosition(96.0f, 100.0f, -1.0f, 0.0f, 0, -1), LFortification::kDoor);
    house->addPosition(LFortPosition(100.0f, 100.0f, -1.0f, 0.0f, 0, 0), LFortification::kInner);
    house->addPosition(LFortPosition(101.0f, 100.0f, -1.0f, 0.0f, 0, 0), LFortification::kInner);
    return manager().addFortification(std::move(house));
  }
  int32_t Unit(int32_t company, const logic::UnitPrototype* prototype, float x, float y) {
    const int32_t id = AddUnit(company, x, y);
    cs.GetUnit(id)->assignPrototype(prototype, true);
    return id;
  }
  void Refer(int32_t unitID, int32_t number, int32_t position) {
    StPositionRef ref;
    ref.nFortNumberInVector = number;
    ref.nPosNumberInVector = position;
    ref.nFortID = manager().getFortification(number).m_nFortID;
    ref.nCompanyID = cs.GetUnit(unitID)->m_companyID;
    manager().setPositionRef(unitID, ref);
  }
  // The unit's reference as (fortification, position), (-9, -9) without one.
  std::pair<int32_t, int32_t> RefOf(int32_t unitID) {
    const StPositionRef* ref = manager().getPositionRef(unitID);
    return ref == nullptr ? std::pair<int32_t, int32_t>{-9, -9}
                          : std::pair<int32_t, int32_t>{ref->nFortNumberInVector, ref->nPosNumberInVector};
  }

  const logic::UnitPrototype* a = nullptr;
  const logic::UnitPrototype* b = nullptr;
  int32_t owner = -1;
};

TEST_F(Planning, FreePositionsAreThoseNoLiveUnitHoldsAndNoneInAHouseWithAnOccupant) {
  const int32_t trench = AddTrench({{20, 20, 20, 10}, {30, 20, 30, 10}, {40, 20, 40, 10}});
  const int32_t house = AddHouse();
  const int32_t company = AddCompany(owner);
  const int32_t holder = Unit(company, a, 20, 20);
  const int32_t gone = Unit(company, a, 0, 0);
  Refer(holder, trench, 0);
  Refer(gone, trench, 2);
  cs.RemoveUnit(gone);
  manager().m_conFortifications[static_cast<size_t>(trench)]->m_vecPositions[1].m_nMapEntityID = logic::kDestroyedMapEntity;

  EXPECT_EQ(manager().countFreePositions(trench, -1), 1);
  EXPECT_TRUE(manager().m_vecTemp.empty()) << "counting alone fills nothing";
  EXPECT_EQ(manager().countFreePositions(trench, owner), 1);
  EXPECT_EQ(manager().m_vecTemp, (std::vector<int32_t>{holder, logic::kDestroyedMapEntity, -1}));
  EXPECT_EQ(manager().m_nLastFortNumber, trench);
  EXPECT_EQ(manager().getPositionRef(gone), nullptr) << "the reference of a unit that is gone is erased";

  EXPECT_EQ(manager().countFreePositions(house, owner), 2);
  Refer(Unit(company, a, 100, 100), house, 0);
  EXPECT_EQ(manager().countFreePositions(house, owner), 0);
  EXPECT_TRUE(manager().m_vecTemp.empty());
  EXPECT_EQ(manager().countFreePositions(7, owner), -1);
  EXPECT_TRUE(manager().m_vecTemp.empty());

  manager().m_conFortifications[static_cast<size_t>(trench)]->m_vecLinkedFortNumbers = {house};
  EXPECT_EQ(manager().countFreePositionsInGroup(trench), 1);
}

TEST_F(Planning, UnitsGoByTheDoorPointsUntilTheListedUnitsFillThePositionsThenByThePositions) {
  // Each position's door lies at the other one: costs to the doors and to the positions differ.
  const int32_t trench = AddTrench({{20, 20, 40, 10}, {40, 20, 20, 10}});
  const int32_t company = AddCompany(owner);
  const int32_t walker = Unit(company, a, 21, 10);

  Ids units{walker};
  manager().occupyWithUnits(units, trench);
  EXPECT_EQ(units, Ids{walker});
  EXPECT_EQ(RefOf(walker), std::make_pair(trench, 1)) << "position 1's door (20, 10) is the nearest place";
  const StPositionRef& ref = *manager().getPositionRef(walker);
  EXPECT_FALSE(ref.bLoaded);
  EXPECT_EQ(ref.nFortID, kTrenchID);
  EXPECT_EQ(ref.nCompanyID, company);

  // Two listed units stand on the positions already: the walker is one too many, the places are
  // the positions themselves, and the two keep theirs.
  manager().m_conPosReferences.Clear();
  const int32_t first = Unit(company, a, 20, 20);
  const int32_t second = Unit(company, a, 40, 20);
  EXPECT_TRUE(manager().isFortificationFull({walker, first, second}, trench));
  Ids placed, extra;
  std::unique_ptr<logic::Shape> shape;
  Ids all{walker, first, second};
  manager().planPositions(trench, owner, all, placed, extra, shape);
  EXPECT_TRUE(all.empty());
  EXPECT_EQ(placed, (Ids{first, second}));
  EXPECT_EQ(extra, Ids{walker});
  EXPECT_EQ(RefOf(first), std::make_pair(trench, 0));
  EXPECT_EQ(RefOf(second), std::make_pair(trench, 1));
  EXPECT_EQ(RefOf(walker), std::make_pair(-9, -9)) << "a unit on a surround slot gets no reference";
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->getUnitCount(), 1u);
}

TEST_F(Planning, AModifierPositionAdmitsOnlyThePrototypesOneOfItsModifiersLists) {
  LFortPosition plain;
  LFortPosition guarded;
  guarded.m_vecModifierIndices = {3, 4};
  manager().setModifierPrototypes(4, {a->prototypeID});
  EXPECT_TRUE(manager().canUnitTypeUsePosition(a->prototypeID, plain));
  EXPECT_TRUE(manager().canUnitTypeUsePosition(b->prototypeID, plain));
  EXPECT_TRUE(manager().canUnitTypeUsePosition(a->prototypeID, guarded));
  EXPECT_FALSE(manager().canUnitTypeUsePosition(b->prototypeID, guarded));
  EXPECT_FALSE(manager().canUnitTypeUsePosition(-1, plain));

  // Planned: B cannot take the guarded position and goes to the surround slot instead.
  const int32_t trench = AddTrench({{20, 20, 20, 10}});
  manager().m_conFortifications[static_cast<size_t>(trench)]->m_vecPositions[0].m_vecModifierIndices = {4};
  const int32_t company = AddCompany(owner);
  const int32_t rifle = Unit(company, b, 20, 11);
  Ids units{rifle}, placed, extra;
  std::unique_ptr<logic::Shape> shape;
  manager().planPositions(trench, owner, units, placed, extra, shape);
  EXPECT_TRUE(placed.empty());
  EXPECT_EQ(extra, Ids{rifle});
}

TEST_F(Planning, TwoPrototypesArePlannedAsTwoGroupsInTheOrderOfTheirFirstLiveUnits) {
  const int32_t trench = AddTrench({{20, 20, 20, 10}, {30, 20, 30, 10}, {40, 20, 40, 10}});
  const int32_t company = AddCompany(owner);
  const int32_t deadB = Unit(company, b, 30, 10);
  const int32_t a1 = Unit(company, a, 50, 10);
  const int32_t b1 = Unit(company, b, 31, 10);  // nearest the middle door, but its group plans last
  const int32_t a2 = Unit(company, a, 29, 10);
  Ids units{deadB, a1, b1, a2};
  cs.RemoveUnit(deadB);
  Ids placed, extra;
  std::unique_ptr<logic::Shape> shape;
  manager().planPositions(trench, owner, units, placed, extra, shape);
  EXPECT_EQ(placed, (Ids{a1, a2, b1}));
  EXPECT_TRUE(extra.empty());
  EXPECT_EQ(shape, nullptr);
  // Worked by hand: A's two take the doors at 30 and 40, the cheapest pair (1000 for a2 at 30 and
  // 100000 for a1 at 40; a2 at 20 would cost 81000 more); B is left the door at 20.
  EXPECT_EQ(RefOf(a2), std::make_pair(trench, 1));
  EXPECT_EQ(RefOf(a1), std::make_pair(trench, 2));
  EXPECT_EQ(RefOf(b1), std::make_pair(trench, 0));
}

TEST_F(Planning, ThreeUnitsForTwoPositionsGetOneSurroundSlotByMinimumTotalCost) {
  const int32_t trench = AddTrench({{20, 20, 20, 10}, {40, 20, 40, 10}});
  const int32_t company = AddCompany(owner);
  const int32_t near20 = Unit(company, a, 20, 9);
  const int32_t near40 = Unit(company, a, 40, 9);
  const int32_t far = Unit(company, a, 30, 100);  // the slot at the centre (30, 15) is its cheapest place
  Ids units{far, near20, near40}, placed, extra;
  std::unique_ptr<logic::Shape> shape;
  manager().planPositions(trench, owner, units, placed, extra, shape);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->getUnitCount(), 1u);
  const logic::Position centre = manager().getFortification(trench).m_Centre;
  EXPECT_EQ(shape->getX(), centre.x) << "a trench's surround shape is anchored at its centre";
  EXPECT_EQ(placed, (Ids{near20, near40}));
  EXPECT_EQ(extra, Ids{far});
  EXPECT_EQ(RefOf(far), std::make_pair(-9, -9));
}

TEST_F(Planning, TheNearerCompanyIsPlannedFirstAndUnitsInsideOrElsewhereAreTakenAsTheyAre) {
  const int32_t trench = AddTrench({{30, 30, 30, 40}, {34, 30, 34, 40}});
  const int32_t house = AddHouse();
  const logic::Position centre = manager().getFortification(trench).m_Centre;
  const int32_t far = AddCompany(owner);
  const int32_t nearer = AddCompany(owner);
  const int32_t farUnit = Unit(far, a, centre.x + 3.0f, centre.y);
  const int32_t nearUnit = Unit(nearer, a, centre.x - 2.0f, centre.y);
  const int32_t inside = Unit(far, a, 34, 30);
  Refer(inside, trench, 1);
  Refer(farUnit, house, 0);  // its reference to the house is cleared first

  Ids companies{far, nearer}, out, placed, extra;
  std::unique_ptr<logic::Shape> shape;
  EXPECT_TRUE(manager().occupyWithCompanies(trench, companies, out, placed, extra, shape));
  EXPECT_EQ(placed, (Ids{nearUnit, inside})) << "the nearer company took the one free position";
  EXPECT_EQ(extra, Ids{farUnit});
  EXPECT_EQ(out, (Ids{nearer, far}));
  EXPECT_EQ(RefOf(nearUnit), std::make_pair(trench, 0));
  EXPECT_EQ(RefOf(inside), std::make_pair(trench, 1));
  EXPECT_EQ(RefOf(farUnit), std::make_pair(-1, -1));
  EXPECT_NE(shape, nullptr);

  EXPECT_FALSE(manager().occupyWithCompanies(9, companies, out, placed, extra, shape)) << "no such fortification";
}

TEST_F(Planning, CompaniesAreOrderedByTheirDistanceWithThePassProcedure) {
  // Five companies of one unit each, 5, 1, 4, 2 and 3 away from the trench's centre: planned
  // nearest first, so the references of the three positions go to the three nearest.
  const int32_t trench = AddTrench({{30, 30, 30, 30}, {31, 30, 31, 30}, {32, 30, 32, 30}});
  const logic::Position centre = manager().getFortification(trench).m_Centre;
  Ids companies;
  std::vector<int32_t> units;
  for (const float distance : {5.0f, 1.0f, 4.0f, 2.0f, 3.0f}) {
    companies.push_back(AddCompany(owner));
    units.push_back(Unit(companies.back(), a, centre.x, centre.y + 10.0f + distance));
  }
  Ids out, placed, extra;
  std::unique_ptr<logic::Shape> shape;
  ASSERT_TRUE(manager().occupyWithCompanies(trench, companies, out, placed, extra, shape));
  EXPECT_EQ(placed, (Ids{units[1], units[3], units[4]}));
  EXPECT_EQ(extra, (Ids{units[2], units[0]}));
}

}  // namespace
