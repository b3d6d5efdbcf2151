// The cannon unloader: a towed gun waits for its state restriction, is unhooked (restricted for the
// first gun's changeover time, its tractor for 6 s, shown leaving) and released in a later step,
// strictly after; tractors come back with damage ignored; guns outside tractors deploy where they
// stand; tractors without a gun, or destroyed while their gun waits, and the loading flag.
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <vector>

#include "dsp/Commands/TransportCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Map.h"
#include "logic/Core/Angles.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Units/PrototypeData.h"
#include "tests/logic/Movement/LayerBytes.h"
#include "tests/logic/Transport/UnloaderFixture.h"

namespace {

using logic::Position;
using logic::squad::CannonUnloader;

// These three values index gun.m_states, and they also serve as row and column in the changeover
// table, where the cell for a change is from * 3 + to.
constexpr int32_t kDeployed = 0;  // moves slowly; the state of most firepower (no gun is armed)
constexpr int32_t kTowed = 1;     // cannot move on its own
constexpr int32_t kFast = 2;      // its fastest

class CannonUnloaderTest : public transport_test::UnloaderTest {
 protected:
  // Changing from towed to deployed takes 1.5 s.
  CannonUnloaderTest() {
    // The states are about to change, so whatever has been chosen for this prototype under the old
    // ones is dropped first; the destructor drops what was chosen under these.
    logic::ForgetChosenStates(&gun);
    // The new entries are copies of state 0, so the three states differ in velocity alone: state 0
    // keeps the one it had, kTowed gets 0 and kFast gets 6.
    gun.m_states.resize(3, gun.m_states.front());
    gun.m_states[kTowed].velocity = 0.0f;
    gun.m_states[kFast].velocity = 6.0f;
    gun.m_changeoverTime = {std::vector<int32_t>(9, 0), 3, 3};
    // Row 1, column 0 is cell 3. It is the one nonzero changeover, so an unloading time of 1500
    // can come from no other pair of states.
    gun.m_changeoverTime.cells[kTowed * 3 + kDeployed] = 1500;
  }
  ~CannonUnloaderTest() override { logic::ForgetChosenStates(&gun); }

  // A tractor facing +x with its gun 5 behind it, facing away; y apart 30 each, from x.
  void Tow(int32_t count, float x = 200.0f) {
    // With count 2 and the default x, the tractors stand at (200, 100) and (200, 130) and their
    // guns at (195, 100) and (195, 130).
    for (int32_t i = 0; i < count; ++i) {
      const float y = 100.0f + 30.0f * static_cast<float>(i);
      tractors.push_back(Vehicle(x, y));
      guns.push_back(Passenger(gun, tractors.back(), x - 5.0f, y, -logic::kPi));
      U(guns.back()).m_StateID = kTowed;
    }
  }
  // Builds the squad from the tractors collected so far, so every unit a test needs must exist
  // before this call. There is one slot more than there are tractors, which leaves a place for a
  // gun standing outside. The loading flag is set through the callback because Prepare already
  // acts on it.
  CannonUnloader& Unhook(bool loading = false) {
    std::vector<common::PointT<float>> slots;
    for (size_t i = 0; i < tractors.size() + 1; ++i) slots.push_back({150.0f, 100.0f + 30.0f * static_cast<float>(i)});
    CannonUnloader& squad = Unload<CannonUnloader>(
        slots, tractors, [loading](CannonUnloader& s) { s.m_bLastCompanyStateWasLoadingInTransport = loading; }, false);
    squad.Prepare();
    return squad;
  }

