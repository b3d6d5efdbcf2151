// A jumping wreck on screen, at 100 frames a second: a straight jump that neither turns nor
// tilts and slides to rest, a kept turret halving the hull's turn and tilt, a turret thrown only
// with its gun within 18 degrees of straight ahead and always higher than the hull's jump, a model
// without a turret or one that loses it with the damaged model, a prototype of width 0, a scene
// unit's damage level, and a command saved before its start and in mid-jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "dsp/Commands/DestructionCommands.h"
#include "dsp/Commands/GameTweakables.h"
#include "tests/dsp/Units/DestructionFixture.h"

namespace {

using dsp::cmd::DestroyWithVibration;
using test::WreckItem;

// Shared ground for tests that step a destruction command frame by frame and read the result from
// the command's own fields and from the WreckItem, which records what was set on it. The display
// command variables and the random generator are global, so a test that changes a chance or a seed
// affects whatever runs later in the process. SetUp and TearDown therefore bracket each test with
// a copy of the three variables the tests write.
class VibrationSteps : public test::DestructionTest {
 protected:
  void SetUp() override {
    DestructionTest::SetUp();
    // Loops here count frames as hundredths of a second, so a bound of 1000 frames stands for 10 s
    // of motion.
    corvidEngSetTimeMode(100, 1.0f);
    dsp::DisplayCommandVariables& v = dsp::GetDisplayCommandVariables();
    savedVertical = v.destroy_prob_of_vert_jump;
    savedMoveGun = v.destroy_prob_of_move_gun;
    savedDirect = v.destroy_direct_change_model;
  }
  void TearDown() override {
    // The variables go back before the base class is torn down. A new test that writes another
    // display variable must add it to both SetUp and TearDown, or its value leaks into the next
    // test.
    dsp::DisplayCommandVariables& v = dsp::GetDisplayCommandVariables();
    v.destroy_prob_of_vert_jump = savedVertical;
    v.destroy_prob_of_move_gun = savedMoveGun;
    v.destroy_direct_change_model = savedDirect;
    DestructionTest::TearDown();
  }
  // The set-up of a wreck of the prototype with the gun's yaw and the generator's seed: the
  // command after its first step.
  std::unique_ptr<DestroyWithVibration> Started(int32_t id, const char16_t* prototype, float yaw, uint32_t seed) {
    WreckItem* item = AddUnit(id, prototype);
    item->yaw = yaw;
    // Seeded after the unit is added and directly before the first step, so two calls with equal
    // seeds give the command the same random draws. The yaw is also set before that step, because
    // the choice between throwing and keeping the turret is already made when this returns.
    app::SingletonRandom::Instance().Seed(seed);
    auto destroy = Killing<DestroyWithVibration>(id);
    EXPECT_FALSE(Frame(destroy));
    return destroy;
  }
  // The unit must still exist and carry a WreckItem: the lookup is dereferenced and the cast is
  // unchecked. Don't call it once the command has finished, because the unit is removed by then.
  WreckItem& Item(int32_t id) { return static_cast<WreckItem&>(*Unit(id)->GetItemController()); }

