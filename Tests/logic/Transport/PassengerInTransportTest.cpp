// The passenger squad: soldiers on their vehicles, a towed gun trailing, swung off the axis by a
// turn and turned slowly while reversing, a company boarded as it is created, and the passengers
// of an arrived vehicle given up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <list>
#include <vector>

#include "dsp/Commands/TransportCommands.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/PrototypeData.h"
#include "tests/logic/Transport/TransportFixture.h"

namespace {

using logic::kHalfPi;
using logic::kPi;
using logic::Unit;
using transport_test::PassengerInTransport;

// Drives a passenger squad by hand, placing vehicles with Put and then stepping the squad, and
// checks where soldiers and towed guns end up. A test sets up vehicles and passengers first, then
// calls Ride, which gives the squad that boards them; changes to flags or headings that boarding
// should see come before Ride. Two kinds of passenger are covered: soldiers take over their
// vehicle's pose, while a gun hangs 3 behind a coupling point that is itself 2 behind the tractor.
// Commands are read with Take, which also removes them, so a Take before the action keeps earlier
// ones out of the counts.
class PassengerTest : public transport_test::TransportTest {
 protected:
  // A tractor at (100, 100) facing +x with its gun on the tow bar behind it: coupling point
  // (98, 100), the gun 3 further back at (95, 100), facing away from the tractor.
  void TowedGun() {
    tractor = Vehicle(100.0f, 100.0f, 0.0f);
    towed = Passenger(gun, tractor, 95.0f, 100.0f, -kPi);
  }
  // The gun's direction from the tractor's coupling point.
  float GunDirection() {
    // The coupling point is worked out from the tractor's present pose, so this holds after a Put
    // as well. With the tractor at (100, 100) and heading 0 it is (98, 100), and a gun at (95,
    // 100) gives a direction of pi: straight behind.
    const logic::Position& t = U(tractor).m_position;
    const float qx = t.x - 2.0f * std::cos(t.heading), qy = t.y - 2.0f * std::sin(t.heading);
    return std::atan2(U(towed).m_position.y - qy, U(towed).m_position.x - qx);
  }
  int32_t tractor = -1;
  int32_t towed = -1;
};

TEST_F(PassengerTest, AVehicleThatStandsStillLeavesItsPassengersAlone) {
  TowedGun();
  PassengerInTransport& squad = Ride(false);
  ASSERT_EQ(squad.m_listLastFrameInfo.size(), 1u);
  // The gun goes to a place its tow bar could not reach, so if the squad placed it again at all,
  // the pose would visibly change.
  Put(towed, {60.0f, 60.0f, 1.0f});
  Put(tractor, {100.02f, 100.0f, 0.00009f});  // moved less than 0.025, turned less than 0.0001
  squad.Step(cs);
  EXPECT_EQ(U(towed).m_position, (logic::Position{60.0f, 60.0f, 1.0f}));
}

TEST_F(PassengerTest, SoldiersRideOnTheirVehicleAndAreTakenOffTheTraffic) {
  InfantryPassengers();
  const int32_t v = Vehicle(100.0f, 100.0f, 0.0f);
  const int32_t s = Passenger(soldier, v, 100.0f, 100.0f);
  // Both flags and the record's bits are set beforehand so that boarding has something to clear.
  // 0x3 becomes 0xA: bit 0x1 goes, bit 0x8 comes and bit 0x2 stays as it was.
  U(s).setFlags(Unit::kTakesPartInTraffic | Unit::kMoving);
  Record(s).actionFlags = 0x3;
  Take<dsp::CmdBase>();
  PassengerInTransport& squad = Ride(true);
  EXPECT_FALSE(U(s).hasFlags(Unit::kTakesPartInTraffic));
  EXPECT_FALSE(U(s).hasFlags(Unit::kMoving));
  EXPECT_EQ(Record(s).actionFlags, 0xAu) << "a rider: bit 0x8 on, bit 0x1 off";
  const auto loading = Take<dsp::cmd::TransportLoading>();
  ASSERT_EQ(loading.size(), 1u);
  EXPECT_EQ(loading[0]->m_nTrailedLogicalUnitID, s);
  EXPECT_EQ(loading[0]->m_nTransportLogicalUnitID, v);
  EXPECT_TRUE(loading[0]->m_bEntryPassenger);
  EXPECT_EQ(loading[0]->m_rTransportDistance, 1.0f);
  EXPECT_FALSE(loading[0]->m_bForcedPlayDefaultAnimation);
  Put(v, {140.0f, 120.0f, 2.0f});
  Run(50);
  EXPECT_EQ(U(s).m_position, (logic::Position{140.0f, 120.0f, 2.0f}));
  EXPECT_EQ(squad.m_listLastFrameInfo.front().transportPosition, (logic::Position{140.0f, 120.0f, 2.0f}));
}

TEST_F(PassengerTest, ATowedGunTrailsBehindATractorDrivingStraight) {
  TowedGun();
  // Unlike a rider, a towed gun does not gain bit 0x8: 0x7 loses 0x1 and 0x2 and leaves 0x4.
  Record(towed).actionFlags = 0x7;
  PassengerInTransport& squad = Ride(false);
  EXPECT_EQ(Record(towed).actionFlags, 0x4u) << "towed: bits 0x1 and 0x2 off";
  for (int32_t i = 1; i <= 3; ++i) {
    Put(tractor, {100.0f + static_cast<float>(i), 100.0f, 0.0f});
    squad.Step(cs);
    EXPECT_FLOAT_EQ(U(towed).m_position.x, 95.0f + static_cast<float>(i));
    EXPECT_FLOAT_EQ(U(towed).m_position.y, 100.0f);
    // Headings of pi and -pi are the same direction and rounding may give either, so the sign is
    // dropped.
    EXPECT_FLOAT_EQ(std::fabs(U(towed).m_position.heading), kPi) << "facing away along the tow bar";
  }
}

TEST_F(PassengerTest, ATractorTurningOnTheSpotSwingsItsGunAtMostAQuarterTurnOffTheAxis) {
  TowedGun();
  PassengerInTransport& squad = Ride(false);
  // The gun is not put back between headings: each turn starts from where the last one left it.
  // The step from 2.5 to -2.5 crosses pi, a turn of about 1.28 rad rather than 5, which an angle
  // left unwrapped would get wrong.
  for (float heading : {0.3f, 1.2f, 2.5f, -2.5f}) {
    SCOPED_TRACE(heading);
    Put(tractor, {100.0f, 100.0f, heading});
    squad.Step(cs);
    // Measured from the tractor's nose: 0 is straight ahead and pi straight behind, so an absolute
    // value of at least half pi means the gun is no more than a quarter turn away from trailing
    // straight.
    const float offAxis = logic::WrapAngle(GunDirection() - heading, kPi);
    EXPECT_GE(std::fabs(offAxis), kHalfPi - 0.0002f);
    const float length = std::hypot(U(towed).m_position.x - (100.0f - 2.0f * std::cos(heading)),
                                    U(towed).m_position.y - (100.0f - 2.0f * std::sin(heading)));
    EXPECT_NEAR(length, 3.0f, 0.0001f) << "on its tow bar";
  }
}

TEST_F(PassengerTest, AReversingTractorTurnsItsGunByAtMostTheSwingOfOneStep) {
  TowedGun();
  // Only the heading is swung out; the position is still straight behind. The first step must give
  // 2.0175, so the squad carries on from the gun's heading and not from the direction in which it
  // stands.
  Put(towed, {95.0f, 100.0f, 2.0f});  // swung out to one side
  PassengerInTransport& squad = Ride(false);
  Take<dsp::CmdBase>();
  float expected = 2.0f;
  for (int32_t i = 1; i <= 3; ++i) {
    // Half a unit back per step is well over the 0.025 below which the squad leaves its passengers
    // alone.
    Put(tractor, {100.0f - 0.5f * static_cast<float>(i), 100.0f, 0.0f});
    squad.Step(cs);
    // 0.35 times 0.05 is 0.0175 a step, so the heading goes 2.0175, 2.035, 2.0525 on its way to
    // pi. It is summed in floats step by step, as the gun's own heading builds up.
    expected += 0.35f * (0.001f * 50.0f);
    EXPECT_FLOAT_EQ(U(towed).m_position.heading, expected) << "0.0175 rad toward straight behind";
    const auto loading = Take<dsp::cmd::TransportLoading>();
    ASSERT_EQ(loading.size(), 1u);
    EXPECT_FALSE(loading[0]->m_bEntryPassenger);
    EXPECT_EQ(loading[0]->m_rPasengerDistance, 3.0f);
    EXPECT_EQ(loading[0]->m_rTransportDistance, 2.0f);
    EXPECT_FLOAT_EQ(loading[0]->m_rIdealPassengerVector[0], std::cos(expected));
  }
}

TEST_F(PassengerTest, ACompanyCreatedInItsTransportsFillsThemFourFourAndTwo) {
  InfantryPassengers();
  const std::vector<int32_t> vehicles{Vehicle(100.0f, 100.0f), Vehicle(100.0f, 130.0f), Vehicle(100.0f, 160.0f)};
  std::vector<int32_t> soldiers;
  // The -1 puts a soldier on no vehicle, so the boarding itself has to hand out the places. Each
  // soldier gets its own y, 50 to 59, which later tells who has moved.
  for (int32_t i = 0; i < 10; ++i) soldiers.push_back(Passenger(soldier, -1, 50.0f, 50.0f + static_cast<float>(i)));
  Take<dsp::CmdBase>();
  PassengerInTransport& squad = Ride(true, true);
  EXPECT_EQ(U(vehicles[0]).m_Passagers, (std::vector<int32_t>(soldiers.begin(), soldiers.begin() + 4)));
  EXPECT_EQ(U(vehicles[1]).m_Passagers, (std::vector<int32_t>(soldiers.begin() + 4, soldiers.begin() + 8)));
  EXPECT_EQ(U(vehicles[2]).m_Passagers, (std::vector<int32_t>(soldiers.begin() + 8, soldiers.end())));
  EXPECT_EQ(U(soldiers[9]).m_transportID, vehicles[2]);
  EXPECT_TRUE(U(soldiers[9]).hasFlags(Unit::kDisappearsOnDeath)) << "a hidden passenger";
  EXPECT_EQ(U(soldiers[9]).m_position, (logic::Position{50.0f, 59.0f, 0.0f})) << "its vehicle has not moved yet";
  // Only the third vehicle moves. Soldiers 8 and 9 jump to it, while soldier 7 on the second
  // vehicle keeps its starting point (50, 57).
  Put(vehicles[2], {120.0f, 160.0f, 0.0f});
  squad.Step(cs);
  EXPECT_EQ(U(soldiers[9]).m_position, U(vehicles[2]).m_position);
  EXPECT_EQ(U(soldiers[8]).m_position, U(vehicles[2]).m_position);
  EXPECT_EQ(U(soldiers[7]).m_position, (logic::Position{50.0f, 57.0f, 0.0f}));
  const auto loading = Take<dsp::cmd::TransportLoading>();
  // One command for each soldier from the boarding; the step that moved two of them adds none,
  // whereas a towed gun sends one with each step.
  ASSERT_EQ(loading.size(), 10u);
  EXPECT_TRUE(loading[0]->m_bForcedPlayDefaultAnimation);
  EXPECT_EQ(squad.m_listLastFrameInfo.size(), 10u);
}

TEST_F(PassengerTest, ACreatedGunIsHookedAtTheCouplingPoint) {
  const int32_t t = Vehicle(100.0f, 100.0f, kHalfPi);
  // The gun starts far off at (10, 10) and no step follows, so the boarding alone must bring it to
  // the tractor. Facing +y from (100, 100), the coupling point is (100, 98) and the gun stands at
  // (100, 95).
  const int32_t g = Passenger(gun, -1, 10.0f, 10.0f);
  Ride(false, true);
  EXPECT_EQ(U(t).m_Passagers, std::vector<int32_t>{g});
  EXPECT_FALSE(U(g).hasFlags(Unit::kDisappearsOnDeath));
  EXPECT_NEAR(U(g).m_position.x, 100.0f, 0.0001f);
  EXPECT_NEAR(U(g).m_position.y, 95.0f, 0.0001f) << "tow bars of 2 and 3 behind";
  EXPECT_NEAR(U(g).m_position.heading, -kHalfPi, 0.0001f) << "facing away from the tractor";
}

// Boarding a created company skips hidden states, as the other transport squads do; a cannon
// loader asking first (it skips them too) and a caller that counts them get their own answers.
TEST_F(PassengerTest, ACreatedPassengerTakesTheFirstInTransportStateThatIsNotHidden) {
  logic::ForgetChosenStates(&gun);
  // Three states copied from the first: state 1 is a hidden InTransport and state 2 a visible one,
  // so the answer shows whether hidden states were skipped.
  gun.m_states.resize(3, gun.m_states.front());
  gun.m_states[1].name = u"InTransport";
  gun.m_states[1].hidden = 1;
  gun.m_states[2].name = u"InTransport";
  // Asked before the boarding on purpose: the choice is remembered, and if this 1 were handed to
  // the squad too, the gun would end up in state 1 instead of 2.
  EXPECT_EQ(logic::UnitPrototype::getInTransportStateIndex(&gun, false), 1) << "a caller counting hidden states first";
  Vehicle(100.0f, 100.0f, kHalfPi);
  const int32_t g = Passenger(gun, -1, 10.0f, 10.0f);
  Ride(false, true);
  EXPECT_EQ(U(g).m_StateID, 2);
  // The choices made here belong to this test's altered states and must not be remembered beyond
  // it.
  logic::ForgetChosenStates(&gun);
}

TEST_F(PassengerTest, AnArrivedVehicleGivesUpOnlyItsOwnPassengers) {
  const int32_t first = Vehicle(100.0f, 100.0f);
  const int32_t second = Vehicle(100.0f, 130.0f);
  // The passengers of the first vehicle stand on both sides of b, so giving them up must remove
  // the first and third entries of both lists and keep the middle one. The record left over is
  // told by its vehicle's y, 130 instead of 100.
  const int32_t a = Passenger(soldier, first, 100.0f, 100.0f);
  const int32_t b = Passenger(soldier, second, 100.0f, 130.0f);
  const int32_t c = Passenger(soldier, first, 100.0f, 100.0f);
  PassengerInTransport& squad = Ride(true);
  ASSERT_EQ(squad.m_units, (std::list<int32_t>{a, b, c}));
  squad.m_listLastFrameInfo.back().passengerPoint = {1.0f, 2.0f};  // c's record
  squad.OnTransportArrived(first);
  EXPECT_EQ(squad.m_units, std::list<int32_t>{b});
  ASSERT_EQ(squad.m_listLastFrameInfo.size(), 1u);
  EXPECT_EQ(squad.m_listLastFrameInfo.front().transportPosition, U(second).m_position) << "the lists stay paired";
  EXPECT_FALSE(squad.IsFinished());
  squad.OnTransportArrived(second);
  EXPECT_TRUE(squad.IsFinished());
}

}  // namespace
