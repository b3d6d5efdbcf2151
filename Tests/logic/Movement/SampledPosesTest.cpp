// The crowding pass's kept poses against the poses worked out on every ask.
#include <gtest/gtest.h>

#include <cstdint>

#include "logic/Movement/SampledPoses.h"
#include "tests/logic/Movement/MovementFixture.h"

namespace {

using logic::Position;
using logic::SampledPoses;

class SampledPosesTest : public movement_test::MovementTest {
 protected:
  SampledPosesTest() {
    const auto& tank = Prototype(2, u"Tracks");
    vehicle = AddUnit(tank, 10.0f, 20.0f, 0.0f);
    carrier = AddUnit(tank, 40.0f, 20.0f, 0.0f);
    Plan(vehicle, 10.0f, 20.0f, 0.5f);
    Plan(carrier, 40.0f, 20.0f, -0.25f);
  }
  // A plan of five samples of 1.1 s from (x, y) turning by turn a sample, started 0.4 s ago.
  void Plan(int32_t id, float x, float y, float turn) {
    logic::DirectMoveData& motion = U(id).m_directMoveData;
    motion.aLocalTraj.clear();
    for (int32_t k = 0; k < 5; ++k)
      motion.aLocalTraj.push_back({x + 3.0f * float(k), y + 1.5f * float(k), turn * float(k), k == 0 ? 0.0f : 1.1f});
    motion.progressTime = 0.4f;
    motion.stopTime = 4.0f;
  }
  // Every sample's pose through the track equals the unit's own answer, bit for bit.
  void ExpectPosesOf(SampledPoses& poses, int32_t id) {
    SampledPoses::Track track = poses.track(U(id));
    for (int32_t i = 0; i < SampledPoses::kSamples; ++i) {
      const Position expected = U(id).calcPosition(SampledPoses::TimeOf(i));
      const Position got = track.at(i);
      EXPECT_EQ(got.x, expected.x) << id << " sample " << i;
      EXPECT_EQ(got.y, expected.y) << id << " sample " << i;
      EXPECT_EQ(got.heading, expected.heading) << id << " sample " << i;
    }
  }
  int32_t vehicle = -1;
  int32_t carrier = -1;
};

TEST_F(SampledPosesTest, KeptPosesFollowAForgottenOrReopenedPlanAndAClosedPassKeepsNone) {
  SampledPoses poses;
  {
    const logic::SampledPosesScope pass(poses);
    ExpectPosesOf(poses, vehicle);
    ExpectPosesOf(poses, vehicle);  // now from the kept row
    Plan(vehicle, 12.0f, 25.0f, 0.75f);
    poses.forget(vehicle);
    ExpectPosesOf(poses, vehicle);
    Plan(carrier, 41.0f, 22.0f, 0.1f);  // never asked before: nothing kept to forget
    ExpectPosesOf(poses, carrier);
  }
  Plan(vehicle, 13.0f, 26.0f, -0.5f);  // changed between passes, never forgotten
  ExpectPosesOf(poses, vehicle);       // no pass open
  const logic::SampledPosesScope next(poses);
  ExpectPosesOf(poses, vehicle);  // the new pass starts with none
  poses.forget(-1);
  poses.forget(1 << 22);
}

TEST_F(SampledPosesTest, ARiderFollowsItsCarriersPlanOnEveryAsk) {
  SampledPoses poses;
  const logic::SampledPosesScope pass(poses);
  U(vehicle).m_transportID = carrier;
  ExpectPosesOf(poses, vehicle);
  Plan(carrier, 45.0f, 10.0f, 0.3f);  // the carrier's new plan moves the rider, unforgotten
  ExpectPosesOf(poses, vehicle);
  U(vehicle).m_transportID = -1;
  ExpectPosesOf(poses, vehicle);
}

}  // namespace
