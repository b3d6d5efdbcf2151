// Following a trajectory: where the members of a formation are and how they are turned, which key
// points they pass, when the path is over, and the aircraft's tracker on top: its end beyond the
// map, the banked frame, the strike sector and the guards that keep NaN out of the battle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Trajectories/AircraftFallData.h"
#include "dsp/Trajectories/TerrainHeight.h"
#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "tests/Support/LogCapture.h"
#include "tests/dsp/Trajectories/TrajectoryFiles.h"
#include "zorez/Archive/ArchiveItems.h"

namespace {

// Compared with EXPECT_EQ as well as within a tolerance, so it has to be the very float the
// tracker yields for a quarter turn, not just a close one.
constexpr float kHalfPi = 1.5707964f;

// Each component is checked on its own. Positions read off the built splines get up to 0.05, while
// placements that involve no spline are held to 1e-6.
void ExpectNear(const crvVec3& got, const crvVec3& want, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// The search resumes one character after the last hit, so overlapping hits count too. The tests
// use it to require exactly one log record, where a plain find would also accept repeats.
size_t CountOf(const std::u16string& text, std::u16string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct Key {
  crvVec3 at;
  float time;
};

// A ground path through the keys, off the terrain, with the formation on its first key point.
template <class Path = dsp::TrajectoryGround>
std::unique_ptr<Path> PathOf(const std::vector<Key>& keys, const std::vector<crvVec3>& members = {{0.0f, 0.0f, 0.0f}}) {
  // The list needs at least one key, because the formation is put on m_points[0] without a check.
  auto path = std::make_unique<Path>();
  // Off the terrain the y of the keys is what the tracker returns; with the flag set, the ground
  // height takes its place.
  path->m_bMoveOnTerrain = false;
  for (const Key& key : keys) {
    path->m_points.emplace_back();
    path->m_points.back().m_T = key.at;
    path->m_points.back().m_fTime = key.time;
  }
  // Only the first key point gets a formation, and the later ones go on using it: in a test below,
  // member 1 still has its offset of -10 at keys 1 and 2.
  path->m_points[0].m_formation = std::make_unique<dsp::FormationBase>();
  path->m_points[0].m_formation->m_LocalPosition = members;
  // The splines are built from the positions and times just set, so this comes after the loop. A
  // test that moves the keys afterwards and wants the flight to follow has to call it again.
  path->BuildSegments();
  return path;
}

// Along +z at 5 units a second: 0, 50, 100 at 0, 10, 20 s; a leader and a member 10 behind.
std::unique_ptr<dsp::TrajectoryGround> Road() {
  // 50 units in 10 s make 5 units a second, so the member 10 behind is 10 / 5 = 2 s late on the
  // path. The times and places expected below follow from these two numbers.
  return PathOf({{{0.0f, 0.0f, 0.0f}, 0.0f}, {{0.0f, 0.0f, 50.0f}, 10.0f}, {{0.0f, 0.0f, 100.0f}, 20.0f}},
                {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -10.0f}});
}

TEST(TrajectoryTracker, AnAdvanceReportsAKeyPointAtItsStartButNotOneAtItsEnd) {
  // 0.5 and 1.0 are exact in binary, so the advances land precisely on the key times and the test
  // really probes the ends of the interval.
  auto path = PathOf({{{0.0f, 0.0f, 0.0f}, 0.0f}, {{5.0f, 0.0f, 0.0f}, 0.5f}, {{10.0f, 0.0f, 0.0f}, 1.0f}});
  path->m_points[0].m_Parameters.Set(u"tag", u"go");
  path->m_points[1].m_Parameters.Set(u"animation", u"wave");
  dsp::TrajectoryTrackerBase tracker(path.get());
  tracker.Advance(0.5f);
  EXPECT_EQ(tracker.m_fPrevTime, 0.0f);
  EXPECT_EQ(tracker.m_fTime, 0.5f);
  EXPECT_EQ(tracker.GetPassedPoints(0), std::vector<int32_t>{0});
  EXPECT_EQ(tracker.GetPassedTags(0), std::vector<kv::kvString>{u"go"});
  // This advance covers 0.5 up to but not including 1.0: key 1 at 0.5 is in, key 2 at 1.0 waits
  // for the next one. No key point is reported twice or lost between two advances.
  tracker.Advance(0.5f);
  EXPECT_EQ(tracker.GetPassedPoints(0), std::vector<int32_t>{1});
  EXPECT_EQ(tracker.GetPassedAnimations(0), std::vector<kv::kvString>{u"wave"});
  // Key 1 was given an animation but no tag, and the list still has an entry for it, so the
  // entries stay in step with the passed points.
  EXPECT_EQ(tracker.GetPassedTags(0), std::vector<kv::kvString>{u""});
  tracker.Advance(0.5f);
  EXPECT_EQ(tracker.GetPassedPoints(0), std::vector<int32_t>{2}) << "the last key point, at the end time";
}

TEST(TrajectoryTracker, AMemberBehindTrailsTheLeaderOnItsPathByItsDistance) {
  auto path = Road();
  dsp::TrajectoryTrackerBase tracker(path.get());
  crvVec3 leader, member, offset;
  ASSERT_TRUE(tracker.Evaluate(4.0f, 0, &leader, nullptr, nullptr, nullptr));
  // At 6 s the leader is at z 30 and the member 10 behind it at 20, which is where the leader was
  // at 4 s. The z offset is spent as those 2 s of delay, so it must come back as 0 or it would be
  // applied twice.
  ASSERT_TRUE(tracker.Evaluate(6.0f, 1, &member, nullptr, nullptr, &offset));
  ExpectNear(member, leader);
  EXPECT_EQ(offset.z, 0.0f) << "no z offset left";
  // GetMemberTransform takes the tracker's own time, so the tracker is brought to the same 6 s
  // first.
  tracker.Advance(6.0f);
  crvMat34 placed;
  ASSERT_TRUE(tracker.GetMemberTransform(1, placed));
  ExpectNear(placed.translation, {0.0f, 0.0f, 20.0f});
}

TEST(TrajectoryTracker, OutsideItsTimesAMemberMovesOnInAStraightLine) {
  auto path = Road();
  dsp::TrajectoryTrackerBase tracker(path.get());
  crvVec3 before, after;
  // The time is not held to the path's range: -2 s at 5 units a second gives z -10, and 22 s gives
  // 110, 10 beyond the last key.
  ASSERT_TRUE(tracker.Evaluate(-2.0f, 0, &before, nullptr, nullptr, nullptr));
  ASSERT_TRUE(tracker.Evaluate(22.0f, 0, &after, nullptr, nullptr, nullptr));
  ExpectNear(before, {0.0f, 0.0f, -10.0f}, 0.05f);
  ExpectNear(after, {0.0f, 0.0f, 110.0f}, 0.05f);
}

TEST(TrajectoryTracker, ItIsFinishedOnlyAfterTheLastKeyPointsTime) {
  auto path = Road();
  dsp::TrajectoryTrackerBase tracker(path.get());
  // The end time itself still counts as under way. A key point is reported by the advance that
  // starts on it, so the last one needs a further advance from here.
  tracker.Advance(20.0f);
  EXPECT_FALSE(tracker.IsFinished());
  tracker.Advance(0.001f);
  EXPECT_TRUE(tracker.IsFinished());
  // A tracker that was given no trajectory counts as finished from the start.
  EXPECT_TRUE(dsp::TrajectoryTrackerBase().IsFinished());
}

TEST(TrajectoryTracker, OnTheTerrainEveryMemberStandsAtTheGroundsHeight) {
  auto path = Road();
  path->m_bMoveOnTerrain = true;
  // A height well off the ground, which must not show in the result as long as the path moves on
  // the terrain.
  path->m_points[1].m_T.y = 40.0f;
  // The slope depends on both x and z, so a height looked up at the wrong place, such as the
  // leader's for member 1, would not match.
  dsp::SetTerrainHeightQuery([](float x, float z) { return 3.0f + 0.5f * x + 0.25f * z; });
  dsp::TrajectoryTrackerBase tracker(path.get());
  tracker.SetOriginOnGround(7.0f, 9.0f, 0.3f);
  // The steps add up to 0, 3, 12 and 24 s. At 0 s member 1 is still short of the first key, and 24
  // s is past the last one at 20 s, so the straight runs outside the path are covered too.
  for (float step : {0.0f, 3.0f, 9.0f, 12.0f}) {
    tracker.Advance(step);
    for (int32_t member : {0, 1}) {
      crvMat34 placed;
      ASSERT_TRUE(tracker.GetMemberTransform(member, placed));
      EXPECT_FLOAT_EQ(placed.translation.y, dsp::GetTerrainHeight(placed.translation.x, placed.translation.z));
      ASSERT_TRUE(tracker.GetPointTransform(member, 1, placed));
      EXPECT_FLOAT_EQ(placed.translation.y, dsp::GetTerrainHeight(placed.translation.x, placed.translation.z));
    }
  }
  // The query is shared by the whole process, so it is taken away again before other tests run.
  dsp::SetTerrainHeightQuery(nullptr);
}

TEST(TrajectoryTracker, PlacedOnItsOwnOriginTheKeyPointsStayWhereTheFilePutsThem) {
  auto path = Road();
  path->m_Origin.translation = {1.0f, 2.0f, 3.0f};
  dsp::TrajectoryTrackerBase tracker(path.get());
  crvMat34 origin;
  // SetOrigin carries the path's own origin onto the given one. With the two equal nothing moves,
  // and the results can be compared with the raw key points.
  origin.translation = path->m_Origin.translation;
  tracker.SetOrigin(origin);
  for (int32_t k = 0; k < 3; ++k) {
    crvMat34 placed;
    ASSERT_TRUE(tracker.GetPointTransform(1, k, placed));
    // At a key point the member's offset is added as a distance and not turned into a delay:
    // member 1 is at z -10, 40 and 90 for the three keys.
    ExpectNear(placed.translation, path->m_points[static_cast<size_t>(k)].m_T + crvVec3{0.0f, 0.0f, -10.0f}, 1e-6f);
  }
  crvMat34 start;
  ASSERT_TRUE(tracker.GetMemberStartTransform(0, start));
  ExpectNear(start.translation, {0.0f, 0.0f, 0.0f}, 1e-6f);
  crvMat34 none;
  // The keys are 0 to 2, so 3 is the first index past the end.
  EXPECT_FALSE(tracker.GetPointTransform(0, 3, none));
  EXPECT_FALSE(tracker.GetPointTransform(2, 0, none)) << "an id outside the formation used";
}

TEST(TrajectoryTracker, AnOrientationTurnsTheMemberAndItsOffset) {
  auto path = Road();
  // The offset has no z part, so the member has no delay and at 10 s is evaluated exactly at the
  // middle key, z 50.
  path->m_points[0].m_formation->m_LocalPosition = {{2.0f, 0.0f, 0.0f}};
  // A quarter turn about y at every key point.
  for (auto& point : path->m_points) point.m_orientation = {0.0f, 0.70710677f, 0.0f, 0.70710677f};
  dsp::TrajectoryTrackerBase tracker(path.get());
  tracker.Advance(10.0f);
  crvMat34 placed;
  ASSERT_TRUE(tracker.GetMemberTransform(0, placed));
  // The expected axes come from the maths library's own conversion, which ties the tracker to the
  // same component order and sense of rotation.
  const crvMat34 quarter = fromQuaternion(0.0f, 0.70710677f, 0.0f, 0.70710677f, {});
  ExpectNear(placed.x, quarter.x, 1e-5f);
  ExpectNear(placed.z, quarter.z, 1e-5f);
  // The sideways offset of 2 has to follow the turned x axis; added unturned it would lie along
  // the world's x.
  ExpectNear(placed.translation, crvVec3{0.0f, 0.0f, 50.0f} + quarter.x * 2.0f);
}

TEST(TrajectoryTracker, AFormationIdAtTheSizeIsRefusedWithOneRecordNamingTheTrajectory) {
  test::TrajectoryFolder folder;
  const kv::kvString name = folder.Put("road.trj", Road());
  const dsp::TrajectoryBase* path = dsp::TrajectoryManager::GetTrajectory(name);
  ASSERT_NE(path, nullptr);
  dsp::TrajectoryTrackerBase tracker(path);
  crvMat34 out;
  // Values that no pose on this road would give, so a write to the output before the refusal would
  // show.
  out.translation = {5.0f, 6.0f, 7.0f};
  test::LogCapture log;
  EXPECT_FALSE(tracker.GetMemberTransform(2, out));
  EXPECT_EQ(CountOf(log.Text(), u"dsp::TrajectoryTrackerBase::checkFormationID(trj/road.trj) : FormationID greater "
                                u"out of range(ID: 2; FORMATION_SIZE: 2)"),
            1u)
      << std::string(log.Text().begin(), log.Text().end());
  EXPECT_EQ(out.translation, (crvVec3{5.0f, 6.0f, 7.0f}));
  // Ids below zero are refused as well, and the lists of passed points come back empty.
  EXPECT_TRUE(tracker.GetPassedPoints(-1).empty());
}

TEST(TrajectoryTracker, EqualKeyTimesBlendNothingBeforeTheirTimeAndEverythingFromIt) {
  // The last two keys share the time 1.0, so the segment between them lasts 0 s and a blend factor
  // divided by that length would not be finite.
  auto path = PathOf({{{0.0f, 0.0f, 0.0f}, 0.0f}, {{0.0f, 0.0f, 10.0f}, 1.0f}, {{0.0f, 0.0f, 20.0f}, 1.0f}},
                     {{1.0f, 0.0f, 0.0f}});
  path->m_points[2].m_formation = std::make_unique<dsp::FormationBase>();
  path->m_points[2].m_formation->m_LocalPosition = {{3.0f, 0.0f, 0.0f}};
  path->m_points[2].m_orientation = {0.0f, 1.0f, 0.0f, 0.0f};
  dsp::TrajectoryTrackerBase tracker(path.get());
  crvVec3 position, offset;
  crvQuat orientation;
  // Asked for exactly the shared time, the tracker gives the later key in full: the offset is key
  // 2's 3 and not key 0's 1, and the orientation is key 2's half turn about y.
  ASSERT_TRUE(tracker.Evaluate(1.0f, 0, &position, &orientation, nullptr, &offset));
  EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.z));
  EXPECT_EQ(offset.x, 3.0f);
  EXPECT_EQ(orientation, (crvQuat{0.0f, 1.0f, 0.0f, 0.0f}));
}

