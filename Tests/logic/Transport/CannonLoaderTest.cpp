// The cannon loader: which tractor each gun meets, when a barrel is at rest, the hooking at the
// coupling point with the loading time of the first gun, the hand-back strictly after it, the
// turn clear of the tractor, and a squad that finishes with guns or tractors gone or left over.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "dsp/Commands/TransportCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Transport/TransportLoaders.h"
#include "logic/Units/PrototypeData.h"
#include "tests/logic/Transport/TransportFixture.h"

namespace {

using logic::squad::CannonLoader;

// Fixture for a loader with its tractors and guns. A test calls Tractors and Guns first and Load
// last, because Load passes on the units that exist by then. Tractors stand at x = 200 and guns at
// x = 150 in rows 30 apart, so the gun and tractor of the same index face each other.
class CannonLoaderTest : public transport_test::TransportTest {
 protected:
  // The gun moves (state 0), waits for its tractor (1) and is towed (2); hooking takes 1.5 s.
  CannonLoaderTest() {
    // Done before the states change and again in the destructor, so that choices made for this
    // prototype under one set of states do not carry over to another.
    logic::ForgetChosenStates(&gun);
    // The added entries are copies of the first state, so the list must not be empty. Only the
    // names set below tell them apart.
    gun.m_states.resize(3, gun.m_states.front());
    gun.m_states[1].name = u"WaitingForTransport";
    gun.m_states[2].name = u"InTransport";
    // A 3 x 3 table in one flat vector, indexed from * 3 + to. The one non-zero cell is 1 * 3 + 2
    // = 5, from waiting to towed, at 1500 ms; the other changes take no time.
    gun.m_changeoverTime = {std::vector<int32_t>(9, 0), 3, 3};
    gun.m_changeoverTime.cells[1 * 3 + 2] = 1500;
  }
  ~CannonLoaderTest() override { logic::ForgetChosenStates(&gun); }

  void Tractors(int32_t count) {
    for (int32_t i = 0; i < count; ++i) tractors.push_back(Vehicle(200.0f, 100.0f + 30.0f * static_cast<float>(i)));
  }
  // The -1 means that no tractor tows the gun yet. Each gun gets one weapon entry, whose hAngle is
  // the barrel angle that the loader checks for rest.
  void Guns(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      guns.push_back(Passenger(gun, -1, 150.0f, 100.0f + 30.0f * static_cast<float>(i)));
      U(guns.back()).m_WeaponsData.resize(1);
    }
  }
  // The company, the battle and the tractor places are set before the force receives the squad.
  // The force then owns it, so the reference is good only while the force keeps the squad.
  CannonLoader& Load() {
    auto loader = std::make_unique<CannonLoader>();
    loader->setUnitsOfCompany(passengers);
    loader->BindBattle(&cs);
    // Places are added in the order of tractors, which is the order the pairing by index relies
    // on.
    for (int32_t t : tractors) loader->AddTransportPlace(U(t).m_position, t);
    return static_cast<CannonLoader&>(*force->addSquad(std::move(loader)));
  }

  std::vector<int32_t> tractors;
  std::vector<int32_t> guns;
};

TEST_F(CannonLoaderTest, TheKthGunMeetsTheKthFreeTractorAndATowingTractorGetsNoPlace) {
  Tractors(3);
  // The middle tractor is the one in use, so skipping it shifts the pairing: the second gun must
  // meet the third tractor. Had the last one been towing, a loader that ignored the tow would pair
  // the same way.
  Passenger(gun, tractors[1], 195.0f, 130.0f);  // the middle tractor already tows a gun
  Guns(2);
  const CannonLoader& loader = Load();
  ASSERT_EQ(loader.m_vecMeetingPlaces.size(), 2u);
  EXPECT_EQ(loader.m_vecMeetingPlaces[0].nCorrespondingTransportID, tractors[0]);
  EXPECT_EQ(loader.m_vecMeetingPlaces[1].nCorrespondingTransportID, tractors[2]);
  EXPECT_EQ(loader.m_vecMeetingPlaces[0].nCorrespondingCannonID, guns[0]);
  EXPECT_EQ(loader.m_vecMeetingPlaces[1].nCorrespondingCannonID, guns[1]);
  EXPECT_EQ(loader.m_units, (std::list<int32_t>{guns[0], guns[1]})) << "the towed gun is dropped as loaded";
  EXPECT_TRUE(loader.m_bAnyUnitLoaded);
}

TEST_F(CannonLoaderTest, ABarrelWithinATenThousandthOfARadianOfRestIsAtRest) {
  Tractors(2);
  Guns(2);
  // The two angles lie on either side of the 0.0001 limit, one at half of it and one at twice.
  U(guns[0]).m_WeaponsData[0].hAngle = 0.00005f;
  U(guns[1]).m_WeaponsData[0].hAngle = 0.0002f;
  CannonLoader& loader = Load();
  // Load only pairs the units; a place is initialised by a later Step that finds the barrel at
  // rest.
  EXPECT_FALSE(loader.AnyMeetingPlaceInitialised());
  loader.Step(cs);
  EXPECT_TRUE(loader.m_vecMeetingPlaces[0].bInitialised);
  EXPECT_FALSE(loader.m_vecMeetingPlaces[1].bInitialised);
  EXPECT_TRUE(loader.AnyMeetingPlaceInitialised());
}

