// The weapon turned apart from its hull: the remaining turn spread over the remaining time, short
// life times, locking onto a heading or a point, a paused frame; the gun laid toward its target,
// clamped, held and brought back level.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "dsp/Commands/UnitMotionCommands.h"
#include "tests/dsp/Units/UnitStepFixture.h"

namespace {

// Display and logic headings run in opposite directions a quarter turn apart: each is pi/2 minus
// the other. A display heading of 1.5 is a logic heading of about 0.0708.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

// Tests of a turn command that holds channel 1 of its unit while it runs. Headings are given in
// display terms, but the yaw read back is relative to the hull, so the expected yaw is the heading
// minus the hull's. A frame lasts a quarter of a second, so a life time of 1 s takes four steps
// and one closing frame.
class WeaponAimingSteps : public test::UnitStepTest {
 protected:
  // A turn of unit 1's weapon 0 to the display heading, within the life time.
  static std::unique_ptr<dsp::cmd::RotateWeapon> Turn(float displayHeading, float lifeTime, bool canFreeze = false) {
    auto turn = std::make_unique<dsp::cmd::RotateWeapon>();
    turn->m_zLogicalID = 1;
    turn->m_zWeaponID = 0;
    turn->m_fAbsAngleTo = kHalfPi - displayHeading;  // the logic's heading
    turn->m_fLifeTime = lifeTime;
    turn->m_bCanFreeze = canFreeze;
    return turn;
  }
  // Overwrites the hull's position and heading in data block 0, as three consecutive floats,
  // without running a motion command.
  void SetHull(int32_t id, float a, float b, float heading) {
    const float placement[3] = {a, b, heading};
    Unit(id).SetSimpleData(0, placement, sizeof(placement));
  }
};

TEST_F(WeaponAimingSteps, TheRemainingTurnIsSpreadOverTheRemainingTime) {
  test::StepController* item = AddUnit(1, u"Rifleman", 0.0f, 0.0f, 0.5f);
  auto turn = Turn(1.5f, 1.0f);
  EXPECT_FALSE(Frame(turn));
  EXPECT_EQ(Unit(1).Get(1), turn.get());
  EXPECT_NEAR(item->yaw, 0.25f, 1e-6f) << "a quarter of the turn of 1 rad from the hull's heading";
  EXPECT_EQ(RunToEnd(turn), 4) << "three more quarters, then the frame past the life time";
  EXPECT_NEAR(item->yaw, 1.0f, 1e-5f);
  EXPECT_EQ(Unit(1).Get(1), nullptr);
  // The short way round: from 3 to -3 turns through pi.
  item->yaw = 3.0f;
  auto around = Turn(-3.0f, 1.0f);
  Frame(around);
  // With the hull at 0.5, heading -3 is a yaw of -3.5, the same direction as about 2.78. A quarter
  // of that short way stays well above the bound of 2.499, whereas a quarter of the plain
  // difference of -6.5 would land near 1.375.
  EXPECT_GT(item->yaw, 3.0f - 0.5f - 1e-3f) << "not back through zero";
}

TEST_F(WeaponAimingSteps, ALifeTimeShorterThanTheFrameJumpsToTheHeadingInTheFirstFrame) {
  test::StepController* item = AddUnit(1, u"Rifleman", 0.0f, 0.0f, 0.25f);
  auto turn = Turn(1.0f, 0.1f);
  EXPECT_TRUE(Frame(turn));
  EXPECT_NEAR(item->yaw, 0.75f, 1e-6f);
  EXPECT_EQ(Unit(1).Get(1), nullptr);
}

TEST_F(WeaponAimingSteps, NoLifeTimeLeftOnAPausedFrameFinishesAtTheHeading) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  // With the timer paused and no life time left, spreading the turn over the time would divide
  // zero by zero. The yaw must come out finite and at the heading.
  crv::getEngineTimer()->update();
  corvidEngSetTimerPaused(true);
  auto turn = Turn(0.8f, 0.0f);
  EXPECT_TRUE(Frame(turn));
  EXPECT_TRUE(std::isfinite(item->yaw));
  EXPECT_NEAR(item->yaw, 0.8f, 1e-6f);
}