  float savedVertical = 0.0f;
  float savedMoveGun = 0.0f;
  bool savedDirect = true;
};

// A chance of 1 forces the straight jump. The axes are compared exactly on every frame, since even
// a tiny turn or tilt would show in them, while the height is sampled during the effect phase
// alone. The hull rests at height 2, so a jump of H should peak near 2 + H; the 0.01 allows for
// the top falling between two frames.
TEST_F(VibrationSteps, AStraightJumpNeitherTurnsNorTiltsAndSlidesToRestOnTheGround) {
  dsp::GetDisplayCommandVariables().destroy_prob_of_vert_jump = 1.0f;
  WreckItem* item = AddUnit(1, u"Tank");
  auto destroy = Killing<DestroyWithVibration>(1);
  float highest = 0.0f;
  int frames = 0;
  while (destroy->m_Phase != dsp::cmd::DestroyByDamage::kPhaseLast && frames < 1000) {
    EXPECT_FALSE(Frame(destroy));
    EXPECT_EQ(item->transform.x, (crvVec3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(item->transform.y, (crvVec3{0.0f, 1.0f, 0.0f}));
    if (destroy->m_Phase == dsp::cmd::DestroyByDamage::kPhaseEffect && item->transform.translation.y > highest)
      highest = item->transform.translation.y;
    ++frames;
  }
  EXPECT_EQ(destroy->m_rotate_FI, 0.0f);
  EXPECT_EQ(destroy->m_rotate_PSI, 0.0f);
  EXPECT_EQ(item->land, 2);
  const float H = destroy->m_downTranslation.y;
  EXPECT_GE(H, 0.5f);
  EXPECT_LT(H, 1.5f);
  EXPECT_NEAR(highest - 2.0f, H, 0.01f) << "the hull rises by the jump's height";
  EXPECT_EQ(item->transform.translation.y, corvidEngGetPointMapHeight(10.0f, 19.9f)) << "landed on the ground";
  EXPECT_EQ(item->transform.translation.x, 10.0f);
  EXPECT_NEAR(item->transform.translation.z, 19.9f, 0.001f) << "slid 0.1 back along its forward axis";
  EXPECT_EQ(item->damages, (std::vector<float>{85.0f, 99.9f}));
}

// 18 degrees is about 0.3142 rad, so yaws of 0.31 and -0.32 lie just inside and just outside the
// limit, one on each side. Both wrecks of a pair share a seed, which leaves the yaw as their one
// difference.
TEST_F(VibrationSteps, ATurretIsThrownOnlyWithinEighteenDegreesAndAKeptOneHalvesTheHullsTurn) {
  dsp::GetDisplayCommandVariables().destroy_prob_of_vert_jump = 0.0f;
  int thrown = 0;
  int32_t id = 1;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    auto ahead = Started(id++, u"Tank", 0.31f, seed);
    auto aside = Started(id++, u"Tank", -0.32f, seed);
    EXPECT_FALSE(aside->m_bDropGun) << seed;
    for (const DestroyWithVibration* c : {ahead.get(), aside.get()}) {
      EXPECT_GE(c->m_towerDeltaY, c->m_downTranslation.y + 1.0f) << "the turret flies higher than the hull";
      EXPECT_NE(c->m_rotate_PSI, 0.0f);
    }
    // When both turrets are kept, both turns are halved and must be equal. When the one ahead is
    // thrown, its hull takes the full turn and the other exactly half of it.
    if (!ahead->m_bDropGun) {
      EXPECT_EQ(ahead->m_rotate_PSI, aside->m_rotate_PSI) << seed;
      continue;
    }
    ++thrown;
    EXPECT_EQ(aside->m_rotate_PSI, ahead->m_rotate_PSI * 0.5f) << seed;
    EXPECT_EQ(aside->m_rotate_FI, ahead->m_rotate_FI * 0.5f) << seed;
    EXPECT_FLOAT_EQ(std::fabs(ahead->m_towerDeltaX), 3.0f * 0.51f) << "beside the hull";
    EXPECT_FLOAT_EQ(std::fabs(ahead->m_towerRotate), 1.4f) << "tipped over";
  }
  // Of 24 seeds, 4 to 20 must throw the turret, so both branches above are exercised.
  EXPECT_GT(thrown, 3);
  EXPECT_LT(thrown, 21);
}

TEST_F(VibrationSteps, AThrownTurretLandsBesideTheHullTippedOverAndLower) {
  dsp::GetDisplayCommandVariables().destroy_prob_of_move_gun = 1.0f;
  uint32_t seed = 1;
  int32_t id = 1;
  // Even with the chance at 1 a seed may keep the turret, so seeds up to 40 are tried, each on a
  // new unit id. The assertion then stops the test if none of them threw it.
  std::unique_ptr<DestroyWithVibration> destroy = Started(id, u"Tank", 0.0f, seed);
  while (!destroy->m_bDropGun && seed < 40) destroy = Started(++id, u"Tank", 0.0f, ++seed);
  ASSERT_TRUE(destroy->m_bDropGun);
  WreckItem& item = Item(id);
  // Copied before the flight, so the landing place can be measured against where the turret stood.
  const crvMat34 start = destroy->m_prevTowerTransformation;
  while (destroy->m_Phase == dsp::cmd::DestroyByDamage::kPhaseEffect) {
    EXPECT_FALSE(Frame(destroy));
    EXPECT_GE(item.turretWorld.translation.y, 2.9f) << "never sunk into the hull";
  }
  EXPECT_FLOAT_EQ(std::fabs(item.turretWorld.translation.x - start.translation.x), 1.53f) << "beside the hull";
  EXPECT_FLOAT_EQ(item.turretWorld.translation.y, 3.0f) << "half-way down to the hull's origin";
  // Tipped by 1.4 rad, the turret's up axis has a sideways part of sin 1.4, about 0.985; an
  // upright one would have 0.
  EXPECT_GT(std::fabs(item.turretWorld.y.x), 0.9f) << "lying on its side";
}

TEST_F(VibrationSteps, NoTurretNodeOrNoneAfterTheDamagedModelMovesNoTurretAndWidth0ThrowsNothing) {
  dsp::DisplayCommandVariables& v = dsp::GetDisplayCommandVariables();
  v.destroy_prob_of_move_gun = 1.0f;
  // No turret node: the hull still jumps.
  WreckItem* bare = AddUnit(1, u"Tank");
  bare->turret = false;
  auto destroy = Killing<DestroyWithVibration>(1);
  float highest = 0.0f;
  // The comparison is <= because the command has not been stepped yet and is still in phase 0. The
  // later loops can test for equality, as their first frame has already run.
  while (destroy->m_Phase <= dsp::cmd::DestroyByDamage::kPhaseEffect) {
    EXPECT_FALSE(Frame(destroy));
    highest = std::max(highest, bare->transform.translation.y);
  }
  EXPECT_FALSE(destroy->m_bHaveGun);
  EXPECT_EQ(bare->turretSets, 0);
  EXPECT_GT(highest, 2.4f);

  // The damaged model, shown when the jump ends, has no turret: no last placement.
  v.destroy_direct_change_model = false;
  WreckItem* losing = AddUnit(2, u"Tank");
  losing->turretLostWithDamage = true;
  auto late = Killing<DestroyWithVibration>(2);
  EXPECT_FALSE(Frame(late));
  EXPECT_TRUE(losing->damages.empty()) << "the model waits for the landing";
  int inFlight = 0;
  while (late->m_Phase == dsp::cmd::DestroyByDamage::kPhaseEffect) {
    // Read before each step, so after the loop it holds the count from before the landing frame. A
    // placement made in that last frame would raise turretSets above it.
    inFlight = losing->turretSets;
    EXPECT_FALSE(Frame(late));
  }
  EXPECT_GT(inFlight, 0) << "the turret moved in flight";
  EXPECT_EQ(losing->turretSets, inFlight) << "and was not placed after the model lost it";
  EXPECT_FALSE(late->m_bHaveGun);
  EXPECT_EQ(losing->damages.front(), 85.0f);

  // Width 0: the thrown branch has no offset to throw the turret by.
  v.destroy_direct_change_model = true;
  uint32_t seed = 1;
  int32_t id = 3;
  std::unique_ptr<DestroyWithVibration> flat = Started(id, u"Flat", 0.0f, seed);
  while (!flat->m_bDropGun && seed < 40) flat = Started(++id, u"Flat", 0.0f, ++seed);
  ASSERT_TRUE(flat->m_bDropGun);
  EXPECT_EQ(flat->m_towerDeltaX, 0.0f);
  const crvMat34 start = flat->m_prevTowerTransformation;
  while (flat->m_Phase == dsp::cmd::DestroyByDamage::kPhaseEffect) {
    EXPECT_FALSE(Frame(flat));
    // The phase is tested again because the step may just have ended the flight; the landing frame
    // is left out of this check.
    if (flat->m_Phase == dsp::cmd::DestroyByDamage::kPhaseEffect) {
      EXPECT_EQ(flat->m_curTowerTransformation, crvMat34{}) << "the turret does not fly";
    }
  }
  EXPECT_EQ(Item(id).turretWorld.translation.x, start.translation.x);
  EXPECT_EQ(Item(id).turretWorld.translation.z, start.translation.z);
}

TEST_F(VibrationSteps, ASceneUnitsDamageLevelIsDrawnFrom50To70) {
  std::vector<float> levels;
  // Negative ids are the scene units. Each slot doubles as the seed, giving twelve draws that must
  // be whole numbers from 50 to 70, both ends allowed, and not all the same.
  for (int32_t slot = 2; slot <= 13; ++slot) {
    auto destroy = Started(-slot, u"Tank", 1.0f, static_cast<uint32_t>(slot));
    WreckItem& item = Item(-slot);
    ASSERT_EQ(item.damages.size(), 1u);
    const float level = item.damages[0];
    EXPECT_GE(level, 50.0f);
    EXPECT_LE(level, 70.0f);
    EXPECT_EQ(level, std::floor(level));
    levels.push_back(level);
  }
  EXPECT_NE(*std::min_element(levels.begin(), levels.end()), *std::max_element(levels.begin(), levels.end()));
}

TEST_F(VibrationSteps, EveryMemberStartsAtAValueAndAFreshCommandSavesAndStartsAsNew) {
  // Made over memory full of ones and of zeros, the command saves the same bytes.
  alignas(DestroyWithVibration) unsigned char ones[sizeof(DestroyWithVibration)];
  alignas(DestroyWithVibration) unsigned char zeros[sizeof(DestroyWithVibration)];
  std::memset(ones, 0xFF, sizeof(ones));
  std::memset(zeros, 0, sizeof(zeros));
  // A field the constructor leaves unset would keep 0xFF in one object and 0 in the other, so the
  // saved bytes would differ. Placement new does not own the arrays, which is why the destructors
  // are called by hand.
  auto* a = new (ones) DestroyWithVibration;
  auto* b = new (zeros) DestroyWithVibration;
  EXPECT_EQ(test::SaveInOnePass(*a), test::SaveInOnePass(*b));
  a->~DestroyWithVibration();
  b->~DestroyWithVibration();

  dsp::GetDisplayCommandVariables().destroy_prob_of_vert_jump = 1.0f;
  // Saved while still in phase 0 and before unit 1 exists. The unit is added ahead of the loaded
  // command's first step, which must then set up the jump as for a new command.
  auto fresh = Killing<DestroyWithVibration>(1);
  std::unique_ptr<DestroyWithVibration> loaded;
  ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(fresh), loaded));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_Phase, 0);
  WreckItem* item = AddUnit(1, u"Tank");
  EXPECT_FALSE(Frame(loaded));
  EXPECT_EQ(loaded->m_Phase, dsp::cmd::DestroyByDamage::kPhaseEffect) << "it starts as a new destruction";
  EXPECT_EQ(item->damages, (std::vector<float>{85.0f}));
}

