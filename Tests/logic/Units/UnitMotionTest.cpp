// A unit's pose along its samples, its outline and its restriction timers.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "logic/Combat/EvaluationQueue.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/TrafficController.h"
#include "tests/logic/Movement/MovementFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::Position;

// Sets up single units through the movement fixture, writes their motion members directly and
// compares what the unit reports with poses, segments and times worked out by hand. A pose is
// looked up by time along the trajectory samples, unless the unit has a carrier, in which case the
// carrier's pose decides. The restriction tests share the battle's clock in cs.m_evaluationQueue,
// which RunUntil moves forward, so the order of their steps matters. The last test sends the same
// members through a binary archive and back.
class UnitMotionTest : public movement_test::MovementTest {};

TEST_F(UnitMotionTest, ThePoseFollowsTheSamplesUpToTheStopTime) {
  const int32_t id = AddUnit(Prototype(2, u"Tracks"), 1.0f, 1.0f, 0.5f);
  logic::Unit& unit = U(id);
  EXPECT_EQ(unit.m_directMoveData.aLocalTraj.size(), 1u);
  EXPECT_EQ(unit.calcPosition(3.0f), (Position{1.0f, 1.0f, 0.5f}));  // one sample: its position
  // Each sample is x, y, heading and the time of the span that leads up to it. The time of the
  // first sample plays no part in the lookup: the spans here last 1 and 2, not 0.5, 1 and 2.
  unit.m_directMoveData.aLocalTraj = {{0.0f, 0.0f, 3.0f, 0.5f}, {2.0f, 0.0f, -3.0f, 1.0f}, {2.0f, 4.0f, 0.0f, 2.0f}};
  unit.m_directMoveData.progressTime = 0.5f;
  unit.m_directMoveData.stopTime = 2.0f;
  struct Case {
    float dt;
    Position want;
  };
  // The headings go from 3 to -3, a plain difference of -6. Wrapped, that is about +0.283, so half
  // of it gives about 3.14, whereas an average of the two headings would give 0, the opposite
  // direction.
  const float halfway = logic::WrapAngle(3.0f + 0.5f * logic::WrapAngle(-6.0f, logic::kPi), logic::kPi);
  // The time looked up is progressTime plus dt, held at stopTime. With dt 10 that is 10.5, cut to
  // 2: one whole span of 1, then 1 of the next 2, so halfway between the last two samples.
  const Case cases[] = {
      {-0.5f, {0.0f, 0.0f, 3.0f}},    // at the first sample
      {0.0f, {1.0f, 0.0f, halfway}},  // across the wrap of the heading, the short way
      {0.5f, {2.0f, 0.0f, -3.0f}},    // exactly at the end of a step
      {10.0f, {2.0f, 2.0f, -1.5f}},   // held at the stop time
  };
  for (const Case& c : cases) EXPECT_EQ(unit.calcPosition(c.dt), c.want) << c.dt;
  // With the stop time out of the way, 50.5 lies beyond the 3 that the spans add up to, so the end
  // of the samples is what holds the pose.
  unit.m_directMoveData.stopTime = 100.0f;
  EXPECT_EQ(unit.calcPosition(50.0f), (Position{2.0f, 4.0f, 0.0f}));  // past every span: the last
  // A span of 0 takes the later sample instead of dividing by it.
  unit.m_directMoveData.aLocalTraj = {{0.0f, 0.0f, 0.0f, 0.5f}, {2.0f, 0.0f, 1.0f, 0.0f}, {2.0f, 4.0f, 0.0f, 2.0f}};
  unit.m_directMoveData.progressTime = 0.0f;
  EXPECT_EQ(unit.calcPosition(0.0f), (Position{2.0f, 0.0f, 1.0f}));
  // The sum leaves out the first sample's 0.5: 0 for the second sample plus 2 for the third.
  EXPECT_FLOAT_EQ(unit.getTrajectoryTime(2), 2.0f);
  EXPECT_FLOAT_EQ(unit.getTrajectoryTime(9), 2.0f);  // samples past the end add nothing
  EXPECT_EQ(unit.getTrajectoryTime(0), 0.0f);
  unit.resetTrajectory();
  // One second ahead still gives m_position, so none of the earlier samples pulls on the pose
  // after a reset.
  EXPECT_EQ(unit.calcPosition(1.0f), unit.m_position);
  EXPECT_EQ(unit.m_directMoveData.aLocalTraj[0].time, 0.5f);
}

