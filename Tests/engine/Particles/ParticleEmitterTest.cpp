// Emitters and effects: when and where particles start, the emitter's life with and without live
// particles, the variants' draws, and the effects' distance bands and expiry.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/tPS_Effect.h"
#include "engine/Particles/tPS_Emitter.h"
#include "engine/Particles/tPS_EmitterVariants.h"
#include "engine/Particles/tPS_Particle.h"
#include "engine/Physics/PhysicsManager.h"
#include "tests/engine/Particles/ParticleFixture.h"
#include "tests/engine/Particles/ParticleRecordMaker.h"

namespace {

using crv::tPS_Emitter;
using namespace test;
using Desc = crv::ParticleEmitterDesc;

// The root's step adds this to every frame.
constexpr float kEps = crv::tPS_main::kStepEpsilon;

// Steps a particle list directly instead of going through the root, so emitters get exactly the
// frame time a test passes. The root is still made, because the frame context takes its shader
// sinks from it.
class ParticleEmitters : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    MakeRoot();
    context.shaders = root->Shaders().Sinks();
  }
  // A batched-particle emitter at the origin; particles and emitter live long.
  static std::unique_ptr<Desc> Batched(float rate) {
    // Equal minimum and maximum values take the chance out of each random draw, and lifetimes of
    // 100 seconds keep ageing out of the short tests. Zero gravity leaves velocities as they were
    // at the start. Tests then change only the fields they are about.
    auto desc = EmitterDesc();
    SetInt(*desc, Desc::kParticleKind, Desc::kBatchedParticle);
    desc->block.SetText(Desc::kShaderFile, 64, "shaders/ps_batch.fx");
    SetFloat(*desc, Desc::kEmissionRate, rate);
    SetFloat(*desc, Desc::kLifetimeMin, 100.0f);
    SetFloat(*desc, Desc::kLifetimeMax, 100.0f);
    SetFloat(*desc, Desc::kParticleLifetimeMin, 100.0f);
    SetFloat(*desc, Desc::kParticleLifetimeMax, 100.0f);
    SetFloat(*desc, Desc::kGravityMin, 0.0f);
    SetFloat(*desc, Desc::kGravityMax, 0.0f);
    return desc;
  }
  // The emitter lives in a list of the test's, as it would in an effect.
  tPS_Emitter* Build(const Desc& desc) {
    tPS_Emitter* emitter = crv::CreateEmitterFromDesc(desc);
    // The list takes the emitter over and the returned pointer is only borrowed. It dies when the
    // list is cleared or when a step removes the emitter, so tests check the list's size before
    // using it after a step.
    list.Append(emitter);
    return emitter;
  }
  // No camera position is passed, so tests of distance bands call FrameMove themselves.
  void Step(float dt) { list.FrameMove(dt, nullptr, &context); }

  crv::FrameContext context;
  crv::tPS_list list;
};

