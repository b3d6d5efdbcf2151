// The flights of air strikes on screen: the altitude the trajectory is laid at, the item and the
// entity of a flight, its banked places along the trajectory and its sound, the end of the
// trajectory, origin glides, the deaths in the air, the falls with their crash, and a saved game
// taken mid-flight and mid-fall.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/Commands/GameTweakables.h"
#include "dsp/Entities/MapEntityData.h"
#include "tests/dsp/Aircraft/AircraftStepFixture.h"
#include "tests/dsp/Trajectories/TrajectoryFiles.h"
#include "tests/dsp/Units/UnitStepFixture.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using test::AirItem;

void ExpectNear(const crvVec3& got, const crvVec3& want, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}
void ExpectNear(const crvMat34& got, const crvMat34& want, float tolerance = 1e-3f) {
  ExpectNear(got.x, want.x, tolerance);
  ExpectNear(got.y, want.y, tolerance);
  ExpectNear(got.z, want.z, tolerance);
  ExpectNear(got.translation, want.translation, tolerance);
}

// Sets only the direction and leaves the other fall values at their defaults. The direction need
// not have length one: a dive of (1, -1, 0) gives a crash speed with 0.7071 of the total on each
// axis.
dsp::AircraftFallData Dive(float x, float y, float z) {
  dsp::AircraftFallData fall;
  fall.m_vDirection[0] = x;
  fall.m_vDirection[1] = y;
  fall.m_vDirection[2] = z;
  return fall;
}

// The crash of unit 7 onto map entity 12 (prototype 4), drifting down at 10 units a second for
// `drift` seconds from `now`, its death effect in the world.
std::unique_ptr<dsp::CmdAircraftDestroy> CrashOfSeven(float drift, float now) {
  auto crash = std::make_unique<dsp::CmdAircraftDestroy>();
  crash->m_zLogicalID = 7;
  crash->m_MapEntityLogicalID = 12;
  crash->m_MapEntityProtoID = 4;
  crash->m_time = drift;
  crash->m_speed = {0.0f, -10.0f, 0.0f};
  crash->m_last_run_time = now;
  crash->m_playGlobalEffect = true;
  return crash;
}

class AircraftSteps : public test::AircraftStepTest {};

TEST_F(AircraftSteps, TheTrajectoryStartsAtTheTerrainHeightRaisedToTheHighestScannedSample) {
  // The hill peaks at 100 over (30, 0) and drops one unit per unit of distance, so the ground at
  // the target (0, 0) is 70. Only a scan that reaches 30 units out can find the 100.
  dsp::SetTerrainHeightQuery(&test::Hill);
  struct Case {
    const char16_t* company;
    float height;
  } cases[] = {
      {u"Air Wing", 100.0f},  // radius 50: the ring of direction 0 meets the top at x = 30
      {u"Flat Wing", 70.0f},  // radius 0: the terrain under the target
      {u"Nobody", 70.0f},     // no company prototype, no scan
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(dsp::AircraftStartHeight(0.0f, 0.0f, CompanyIndex(c.company)), c.height, 1e-3f)
        << kv::kvString(c.company).ToNarrow();
  }
  // The height is settled in the constructor, as no frame is run before the check. The 3 is the
  // company's id on the map, while the argument after it is the index of the company prototype
  // that carries the scan radius.
  dsp::CmdAircraft2 flight(path.get(), 0, {0.0f, -50.0f, 0.0f}, 1.0f, 0.0f, UnitIndex(u"Plane"), 7, 3,
                           CompanyIndex(u"Air Wing"), 1.0f, 100.0f, 100.0f);
  EXPECT_NEAR(flight.m_pTracker->m_vTarget.y, 100.0f, 1e-3f) << "the target's own height is ignored";
}

TEST_F(AircraftSteps, ACompanyNameThatCouldChangeTheQueryIsRefusedAndNoScanIsMade) {
  dsp::SetTerrainHeightQuery(&test::Hill);
  // Earlier messages are dropped so that the count below covers this one lookup. The entry does
  // have a radius of 50 in the preferences, so a scan would have given 100; 70 shows that the
  // apostrophe in the name stopped the query before it was run.
  log.Clear();
  EXPECT_NEAR(dsp::AircraftStartHeight(0.0f, 0.0f, CompanyIndex(u"Bad'Wing")), 70.0f, 1e-3f);
  EXPECT_EQ(Logged(u"kv::kvDMQuery::Build"), 1u);
}