// A state holding the cache and a tracker, saved in one pass as a game saves them.
struct SavedTracker {
  dsp::TrajectoryManager manager;
  std::unique_ptr<dsp::TrajectoryTrackerBase> tracker;
  // The manager is written ahead of the tracker, so the trajectories are in the archive before the
  // object that refers to one of them.
  void Serialize(kv::Archive& ar) { ar.Member("dsp::TrajectoryManager()", manager).Member("tracker", tracker); }
};

TEST(TrajectoryTracker, ASavedTrackerRefersToTheReloadedTrajectory) {
  test::TrajectoryFolder folder;
  const kv::kvString name = folder.Put("air.trj", Road());
  SavedTracker saved;
  auto air = std::make_unique<dsp::TrajectoryAirTracker>();
  air->Init(dsp::TrajectoryManager::GetTrajectory(name), {30.0f, 0.0f, 40.0f}, 0.0f, 1.0f, 2.0f, 1000.0f, 800.0f);
  air->Advance(1.5f);
  // Read now because the tracker is moved into the saved state on the next line.
  const float endTime = air->m_fEndTime;
  saved.tracker = std::move(air);
  const std::vector<uint8_t> bytes = test::SaveInOnePass(saved);

  SavedTracker restored;
  ASSERT_TRUE(test::RestoreInOnePass(bytes, restored));
  // The tracker is held by a pointer to its base, so the archive has to bring back the derived
  // type as well.
  auto* loaded = dynamic_cast<dsp::TrajectoryAirTracker*>(restored.tracker.get());
  ASSERT_NE(loaded, nullptr);
  // The same pointer, not an equal path: the loaded tracker shares the manager's trajectory and
  // does not carry a copy.
  EXPECT_EQ(loaded->GetTrajectory(), dsp::TrajectoryManager::GetTrajectory(name));
  ASSERT_NE(loaded->GetTrajectory(), nullptr);
  // Init with a delay of 2 s started it at -2, and the advance of 1.5 s brought it to -0.5.
  EXPECT_EQ(loaded->m_fTime, -0.5f);
  EXPECT_EQ(loaded->m_fPrevTime, -2.0f);
  EXPECT_EQ(loaded->m_fEndTime, endTime);
  EXPECT_EQ(loaded->m_vTarget, (crvVec3{30.0f, 0.0f, 40.0f}));
  EXPECT_EQ(loaded->m_Transformation, saved.tracker->m_Transformation);
}

