// The unloader base: the free places of the destination formation and how they are given (least
// total cost for soldiers, nearest free place one after the other for guns, nothing when too few),
// one place per vehicle, and the hand-back of vehicles it no longer needs.
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "tests/logic/Transport/UnloaderFixture.h"

namespace {

using logic::Position;
using logic::squad::TransportUnloaderBase;

// Builds an unloader squad on the fixture battle, calls its methods directly and reads the results
// back from its public members. The tests order no running of the battle clock, so what they see
// is the effect of set-up and of the one call under test. Units are created before the squad, and
// a unit meant to be gone is removed after its id has been taken, so that the id is still known
// but leads to no unit. Places are compared as whole lists, which makes their order part of what
// is checked.
class UnloaderBaseTest : public transport_test::UnloaderTest {
 protected:
  // A base squad, not in the task force, whose free places are the given points (heading 0).
  TransportUnloaderBase& Squad(const std::vector<common::PointT<float>>& free, const std::vector<int32_t>& vehicles = {}) {
    return Unload<TransportUnloaderBase>(free, vehicles, {}, false);
  }
  // Gives a std::list with heading 0 because the squad keeps its free places in that form: one
  // comparison then covers values, headings, count and order.
  static std::list<Position> Poses(const std::vector<common::PointT<float>>& points) {
    std::list<Position> poses;
    for (const auto& p : points) poses.push_back({p.x, p.y, 0.0f});
    return poses;
  }
};

TEST_F(UnloaderBaseTest, TheFreePlacesAreTheSlotsOfTheShapeInSlotOrder) {
  // The x values 10, 4, 7 are unsorted on purpose: a squad that sorted its places would give
  // another list.
  TransportUnloaderBase& squad = Squad({{10.0f, 0.0f}, {4.0f, 2.0f}, {7.0f, -3.0f}});
  EXPECT_EQ(squad.m_listOfFreePassengerPositions, Poses({{10.0f, 0.0f}, {4.0f, 2.0f}, {7.0f, -3.0f}}));
  ASSERT_NE(squad.getShape(), nullptr) << "the squad owns the shape";
  EXPECT_EQ(squad.GetPeriod(), 500);
  EXPECT_EQ(squad.GetKind(), logic::squad::SquadBase::kKindPlain);
}

TEST_F(UnloaderBaseTest, TooFewFreePlacesGiveNothingAndChangeNothing) {
  const int32_t a = Passenger(soldier, -1, 0.0f, 0.0f);
  const int32_t gone = Passenger(soldier, -1, 1.0f, 0.0f);
  const int32_t b = Passenger(soldier, -1, 2.0f, 0.0f);
  cs.RemoveUnit(gone);
  // Two soldiers still live and two places are free, yet the call gives nothing: the count is
  // compared before gone units are dropped, 3 entries against 2 places.
  TransportUnloaderBase& squad = Squad({{5.0f, 0.0f}, {6.0f, 0.0f}});
  // Three entries for two places: the gone soldier still counts.
  std::list<int32_t> units{a, gone, b};
  // The entry already in the output shows that a refused call neither clears the caller's vector
  // nor appends to it.
  std::vector<Position> places{{9.0f, 9.0f, 1.0f}};
  squad.assignFreePositions(units, places);
  EXPECT_EQ(units, (std::list<int32_t>{a, gone, b}));
  EXPECT_EQ(places, (std::vector<Position>{{9.0f, 9.0f, 1.0f}}));
  EXPECT_EQ(squad.m_listOfFreePassengerPositions, Poses({{5.0f, 0.0f}, {6.0f, 0.0f}}));

  std::list<int32_t> none;
  squad.assignFreePositions(none, places);
  EXPECT_EQ(places.size(), 1u) << "an empty list gives nothing either";
}

// One kind of unit with the outcome expected for it; the free places and the units' positions are
// the same for both kinds.
struct GivingCase {
  const char* name;
  bool infantry;
  std::vector<common::PointT<float>> given;  // to the units at (0, 0) and (2, 0), in that order
  std::vector<common::PointT<float>> left;   // the free places afterwards
};

class UnloaderGivingTest : public UnloaderBaseTest, public testing::WithParamInterface<GivingCase> {};

// Greedy, the first unit would take (1, 0) and leave the second a long walk (1 + 16); the least
// total cost sends the first to (-2, 0) and the second to (1, 0) (4 + 1).
TEST_P(UnloaderGivingTest, SoldiersTakeTheLeastTotalCostAndGunsTheNearestFreePlaceOneAfterTheOther) {
  const GivingCase& c = GetParam();
  const logic::UnitPrototype& kind = c.infantry ? soldier : gun;
  // The gone unit sits between the two living ones in the list, so an index kept from before its
  // removal would pair the second unit with the wrong place.
  const int32_t gone = Passenger(kind, -1, 50.0f, 50.0f);
  std::list<int32_t> units{Passenger(kind, -1, 0.0f, 0.0f), gone, Passenger(kind, -1, 2.0f, 0.0f)};
  cs.RemoveUnit(gone);
  // A gun at (0, 0) takes (1, 0), at distance 1 against 2 for (-2, 0). The gun at (2, 0) then
  // finds (-2, 0) at distance 4 and (20, 0) at 18, so it takes (-2, 0). The far places stay free
  // for both kinds.
  TransportUnloaderBase& squad = Squad({{30.0f, 0.0f}, {1.0f, 0.0f}, {20.0f, 0.0f}, {-2.0f, 0.0f}});
  std::vector<Position> places;
  squad.assignFreePositions(units, places);
  // With the gone unit erased, the list and the places have the same length again, so that the
  // n-th place belongs to the n-th unit left.
  EXPECT_EQ(units.size(), 2u) << "the gone unit leaves the list";
  const std::list<Position> given = Poses(c.given);
  EXPECT_EQ(places, std::vector<Position>(given.begin(), given.end()));
  EXPECT_EQ(squad.m_listOfFreePassengerPositions, Poses(c.left)) << "the places nobody got, in their order";
}

INSTANTIATE_TEST_SUITE_P(
    ByKind, UnloaderGivingTest,
    testing::Values(GivingCase{"Soldiers", true, {{-2.0f, 0.0f}, {1.0f, 0.0f}}, {{30.0f, 0.0f}, {20.0f, 0.0f}}},
                    GivingCase{"Guns", false, {{1.0f, 0.0f}, {-2.0f, 0.0f}}, {{30.0f, 0.0f}, {20.0f, 0.0f}}}),
    [](const testing::TestParamInfo<GivingCase>& info) { return info.param.name; });

TEST_F(UnloaderBaseTest, OnEqualCostsTheSolverGivesTheFirstSoldierTheEarlierPlace) {
  // Both soldiers stand as far from both near places: either way costs the same.
  const int32_t a = Passenger(soldier, -1, 0.0f, 0.0f);
  // From (0, 0) and from (10, 0) both near places lie at a squared distance of 50, so either
  // pairing costs 100. The place at (100, 100) costs 18100 or more and stays free.
  const int32_t b = Passenger(soldier, -1, 10.0f, 0.0f);
  // Both list orders give the same places: the tie is settled by position in the list, not by the
  // unit's id or where it stands.
  for (const std::list<int32_t>& order : {std::list<int32_t>{a, b}, std::list<int32_t>{b, a}}) {
    TransportUnloaderBase& squad = Squad({{100.0f, 100.0f}, {5.0f, 5.0f}, {5.0f, -5.0f}});
    std::list<int32_t> units = order;
    std::vector<Position> places;
    squad.assignFreePositions(units, places);
    EXPECT_EQ(places, (std::vector<Position>{{5.0f, 5.0f, 0.0f}, {5.0f, -5.0f, 0.0f}}));
    EXPECT_EQ(squad.m_listOfFreePassengerPositions, Poses({{100.0f, 100.0f}}));
  }
}

TEST_F(UnloaderBaseTest, OnEqualDistancesAGunTakesTheEarlierFreePlaceWhereItStood) {
  std::list<int32_t> units{Passenger(gun, -1, 0.0f, 0.0f)};
  // The distances are 5, 3, 3 and about 12.7. The second and third places tie, and the second wins
  // because it comes earlier.
  TransportUnloaderBase& squad = Squad({{5.0f, 0.0f}, {0.0f, 3.0f}, {-3.0f, 0.0f}, {9.0f, 9.0f}});
  std::vector<Position> places;
  squad.assignFreePositions(units, places);
  EXPECT_EQ(places, (std::vector<Position>{{0.0f, 3.0f, 0.0f}}));
  // The taken place is cut out of the middle and the others close up in their old order, on which
  // the next tie would depend.
  EXPECT_EQ(squad.m_listOfFreePassengerPositions, Poses({{5.0f, 0.0f}, {-3.0f, 0.0f}, {9.0f, 9.0f}}));
}

TEST_F(UnloaderBaseTest, AVehicleGoneBeforeSetUpKeepsItsPlaceInTheListWithIdMinusOne) {
  const int32_t first = Vehicle(10.0f, 0.0f);
  const int32_t gone = Vehicle(20.0f, 0.0f);
  const int32_t last = Vehicle(30.0f, 0.0f);
  cs.RemoveUnit(gone);
  // The removed vehicle still gets an entry, with id -1 and a default position, so that entry n
  // keeps matching vehicle n of the list passed in.
  TransportUnloaderBase& squad = Squad({{0.0f, 0.0f}}, {first, gone, last});
  std::vector<int32_t> ids;
  std::vector<Position> stops;
  for (const auto& place : squad.m_listOfUnloadingPlaces) {
    ids.push_back(place.nCorrespondingTransportID);
    stops.push_back(place.transportPosition);
    EXPECT_FALSE(place.bTransportArrived);
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{first, -1, last}));
  EXPECT_EQ(stops, (std::vector<Position>{{10.0f, 0.0f, 0.0f}, {}, {30.0f, 0.0f, 0.0f}}));
}