TEST_F(UnitMotionTest, CarriedUnitsTakeTheirCarriersPoseAndTowedGunsTrailIt) {
  auto& tractorProto = Prototype(3, u"Wheel");
  tractorProto.coupling_distance = 3.0f;
  auto& gunProto = Prototype(3, u"Towed");
  gunProto.coupling_distance = 2.0f;
  const int32_t tractor = AddUnit(tractorProto, 10.0f, 5.0f, 0.0f);
  const int32_t gun = AddUnit(gunProto, 0.0f, 0.0f, 1.0f);
  const int32_t soldier = AddUnit(Prototype(1, u"Feet"), 0.0f, 0.0f, 1.0f);
  U(gun).m_transportID = tractor;
  U(soldier).m_transportID = gun;
  // The tractor faces along +x, so trailing it changes x alone, from 10 to 6. The heading is the
  // tractor's 0, not the gun's own 1.
  EXPECT_EQ(U(gun).calcPosition(0.0f), (Position{6.0f, 5.0f, 0.0f}));
  // The soldier's carrier is itself carried, so the pose is resolved over two steps, soldier to
  // gun to tractor. The soldier gets the gun's trailing pose, not its stored position.
  EXPECT_EQ(U(soldier).calcPosition(0.0f), (Position{6.0f, 5.0f, 0.0f}));
  // A ring of carriers (a damaged save) ends instead of recursing forever: its own samples answer.
  U(tractor).m_transportID = soldier;
  EXPECT_EQ(U(soldier).calcPosition(0.0f), (Position{0.0f, 0.0f, 1.0f}));
}

TEST_F(UnitMotionTest, TheFootprintHasFourEdgesAndTwoDiagonalsWithoutACompany) {
  const int32_t id = AddUnit(Prototype(2, u"Tracks", 8.0f, 1.0f, 1.0f, 1.0f, 2.0f, 4.0f), 10.0f, 20.0f, 0.0f);
  std::vector<logic::LineSegmentAndLine> segments;
  U(id).calcFootprint(segments);
  ASSERT_EQ(segments.size(), 6u);
  // With heading 0 the size of 4 lies along x and the size of 2 along y. Around (10, 20) this puts
  // the front edge at x = 10 + 2, from y = 21 to y = 19.
  EXPECT_FLOAT_EQ(segments[0].x0, 12.0f);
  EXPECT_FLOAT_EQ(segments[0].y0, 21.0f);
  EXPECT_FLOAT_EQ(segments[0].x1, 12.0f);
  EXPECT_FLOAT_EQ(segments[0].y1, 19.0f);
  EXPECT_FLOAT_EQ(segments[4].x1, 8.0f);  // Q1 -> Q3
  // Setting a company leaves the four edges and drops the two diagonals.
  U(id).m_companyID = 1000;
  segments.clear();
  U(id).calcFootprint(segments);
  EXPECT_EQ(segments.size(), 4u);
}

TEST_F(UnitMotionTest, RestrictionsOnlyGrowAndExpireAtTheirTime) {
  const int32_t id = AddUnit(Prototype(2, u"Tracks"), 0.0f, 0.0f, 0.0f);
  logic::Unit& unit = U(id);
  // An empty mask asks about no flag at all, so it counts as unrestricted and has no expiry.
  EXPECT_TRUE(unit.isUnrestricted(0));
  EXPECT_TRUE(unit.hasFlags(0));
  EXPECT_EQ(unit.getRestrictionExpiry(0), 0);
  cs.m_evaluationQueue->RunUntil(1000);
  // The argument is a duration, counted from the clock: 1000 + 500 gives 1500 for flags 1 and 4.
  unit.restrictFor(1 | 4, 500);
  EXPECT_FALSE(unit.isUnrestricted(1));
  EXPECT_TRUE(unit.isUnrestricted(2));
  // A mask of several flags reports the latest expiry among them. Flags 2 and 8 have none here, so
  // 1500 comes from 1 and 4.
  EXPECT_EQ(unit.getRestrictionExpiry(15), 1500);
  unit.restrictFor(1, 100);  // never shortened
  EXPECT_EQ(unit.getRestrictionExpiry(1), 1500);
  // 1000 + INT32_MAX does not fit in an int32_t. A sum that wrapped would be negative and read as
  // long expired.
  unit.restrictFor(8, INT32_MAX);  // saturates: for the rest of the battle
  EXPECT_EQ(unit.getRestrictionExpiry(8), INT32_MAX);
  cs.m_evaluationQueue->RunUntil(1500);
  EXPECT_TRUE(unit.isUnrestricted(1 | 4));  // an expiry equal to now is over
  EXPECT_FALSE(unit.isUnrestricted(8));
  // The array is indexed by bit position, so entry 1 belongs to flag 2. A negative time is
  // reported as 0.
  unit.m_RestrictsExpirationTimes[1] = -50;
  EXPECT_EQ(unit.getRestrictionExpiry(2), 0);
}