  // guns[i] hangs behind tractors[i]. A tractor without a gun has to be added after the towed
  // pairs, or the indices no longer match.
  std::vector<int32_t> tractors;
  std::vector<int32_t> guns;
};

// The timeline is arrival at 1000, unhooking in the step at 1000 and release in the step at 1500.
// The gun's restriction still runs until 2500 by then, so release depends on a later step and not
// on the end of the changeover.
TEST_F(CannonUnloaderTest, AGunUnhookedAtOneStepIsReleasedInALaterStepAndItsTractorComesBack) {
  Tow(1);
  CannonUnloader& squad = Unhook();
  ASSERT_EQ(squad.m_listOfUnloadingPlaces.front().listPassengersInfo.size(), 1u);
  EXPECT_FALSE(squad.m_listOfUnloadingPlaces.front().bTransportArrived);
  Run(1000);
  // The notice itself just moves the gun from the place's passenger list to the waiting list.
  // Unhooking is left to the next step, which can find the gun still restricted.
  squad.OnTransportArrived(tractors[0]);
  EXPECT_EQ(squad.m_waitingForUnloading, std::list<int32_t>{guns[0]});
  EXPECT_TRUE(squad.m_listOfUnloadingPlaces.front().listPassengersInfo.empty());

  (void)Take<dsp::cmd::TransportLeaving>();
  StepAt(squad, 1000);
  EXPECT_TRUE(squad.m_waitingForUnloading.empty());
  EXPECT_EQ(squad.m_UnloadingTime, 1500);
  const logic::Unit& g = U(guns[0]);
  EXPECT_EQ(g.m_StateID, kDeployed) << "not mobile while towed: its state of most firepower";
  EXPECT_EQ(Required(guns[0]).iState, kDeployed);
  // 1000 + 1500, the changeover from towed to deployed.
  EXPECT_EQ(g.getRestrictionExpiry(15), 2500);
  // 1000 + 6000. Mask 11 leaves out bit 4, which the next check finds unrestricted, while the gun
  // above is held under all four bits of 15.
  EXPECT_EQ(U(tractors[0]).getRestrictionExpiry(11), 7000);
  EXPECT_EQ(U(tractors[0]).getRestrictionExpiry(4), 0) << "the tractor may still change its state";
  EXPECT_EQ(g.m_transportID, tractors[0]) << "released strictly after the unhooking time";
  const auto leaving = Take<dsp::cmd::TransportLeaving>();
  ASSERT_EQ(leaving.size(), 1u);
  EXPECT_EQ(leaving[0]->m_nTrailedLogicalUnitID, guns[0]);
  EXPECT_EQ(leaving[0]->m_nTransportLogicalUnitID, tractors[0]);
  EXPECT_EQ(leaving[0]->m_PassengerPosition[0], 195.0f);
  EXPECT_FALSE(leaving[0]->m_bInfantry);
  // This reference points into the place, and a place leaves the list when its tractor is handed
  // back, so it must not be read after the next step.
  const auto& exit = squad.m_listOfUnloadingPlaces.front().listOfUnloadingStreams.front();
  EXPECT_EQ(exit.appearancePosision, (Position{195.0f, 100.0f, -logic::kPi}));
  EXPECT_TRUE(exit.bUnloadingIsGoing);
  EXPECT_EQ(exit.unloadingStartTime, 1000);

  StepAt(squad, 1500);
  EXPECT_EQ(g.m_transportID, -1);
  EXPECT_TRUE(U(tractors[0]).m_Passagers.empty());
  // Of the bits 1, 2 and 8 in the mask 0xB, the first two must be set and 8 must be clear.
  EXPECT_EQ(g.m_abilitiesMask & 0xBu, 0x3u) << "in the traffic again, no longer riding";
  EXPECT_EQ(HandedBack(squad), std::vector<int32_t>{tractors[0]});
  EXPECT_NE(U(tractors[0]).m_abilitiesMask & logic::Unit::kTakesNoDamage, 0u);
  EXPECT_TRUE(squad.m_units.empty());
  EXPECT_TRUE(squad.IsFinished());
  EXPECT_EQ(Record(guns[0]).originalIdealDest, (Position{195.0f, 100.0f, -logic::kPi})) << "it stays where it stands";
}

// Zero is a valid start time here and must not be taken for "not started yet". The gun is unhooked
// at 0, stays on its tractor during that step and is released at 500, because 500 is later than 0.
TEST_F(CannonUnloaderTest, AGunUnhookedAtGameTimeZeroIsStillReleasedAtTheNextStep) {
  Tow(1);
  CannonUnloader& squad = Unhook(true);  // still boarding: the gun waits from Prepare on
  StepAt(squad, 0);
  ASSERT_EQ(squad.m_listOfUnloadingPlaces.front().listOfUnloadingStreams.front().unloadingStartTime, 0);
  EXPECT_EQ(U(guns[0]).m_transportID, tractors[0]);
  StepAt(squad, 500);
  EXPECT_EQ(U(guns[0]).m_transportID, -1);
  EXPECT_EQ(HandedBack(squad), std::vector<int32_t>{tractors[0]});
}

TEST_F(CannonUnloaderTest, TheUnloadingTimeOfTheFirstGunHoldsForEveryLaterGun) {
  Tow(2);
  CannonUnloader& squad = Unhook();
  Run(1000);
  squad.OnTransportArrived(tractors[0]);
  StepAt(squad, 1000);
  ASSERT_EQ(squad.m_UnloadingTime, 1500);
  // The cell is raised after the first gun has fixed the time. Reading the table again for the
  // second gun would give 9000 instead of 1500.
  gun.m_changeoverTime.cells[kTowed * 3 + kDeployed] = 9000;
  squad.OnTransportArrived(tractors[1]);
  StepAt(squad, 1500);
  EXPECT_EQ(U(guns[1]).m_StateID, kDeployed);
  EXPECT_EQ(squad.m_UnloadingTime, 1500);
}

// In state kDeployed the gun can move by itself, so unhooking picks kFast, where a towed gun would
// get kDeployed.
TEST_F(CannonUnloaderTest, AMobileGunIsSwitchedToItsFastestStateAndAGunWaitsForItsStateRestriction) {
  Tow(1);
  U(guns[0]).m_StateID = kDeployed;
  U(guns[0]).restrictFor(logic::Unit::kRestrictStateChange, 2000);
  CannonUnloader& squad = Unhook();
  Run(1000);
  squad.OnTransportArrived(tractors[0]);
  StepAt(squad, 1000);
  EXPECT_EQ(squad.m_waitingForUnloading, std::list<int32_t>{guns[0]}) << "restricted until 2000";
  // The restriction ends at 2000 and a step at exactly 2000 already unhooks the gun, unlike the
  // release, which needs a strictly later time.
  StepAt(squad, 2000);
  EXPECT_TRUE(squad.m_waitingForUnloading.empty());
  EXPECT_EQ(U(guns[0]).m_StateID, kFast);
}

// The field of TransportFixture.h with every cell of the vehicle layer passable: a gun finds room
// beside the narrow strip x 300-320.
Map& PassableField() {
  // Built once on first use and kept until the program ends, so the pointer stored in cs.m_pMap
  // stays valid for the whole test.
  static Map map = [] {
    Map m;
    m.m_width = m.m_height = transport_test::kMapSide;
    m.m_masks.assign(static_cast<size_t>(m.m_width) * m.m_height, 0);
    // The y argument is ignored, so the strip covers x 300 to 319 over the full height, with the
    // value 2 there and 20 elsewhere.
    movement_test::FillLayer(m.m_layers[2], m.m_width, m.m_height, [](uint32_t x, uint32_t) {
      return movement_test::LayerCell{0, static_cast<int16_t>(x >= 300 && x < 320 ? 2 : 20), -1};
    });
    return m;
  }();
  return map;
}

TEST_F(CannonUnloaderTest, AGunOnANarrowPassageStaysWhereItIsAndIsReleasedThereWithTheExitHeading) {
  cs.m_pMap = &PassableField();
  Tow(1, 315.0f);  // the gun at x 310, where the strip has too little room for it
  CannonUnloader& squad = Unhook();
  Run(1000);
  squad.OnTransportArrived(tractors[0]);
  StepAt(squad, 1000);
  // Two positions part ways here: the exit point moves off (310, 100) to where there is room,
  // while the gun keeps its place and the exit keeps the gun's heading.
  EXPECT_EQ(U(guns[0]).m_position, (Position{310.0f, 100.0f, -logic::kPi})) << "not moved to the passable point";
  const auto& exit = squad.m_listOfUnloadingPlaces.front().listOfUnloadingStreams.front();
  EXPECT_NE(XY(exit.appearancePosision), (common::PointT<float>{310.0f, 100.0f}));
  EXPECT_EQ(exit.appearancePosision.heading, -logic::kPi);
  StepAt(squad, 1500);
  // The destination is compared with where the gun stands at release, not with the exit point that
  // was moved aside.
  const Position at = U(guns[0]).m_position;
  EXPECT_EQ(Record(guns[0]).originalIdealDest, (Position{at.x, at.y, -logic::kPi}));
}

// A place without a gun counts as arrived from Prepare on, so the tractor goes back without any
// arrival notice. The other tractor has not arrived and keeps its place.
TEST_F(CannonUnloaderTest, ATractorWithoutAGunIsHandedBackByTheFirstStepWithDamageIgnored) {
  Tow(1);
  const int32_t idle = Vehicle(200.0f, 160.0f);
  tractors.push_back(idle);
  CannonUnloader& squad = Unhook();
  EXPECT_TRUE(squad.m_listOfUnloadingPlaces.back().bTransportArrived);
  StepAt(squad, 500);
  EXPECT_EQ(HandedBack(squad), std::vector<int32_t>{idle});
  EXPECT_NE(U(idle).m_abilitiesMask & logic::Unit::kTakesNoDamage, 0u);
  ASSERT_EQ(squad.m_listOfUnloadingPlaces.size(), 1u);
  EXPECT_EQ(squad.m_listOfUnloadingPlaces.front().nCorrespondingTransportID, tractors[0]);
}

TEST_F(CannonUnloaderTest, ATractorDestroyedWhileItsGunWaitsLosesItsPlaceAndTheGunLeavesTheSquad) {
  Tow(2);
  // The restriction until 5000 outlasts both steps, so the tractor is lost while its gun is still
  // waiting to be unhooked.
  U(guns[0]).restrictFor(logic::Unit::kRestrictStateChange, 5000);
  CannonUnloader& squad = Unhook();
  Run(1000);
  squad.OnTransportArrived(tractors[0]);
  StepAt(squad, 1000);
  ASSERT_EQ(squad.m_waitingForUnloading, std::list<int32_t>{guns[0]});
  cs.RemoveUnit(tractors[0]);
  StepAt(squad, 1500);
  EXPECT_TRUE(squad.m_waitingForUnloading.empty());
  EXPECT_EQ(squad.m_units, std::list<int32_t>{guns[1]});
  ASSERT_EQ(squad.m_listOfUnloadingPlaces.size(), 1u);
  EXPECT_EQ(squad.m_listOfUnloadingPlaces.front().nCorrespondingTransportID, tractors[1]);
  // The destroyed tractor must not be offered for return, and the second one has not arrived yet.
  EXPECT_TRUE(HandedBack(squad).empty());
}

TEST_F(CannonUnloaderTest, AGunOutsideAnyTractorDeploysWhereItStands) {
  Tow(1);
  // Transport id -1 puts the gun outside any tractor, so Prepare deals with it at once and no step
  // is needed.
  const int32_t loose = Passenger(gun, -1, 120.0f, 100.0f);
  CannonUnloader& squad = Unhook();
  EXPECT_EQ(Required(loose).iState, kDeployed);
  EXPECT_NE(Record(loose).fdfFlags & logic::TrafficController::kRecomputeFinalDest, 0u);
  EXPECT_EQ(U(loose).m_abilitiesMask & 0xBu, 0x3u);
  ASSERT_EQ(squad.m_GoingUnitIDs.size(), 1u);
  EXPECT_EQ(squad.m_GoingUnitIDs.front().nUnitID, loose);
  EXPECT_EQ(squad.m_units.size(), 2u) << "it stays in the squad";
}

TEST_F(CannonUnloaderTest, WithTheLoadingFlagEveryTowedGunWaitsAtOnceAndArrivalNoticesAreIgnored) {
  Tow(2);
  CannonUnloader& squad = Unhook(true);
  EXPECT_EQ(squad.m_waitingForUnloading, (std::list<int32_t>{guns[0], guns[1]}));
  for (const auto& place : squad.m_listOfUnloadingPlaces) EXPECT_TRUE(place.bTransportArrived);
  squad.OnTransportArrived(tractors[0]);
  // Prepare has queued both guns already; a notice that was not ignored could queue the first one
  // twice.
  EXPECT_EQ(squad.m_waitingForUnloading.size(), 2u);
}

// The field after is what the point holds once isMobileNear returns: unchanged if the gun is
// mobile, replaced by the gun's own position if it is not.
struct MobileCase {
  const char* name;
  int32_t state;
  common::PointT<float> point;
  bool mobile;
  common::PointT<float> after;
};

class CannonMobileTest : public CannonUnloaderTest, public testing::WithParamInterface<MobileCase> {};

TEST_P(CannonMobileTest, AGunIsMobileNearAPointWithinTheRootOfFiveInAStateThatMoves) {
  const MobileCase& c = GetParam();
  const int32_t g = Passenger(gun, -1, 100.0f, 100.0f);
  U(g).m_StateID = c.state;
  common::PointT<float> point = c.point;
  EXPECT_EQ(CannonUnloader::isMobileNear(U(g), point), c.mobile);
  EXPECT_EQ(point, c.after);
}

// From (100, 100) the first point is 1 + 4 = 5 away squared and still counts as near; the second
// is 1 + 4.41 = 5.41 and does not. The towed gun stands on its point, so its zero velocity alone
// decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, CannonMobileTest,
    testing::Values(MobileCase{"MovingAndNear", kDeployed, {101.0f, 102.0f}, true, {101.0f, 102.0f}},
                    MobileCase{"MovingAndFar", kDeployed, {101.0f, 102.1f}, false, {100.0f, 100.0f}},
                    MobileCase{"Towed", kTowed, {100.0f, 100.0f}, false, {100.0f, 100.0f}}),
    [](const testing::TestParamInfo<MobileCase>& info) { return info.param.name; });

}  // namespace