TEST_F(ParticleEmitters, EmissionEdgeCases) {
  // A burst truncates its rate to a count: 2.7 gives 2 and 0.5 gives 0. A steady emitter starts at
  // once and then waits 1 / rate: at rate 10 that is 0.1 s, or two frames. Rate 1000 over 0.5 s
  // would owe 500 particles, but one frame stops at 256, so two frames make 512. With a delay of 1
  // s, four frames of 0.25 s pass before the fifth emits.
  struct Case {
    const char* what;
    float rate;
    bool burst;
    float delay;
    float dt;
    int frames;
    std::vector<int32_t> counts;  // particles after each frame
  } cases[] = {
      {"burst 2.7 emits two at once", 2.7f, true, 0.0f, 0.05f, 2, {2, 2}},
      {"burst 0.5 emits nothing", 0.5f, true, 0.0f, 0.05f, 1, {0}},
      {"burst 1000 is one emission: all 1000 at once", 1000.0f, true, 0.0f, 0.05f, 2, {1000, 1000}},
      {"burst 1e30 is held to the burst bound", 1e30f, true, 0.0f, 0.05f, 1, {tPS_Emitter::kMaxBurstParticles}},
      {"rate 10 at 0.05 s emits every other frame", 10.0f, false, 0.0f, 0.05f + kEps, 6, {1, 1, 2, 2, 3, 3}},
      {"rate 1000 at 0.5 s stops at 256", 1000.0f, false, 0.0f, 0.5f, 2, {256, 512}},
      {"a start delay of 1 s", 1.0f, false, 1.0f, 0.25f, 6, {0, 0, 0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    // Drops the previous case's emitter, so the size check below counts this case's alone.
    list.Clear();
    auto desc = Batched(c.rate);
    if (c.burst) SetFlags(*desc, Desc::kBurst);
    SetFloat(*desc, Desc::kDelayMin, c.delay);
    SetFloat(*desc, Desc::kDelayMax, c.delay);
    tPS_Emitter* emitter = Build(*desc);
    for (int f = 0; f < c.frames; ++f) {
      Step(c.dt);
      // An ended emitter without particles is removed by a later step, which would leave `emitter`
      // dangling. The burst of 0.5 therefore runs for one frame only, while its emitter is still
      // listed.
      ASSERT_EQ(list.Size(), 1u) << c.what;
      EXPECT_EQ(emitter->GetParticleCount(), c.counts[static_cast<size_t>(f)]) << c.what << ", frame " << f;
    }
    if (c.burst) {
      EXPECT_NE(emitter->Flags() & crv::tPS_Element::kExpired, 0u) << c.what << ": a burst expires";
    }
  }
}

TEST_F(ParticleEmitters, ABurstWithoutParticlesLeavesAndOneWithParticlesStaysUntilTheyAreGone) {
  // The emitter's own lifetime is 100 seconds, so its early departure comes from the burst being
  // spent and not from age.
  auto empty = Batched(0.5f);
  SetFlags(*empty, Desc::kBurst);
  Build(*empty);
  for (int f = 0; f < 3; ++f) Step(0.05f);
  EXPECT_EQ(list.Size(), 0u) << "expired and empty: removed";

  auto desc = Batched(3.0f);
  SetFlags(*desc, Desc::kBurst);
  SetFloat(*desc, Desc::kParticleLifetimeMin, 0.3f);
  SetFloat(*desc, Desc::kParticleLifetimeMax, 0.3f);
  tPS_Emitter* emitter = Build(*desc);
  Step(0.05f);
  ASSERT_EQ(emitter->GetParticleCount(), 3);
  const crvVec3 before = emitter->Particles().At(0)->Position();
  // Four steps make 0.2 s, short of the particles' 0.3 s, so they are still alive at the check.
  // The ten steps after it bring the total to 0.7 s, well past their end.
  for (int f = 0; f < 3; ++f) Step(0.05f);
  ASSERT_EQ(list.Size(), 1u) << "expired with live particles: kept";
  EXPECT_NE(emitter->Particles().At(0)->Position(), before) << "its particles keep moving";
  for (int f = 0; f < 10; ++f) Step(0.05f);
  EXPECT_EQ(list.Size(), 0u) << "the last particle gone, the emitter goes";
}

TEST_F(ParticleEmitters, WithoutSpreadEveryParticleFliesAlongTheEmissionDirection) {
  // With no spread, a speed of 2 along z gives (0, 0, 2). The emitter's own velocity (1, 0, 0) is
  // added to that unless kNoInheritedVelocity is set, so the expected x is 1 or 0.
  for (bool inherit : {true, false}) {
    list.Clear();
    auto desc = Batched(3.0f);
    SetFlags(*desc, Desc::kBurst);
    SetFloat(*desc, Desc::kVelocitySpread, 0.0f);
    SetFloat(*desc, Desc::kSpeedMin, 2.0f);
    SetFloat(*desc, Desc::kSpeedMax, 2.0f);
    if (!inherit) desc->block.Set<uint32_t>(Desc::kVariantFlags, Desc::kNoInheritedVelocity);
    tPS_Emitter* emitter = Build(*desc);
    emitter->SetDirection(0.0f, 0.0f, 1.0f);
    emitter->SetVelocity({1.0f, 0.0f, 0.0f});
    Step(0.05f);
    ASSERT_EQ(emitter->GetParticleCount(), 3);
    for (size_t i = 0; i < 3; ++i) {
      // The spawn parameters hold the values a particle started with, so the check does not depend
      // on how far it has moved since.
      const crvVec3 v = emitter->Particles().At(i)->SpawnParams().velocity;
      EXPECT_EQ(v, (crvVec3{inherit ? 1.0f : 0.0f, 0.0f, 2.0f})) << i;
    }
  }
}

TEST_F(ParticleEmitters, BoxSurfaceCyclesTheFacesWithAlternatingSigns) {
  auto desc = Batched(6.0f);
  SetFlags(*desc, Desc::kBurst);
  SetInt(*desc, Desc::kShape, 2);
  // The shape size is three floats in a row, 4 bytes apart, in the order x, y, z.
  for (size_t axis = 0; axis < 3; ++axis) SetFloat(*desc, Desc::kShapeSize + 4 * axis, 1.0f);
  tPS_Emitter* emitter = Build(*desc);
  Step(0.05f);
  ASSERT_EQ(emitter->GetParticleCount(), 6);
  // The axis repeats every three particles and the sign every two. As 3 and 2 share no factor, six
  // particles cover each of the six faces exactly once: particle 0 lies on +x and particle 3 on
  // -x.
  const float expected[6][2] = {{0, 1}, {1, -1}, {2, 1}, {0, -1}, {1, 1}, {2, -1}};  // axis, sign
  for (size_t i = 0; i < 6; ++i) {
    const crvVec3 p = emitter->Particles().At(i)->SpawnParams().position;
    const float coordinates[3] = {p.x, p.y, p.z};
    const auto axis = static_cast<size_t>(expected[i][0]);
    EXPECT_EQ(coordinates[axis], expected[i][1]) << "particle " << i;
    for (size_t other = 0; other < 3; ++other) {
      if (other != axis) {
        // The other two coordinates are random over the face, so only their bounds can be checked,
        // while the face's own coordinate is compared exactly.
        EXPECT_LE(std::fabs(coordinates[other]), 1.0f) << "particle " << i;
      }
    }
  }
}

TEST_F(ParticleEmitters, ShapesStayWithinTheirSize) {
  for (int32_t shape = 1; shape <= 6; ++shape) {
    list.Clear();
    auto desc = Batched(50.0f);
    SetFlags(*desc, Desc::kBurst);
    SetInt(*desc, Desc::kShape, shape);
    // Three different sizes let the bounds catch mixed-up axes: a z value near 4 placed in x would
    // break the limit of 2. Sizes count from the centre, so each coordinate may lie on either side
    // of it.
    SetFloat(*desc, Desc::kShapeSize, 2.0f);
    SetFloat(*desc, Desc::kShapeSize + 4, 3.0f);
    SetFloat(*desc, Desc::kShapeSize + 8, 4.0f);
    tPS_Emitter* emitter = Build(*desc);
    Step(0.05f);
    ASSERT_EQ(emitter->GetParticleCount(), 50) << shape;
    for (size_t i = 0; i < 50; ++i) {
      const crvVec3 p = emitter->Particles().At(i)->SpawnParams().position;
      EXPECT_LE(std::fabs(p.x), 2.0f + 1e-5f) << shape;
      EXPECT_LE(std::fabs(p.y), 3.0f + 1e-5f) << shape;
      EXPECT_LE(std::fabs(p.z), 4.0f + 1e-5f) << shape;
    }
  }
}

// The debris the external-particles emitter throws, as the physics manager receives it.
class RecordingPhysics final : public crv::PhysicsManager {
 public:
  struct Piece {
    std::string model;
    crvVec3 position, velocity, angular;
    float lifetime, scale, colour[4];
  };
  void spawnDebris(const std::string& model, const crvVec3& position, const crvVec3& velocity,
                   const crvVec3& angular, float lifetime, float scale, const float* colour) override {
    // The base still receives the call, so recording adds to the manager's behaviour and does not
    // replace it.
    crv::PhysicsManager::spawnDebris(model, position, velocity, angular, lifetime, scale, colour);
    // The colour arrives as a bare pointer, so its four values are copied to stay readable after
    // the call.
    pieces.push_back({model, position, velocity, angular, lifetime, scale, {colour[0], colour[1], colour[2], colour[3]}});
  }
  std::vector<Piece> pieces;
};

TEST_F(ParticleEmitters, ExternalParticlesBecomeDebrisDrawnFromTheCosmeticSource) {
  RecordingPhysics physics;
  // The pointer is shared by all external-particle emitters while the object is local to this
  // test, so it must be unset before the test ends.
  crv::tPS_Emitter_External_particles::SetPhysicsManager(&physics);
  auto desc = Batched(2.0f);
  SetFlags(*desc, Desc::kBurst);
  desc->block.Set<uint32_t>(Desc::kVariantFlags, Desc::kExternalParticles);
  desc->block.SetText(Desc::kSecondFile, 64, "debris/brick.lua");
  // These fields are set by byte offset, and the y range comes before the x range. Both are fixed
  // by equal bounds, but each still uses up a draw.
  SetFloat(*desc, 468, 1.0f);  // y range
  SetFloat(*desc, 472, 1.0f);
  SetFloat(*desc, 476, 2.0f);  // x range
  SetFloat(*desc, 480, 2.0f);
  // A width of 32768 makes the z value equal to the raw draw, which lets the test read the random
  // sequence directly.
  SetFloat(*desc, 484, 0.0f);  // z range 0..32768
  SetFloat(*desc, 488, 32768.0f);
  SetFloat(*desc, Desc::kSizeMin, 0.5f);
  SetFloat(*desc, Desc::kSizeMax, 0.5f);
  tPS_Emitter* emitter = Build(*desc);
  ASSERT_NE(dynamic_cast<crv::tPS_Emitter_External_particles*>(emitter), nullptr);
  // Seeded after the build, so that only the draws made while emitting are counted. The test's
  // source counts up from the seed: the first piece draws 100 to 104 and its z takes 102. Five
  // draws later the second piece's z takes 107, which also shows that nothing else draws in
  // between.
  random.Seed(100);
  Step(0.05f);
  // Unset before the assertions that follow, since a failing ASSERT returns from the test at once
  // and would otherwise leave a pointer to a dead object.
  crv::tPS_Emitter_External_particles::SetPhysicsManager(nullptr);
  ASSERT_EQ(physics.pieces.size(), 2u);
  EXPECT_EQ(emitter->GetParticleCount(), 0) << "the pieces are the physics manager's";
  const RecordingPhysics::Piece& first = physics.pieces[0];
  EXPECT_EQ(first.model, "debris/brick.lua");
  EXPECT_EQ(first.angular.x, 2.0f);
  EXPECT_EQ(first.angular.y, 1.0f);
  // x, y, z, lifetime and scale draw in that order: z is the third draw after the seed.
  EXPECT_EQ(first.angular.z, 102.0f);
  EXPECT_EQ(physics.pieces[1].angular.z, 107.0f);
  EXPECT_EQ(first.scale, 0.5f);
  EXPECT_EQ(first.colour[3], 1.0f) << "no colour line: opaque white";
}

TEST_F(ParticleEmitters, AnEmitterOfEmittersIssuesEmittersOfItsTemplate) {
  auto templateDesc = Batched(5.0f);
  templateDesc->block.SetText(Desc::kName, 64, "template");
  // The template must be stored before Build, because it is already expected on the emitter before
  // the first step.
  PutFile(u"effects/template.bin", AsText(EmitterRecord(*templateDesc)));
  auto desc = Batched(2.0f);
  SetFlags(*desc, Desc::kBurst);
  desc->block.Set<uint32_t>(Desc::kVariantFlags, Desc::kEmitterOfEmitters);
  desc->block.SetText(Desc::kSecondFile, 64, "effects/template.bin");
  tPS_Emitter* emitter = Build(*desc);
  auto* parent = dynamic_cast<crv::tPS_Emitter_Emitter*>(emitter);
  ASSERT_NE(parent, nullptr);
  ASSERT_NE(parent->Template(), nullptr);
  EXPECT_EQ(parent->TemplateMode(), crv::tPS_Emitter_Emitter::kTemplateEmits);
  Step(0.05f);
  ASSERT_EQ(emitter->GetParticleCount(), 2);
  // The issued emitters sit in the parent's particle list, so they are counted, stepped and
  // removed as particles while emitting particles of their own.
  auto* issued = dynamic_cast<crv::tPS_Emitter_Issuer*>(emitter->Particles().At(0));
  ASSERT_NE(issued, nullptr);
  EXPECT_EQ(issued->Description().Name(), "template");
  EXPECT_NE(issued->Description().VariantFlags() & Desc::kNoInheritedVelocity, 0u);
  EXPECT_EQ(issued->Lifetime(), 100.0f) << "its lifetime is drawn from the issuing emitter's particle range";
  // The issued emitter had nothing checked in the step that made it. In this one it emits its
  // first particle at once; at rate 5 the next is due only 0.2 s later.
  Step(0.05f);
  EXPECT_EQ(issued->GetParticleCount(), 1) << "an issued emitter emits its own particles";

  // Without a readable template nothing is issued.
  auto orphan = Batched(2.0f);
  orphan->block.Set<uint32_t>(Desc::kVariantFlags, Desc::kEmitterOfEmitters);
  orphan->block.SetText(Desc::kSecondFile, 64, "effects/missing.bin");
  // A missing template does not stop the emitter from being built. It lives on in the list and
  // simply issues nothing.
  tPS_Emitter* lonely = Build(*orphan);
  Step(0.05f);
  EXPECT_EQ(lonely->GetParticleCount(), 0);
}

TEST_F(ParticleEmitters, AModelEmitterKeepsItsDataUnlessItIsSuspiciouslyLong) {
  auto desc = Batched(1.0f);
  desc->block.Set<uint32_t>(Desc::kVariantFlags, Desc::kModelEmitter);
  desc->block.SetText(Desc::kSecondFile, 64, "models/shell.lua");
  // For a model emitter the texture field names a particle record instead of a texture. That
  // record's bytes become the model data, and they are read during Build, so the file is put in
  // place first.
  desc->block.SetText(Desc::kTextureFile, 64, "effects/model.bin");
  PutFile(u"effects/model.bin", AsText(EffectRecord(*EffectDesc("spark"))));
  tPS_Emitter* emitter = Build(*desc);
  auto* model = dynamic_cast<crv::tPS_Emitter_3D_model*>(emitter);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->ModelName(), u"models/shell.lua");
  EXPECT_EQ(model->ModelData().size(), 152u);
  EXPECT_EQ(model->GravityFactor(), 0.0f);
  Step(0.05f);
  EXPECT_EQ(model->GetParticleCount(), 0) << "model particles come later";
  // The limit lies between the two calls: 100000 bytes are refused and 99999 accepted. A refusal
  // also discards the data held before, so the emitter does not keep its old 152 bytes. Each
  // temporary vector lives until its call returns.
  EXPECT_FALSE(model->SetModelData(std::vector<uint8_t>(100000).data(), 100000));
  EXPECT_TRUE(model->ModelData().empty());
  EXPECT_TRUE(model->SetModelData(std::vector<uint8_t>(99999).data(), 99999));
}

// ---- effects ----

class ParticleEffects : public ParticleEmitters {};

TEST_F(ParticleEffects, AnEffectOfDisabledEmittersIsEmptyAndGoes) {
  auto effectDesc = EffectDesc();
  for (int i = 0; i < 2; ++i) {
    auto emitter = Batched(1.0f);
    SetFlags(*emitter, Desc::kDisabled);
    effectDesc->emitters.push_back(std::move(emitter));
  }
  // Disabled emitters are left out while the effect is built, yet an effect without emitters is
  // still a valid object and not null. It needs two steps to go: one to expire and one to be
  // removed.
  crv::tPS_Effect* effect = crv::CreateEffectFromDesc(effectDesc.get(), false);
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->Emitters().Empty());
  list.Append(effect);
  Step(0.05f);
  EXPECT_NE(effect->Flags() & crv::tPS_Element::kExpired, 0u) << "expired after its first frame";
  Step(0.05f);
  EXPECT_EQ(list.Size(), 0u);
}

