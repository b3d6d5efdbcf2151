// Model particles: landing, spinning, size and orientation of the model matrix, the follower, the
// model cache's 32 names and the model emitter's emission.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Core/Pointer.h"
#include "engine/Particles/PS_ModelCache.h"
#include "engine/Particles/tPS_3D_ModelController.h"
#include "engine/Particles/tPS_EmitterVariants.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "tests/engine/Particles/ParticleFixture.h"
#include "tests/engine/Particles/ParticleRecordMaker.h"

namespace {

using namespace test;
using crv::tPS_3D_ModelController;
using Desc = crv::ParticleEmitterDesc;

// Counts the items MakeModelItem makes. It outlives a test, so SetUp zeroes it, and the cache test
// compares it around a lookup to prove that a hit made nothing.
int g_itemsMade = 0;

// An item whose first root holds one geometry node; the name "none" makes no item, "bare" one
// without geometry.
crv::Item* MakeModelItem(const char16_t* name) {
  // Returning before the count leaves "none" out of g_itemsMade, while "bare" is counted although
  // the cache does not keep it.
  if (std::u16string(name) == u"none") return nullptr;
  ++g_itemsMade;
  auto* item = new crv::Item();
  crv::Pointer<crv::Node1> root(new crv::Node1());
  if (std::u16string(name) != u"bare") root->attachGeometry(new crv::GeometryNode(), crv::Node1::kRigid);
  item->insertNodesTree(root.get());
  return item;
}

// A model particle over ground of a chosen height.
class GroundedModel : public crv::tModelAsParticleController {
 public:
  // The same height everywhere. The default of -1000 keeps the ground far below a piece, so only a
  // test that raises it sees a landing.
  float GetGroundHeight(float, float) const override { return ground; }
  float ground = -1000.0f;
};

// Fixture whose model cache gets its items from MakeModelItem. Names other than "none" and "bare"
// all yield geometry, so paths such as debris/plank.lua are mere keys and need no file.
class ModelParticles : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    MakeRoot();
    g_itemsMade = 0;
    crv::PS_ModelCache::SetItemMaker(MakeModelItem);
  }
  void TearDown() override {
    // The cache is process-wide: models left in it would be hits in the next test and use up some
    // of its 32 names. It is emptied before the base class takes down the root and the device.
    crv::PS_ModelCache::Empty();
    crv::PS_ModelCache::SetItemMaker(nullptr);
    ParticleTest::TearDown();
  }
  // Starts a piece at 1 unit per second along x. The 10 second lifetime is far longer than the
  // frames any test steps, so no piece expires midway.
  static void Launch(tPS_3D_ModelController& piece, float size = 1.0f) {
    crv::ParticleSpawnParams spawn;
    spawn.lifetime = 10.0f;
    spawn.size = size;
    spawn.velocity = {1.0f, 0.0f, 0.0f};
    piece.ApplySpawnParams(spawn);
  }
};

// The piece starts at y 0 under ground at 2, so the first frame lands it, 0.25 above the ground: 2
// + 0.25 = 2.25. Gravity and a yaw rate are set beforehand so that landing has something to stop.
TEST_F(ModelParticles, APieceBelowTheGroundLandsAtOnceAndKeepsTheModelScaling) {
  GroundedModel piece;
  ASSERT_TRUE(piece.SetModel(u"debris/plank.lua"));
  Launch(piece);
  piece.SetRotationOptions(tPS_3D_ModelController::kSpinYaw | tPS_3D_ModelController::kRestOnGround);
  piece.SetRates(3.0f, 0.0f, 0.0f);
  piece.SetGravityFactor(1.0f);
  piece.ground = 2.0f;
  piece.FrameMove(0.1f, nullptr, nullptr);
  EXPECT_TRUE(piece.Landed());
  EXPECT_FLOAT_EQ(piece.Position().y, 2.25f);
  EXPECT_EQ(piece.SpeedScale(), 0.0f);
  EXPECT_EQ(piece.GravityFactor(), 0.0f);
  EXPECT_EQ(piece.RotationOptions(), tPS_3D_ModelController::kRestOnGround) << "the spins stop";
  const crv::STRIDE_FLOAT16& m = piece.ModelMatrix();
  // In flight a piece launched at size 1 has an unscaled rotation, as the next test shows. Once
  // landed, its matrix carries 0.001 on the diagonal instead, with the last element still 1.
  EXPECT_EQ(m.m[0], 0.001f);
  EXPECT_EQ(m.m[5], 0.001f);
  EXPECT_EQ(m.m[10], 0.001f);
  EXPECT_EQ(m.m[15], 1.0f);
  // Landed, it stays put.
  piece.FrameMove(0.1f, nullptr, nullptr);
  EXPECT_FLOAT_EQ(piece.Position().y, 2.25f);
  // x is still 0 although the launch velocity is 1 along x: neither the landing frame nor the one
  // after it moves the piece sideways.
  EXPECT_FLOAT_EQ(piece.Position().x, 0.0f);
}