// ----- the air tracker -------------------------------------------------------------------------

// Level at 100 along +x through x = 100 at 2 s, 100 units a second, pivot at 1 s.
std::unique_ptr<dsp::TrajectoryAir> Straight(float endZ = 0.0f) {
  // endZ moves only the last key sideways, which tilts the direction in which the path is left.
  // Member 1 is 10 to the side and not behind, so it flies without a delay.
  auto path = PathOf<dsp::TrajectoryAir>({{{-100.0f, 100.0f, 0.0f}, 0.0f},
                                          {{0.0f, 100.0f, 0.0f}, 1.0f},
                                          {{100.0f, 100.0f, endZ}, 2.0f}},
                                         {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}});
  path->m_Pivot = 1;
  path->m_fHeelPreviewTime = 0.5f;
  path->m_fHeelK = 1.0f;
  return path;
}

TEST(TrajectoryAirTracker, InitStartsTheDelayBeforeThePivotAndEndsOneMapSizeBeyondTheMap) {
  auto path = Straight();
  dsp::TrajectoryAirTracker tracker;
  tracker.Init(path.get(), {0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 3.0f, 1000.0f, 800.0f);
  // The pivot's time of 1 s less the delay of 3 s.
  EXPECT_EQ(tracker.m_fTime, -2.0f);
  EXPECT_EQ(tracker.m_fPrevTime, -2.0f);
  // The pivot lies on the target at x 0, which puts the last key at x 100. The map's 1000 and as
  // much again beyond it make 2000, so 1900 remain: about 19 s at the last spline's speed, added
  // to the last key's 2 s.
  EXPECT_NEAR(tracker.m_fEndTime, 2.0f + 1900.0f / path->m_splines.back().m_fVelocity, 1e-3f);
  EXPECT_FALSE(tracker.IsFinished());
}

TEST(TrajectoryAirTracker, AFinalDirectionAlongAnAxisLeavesTheMapAlongThatAxisOnly) {
  // Nearly along x, a thousandth of a unit toward a z bound just ahead: only the x bound counts.
  auto nearlyX = Straight(0.05f);
  dsp::TrajectoryAirTracker tracker;
  // If the tiny z part counted, the z bound just ahead would end the path far sooner than the 1900
  // units to the x bound.
  tracker.Init(nearlyX.get(), {0.0f, 0.0f, 1799.9f}, 1.0f, 0.0f, 0.0f, 1000.0f, 800.0f);
  EXPECT_NEAR(tracker.m_fEndTime, 2.0f + 1900.0f / nearlyX->m_splines.back().m_fVelocity, 0.01f);
  // Straight up: neither bound.
  auto up = PathOf<dsp::TrajectoryAir>({{{0.0f, 0.0f, 0.0f}, 0.0f}, {{0.0f, 100.0f, 0.0f}, 1.0f}});
  up->m_Pivot = 0;
  tracker.Init(up.get(), {0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 0.0f, 1000.0f, 800.0f);
  // With no bound to reach, the distance stays the largest finite float; divided by the speed it
  // is still finite, so the end time can be compared as usual.
  EXPECT_FLOAT_EQ(tracker.m_fEndTime, 1.0f + 3.4028235e38f / up->m_splines.back().m_fVelocity);
}

TEST(TrajectoryAirTracker, LevelFlightHasNoHeelAndItsFrameFollowsTheFlight) {
  auto path = Straight();
  dsp::TrajectoryAirTracker tracker;
  tracker.Init(path.get(), {500.0f, 0.0f, 400.0f}, 1.0f, 0.0f, 1.0f, 1000.0f, 800.0f);
  tracker.Advance(0.5f);
  crvMat34 banked;
  ASSERT_TRUE(tracker.GetBankedMemberTransform(1, banked));
  EXPECT_EQ(tracker.m_fHeelAngle, 0.0f);
  EXPECT_NEAR(tracker.m_fSpeed, 100.0f, 0.5f);
  ExpectNear(banked.x, {0.0f, 0.0f, -1.0f}, 1e-5f);
  ExpectNear(banked.y, {0.0f, 1.0f, 0.0f}, 1e-5f);
  ExpectNear(banked.z, {1.0f, 0.0f, 0.0f}, 1e-5f);
  // The member's x offset of 10 lies along the right axis.
  ExpectNear(banked.translation, {450.0f, 100.0f, 390.0f}, 0.05f);
}

TEST(TrajectoryAirTracker, ASharpTurnBanksByExactlyAQuarterTurn) {
  auto path = PathOf<dsp::TrajectoryAir>(
      {{{0.0f, 100.0f, 0.0f}, 0.0f}, {{100.0f, 100.0f, 0.0f}, 1.0f}, {{100.0f, 100.0f, 100.0f}, 2.0f}});
  path->m_Pivot = 0;
  path->m_fHeelPreviewTime = 0.5f;
  // So large a factor drives the angle far over the limit, which makes the exact comparison below
  // a test of the limit itself.
  path->m_fHeelK = 100.0f;
  dsp::TrajectoryAirTracker tracker;
  tracker.Init(path.get(), {0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 0.0f, 1000.0f, 800.0f);
  // From 0.8 s the preview of 0.5 s reaches 1.3 s, past the corner at 1 s, so the turn is already
  // felt on the straight part.
  tracker.Advance(0.8f);
  crvMat34 banked;
  ASSERT_TRUE(tracker.GetBankedMemberTransform(0, banked));
  EXPECT_EQ(tracker.m_fHeelAngle, kHalfPi);
}

TEST(TrajectoryAirTracker, FiftyAboveTheTargetInLevelFlightTheSectorIsNearAHundredFarFourHundred) {
  auto path = Straight();
  for (auto& point : path->m_points) point.m_T.y = 50.0f;
  // The heights were changed after PathOf had built the splines, so without a second build the
  // flight would still be at 100.
  path->BuildSegments();
  dsp::TrajectoryAirTracker tracker;
  tracker.Init(path.get(), {0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 0.0f, 1000.0f, 800.0f);
  const dsp::StrikeSector sector = tracker.GetStrikeSector(0);
  EXPECT_NEAR(sector.nearDistance, 100.0f, 1e-3f);
  EXPECT_NEAR(sector.farDistance, 400.0f, 1e-3f);
  EXPECT_NEAR(sector.heading, 0.0f, 1e-5f);
  EXPECT_EQ(sector.width, kHalfPi);
  dsp::AircraftFallData fall;
  // With no delay the tracker is at its pivot, above x 0, so 300 falls between the near 100 and
  // the far 400.
  const float seconds = tracker.PlanFall(0, 300.0f, 0.0f, fall);
  EXPECT_GT(seconds, 0.0f);
  EXPECT_TRUE(std::isfinite(seconds));
  EXPECT_LT(fall.m_vDirection[1], 0.0f) << "the fall ends going down";
}

TEST(TrajectoryAirTracker, TheMoveTypeIsTheCurrentSegmentsFirstPoints) {
  auto path = Straight();
  path->m_points[0].m_MoveType = 1;
  path->m_points[1].m_MoveType = 2;
  dsp::TrajectoryAirTracker tracker;
  // The pivot's 1 s less 0.5 s starts it halfway through the first segment. The advance then ends
  // exactly on key 1, and a key's time belongs to the segment it begins.
  tracker.Init(path.get(), {0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 0.5f, 1000.0f, 800.0f);
  EXPECT_EQ(tracker.GetMoveType(), 1);
  tracker.Advance(0.5f);
  EXPECT_EQ(tracker.GetMoveType(), 2);
}

TEST(TrajectoryAirTracker, GuardsKeepNoSpeedAndNoPivotFromReachingTheBattle) {
  // A path that starts at rest: no lag in time, and a member without speed has no banked frame.
  auto still = PathOf<dsp::TrajectoryAir>({{{0.0f, 100.0f, 0.0f}, 0.0f}, {{0.0f, 100.0f, 0.0f}, 1.0f}},
                                          {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -10.0f}});
  still->m_Pivot = 0;
  ASSERT_EQ(still->m_splines.front().m_fStartVelocity, 0.0f);
  dsp::TrajectoryAirTracker tracker;
  tracker.Init(still.get(), {0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 0.0f, 1000.0f, 800.0f);
  float distance = 10.0f;
  // The lag would be 10 divided by a start speed of 0, so the time comes back unchanged instead of
  // infinite.
  EXPECT_EQ(tracker.GetDelayedTime(0.5f, distance), 0.5f);
  crvMat34 out;
  out.translation = {1.0f, 2.0f, 3.0f};
  // A mark to show that neither the advance nor the refused call touches the last heel angle.
  tracker.m_fHeelAngle = 0.25f;
  tracker.Advance(0.5f);
  EXPECT_FALSE(tracker.GetBankedMemberTransform(1, out));
  EXPECT_EQ(out.translation, (crvVec3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(tracker.m_fHeelAngle, 0.25f);
  EXPECT_EQ(tracker.m_fSpeed, 0.0f);
  dsp::AircraftFallData fall;
  // Set beforehand so that the zeros below prove PlanFall clears the direction even when it finds
  // no fall.
  fall.m_vDirection[0] = 9.0f;
  EXPECT_EQ(tracker.PlanFall(1, 10.0f, 10.0f, fall), 0.0f);
  EXPECT_EQ(fall.m_vDirection[0], 0.0f);
  EXPECT_EQ(fall.m_vDirection[1], 0.0f);
  EXPECT_EQ(fall.m_vDirection[2], 0.0f);

  // A pivot that begins no segment: from the first one, with one record.
  auto path = Straight();
  path->m_Pivot = 2;
  test::LogCapture log;
  tracker.Init(path.get(), {0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 3.0f, 1000.0f, 800.0f);
  // Counted from the first key, 0 - 3 = -3; the pivot's own time of 2 s would have given -1.
  EXPECT_EQ(tracker.m_fTime, -3.0f);
  EXPECT_EQ(CountOf(log.Text(), u"dsp::TrajectoryAirTracker::Init"), 1u);
}

}  // namespace