TEST_F(UnloaderBaseTest, AGoneFirstVehicleIsAnsweredWithMinusOneAndTheNextCallGivesTheNextId) {
  const int32_t gone = Vehicle(10.0f, 0.0f);
  const int32_t next = Vehicle(20.0f, 0.0f);
  TransportUnloaderBase& squad = Squad({{0.0f, 0.0f}});
  squad.m_listOfUnnecessaryTransportIDs = {gone, next};
  cs.RemoveUnit(gone);
  // The gone vehicle's entry is used up by this call. An answer of -1 therefore means either a
  // gone vehicle or an empty list, as the third call shows, and one -1 does not prove that the
  // list is empty.
  EXPECT_EQ(squad.PopUnnecessaryUnit(), -1);
  EXPECT_EQ(squad.PopUnnecessaryUnit(), next);
  EXPECT_EQ(squad.PopUnnecessaryUnit(), -1);
}

TEST_F(UnloaderBaseTest, TheSquadIsFinishedWithoutUnitsOrWithoutPlaces) {
  const int32_t v = Vehicle(10.0f, 0.0f);
  Passenger(soldier, v, 10.0f, 0.0f);
  TransportUnloaderBase& squad = Squad({{0.0f, 0.0f}}, {v});
  EXPECT_FALSE(squad.IsFinished());
  // Either empty list is enough: here the soldier is still in the squad but has no place to unload
  // at, and below the place remains but the units are cleared.
  squad.m_listOfUnloadingPlaces.clear();
  EXPECT_TRUE(squad.IsFinished());
  TransportUnloaderBase& empty = Squad({{0.0f, 0.0f}}, {v});
  empty.m_units.clear();
  EXPECT_TRUE(empty.IsFinished());
}

}  // namespace