// The yaw of 1 rad is past the 18 degree limit, so this covers a kept turret moving with a turning
// hull. The set-up step and 20 more leave the command 21 frames into its motion when it is saved.
TEST_F(VibrationSteps, SavedInMidJumpAndLoadedTheMotionGoesOnFromTheSameValues) {
  dsp::DisplayCommandVariables& v = dsp::GetDisplayCommandVariables();
  v.destroy_prob_of_vert_jump = 0.0f;
  v.destroy_prob_of_move_gun = 1.0f;
  auto original = Started(1, u"Tank", 1.0f, 5);
  for (int frame = 0; frame < 20; ++frame) ASSERT_FALSE(Frame(original));
  ASSERT_EQ(original->m_Phase, dsp::cmd::DestroyByDamage::kPhaseEffect) << "still in the air";
  const std::vector<uint8_t> bytes = test::SaveInOnePass(original);
  std::unique_ptr<DestroyWithVibration> loaded;
  ASSERT_TRUE(test::RestoreInOnePass(bytes, loaded));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(test::SaveInOnePass(loaded), bytes) << "every field bit for bit";
  // A twin of the unit in the same pose carries the loaded command.
  WreckItem& first = Item(1);
  WreckItem* twin = AddUnit(2, u"Tank");
  twin->transform = first.transform;
  twin->turretWorld = first.turretWorld;
  // Redirected to the twin after the byte comparison, which needs the loaded command still
  // unchanged.
  loaded->m_zLogicalID = 2;
  int frames = 0;
  bool done = false;
  while (!done && frames < 3000) {
    done = Frame(original);
    // The loaded command is processed directly rather than through a second Frame, so that both
    // commands take their step within the same frame and their poses can be compared exactly.
    EXPECT_EQ(loaded->Process(dispatcher.get()), done);
    // Once the commands are done the units are gone: Item(2) would dereference null and the
    // reference to the first item would dangle.
    if (!done) {
      EXPECT_EQ(Item(2).transform, first.transform) << frames;
      EXPECT_EQ(Item(2).turretWorld, first.turretWorld) << frames;
    }
    ++frames;
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(Unit(1), nullptr);
  EXPECT_EQ(Unit(2), nullptr);
}

}  // namespace