TEST_F(ParticleEffects, TheBandIncludesItsNearDistanceAndNothingNearer) {
  auto effectDesc = EffectDesc("band", 10.0f, 100.0f);
  effectDesc->emitters.push_back(Batched(1.0f));
  crv::tPS_Effect* effect = crv::CreateEffectFromDesc(effectDesc.get(), false);
  list.Append(effect);
  // With the effect at the origin, the camera's x is the distance itself.
  effect->SetPosition(0.0f, 0.0f, 0.0f);
  auto* emitter = static_cast<tPS_Emitter*>(effect->Emitters().At(0));
  struct Case {
    float distance;
    // Both ends belong to the band: 10 and 100 are drawn, 9.99 and 100.5 are not. The final 50
    // follows a distance outside, which shows that the flag is worked out anew each frame and can
    // be cleared again.
    bool drawn;
  } cases[] = {{10.0f, true}, {9.99f, false}, {100.0f, true}, {100.5f, false}, {50.0f, true}};
  for (const Case& c : cases) {
    const crvVec3 camera{c.distance, 0.0f, 0.0f};
    list.FrameMove(0.01f, &camera, &context);
    EXPECT_EQ((emitter->Flags() & crv::tPS_Element::kOutsideBand) == 0, c.drawn) << c.distance;
  }
}