TEST_F(CannonLoaderTest, AGunIsHookedBehindItsTractorAndTheTractorComesBackStrictlyAfterTheLoadingTime) {
  Tractors(2);
  Guns(2);
  CannonLoader& loader = Load();
  (void)Take<dsp::cmd::TransportLoading>();
  // Only the first tractor arrives, which keeps the second pair waiting and leaves the first one's
  // timing to be checked alone.
  loader.OnTransportArrived(tractors[0]);
  Run(2000);  // at rest, waiting, coupling point computed, hooked
  const CannonLoader::StMeetingPlace& place = loader.m_vecMeetingPlaces[0];
  ASSERT_NE(place.startTime, 0);
  EXPECT_EQ(loader.m_LoadingTime, 1500) << "the first gun's changeover into its towed state";
  const logic::Unit& hooked = U(guns[0]);
  EXPECT_EQ(hooked.m_transportID, tractors[0]);
  // The tractor stands at x = 200: the coupling point is 2 behind it at 198 and the gun 3 further
  // at 195. The comparison is exact, so the heading has to be -pi and not pi.
  EXPECT_EQ(hooked.m_position, (logic::Position{195.0f, 100.0f, -logic::kPi})) << "2 + 3 behind, facing away";
  EXPECT_EQ(hooked.getRestrictionExpiry(11), place.startTime + 1500) << "moving, turning and firing";
  EXPECT_EQ(U(tractors[0]).getRestrictionExpiry(11), place.startTime + 1500);
  EXPECT_EQ(cs.GetCompany(passengers)->m_companyState & 0x10002u, 0x10002u);
  const auto loading = Take<dsp::cmd::TransportLoading>();
  ASSERT_EQ(loading.size(), 1u);
  EXPECT_EQ(loading[0]->m_nTrailedLogicalUnitID, guns[0]);
  EXPECT_EQ(loading[0]->m_rTransportDistance, 2.0f);
  EXPECT_EQ(loading[0]->m_rPasengerDistance, 3.0f);
  EXPECT_FALSE(loading[0]->m_bEntryPassenger);

  // Copied by value, because place refers into the loader's own vector and the runs below go on
  // working on it.
  const int32_t hookedAt = place.startTime;
  Run(hookedAt + 1500 + 1);  // the step at exactly startTime + loading time keeps it
  EXPECT_TRUE(loader.m_listOfUnnecessaryUnitIDs.empty());
  EXPECT_EQ(loader.m_units.front(), guns[0]);
  // The second gun's changeover would now take longer: the loading time stays the first one's.
  gun.m_changeoverTime.cells[1 * 3 + 2] = 9000;
  // The tractor arrives after the table was changed, so a loader that read the changeover again
  // for this gun would pick up 9000.
  loader.OnTransportArrived(tractors[1]);
  Run(hookedAt + 2000 + 1);
  EXPECT_EQ(loader.m_listOfUnnecessaryUnitIDs, std::list<int32_t>{tractors[0]});
  EXPECT_EQ(loader.m_units, std::list<int32_t>{guns[1]});
  // With 1500 the second gun is done well within this time. With 9000 its tractor would still be
  // held and IsFinished would be false.
  Run(hookedAt + 6000);
  EXPECT_EQ(loader.m_LoadingTime, 1500);
  EXPECT_TRUE(loader.IsFinished());
  EXPECT_EQ(U(guns[1]).m_transportID, tractors[1]);
}

TEST_F(CannonLoaderTest, AnArchivedLoadingTimeNearTheInt32EndKeepsTheTractorHooked) {
  Tractors(1);
  Guns(1);
  CannonLoader& loader = Load();
  loader.OnTransportArrived(tractors[0]);
  Run(2000);
  ASSERT_EQ(U(guns[0]).m_transportID, tractors[0]);
  ASSERT_GT(loader.m_vecMeetingPlaces[0].startTime, 0);
  // Added to a start time of, say, 500, this passes INT32_MAX by 400. A 32-bit sum would wrap to a
  // large negative number, each later step would seem to be past it, and the tractor would be
  // handed back at once.
  loader.m_LoadingTime = INT32_MAX - 100;  // as a saved game may hold it
  Run(4000);
  EXPECT_TRUE(loader.m_listOfUnnecessaryUnitIDs.empty()) << "the sum did not wrap into the past";
  EXPECT_FALSE(loader.IsFinished());
}