TEST_F(WeaponAimingSteps, AFreezePointNeverReachedEndsTheTurnAtItsHeading) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  SetHull(1, 0.0f, 0.0f, 0.0f);
  auto turn = Turn(1.0f, 1.0f, true);
  // The point lies at display heading -2, away from the turn's way.
  turn->m_FreezePoint[0] = 10.0f * std::sin(-2.0f);  // logic x: the display b
  turn->m_FreezePoint[1] = 10.0f * std::cos(-2.0f);
  EXPECT_EQ(RunToEnd(turn), 5);
  EXPECT_FALSE(turn->m_bFreezed);
  EXPECT_NEAR(item->yaw, 1.0f, 1e-5f);
}

TEST_F(WeaponAimingSteps, ALockedWeaponKeepsItsDirectionWhileTheHullTurns) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  SetHull(1, 0.0f, 0.0f, 0.0f);
  item->yaw = 0.5f;
  // The freeze point is left at its default here, so the weapon locks onto the heading. From then
  // on the yaw makes up for the hull: 0.5 - 0.3 = 0.2, then 0.5 + 0.4 = 0.9.
  auto turn = Turn(0.5f, 5.0f, true);
  EXPECT_FALSE(Frame(turn));
  EXPECT_TRUE(turn->m_bFreezed) << "it points at its heading already";
  SetHull(1, 0.0f, 0.0f, 0.3f);
  EXPECT_FALSE(Frame(turn));
  EXPECT_NEAR(item->yaw, 0.2f, 1e-6f);
  SetHull(1, 0.0f, 0.0f, -0.4f);
  EXPECT_FALSE(Frame(turn));
  EXPECT_NEAR(item->yaw, 0.9f, 1e-6f);
  // Locked onto a point: the weapon follows the point as the hull drives past it.
  auto onPoint = Turn(0.0f, 5.0f, true);
  onPoint->m_FreezePoint[0] = 10.0f;  // logic x 10, y 0: display (0, 10), display heading pi/2
  onPoint->m_FreezePoint[1] = 0.0f;
  SetHull(1, 0.0f, 0.0f, 0.0f);
  item->yaw = kHalfPi;
  Frame(onPoint);
  EXPECT_TRUE(onPoint->m_bFreezed);
  // The hull now stands at display (10, 0) and the point at (0, 10), so the direction to it is
  // atan2(10, -10), about 2.356 rad.
  SetHull(1, 10.0f, 0.0f, 0.0f);
  Frame(onPoint);
  EXPECT_NEAR(item->yaw, std::atan2(10.0f, -10.0f), 1e-5f);
  EXPECT_EQ(turn->m_Phase, dsp::cmd::RotateWeapon::kPhaseStop) << "the newer turn took channel 1";
  EXPECT_TRUE(Frame(turn));
}

TEST_F(WeaponAimingSteps, OtherWeaponsAndMissingUnitsFinishAtOnceWithoutEffect) {
  test::StepController* item = AddUnit(1, u"Rifleman");
  auto second = Turn(1.0f, 1.0f);
  second->m_zWeaponID = 1;
  EXPECT_TRUE(Frame(second));
  auto nobody = Turn(1.0f, 1.0f);
  nobody->m_zLogicalID = 7;
  EXPECT_TRUE(Frame(nobody));
  EXPECT_EQ(item->yawSets, 0);
}

// Tests of the command that lays the barrel and holds channel 2. The muzzle is put at height 2, so
// target heights count from there and not from the ground.
class GunLaying : public test::UnitStepTest {
 protected:
  void SetUp() override {
    test::UnitStepTest::SetUp();
    item = AddUnit(1, u"Howitzer");
    item->muzzle = crvVec3{0.0f, 2.0f, 0.0f};
  }
  test::StepController* item = nullptr;
};