TEST_F(ParticleEffects, APositionReachesEveryEmitter) {
  auto effectDesc = EffectDesc();
  for (int i = 0; i < 3; ++i) effectDesc->emitters.push_back(Batched(1.0f));
  // This effect never enters the list, so the test owns it through the unique_ptr. It is built
  // with true, and the kept description is read back below.
  std::unique_ptr<crv::tPS_Effect> effect(crv::CreateEffectFromDesc(effectDesc.get(), true));
  ASSERT_EQ(effect->Emitters().Size(), 3u);
  effect->SetPosition(5.0f, 6.0f, 7.0f);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(effect->Emitters().At(i)->Position(), (crvVec3{5.0f, 6.0f, 7.0f})) << i;
  ASSERT_NE(effect->KeptDescription(), nullptr);
  EXPECT_EQ(effect->KeptDescription()->emitters.size(), 3u);
  // The distances are stored squared, so the default far limit of 8000 reads as 8000 * 8000.
  EXPECT_EQ(effect->NearDistance2(), 0.0f);
  EXPECT_EQ(effect->FarDistance2(), 8000.0f * 8000.0f);
  EXPECT_EQ(effect->Lifetime(), crv::tPS_Effect::kBuiltLifetime);
}

TEST_F(ParticleEffects, ALodEffectShowsANearOrAFarEffectAtEveryDistance) {
  crv::ParticleLodEffectDesc lodDesc;
  lodDesc.InitDefaults();
  lodDesc.effects.push_back(EffectDesc("near", 0.0f, 50.0f));
  lodDesc.effects.push_back(EffectDesc("far", 50.0f, 8000.0f));
  // Each band needs an emitter, because `shown` reads the outside-band flag from the first emitter
  // of each effect.
  for (auto& effect : lodDesc.effects) effect->emitters.push_back(Batched(1.0f));
  crv::tPS_Lod_Effect* lod = crv::CreateLodEffectFromDesc(&lodDesc, false);
  ASSERT_NE(lod, nullptr);
  ASSERT_EQ(lod->Effects().Size(), 2u);
  list.Append(lod);
  auto shown = [&](size_t which) {
    auto* effect = static_cast<crv::tPS_Effect*>(lod->Effects().At(which));
    return (effect->Emitters().At(0)->Flags() & crv::tPS_Element::kOutsideBand) == 0;
  };
  // The values close in on the shared limit of 50 from both sides, 49.9 and 50.1, and reach almost
  // to the far end at 8000. Neither a gap nor an overlap is allowed at these distances.
  for (float distance : {0.5f, 10.0f, 49.9f, 50.1f, 300.0f, 7999.0f}) {
    const crvVec3 camera{0.0f, distance, 0.0f};
    list.FrameMove(0.01f, &camera, &context);
    EXPECT_NE(shown(0), shown(1)) << "exactly one at " << distance;
    EXPECT_EQ(shown(0), distance < 50.0f) << distance;
  }
  const crvVec3 edge{0.0f, 50.0f, 0.0f};
  list.FrameMove(0.01f, &edge, &context);
  // Bands include both ends, so at exactly 50 both effects may show. The check asks only that the
  // picture is never empty there.
  EXPECT_TRUE(shown(0) || shown(1)) << "at the shared edge both bands hold it";
  EXPECT_EQ(crv::CreateLodEffectFromDesc(nullptr, false), nullptr);
  lodDesc.kind = 1003;
  EXPECT_EQ(crv::CreateLodEffectFromDesc(&lodDesc, false), nullptr) << "another record kind";
}