TEST_F(AircraftSteps, TheFirstStepMakesTheItemAndTheEntityWhichTheFlightHoldsOnChannelZero) {
  auto flight = Flight();
  // A false result means the command wants further frames. This first one already creates the
  // item, adds the entity and places the aircraft.
  EXPECT_FALSE(Frame(flight));
  ASSERT_EQ(graphics->models, std::vector<std::u16string>{u"plane.mdl"});
  EXPECT_EQ(graphics->lands, std::vector<int32_t>{2});
  dsp::UnitEntity* entity = dispatcher->GetUnitEntity(7);
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->Get(0), flight.get());
  EXPECT_EQ(entity->m_companyID, 3);
  EXPECT_EQ(entity->m_prototypeID, UnitIndex(u"Plane"));
  EXPECT_TRUE(flight->m_bInitialized);
  // Along +x at 100 units a second, a quarter second in: the leader is at x = -75, 100 up.
  ExpectNear(graphics->items[0]->current.translation, {-75.0f, 100.0f, 0.0f});
}

TEST_F(AircraftSteps, AFlightWithoutAnIdTakesTheFirstFreeOneFromOne) {
  // Id 1 is occupied beforehand, so a flight given -1 has to settle on 2 and write that id back
  // into itself.
  dispatcher->AddUnitEntity(std::make_unique<dsp::UnitEntity>(), 1);
  auto flight = Flight(-1);
  EXPECT_FALSE(Frame(flight));
  EXPECT_EQ(flight->m_iUnitID, 2);
  EXPECT_EQ(dispatcher->GetUnitEntity(2)->Get(0), flight.get());
}

TEST_F(AircraftSteps, TheModelsRotateVehicleNodeIsUndoneBeforeTheTrackersTransform) {
  graphics->withNode = true;
  // The node is a quarter turn about the vertical axis with a shift. Both parts matter: an offset
  // that undid only the rotation would still pass with a node at the origin.
  graphics->node.x = {0.0f, 0.0f, -1.0f};
  graphics->node.y = {0.0f, 1.0f, 0.0f};
  graphics->node.z = {1.0f, 0.0f, 0.0f};
  graphics->node.translation = {1.0f, 2.0f, 3.0f};
  auto flight = Flight();
  EXPECT_FALSE(Frame(flight));
  // The node carried through the offset lands the model exactly on the tracker's transform.
  ExpectNear(compose(graphics->items[0]->current, graphics->node), flight->m_mTransform);
  // The stored offset is the inverse of the node's transform, so the two together cancel out.
  ExpectNear(compose(flight->m_mLocalOffset, graphics->node), crvMat34{});
}

TEST_F(AircraftSteps, TheSoundWordCarriesTheMotionOfTheSegmentAndThreeWhileFalling) {
  auto flight = Flight();
  std::vector<uint32_t> motions;
  EXPECT_FALSE(Frame(flight));
  // Bits 3 and 4 hold the motion. Setting both gives motion 3, so the 0 read after the next frame
  // proves that the flight rewrote the bits.
  SoundWord(7) = 0x18u;
  EXPECT_FALSE(Frame(flight));  // 0.5 s: the segment from key point 0
  motions.push_back((SoundWord(7) >> 3) & 3u);
  // One frame is a quarter second: three more lead from 0.5 to 1.25 s, past key point 1, and the
  // next four to 2.25 s, past key point 2. The motions 1 and 2 are the move types of those points.
  for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(Frame(flight));  // 1.25 s
  motions.push_back((SoundWord(7) >> 3) & 3u);
  for (int frame = 0; frame < 4; ++frame) EXPECT_FALSE(Frame(flight));  // 2.25 s
  motions.push_back((SoundWord(7) >> 3) & 3u);
  // The fall is given five seconds so that the flight is still falling, not yet crashed, when its
  // sound word is read.
  dsp::CmdAircraft2Death death(7, 300.0f, 0.0f, 5.0f, Dive(1.0f, -1.0f, 0.0f));
  EXPECT_TRUE(Frame(death));
  EXPECT_FALSE(Frame(flight));
  motions.push_back((SoundWord(7) >> 3) & 3u);
  EXPECT_EQ(motions, (std::vector<uint32_t>{0, 1, 2, 3}));
}

TEST_F(AircraftSteps, TheTrajectorysEndFinishesWithoutShowingThatFrameAndTheEntityGoes) {
  // The loop counts the frames that left the flight running, and the increment after it adds the
  // finishing one. The bound of 400 turns a flight that does not end into a failure instead of a
  // hang.
  auto flight = Flight();
  int frames = 0;
  while (!Frame(flight) && frames < 400) ++frames;
  ++frames;
  ASSERT_LT(frames, 400);
  EXPECT_EQ(AirItem::shownTotal, frames - 1) << "every frame but the last one";
  EXPECT_EQ(dispatcher->GetUnitEntity(7), nullptr);
  EXPECT_EQ(AirItem::alive, 0) << "the item went with its entity";
  // The entity has already taken the item with it; a second deletion by the flight's destructor
  // would push the count below zero.
  flight.reset();
  EXPECT_EQ(AirItem::alive, 0);
}