TEST_F(UnitMotionTest, AUnitIsAwayFromItsTrafficTargetFrom0_025) {
  const int32_t id = AddUnit(Prototype(2, u"Tracks"), 5.0f, 5.0f, 0.0f);
  // The target is 0.02 away in x alone, below the limit, so the unit is not away. Being at the
  // destination also asks for the heading, here 0 against 1.
  cs.m_trafficCtrlr->resetUnitDestination(id, {5.02f, 5.0f, 1.0f}, 0);
  EXPECT_FALSE(U(id).isAwayFromTrafficTarget());
  EXPECT_FALSE(U(id).isAtTrafficDestination());  // the heading differs
  // Offsets of 0.02 and 0.005 reach 0.025 only when added. The straight distance is about 0.0206
  // and would still be below the limit.
  cs.m_trafficCtrlr->resetUnitDestination(id, {5.02f, 5.005f, 0.0f}, 0);
  EXPECT_TRUE(U(id).isAwayFromTrafficTarget());
}

TEST_F(UnitMotionTest, TheMotionMembersTravelWithTheUnitsArchive) {
  const int32_t id = AddUnit(Prototype(2, u"Tracks"), 1.0f, 2.0f, 0.5f);
  logic::Unit& unit = U(id);
  // AddUnit has already given the unit one sample, so this is the second. The values set from here
  // on differ from each other, so that members loaded in the wrong order would show.
  unit.m_directMoveData.aLocalTraj.push_back({3.0f, 4.0f, -1.0f, 0.25f});
  unit.m_directMoveData.progressTime = 0.125f;
  unit.m_directMoveData.stopTime = 0.75f;
  unit.m_StateID = 2;
  unit.m_RestrictsExpirationTimes[3] = 900;
  unit.m_transportID = 7;
  unit.m_moveVector[0] = 1.5f;
  unit.m_moveStartTime = 40;
  unit.m_Passagers = {3, 4};
  unit.m_WeaponsData.resize(2);
  unit.m_WeaponsData[1].targetID = 9;
  unit.m_WeaponsData[1].targetPoint = {5.0f, 6.0f};
  unit.m_WeaponsData[1].chanceToHit = 0.75f;
  unit.m_WeaponsData[1].lastTargetSet = 123;
  ArchiveHolder holder;
  kv::kvMemStream stream;
  ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, unit));
  std::vector<uint8_t> bytes = stream.ToBytes();
  kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  logic::Unit loaded;
  ArchiveHolder loadHolder;
  ASSERT_TRUE(kv::LoadRoot(*loadHolder.CreateBinary(), in, loaded));
  EXPECT_EQ(loaded.m_abilitiesMask, unit.m_abilitiesMask);
  ASSERT_EQ(loaded.m_directMoveData.aLocalTraj.size(), 2u);
  EXPECT_EQ(loaded.m_directMoveData.aLocalTraj[1].heading, -1.0f);
  EXPECT_EQ(loaded.m_directMoveData.aLocalTraj[1].time, 0.25f);
  EXPECT_EQ(loaded.m_directMoveData.progressTime, 0.125f);
  EXPECT_EQ(loaded.m_directMoveData.stopTime, 0.75f);
  EXPECT_EQ(loaded.m_StateID, 2);
  EXPECT_EQ(loaded.m_RestrictsExpirationTimes[3], 900);
  EXPECT_EQ(loaded.m_transportID, 7);
  EXPECT_EQ(loaded.m_moveVector[0], 1.5f);
  EXPECT_EQ(loaded.m_moveStartTime, 40);
  EXPECT_EQ(loaded.m_Passagers, (std::vector<int32_t>{3, 4}));
  ASSERT_EQ(loaded.m_WeaponsData.size(), 2u);
  EXPECT_EQ(loaded.m_WeaponsData[1].targetID, 9);
  EXPECT_EQ(loaded.m_WeaponsData[1].targetPoint, (common::PointT<float>{5.0f, 6.0f}));
  EXPECT_EQ(loaded.m_WeaponsData[1].chanceToHit, 0.75f);
  EXPECT_EQ(loaded.m_WeaponsData[1].lastTargetSet, 123);
  // Record 0 was left as resize made it. Its -1 means that no burst is running, and it has to
  // survive loading, since 0 would be the first shot of a burst.
  EXPECT_EQ(loaded.m_WeaponsData[0].iShotInBurst, -1);
}

}  // namespace