// Two frames of 0.25 s give yaw 2 * 0.5 = 1 and roll 1 * 0.5 = 0.5. Pitch has the highest rate, 5,
// but its spin bit is not set, so it stays 0 instead of reaching 2.5.
TEST_F(ModelParticles, SpinsAddTheirRatesOnlyAboutTheAxesTheyAreSetFor) {
  GroundedModel piece;
  ASSERT_TRUE(piece.SetModel(u"debris/plank.lua"));
  Launch(piece);
  piece.SetRotationOptions(tPS_3D_ModelController::kSpinYaw | tPS_3D_ModelController::kSpinRoll);
  piece.SetRates(2.0f, 5.0f, 1.0f);
  piece.FrameMove(0.25f, nullptr, nullptr);
  piece.FrameMove(0.25f, nullptr, nullptr);
  EXPECT_FLOAT_EQ(piece.Yaw(), 1.0f);
  EXPECT_EQ(piece.Pitch(), 0.0f);
  EXPECT_FLOAT_EQ(piece.Roll(), 0.5f);
  EXPECT_FALSE(piece.Landed());
  EXPECT_FLOAT_EQ(piece.Position().x, 0.5f);
  const crv::STRIDE_FLOAT16 expected = crv::PS_YawPitchRollMatrix(piece.Yaw(), 0.0f, piece.Roll());
  EXPECT_EQ(piece.ModelMatrix(), expected);
}

TEST_F(ModelParticles, SizeOneGivesAPureRotationAndSizeTwoDoublesTheModel) {
  const float yaw = 0.3f, pitch = -0.4f, roll = 0.9f;
  const crv::STRIDE_FLOAT16 rotation = crv::PS_YawPitchRollMatrix(yaw, pitch, roll);
  // The rotation's rows stay unit vectors.
  for (int row = 0; row < 3; ++row) {
    // Each row starts at a multiple of four, and its first three floats are the rotation part.
    const float* r = &rotation.m[row * 4];
    EXPECT_NEAR(r[0] * r[0] + r[1] * r[1] + r[2] * r[2], 1.0f, 1e-6f);
  }
  // Element 8 is row 2, column 0. It holds +sin(yaw), which fixes the direction of the turn as
  // well as its axis.
  EXPECT_NEAR(crv::PS_YawPitchRollMatrix(0.5f, 0.0f, 0.0f).m[8], std::sin(0.5f), 1e-6f) << "yaw turns about y";
  for (const float size : {1.0f, 2.0f}) {
    crv::tModelAsParticleController piece;
    Launch(piece, size);
    // No FrameMove follows, so SetOrientation itself has to bring the matrix up to date with the
    // angles and the launch size.
    piece.SetOrientation(yaw, pitch, roll);
    for (int i = 0; i < 16; ++i) {
      // Picks the 3x3 part: 0 to 2, 4 to 6 and 8 to 10. Column 3 and the last row must not change
      // with the size.
      const bool scaled = i < 12 && i % 4 != 3;
      EXPECT_FLOAT_EQ(piece.ModelMatrix().m[i], scaled ? size * rotation.m[i] : rotation.m[i]) << size << " " << i;
    }
  }
}