TEST_F(AircraftSteps, AFlightWithoutAnItemOrWithATakenIdFinishesAndLeavesTheEntityThereAlone) {
  // The back end now returns no item, so the flight must end in its first frame without leaving an
  // empty entity behind.
  graphics->refuse = true;
  auto refused = Flight();
  EXPECT_TRUE(Frame(refused));
  EXPECT_EQ(dispatcher->GetUnitEntity(7), nullptr);
  graphics->refuse = false;

  // Unit 7 now belongs to someone else. The new flight creates its item before it finds the id
  // taken, and must dispose of that item without touching the entity already there, even when the
  // command itself is destroyed.
  dsp::UnitEntity* other = dispatcher->AddUnitEntity(std::make_unique<dsp::UnitEntity>(), 7);
  auto* otherItem = new AirItem();
  other->SetItemController(otherItem);
  auto taken = Flight();
  EXPECT_TRUE(Frame(taken));
  taken.reset();
  EXPECT_EQ(dispatcher->GetUnitEntity(7), other);
  EXPECT_EQ(other->GetItemController(), otherItem);
  EXPECT_EQ(AirItem::alive, 1) << "the new item went with the dropped entity";
}

TEST_F(AircraftSteps, AnOriginChangeGlidesAnAssaultFlightsOriginAndLeavesAPlainFlightAlone) {
  auto plain = Flight(7, 0);
  auto assault = Flight<dsp::CmdAircraftAssault>(8, 1);
  EXPECT_FALSE(Frame(plain));
  EXPECT_FALSE(Frame(assault));
  // A copy of the origin, to be compared after the change command has run. That command reports
  // done whether or not the flight reacts to it.
  const crvMat34 before = plain->m_pTracker->GetOrigin();
  dsp::CmdAircraftChangeOrigin toPlain(7, 40.0f, 0.0f, 1.0f, 0.0f, 1.0f);
  EXPECT_TRUE(Frame(toPlain));
  EXPECT_FALSE(Frame(plain));
  EXPECT_EQ(plain->m_pTracker->GetOrigin(), before);

  ExpectNear(assault->m_pTracker->GetOrigin().translation, {0.0f, 0.0f, 0.0f});
  dsp::CmdAircraftChangeOrigin toAssault(8, 40.0f, 0.0f, 1.0f, 0.0f, 1.0f);
  crv::getEngineTimer()->update();
  EXPECT_TRUE(toAssault.Process(dispatcher.get()));
  std::vector<float> xs;
  for (int frame = 0; frame < 7; ++frame) {
    EXPECT_FALSE(Frame(assault));
    xs.push_back(assault->m_pTracker->GetOrigin().translation.x);
  }
  // The origin moves from 0 to 40 within one second, so each quarter-second frame adds 10. After
  // four frames it has arrived and has to stay there instead of running on.
  const std::vector<float> want = {10.0f, 20.0f, 30.0f, 40.0f, 40.0f, 40.0f, 40.0f};
  ASSERT_EQ(xs.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(xs[i], want[i], 1e-3f) << i;
}

TEST_F(AircraftSteps, AFallTimeOfZeroExplodesTheAircraftWhereItIs) {
  auto flight = Flight();
  EXPECT_FALSE(Frame(flight));
  // Copied before the death, because the item is deleted together with its entity.
  const crvVec3 at = graphics->items[0]->current.translation;
  dsp::CmdAircraft2Death death(7, 50.0f, 0.0f, 0.0f, Dive(1.0f, -1.0f, 0.0f));
  EXPECT_TRUE(Frame(death));
  ASSERT_EQ(graphics->effects.size(), 1u);
  ExpectNear(graphics->effects[0], at);
  EXPECT_EQ(dispatcher->GetUnitEntity(7), nullptr);
  EXPECT_TRUE(Queued().empty()) << "no crash";
  // With its entity gone, the flight has nothing left to move and finishes at its next step.
  EXPECT_TRUE(Frame(flight));
}

TEST_F(AircraftSteps, ASecondFallOnlyHandsOverItsCrashValues) {
  auto flight = Flight();
  EXPECT_FALSE(Frame(flight));
  dsp::CmdAircraft2Death first(7, 50.0f, 0.0f, 2.0f, Dive(1.0f, -1.0f, 0.0f));
  EXPECT_TRUE(Frame(first));
  // The fall replaces the trajectory: from here on the death tracker drives the flight, and the
  // trajectory tracker is gone.
  ASSERT_EQ(flight->m_pTracker, nullptr);
  ASSERT_NE(flight->m_pDeathTracker, nullptr);
  const dsp::Aircraft2DeathTracker* fall = flight->m_pDeathTracker.get();
  // One step moves the fall's clock off zero, so a restart by the second command would show in the
  // time compared below.
  EXPECT_FALSE(Frame(flight));
  const float time = fall->m_fCurrentTime;
  dsp::CmdAircraft2Death second(7, 90.0f, 0.0f, 9.0f, Dive(0.0f, -1.0f, 0.0f));
  second.m_Destructiveness = 0.9f;
  second.m_MapEntityLogicalID = 12;
  second.m_MapEntityProtoID = 4;
  EXPECT_TRUE(Frame(second));
  // The same tracker, clock and duration of 2 show that the second command's target and its 9
  // seconds were ignored; only the damage and the map entity to leave behind reach the flight.
  EXPECT_EQ(flight->m_pDeathTracker.get(), fall);
  EXPECT_EQ(fall->m_fCurrentTime, time);
  EXPECT_EQ(fall->m_fDeathTime, 2.0f);
  EXPECT_EQ(flight->m_Destructiveness, 0.9f);
  EXPECT_EQ(flight->m_MapEntityLogicalID, 12);
  EXPECT_EQ(flight->m_MapEntityProtoID, 4);
}

TEST_F(AircraftSteps, AnExplosionInTheAirTakesTheFlightAndWithoutOneOnlyTheCompany) {
  auto flight = Flight();
  EXPECT_FALSE(Frame(flight));
  dsp::CmdAircraftDeath death;
  death.m_zLogicalID = 7;
  EXPECT_TRUE(Frame(death));
  EXPECT_EQ(graphics->effects.size(), 1u);
  EXPECT_EQ(dispatcher->GetUnitEntity(7), nullptr);

  // A bare entity with no flight on it. The same death command must then play no effect and keep
  // the entity, only clearing its company to -1.
  dsp::UnitEntity* parked = dispatcher->AddUnitEntity(std::make_unique<dsp::UnitEntity>(), 9);
  parked->m_companyID = 2;
  death.m_zLogicalID = 9;
  EXPECT_TRUE(Frame(death));
  EXPECT_EQ(dispatcher->GetUnitEntity(9), parked);
  EXPECT_EQ(parked->m_companyID, -1);
  EXPECT_EQ(graphics->effects.size(), 1u);
}

TEST_F(AircraftSteps, TheFallEndsInACrashThatTakesTheEntityOver) {
  auto flight = Flight();
  EXPECT_FALSE(Frame(flight));
  // Sets the top bit along with motion 3, so the check at the end can tell which bits the crash
  // clears and which it keeps.
  SoundWord(7) = 0x80000018u;
  dsp::CmdAircraft2Death death(7, 50.0f, 0.0f, 1.0f, Dive(1.0f, -1.0f, 0.0f));
  death.m_Destructiveness = 0.75f;
  EXPECT_TRUE(Frame(death));
  // Read while the fall is running, because the crash command should carry on at this speed.
  const float speed = flight->m_pDeathTracker->m_fSpeed;
  ASSERT_GT(speed, 0.0f);
  std::vector<float> rolls;
  // Starts at one so that the finishing frame, which the loop body does not see, is counted too. A
  // fall of one second lasts at most four frames.
  int frames = 1;
  while (!Frame(flight) && frames < 40) {
    ++frames;
    const crvMat34& shown = graphics->items[0]->current;
    rolls.push_back(std::atan2(-shown.x.y, shown.y.y));
  }
  EXPECT_LE(frames, 4) << "within the fall's second";
  std::vector<std::unique_ptr<dsp::CmdBase>> queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  auto* crash = dynamic_cast<dsp::CmdAircraftDestroy*>(queued[0].get());
  ASSERT_NE(crash, nullptr);
  EXPECT_EQ(crash->m_zLogicalID, 7);
  EXPECT_EQ(crash->m_Destructiveness, 0.75f);
  // The health handed to the crash is what the destructiveness leaves of one: 1 - 0.75 = 0.25.
  EXPECT_EQ(crash->m_Health, 0.25f);
  EXPECT_EQ(crash->m_time, 2.0f);
  EXPECT_TRUE(crash->m_playGlobalEffect);
  ExpectNear(crash->m_speed, {speed * 0.70710677f, -speed * 0.70710677f, 0.0f});
  ExpectNear(crash->m_finalPosition, {50.0f, 0.0f, 0.0f});
  dsp::UnitEntity* entity = dispatcher->GetUnitEntity(7);
  ASSERT_NE(entity, nullptr) << "the crash owns it now";
  // The flight has let go of its channel, so destroying it below leaves the entity to the queued
  // crash.
  EXPECT_EQ(entity->Get(0), nullptr);
  EXPECT_EQ(SoundWord(7), 0x01000018u) << "dying, the motion kept, the movement bits cleared";
  flight.reset();
  EXPECT_NE(dispatcher->GetUnitEntity(7), nullptr);
}

TEST_F(AircraftSteps, TheCrashLeavesItsWreckAfterTheDelayAndTheEntityGoesAfterTheDrift) {
  dsp::DisplayCommandVariables& variables = dsp::GetDisplayCommandVariables();
  // The delay is in milliseconds and the drift in seconds; the last two columns are frame numbers
  // counted from 1. With 3000 ms the effect plays in frame 1 and the wreck follows 12 frames
  // later, in frame 13. The entity goes when the drift is over, but no earlier than the frame
  // after the wreck, so here in 14.
  struct Case {
    int32_t delay;
    float drift;
    int wreckFrame;
    int doneFrame;
  } cases[] = {
      {0, 2.0f, 2, 8},      // the wreck in the frame after the death effect
      {3000, 2.0f, 13, 14}, // the drift ended first: the entity goes in the frame after the wreck
      {0, 0.0f, 2, 3},      // no drift at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    // Set before the crash is constructed, since a new command copies the delay at that moment.
    variables.time_for_dead_air.Set(c.delay);
    auto flight = Flight();
    EXPECT_FALSE(Frame(flight));
    dispatcher->GetUnitEntity(7)->m_soundSourceID = 5;
    // Indexing the map creates the entry, which makes 5 an existing source for the sound system.
    sound->states[5];
    // The channel is released before the flight is destroyed, so that the entity and its item stay
    // for the crash to use.
    dispatcher->GetUnitEntity(7)->Release(0, flight.get());
    flight.reset();
    std::unique_ptr<dsp::CmdAircraftDestroy> crash = CrashOfSeven(c.drift, Now());
    EXPECT_EQ(crash->m_EVENT_DELAY_AFTER_EFFECT_FOR_UNIT, c.delay);
    int wreck = 0;
    int frame = 1;
    for (; frame < 40; ++frame) {
      const bool done = Frame(crash);
      if (wreck == 0 && dispatcher->GetMapEntity(12) != nullptr) wreck = frame;
      if (done) break;
    }
    EXPECT_EQ(wreck, c.wreckFrame);
    EXPECT_EQ(frame, c.doneFrame);
    EXPECT_EQ(dispatcher->GetUnitEntity(7), nullptr);
    // The first item is the aircraft, deleted by now along with its entity; only the second, the
    // wreck, may still be read through this list.
    ASSERT_EQ(graphics->items.size(), 2u);
    EXPECT_NEAR(graphics->items[1]->current.translation.y, 0.0f, 1e-6f) << "the wreck on the ground";
    ASSERT_EQ(graphics->items[1]->damages.size(), 1u);
    // The damage force is 20 plus 60 times the destructiveness. The crash keeps its default of 0.5
    // here, which gives 50.
    EXPECT_NEAR(graphics->items[1]->damages[0].first, 20.0f + 60.0f * 0.5f, 1e-4f);
    EXPECT_EQ(dispatcher->GetMapEntity(12)->m_soundSourceID, 5) << "the aircraft's sound stays with the wreck";
    EXPECT_EQ(graphics->effects.size(), 1u) << "the death effect in the world";
    // The wreck and the recorded items and effects are cleared so that the next row starts with id
    // 12 free and finds its own wreck at index 1.
    dispatcher->RemoveMapEntity(12, true);
    graphics->items.clear();
    graphics->effects.clear();
  }
  // The variables are shared beyond this test, so the last row's delay of 0 is not left in them.
  variables.time_for_dead_air.Set(100);
}

TEST(Aircraft2DeathTracker, AZeroDiveGoesOnAlongForwardAndNoSpeedOrLengthCrashesAtTheEnd) {
  dsp::Aircraft2DeathTracker fall;
  fall.Init({0.0f, 100.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.25f, 0.0f, 50.0f, {100.0f, 0.0f, 0.0f}, 2.0f,
            dsp::AircraftFallData(), 10.0f, 0.5f);
  // Default fall data holds no direction. The end tangent is then the forward direction (1, 0, 0)
  // times the speed of 50, which avoids normalising a zero vector.
  EXPECT_EQ(fall.m_finalTangent, (crvVec3{50.0f, 0.0f, 0.0f}));
  EXPECT_EQ(fall.m_fMaxHeelSpeed, 0.0f) << "no heel coefficient";
  crvMat34 out;
  fall.Update(1.0f, out);
  EXPECT_TRUE(std::isfinite(out.translation.y));
  EXPECT_EQ(fall.m_fHeel, 0.25f) << "the heel it was hit with stays";
  fall.Update(0.5f, out);
  EXPECT_EQ(fall.m_fHeel, 0.25f);

  // With a speed of zero, nothing can be worked out from distance over speed. The fall of two
  // seconds must then end by time alone: not yet after 1.5 s, but exactly on the crash point at 2
  // s.
  dsp::Aircraft2DeathTracker still;
  still.Init({0.0f, 100.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 0.0f, {100.0f, 0.0f, 0.0f}, 2.0f,
             dsp::AircraftFallData(), 0.0f, 0.5f);
  still.Update(1.5f, out);
  EXPECT_FALSE(still.IsNearTarget());
  EXPECT_TRUE(std::isfinite(out.translation.x));
  still.Update(0.5f, out);
  EXPECT_TRUE(still.IsNearTarget()) << "at the fall's end";
  ExpectNear(out.translation, {100.0f, 0.0f, 0.0f});
}

TEST(Aircraft2DeathTracker, TheRollGrowsTowardItsLimitOnTheSideOfTheCrashPoint) {
  dsp::Aircraft2DeathTracker fall;
  // The crash point lies to the left of the heading (+z of +x): the roll rate climbs to 0.5 x 1.
  fall.Init({0.0f, 100.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 2.0f, 50.0f, {100.0f, 0.0f, 50.0f}, 4.0f,
            Dive(1.0f, -1.0f, 0.0f), 10.0f, 0.5f);
  EXPECT_EQ(fall.m_fMaxHeelSpeed, 0.5f);
  crvMat34 out;
  std::vector<float> rates;
  for (int step = 0; step < 4; ++step) {
    fall.Update(0.5f, out);
    rates.push_back(fall.m_fHeelSpeed);
  }
  // The rate grows by 0.25 in each half-second step until it meets the limit of 0.5. These values
  // are exact in binary, so they can be compared without a tolerance.
  EXPECT_EQ(rates, (std::vector<float>{0.25f, 0.5f, 0.5f, 0.5f}));
  // The first step adds nothing because the rate was still 0. The later ones add 0.25, 0.5 and 0.5
  // times half a second, 0.625 in all.
  EXPECT_EQ(fall.m_fHeel, 0.125f + 0.25f + 0.25f) << "each step rolls at the rate before its change";
}

// ----- saved games -----------------------------------------------------------------------------

class AircraftSaved : public test::AircraftStepTest {
 protected:
  // Steps both dispatchers one frame on the same clock.
  void BothFrames(dsp::CmdDispatcher& other) {
    // The clock is shared by both dispatchers, so it moves once per pair of steps; an update for
    // each would put them a frame apart.
    crv::getEngineTimer()->update();
    dispatcher->ProcessCommands();
    other.ProcessCommands();
  }
  // Unit 7 must exist on the given dispatcher and its item must be an AirItem, as neither is
  // checked. The reference is valid only as long as that item lives.
  static const crvMat34& Shown(dsp::CmdDispatcher& on) {
    return static_cast<AirItem*>(on.GetUnitEntity(7)->GetItemController())->current;
  }
};

TEST_F(AircraftSaved, AFlightAndAFallSavedMidwayGoOnFromTheSamePlace) {
  test::TrajectoryFolder folder;
  // The trajectory is written to a file and fetched through the manager, because loading a saved
  // flight reads it again by name; one built only in memory could not be found.
  const kv::kvString name = folder.Put("air.trj", AirPath());
  for (bool falling : {false, true}) {
    SCOPED_TRACE(falling);
    const dsp::TrajectoryBase* cached = dsp::TrajectoryManager::GetTrajectory(name);
    ASSERT_NE(cached, nullptr);
    dsp::CmdQueue::getInstance()->PushLocked(new dsp::CmdAircraft2(
        cached, 0, {0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, UnitIndex(u"Plane"), 7, 3, -1, 1.0f, 100.0f, 100.0f));
    for (int frame = 0; frame < 3; ++frame) {
      crv::getEngineTimer()->update();
      dispatcher->ProcessCommands();
    }
    // The second round strikes the flight after three frames, so the save catches the death
    // tracker instead of the trajectory tracker.
    if (falling) {
      dsp::CmdQueue::getInstance()->PushLocked(
          new dsp::CmdAircraft2Death(7, 60.0f, 30.0f, 3.0f, Dive(1.0f, -1.0f, 0.0f)));
      crv::getEngineTimer()->update();
      dispatcher->ProcessCommands();
    }
    kv::kvMemStream stream;
    ASSERT_TRUE(test::SaveDispatcher(*dispatcher, stream));
    dsp::CmdDispatcher loaded;
    ASSERT_TRUE(test::LoadDispatcher(stream, loaded));
    ASSERT_NE(loaded.GetUnitEntity(7), nullptr);
    // Loading read the trajectory file again into the one cache of the process: the flight still
    // running here follows the new copy too.
    auto* running = dynamic_cast<dsp::CmdAircraft2*>(const_cast<dsp::CmdBase*>(dispatcher->GetFirstPending()));
    ASSERT_NE(running, nullptr);
    if (running->m_pTracker) running->m_pTracker->m_pTrajectory = dsp::TrajectoryManager::GetTrajectory(name);
    auto* restored = dynamic_cast<const dsp::CmdAircraft2*>(loaded.GetFirstPending());
    ASSERT_NE(restored, nullptr);
    // Just one of the two trackers is restored, matching the state at the save.
    EXPECT_EQ(restored->m_pTracker == nullptr, falling);
    EXPECT_EQ(restored->m_pDeathTracker != nullptr, falling);
    ExpectNear(Shown(loaded), Shown(*dispatcher), 1e-6f);
    // Agreement right after loading shows that the item was saved; agreement over further frames
    // shows that the tracker's clock and inputs were saved too.
    for (int frame = 0; frame < 3; ++frame) {
      BothFrames(loaded);
      ExpectNear(Shown(loaded), Shown(*dispatcher), 1e-5f);
    }
    EXPECT_EQ(loaded.GetCommandCount(), 1u);
    // Everything goes, and the next frame runs commands again.
    dispatcher->DestroyEntities();
    dispatcher->Update();
    loaded.DestroyEntities();
  }
}

TEST_F(AircraftSaved, ACrashSavedBeforeItsWreckKeepsItsDamagePhaseAndDelayAndEndsAsTheRunningOne) {
  dsp::DisplayCommandVariables& variables = dsp::GetDisplayCommandVariables();
  auto flight = Flight();
  // This frame is needed only for the entity and item it creates. The flight then lets go of them,
  // and the crash pushed below takes over.
  EXPECT_FALSE(Frame(flight));
  dispatcher->GetUnitEntity(7)->Release(0, flight.get());
  flight.reset();
  variables.time_for_dead_air.Set(500);
  // The queue receives the bare pointer; the local copy serves to set values and to compare them
  // with the restored command.
  dsp::CmdAircraftDestroy* crash = CrashOfSeven(2.0f, Now()).release();
  crash->m_Destructiveness = 0.25f;
  crash->m_Health = 0.75f;
  dsp::CmdQueue::getInstance()->PushLocked(crash);
  crv::getEngineTimer()->update();
  dispatcher->ProcessCommands();
  ASSERT_EQ(crash->m_Phase, 10) << "the death effect played, the wreck is due";
  // A loaded crash keeps the saved delay, not the one a new command would take now.
  variables.time_for_dead_air.Set(100);
  kv::kvMemStream stream;
  ASSERT_TRUE(test::SaveDispatcher(*dispatcher, stream));
  dsp::CmdDispatcher loaded;
  // The loaded crash still has its wreck to create, so this dispatcher needs the graphics.
  loaded.AttachGraphics();
  ASSERT_TRUE(test::LoadDispatcher(stream, loaded));
  const auto* restored = dynamic_cast<const dsp::CmdAircraftDestroy*>(loaded.GetFirstPending());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->m_Phase, 10);
  EXPECT_EQ(restored->m_nextPhaseTime, crash->m_nextPhaseTime);
  EXPECT_EQ(restored->m_EVENT_DELAY_AFTER_EFFECT_FOR_UNIT, 500);
  EXPECT_TRUE(restored->m_playGlobalEffect);
  EXPECT_EQ(restored->m_zLogicalID, 7);
  EXPECT_EQ(restored->m_MapEntityLogicalID, 12);
  EXPECT_EQ(restored->m_Health, 0.75f);
  EXPECT_EQ(restored->m_time, crash->m_time);
  ExpectNear(restored->m_speed, crash->m_speed, 0.0f);
  // Index 0 is the running dispatcher and 1 the loaded one. Frames count from 1, so 0 means that
  // the event has not been seen yet.
  int wreck[2] = {0, 0};
  int gone[2] = {0, 0};
  dsp::CmdDispatcher* both[2] = {dispatcher.get(), &loaded};
  for (int frame = 1; frame < 20 && (gone[0] == 0 || gone[1] == 0); ++frame) {
    BothFrames(loaded);
    for (int i = 0; i < 2; ++i) {
      if (wreck[i] == 0 && both[i]->GetMapEntity(12) != nullptr) wreck[i] = frame;
      if (gone[i] == 0 && both[i]->GetUnitEntity(7) == nullptr) gone[i] = frame;
    }
    // Positions can be compared only while unit 7 exists on both sides, since Shown does not check
    // for a missing entity.
    if (gone[0] == 0 && gone[1] == 0) ExpectNear(Shown(loaded), Shown(*dispatcher), 1e-5f);
  }
  // At a quarter second a frame, 500 ms are two frames; the delay of 100 set before loading would
  // have brought the wreck in the first.
  EXPECT_EQ(wreck[0], 2) << "500 ms after the death effect";
  EXPECT_EQ(wreck[1], wreck[0]);
  EXPECT_GT(gone[0], wreck[0]) << "after the drift";
  EXPECT_EQ(gone[1], gone[0]);
  for (dsp::CmdDispatcher* on : both) {
    const dsp::MapEntityData* left = on->GetMapEntity(12);
    ASSERT_NE(left, nullptr);
    const auto* item = dynamic_cast<const AirItem*>(left->m_pItemCtrl);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->damages.size(), 1u);
    EXPECT_NEAR(item->damages[0].first, 20.0f + 60.0f * 0.25f, 1e-4f);
    // With a health of 0.75 the damage is 1.25 times 50, or 62.5, and the force above is 20 + 15 =
    // 35. Both values therefore came through the save.
    EXPECT_NEAR(item->damages[0].second, (2.0f - 0.75f) * 50.0f, 1e-4f);
  }
  EXPECT_EQ(loaded.GetCommandCount(), 0u);
  dispatcher->DestroyEntities();
  dispatcher->Update();
  loaded.DestroyEntities();
}

TEST_F(AircraftSaved, ALoadedAssaultKeepsItsOriginUntilItsFirstOriginChangeThenGlidesFromThere) {
  test::TrajectoryFolder folder;
  const kv::kvString name = folder.Put("air.trj", AirPath());
  const dsp::TrajectoryBase* cached = dsp::TrajectoryManager::GetTrajectory(name);
  ASSERT_NE(cached, nullptr);
  auto frame = [](dsp::CmdDispatcher& on) {
    crv::getEngineTimer()->update();
    on.ProcessCommands();
  };
  dsp::CmdQueue::getInstance()->PushLocked(new dsp::CmdAircraftAssault(
      cached, 0, {10.0f, 0.0f, 0.0f}, 1.0f, 0.0f, UnitIndex(u"Plane"), 7, 3, -1, 1.0f, 100.0f, 100.0f));
  frame(*dispatcher);
  // The origin is to glide from 10 to 30 within a second. Only two frames follow before the save,
  // so it is caught on the way.
  dsp::CmdQueue::getInstance()->PushLocked(new dsp::CmdAircraftChangeOrigin(7, 30.0f, 0.0f, 1.0f, 0.0f, 1.0f));
  frame(*dispatcher);
  frame(*dispatcher);
  kv::kvMemStream stream;
  ASSERT_TRUE(test::SaveDispatcher(*dispatcher, stream));
  // The first dispatcher is emptied and not stepped again, so the later origin change in the
  // shared queue can reach only the loaded one.
  dispatcher->DestroyEntities();
  dispatcher->Update();
  dsp::CmdDispatcher loaded;
  ASSERT_TRUE(test::LoadDispatcher(stream, loaded));
  auto* assault = dynamic_cast<dsp::CmdAircraftAssault*>(const_cast<dsp::CmdBase*>(loaded.GetFirstPending()));
  ASSERT_NE(assault, nullptr);
  const float kept = assault->m_pTracker->GetOrigin().translation.x;
  EXPECT_GT(kept, 10.0f) << "saved mid-glide";
  EXPECT_LT(kept, 30.0f);
  // The saved place is restored but not the glide that was under way, so the origin has to hold
  // still until a new change arrives.
  for (int n = 0; n < 3; ++n) {
    frame(loaded);
    EXPECT_EQ(assault->m_pTracker->GetOrigin().translation.x, kept) << "no glide of its own yet";
  }
  dsp::CmdQueue::getInstance()->PushLocked(new dsp::CmdAircraftChangeOrigin(7, 50.0f, 0.0f, 1.0f, 0.0f, 1.0f));
  // The first frame takes the change in and the second makes the first quarter of the glide. Were
  // the kept origin 15, the result would be 15 + 0.25 x 35 = 23.75.
  frame(loaded);
  frame(loaded);
  EXPECT_NEAR(assault->m_pTracker->GetOrigin().translation.x, kept + 0.25f * (50.0f - kept), 1e-3f)
      << "the glide starts where the origin was";
  loaded.DestroyEntities();
}

}  // namespace