TEST_F(ParticleEffects, AnEffectOutOfTimeExpiresItsEmittersOrDropsThem) {
  for (bool drop : {false, true}) {
    list.Clear();
    auto effectDesc = EffectDesc();
    // Only bit 0x100 differs between the two runs; it decides whether the emitters are dropped at
    // once or left to finish.
    effectDesc->block.Set<int32_t>(crv::ParticleEffectDesc::kFlags, drop ? 0x100 : 0);
    effectDesc->emitters.push_back(Batched(1.0f));
    crv::tPS_Effect* effect = crv::CreateEffectFromDesc(effectDesc.get(), false);
    list.Append(effect);
    Step(0.05f);
    // The effect has already run one frame, so this cuts a living effect short. Without the bit,
    // the next step passes the zero lifetime on to the emitter and gives the effect
    // kLingerLifetime, so it stays in the list while its emitter winds down.
    effect->SetLifetime(0.0f);
    Step(0.05f);
    if (drop) {
      EXPECT_TRUE(effect->Emitters().Empty()) << "bit 0x100 clears the list";
    } else {
      EXPECT_EQ(effect->Lifetime(), crv::tPS_Effect::kLingerLifetime);
      EXPECT_EQ(effect->Emitters().At(0)->Lifetime(), 0.0f) << "the emitter takes the lifetime";
    }
  }
}

}  // namespace