TEST_F(ModelParticles, TheCacheKeeps32NamesAndTheNextNewNameGetsNoModel) {
  crv::tModelAsParticleController piece;
  EXPECT_FALSE(piece.SetModel(u"none")) << "no item";
  EXPECT_FALSE(piece.SetModel(u"bare")) << "an item without geometry is not kept";
  // Neither failed name took a slot, so all 32 are still free for the loop below.
  EXPECT_EQ(crv::PS_ModelCache::Count(), 0u);
  crv::GeometryNode* first = crv::PS_ModelCache::GetModel(u"model_0");
  ASSERT_NE(first, nullptr);
  for (int i = 1; i < 32; ++i) {
    // The suffixes run from 'B' (66) to '`' (96) and stop just short of 'a' (97). One more would
    // give "model_a", which equals "model_A" when case is ignored, so all 31 names are distinct.
    EXPECT_NE(crv::PS_ModelCache::GetModel(u"model_" + std::u16string(1, static_cast<char16_t>(u'A' + i))), nullptr);
  }
  EXPECT_EQ(crv::PS_ModelCache::Count(), 32u);
  EXPECT_EQ(crv::PS_ModelCache::GetModel(u"one too many"), nullptr);
  EXPECT_FALSE(piece.SetModel(u"one too many"));
  // A full cache refuses new names but still finds the old ones; nothing was evicted to make room.
  EXPECT_EQ(crv::PS_ModelCache::GetModel(u"MODEL_0"), first) << "names compare without regard to case";
  const int made = g_itemsMade;
  EXPECT_TRUE(piece.SetModel(u"Model_0"));
  EXPECT_EQ(piece.Model(), first);
  EXPECT_EQ(g_itemsMade, made) << "a hit makes no item";
  crv::PS_ModelCache::Empty();
  EXPECT_EQ(crv::PS_ModelCache::Count(), 0u);
}

TEST_F(ModelParticles, TheFollowerMovesWithThePieceAndForgetsItWhenEitherGoes) {
  auto follower = std::make_unique<crv::tPS_Element>();
  {
    GroundedModel piece;
    Launch(piece);
    piece.SetFollower(follower.get());
    piece.SetPosition(1.0f, 2.0f, 3.0f);
    piece.FrameMove(0.1f, nullptr, nullptr);
    // The follower gets the position from before the step: 0.1 s at speed 1 takes the piece on to
    // x 1.1, yet x 1 is expected here.
    EXPECT_EQ(follower->Position(), (crvVec3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(follower->Direction(), (crvVec3{1.0f, 0.0f, 0.0f}));
    follower.reset();
    EXPECT_EQ(piece.Follower(), nullptr) << "the follower's death clears the piece's pointer";
    auto second = std::make_unique<crv::tPS_Element>();
    piece.SetFollower(second.get());
    // Moving the pointer leaves the element at its address, so the piece still follows it. The
    // element now outlives the piece, which covers the other order of deaths.
    follower = std::move(second);
  }
  EXPECT_EQ(follower->Watcher(), nullptr) << "the piece's death clears the follower's slot";
}

TEST_F(ModelParticles, TheModelEmitterLaunchesSpinningPiecesUntilAModelIsMissing) {
  auto desc = EmitterDesc("models");
  SetFloat(*desc, Desc::kModelYawRateMin, 2.0f);
  // Equal minimum and maximum make the drawn rate 2 whatever the random source returns; the
  // lifetime below is fixed in the same way.
  SetFloat(*desc, Desc::kModelYawRateMax, 2.0f);
  SetFloat(*desc, Desc::kParticleLifetimeMin, 5.0f);
  SetFloat(*desc, Desc::kParticleLifetimeMax, 5.0f);
  desc->block.Set<uint32_t>(Desc::kVariantFlags, Desc::kModelFlatOption);
  crv::tPS_Emitter_3D_model emitter;
  emitter.ApplyDescription(*desc);
  emitter.SetModelName(u"debris/brick.lua");
  // The cast gives null both for a failed emission and for a particle of another kind, so the next
  // check covers both.
  auto* piece = dynamic_cast<crv::tModelAsParticleController*>(emitter.Emit());
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(emitter.Particles().Size(), 1u);
  EXPECT_EQ(piece->Parent(), &emitter);
  EXPECT_EQ(piece->Rates().x, 2.0f);
  EXPECT_EQ(piece->RotationOptions(), tPS_3D_ModelController::kSpinBits | tPS_3D_ModelController::kRestOnGround);
  EXPECT_EQ(piece->Lifetime(), 5.0f);
  emitter.SetModelName(u"none");
  EXPECT_EQ(emitter.Emit(), nullptr);
  // The failed emission adds nothing to the list; the brick launched before is still its only
  // particle.
  EXPECT_EQ(emitter.Particles().Size(), 1u);
}

}  // namespace