TEST_F(GunLaying, PitchTargetsAreClampedAndALevelOrMuzzleTargetDoesNotHold) {
  struct Case {
    crvVec3 target;
    float pitch;
  };
  // The steep targets lie at about 1.47 rad up and down and are cut to the limits of 0.524 and
  // -0.175. The third lies 10 away at exactly 0.3 rad. The last has no distance to the muzzle and
  // so no direction, and must give 0.
  const Case cases[] = {
      {{0.0f, 102.0f, 10.0f}, 0.524f},     // steeply up
      {{0.0f, -98.0f, 10.0f}, -0.175f},    // steeply down
      {{0.0f, 2.0f + std::sin(0.3f) * 10.0f, std::cos(0.3f) * 10.0f}, 0.3f},
      {{0.0f, 2.0f, 10.0f}, 0.0f},         // level with the muzzle
      {{0.0f, 2.0f, 0.0f}, 0.0f},          // at the muzzle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    WeaponVerticalGunlayer lay(c.target, 1);
    const bool done = Frame(lay);
    EXPECT_NEAR(lay.m_fPitchTo, c.pitch, 1e-5f);
    EXPECT_EQ(done, c.pitch == 0.0f) << "a level target finishes without holding";
    // The channel holds the address of this local command, so it must be released before the loop
    // body ends. A held command is interrupted and stepped once more to let go.
    if (!done) lay.Interrupt(2);
    Frame(lay);
    EXPECT_EQ(Unit(1).Get(2), nullptr);
    dispatcher.DestroyUnitEntity(1);
    // Destroying the unit leaves the old item pointer dangling, so it is fetched again; the new
    // unit also starts the next case with a fresh barrel.
    item = AddUnit(1, u"Howitzer");
    item->muzzle = crvVec3{0.0f, 2.0f, 0.0f};
  }
}

TEST_F(GunLaying, TheBarrelRisesDuringThePreFireTimeHoldsTenSecondsAndComesBackLevel) {
  WeaponVerticalGunlayer lay({0.0f, 102.0f, 10.0f}, 1);
  EXPECT_FALSE(Frame(lay));
  EXPECT_EQ(Unit(1).Get(2), &lay);
  EXPECT_NEAR(lay.m_fEndTime - Now(), 1.9997f, 1e-4f) << "(2000 - 0.3) ms";
  // 0.05 rad a second for 2 s: 8 frames of 0.0125.
  int frames = 1;
  // The target would need 0.524 rad, but the time ends the rise first: 8 frames of 0.0125 reach
  // 0.1.
  while (lay.m_Phase == WeaponVerticalGunlayer::kPhaseMoving && frames < 50) {
    EXPECT_FALSE(Frame(lay));
    ++frames;
  }
  EXPECT_EQ(lay.m_Phase, WeaponVerticalGunlayer::kPhaseHolding);
  EXPECT_NEAR(item->pitch[0], 0.1f, 1e-5f);
  EXPECT_NEAR(Block(1, 1), 0.1f, 1e-5f);
  // 39 frames stay in the hold and the 40th ends it, turning the pitch speed negative.
  for (int frame = 0; frame < 39; ++frame) EXPECT_FALSE(Frame(lay));
  EXPECT_EQ(lay.m_Phase, WeaponVerticalGunlayer::kPhaseHolding) << "10 s are 40 frames";
  EXPECT_FALSE(Frame(lay));
  EXPECT_EQ(lay.m_Phase, WeaponVerticalGunlayer::kPhaseMoving);
  EXPECT_LT(lay.m_fPitchSpeed, 0.0f);
  const int down = RunToEnd(lay);
  // Coming down 0.1 rad takes 8 steps; rounding and the closing frame may add up to two.
  EXPECT_GE(down, 8);
  EXPECT_LE(down, 10);
  EXPECT_LE(item->pitch[0], 0.0f);
  EXPECT_GT(item->pitch[0], -0.0126f) << "less than one frame's step past level";
  EXPECT_EQ(Unit(1).Get(2), nullptr);
}

TEST_F(GunLaying, ADestroyedUnitGivesTheChannelBack) {
  WeaponVerticalGunlayer lay({0.0f, 102.0f, 10.0f}, 1);
  Frame(lay);
  // A company of -1 marks the unit as destroyed while its entity is still there, so the channel
  // can be checked afterwards.
  Unit(1).m_companyID = -1;
  EXPECT_TRUE(Frame(lay));
  EXPECT_EQ(Unit(1).Get(2), nullptr);
}

}  // namespace