TEST_F(CannonLoaderTest, AGunHookedAtGameTimeZeroIsHandedBackAfterTheLoadingTime) {
  Tractors(1);
  Guns(1);
  CannonLoader& loader = Load();
  // Ready at the start of the battle: barrel at rest, waiting, the tractor there.
  loader.OnTransportArrived(tractors[0]);
  // Setting both flags by hand skips the wait for the barrel and the computing of the coupling
  // point, so that the one Step at time 0 can hook the gun.
  loader.m_vecMeetingPlaces[0].bInitialised = loader.m_vecMeetingPlaces[0].bUpdated = true;
  // State 1 is WaitingForTransport, the state a gun is hooked from.
  U(guns[0]).m_StateID = 1;
  ASSERT_EQ(cs.GetTime(), 0);
  loader.Step(cs);
  ASSERT_EQ(U(guns[0]).m_transportID, tractors[0]);
  // 0 is a real hooking time here and cannot double as a sign for "not hooked yet". Read that way,
  // the gun would be hooked again or its tractor never released.
  EXPECT_EQ(loader.m_vecMeetingPlaces[0].startTime, 0);
  Run(2000);
  EXPECT_EQ(loader.m_listOfUnnecessaryUnitIDs, std::list<int32_t>{tractors[0]}) << "towing, back to the task force";
  EXPECT_TRUE(loader.IsFinished());
  EXPECT_EQ(U(guns[0]).m_transportID, tractors[0]) << "hooked once, not again";
}

TEST_F(CannonLoaderTest, AGunWhoseLineToTheTractorStaysBlockedEndsTurnedByAHalfTurn) {
  const int32_t g = Passenger(gun, -1, 100.0f, 100.0f, 0.5f);
  // A box round the tractor point: every line to it is blocked.
  Wall(118.0f, 98.0f, 122.0f, 98.0f, 1);
  // Together the four walls close a 4 x 4 box round (120, 100), so no turn of the gun can open a
  // line to the tractor point and the half turn is what remains.
  Wall(122.0f, 98.0f, 122.0f, 102.0f, 1);
  Wall(122.0f, 102.0f, 118.0f, 102.0f, 1);
  Wall(118.0f, 102.0f, 118.0f, 98.0f, 1);
  logic::squad::TurnGunClearOfTractor(cs, g, {120.0f, 100.0f});
  const logic::Position& at = U(g).m_position;
  // 0.5 + pi is about 3.64, which is beyond pi, so the expected heading is wrapped before it is
  // compared.
  EXPECT_NEAR(at.heading, logic::WrapAngle(0.5f + logic::kPi, logic::kPi), 1e-5f);
  // Turned about the end of its tow bar, 3 behind it.
  EXPECT_NEAR(at.x, 100.0f - 6.0f * logic::FloatCos(0.5f), 1e-3f);
  // The pivot lies 3 behind the gun, and half a turn puts the gun 3 beyond it, 6 from where it
  // began: about (94.73, 97.12) for a heading of 0.5.
  EXPECT_NEAR(at.y, 100.0f - 6.0f * logic::FloatSin(0.5f), 1e-3f);

  // This gun stands 200 away from the box, so its line is open at once. The exact comparison shows
  // that it was not moved at all.
  const int32_t free = Passenger(gun, -1, 100.0f, 300.0f, 0.5f);
  logic::squad::TurnGunClearOfTractor(cs, free, {120.0f, 300.0f});
  EXPECT_EQ(U(free).m_position, (logic::Position{100.0f, 300.0f, 0.5f})) << "a clear line leaves it";
}

TEST_F(CannonLoaderTest, ThreeGunsForTwoTractorsAndATractorDestroyedBeforeHooking_TheSquadFinishes) {
  Tractors(2);
  Guns(3);
  CannonLoader& loader = Load();
  EXPECT_EQ(loader.m_units.size(), 2u) << "the third gun has no tractor and leaves";
  // Removed after the pairing but before hooking, so the second meeting place still holds the id
  // of a unit that is gone. The loader has to let that gun go, or it would wait for ever.
  cs.RemoveUnit(tractors[1]);
  loader.OnTransportArrived(tractors[0]);
  Run(8000);
  EXPECT_TRUE(loader.IsFinished());
  EXPECT_EQ(U(guns[0]).m_transportID, tractors[0]);
  EXPECT_EQ(U(guns[1]).m_transportID, -1) << "its tractor is gone: it stays where it stood";
  EXPECT_EQ(U(guns[2]).m_transportID, -1);
}

TEST_F(CannonLoaderTest, AMeetingPlaceWithoutAGunHandsItsTractorBackAtOnce) {
  Tractors(2);
  Guns(1);
  CannonLoader& loader = Load();
  // No Step has run: the second place has no gun, so its tractor is released by the time Load
  // returns. The first tractor still has a gun to fetch and is not in the list, so the next call
  // finds it empty and gives -1.
  EXPECT_EQ(loader.PopUnnecessaryUnit(), tractors[1]);
  EXPECT_EQ(loader.PopUnnecessaryUnit(), -1);
}

}  // namespace
