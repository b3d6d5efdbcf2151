// Fluids, fluid bursts and fluid emitters from their Lua data files: one fluid per fluid file,
// the bursts' counts, lifetimes and start positions, emitters on carriers, the release with the
// binding and with physics turned off, and the particle block that draws a fluid.
#include <gtest/gtest.h>

#include <string>

#include "engine/Main/crvMain.h"
#include "engine/Particles/tPS_Emitter.h"
#include "engine/Particles/tPS_PhysX.h"
#include "engine/Physics/PhysicsCaches.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Script/LuaVM.h"
#include "platform/PhysX/PhysXFluids.h"
#include "tests/engine/Particles/ParticleFixture.h"
#include "tests/engine/Physics/PhysicsManagerFixture.h"
#include "tests/engine/Scene/SceneNodeFixture.h"

namespace {

// A valid fluid of at most `max` particles; `extra` goes inside the table.
std::string FluidFile(int max, const std::string& extra = "") {
  // Each run of the chunk adds one to the Lua global fluid_reads, so a test can tell a fluid taken
  // from the cache from a file read again.
  return "fluid_reads = (fluid_reads or 0) + 1 "
         "fluid = { kernelRadiusMultiplier = 1.2, restParticlesPerMeter = 10, motionLimitMultiplier = 3,"
         "  packetSizeMultiplier = 8, collisionDistanceMultiplier = 0.1, stiffness = 20, viscosity = 6,"
         "  restDensity = 1000, restitutionForStaticShapes = 0.5, dynamicFrictionForStaticShapes = 0.1,"
         "  restitutionForDynamicShapes = 0.5, dynamicFrictionForDynamicShapes = 0.5, radius = 0.5,"
         "  texture = 'water.dds', shader = 'ps_fluid.fx', u1 = 1, v1 = 1, maxParticles = " +
         std::to_string(max) + ", " + extra + " }";
}

// Every burst made here names fx/water.lua, the file SetUp stores, so different burst files feed
// one and the same fluid. The global burst_reads counts the runs of all burst files together, not
// per file.
std::string BurstFile(const std::string& values) {
  return "burst_reads = (burst_reads or 0) + 1 fluid_particles = { strFluid = 'fx/water.lua', " + values + " }";
}

// Works on the physics manager of the running crvMain, not on one of its own. Tests look at a
// fluid from two sides: the PhysX object in the scene and the manager's own buffers, which should
// agree after each burst and each update.
class PhysicsFluids : public test::ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    physics = crvMain::current->getPhysicsManager();
    ASSERT_NE(physics, nullptr);
    // Physics is switched on before the SDK is started, and the scene is checked here because the
    // helpers and tests use physics->scene() without asking again.
    physics->setEnabled(true);
    physics->initSDK();
    ASSERT_NE(physics->scene(), nullptr);
    // Gravity is off for this fluid, so particles leave their start only by their own velocity,
    // and 64 is the ceiling for all bursts and emitters of a test together.
    PutFile(u"fx/water.lua", FluidFile(64, "flags = CRV_PHYSX_FF_DISABLE_GRAVITY"));
  }
  static float LuaNumber(const char* name) {
    return dynamic_cast<crv::LuaVM*>(crvMain::pScriptEngine)->getNumber(name, 0.0f);
  }
  // Takes the scene's first fluid and makes nothing, so it is useful only once a burst, an emitter
  // or Water() has brought a fluid into the scene.
  NxFluid* Fluid() const { return physics->scene()->getFluid(0); }
  // Goes through the manager by file name and loads the fluid when it is not there yet. A test
  // that relies on nothing being loaded has to check that before calling this.
  const crv::PhysicsFluid* Water() { return physics->getFluid("fx/water.lua"); }

  crv::PhysicsManager* physics = nullptr;
};

TEST_F(PhysicsFluids, TwoBurstFilesFeedOneFluidReadOnce) {
  PutFile(u"fx/a.lua", BurstFile("numParticles = 10, boundType = 1, minVelocity = 1, maxVelocity = 2"));
  PutFile(u"fx/b.lua", BurstFile("numParticles = 5, boundType = 2, boundSizeX = 2, boundSizeY = 2, boundSizeZ = 2"));
  physics->spawnFluidParticles("fx/a.lua", {1.0f, 2.0f, 3.0f});
  physics->spawnFluidParticles("fx/b.lua", {1.0f, 2.0f, 3.0f});
  // The repeated name takes its description from the cache but still adds its particles again: 10
  // + 5 + 10 = 25, well below the maximum of 64.
  physics->spawnFluidParticles("fx/a.lua", {1.0f, 2.0f, 3.0f});
  EXPECT_EQ(physics->fluidCacheSize(), 1u);
  EXPECT_EQ(physics->burstCacheSize(), 2u);
  ASSERT_EQ(physics->scene()->getNbFluids(), 1u);
  EXPECT_EQ(Fluid()->getNbParticles(), 25u);
  EXPECT_EQ(Water()->count, 25u) << "the buffers hold what was added";
  EXPECT_EQ(LuaNumber("fluid_reads"), 1.0f);
  EXPECT_EQ(LuaNumber("burst_reads"), 2.0f);
  EXPECT_EQ(Fluid()->getCollisionGroup(), crv::PhysicsManager::PCG_Debris);
  EXPECT_NE(Fluid()->getFlags() & NX_FF_DISABLE_GRAVITY, 0u);
  // Force fields of variety 0 act on the fluid's material with this scale.
  EXPECT_EQ(physics->scene()->getForceFieldScale(0, Fluid()->getForceFieldMaterial()), 100.0f);
  // Box starts lie within half the size of the point.
  for (uint32_t i = 10; i < 15; ++i) {
    // The first burst filled places 0 to 9, so 10 to 14 belong to the box burst. Positions are
    // packed as x, y, z, which makes 3 * i the x value. With the point at x = 1 and a size of 2
    // the range is 1 - 1 = 0 up to 1 + 1 = 2, the upper end left out.
    EXPECT_GE(Water()->positions[3 * i], 0.0f);
    EXPECT_LT(Water()->positions[3 * i], 2.0f);
  }
}

TEST_F(PhysicsFluids, BurstCountsAreBoundedByZeroAndTheFluidsMaximum) {
  PutFile(u"fx/none.lua", BurstFile("numParticles = 0, boundType = 1"));
  PutFile(u"fx/minus.lua", BurstFile("numParticles = -5, boundType = 1"));
  PutFile(u"fx/many.lua", BurstFile("numParticles = 1000, boundType = 1"));
  PutFile(u"fx/odd.lua", BurstFile("numParticles = 3, boundType = 4"));
  // A burst of no particles still loads its fluid and enters the cache. That is why Fluid() can be
  // asked two lines on, and why the cache size stays 2 after the refused file.
  physics->spawnFluidParticles("fx/none.lua", {});
  physics->spawnFluidParticles("fx/minus.lua", {});
  EXPECT_EQ(Fluid()->getNbParticles(), 0u);
  physics->spawnFluidParticles("fx/odd.lua", {});
  EXPECT_EQ(physics->burstCacheSize(), 2u) << "a bound type other than 1 to 3 is refused";
  // The first call asks for 1000 and gets the 64 the empty fluid can hold. The second finds no
  // room and adds nothing, rather than replacing particles.
  physics->spawnFluidParticles("fx/many.lua", {});
  EXPECT_EQ(Fluid()->getNbParticles(), 64u) << "cut to the fluid's maximum";
  physics->spawnFluidParticles("fx/many.lua", {});
  EXPECT_EQ(Fluid()->getNbParticles(), 64u);
}

TEST_F(PhysicsFluids, LifetimesAreGivenOnlyAboveZeroAndASphereOfSizeZeroStartsAtThePoint) {
  // With minLifeTime above zero each particle gets a lifetime between the two limits. The size of
  // 0 leaves the sphere no extent, so the start positions can be compared exactly.
  PutFile(u"fx/short.lua", BurstFile("numParticles = 4, boundType = 3, boundSizeX = 0, minLifeTime = 2, maxLifeTime = 3,"
                                     "minAngle1 = 10, maxAngle1 = 80, minVelocity = 1, maxVelocity = 1"));
  // The range begins at 0, so no lifetime is handed out although maxLifeTime is 5.
  PutFile(u"fx/long.lua", BurstFile("numParticles = 3, boundType = 1, minLifeTime = 0, maxLifeTime = 5"));
  physics->spawnFluidParticles("fx/short.lua", {7.0f, 8.0f, 9.0f});
  // No update has run yet, so the buffers still hold the start values.
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Water()->positions[3 * i], 7.0f);
    EXPECT_EQ(Water()->positions[3 * i + 1], 8.0f);
    EXPECT_EQ(Water()->positions[3 * i + 2], 9.0f);
    EXPECT_GE(Water()->lifetimes[i], 2.0f);
    EXPECT_LE(Water()->lifetimes[i], 3.0f);
  }
  physics->spawnFluidParticles("fx/long.lua", {0.0f, 5.0f, 0.0f});
  // The short burst holds places 0 to 3 and this one 4 to 6, so 5 is the middle of the new
  // particles.
  EXPECT_EQ(Water()->lifetimes[5], 0.0f) << "the fluid's own lifetime handling";
  // 16 steps of 0.25 make 4 seconds, more than the longest lifetime of 3, so all four short-lived
  // particles are gone and 7 falls to 3.
  for (int i = 0; i < 16; ++i) physics->update(0.25f);
  EXPECT_EQ(Fluid()->getNbParticles(), 3u) << "the lifetimes ran out; the others stay";
  EXPECT_EQ(Water()->count, 3u);
}

TEST_F(PhysicsFluids, AnEmitterRidesOnACarrierAndGoesWithTheBinding) {
  PutFile(u"fx/tap.lua",
          "fluid_emitter = { strFluid = 'fx/water.lua', type = CRV_PFET_CONSTANT_FLOW_RATE, shape = CRV_PFES_ELLIPSE,"
          "  dimensionX = 0.5, dimensionY = 0.5, fluidVelocityMagnitude = 2, rate = 10, particleLifetime = 5 }");
  PutFile(u"fx/odd.lua", "fluid_emitter = { strFluid = 'fx/water.lua', type = 2 }");
  PutFile(u"fx/bad.lua", "fluid_emitter = { strFluid = 'fx/water.lua', rate = -1 }");
  crv::Pointer<crv::Node1> node = test::MakeNode(u"spout");
  node->setPosition({10.0f, 5.0f, 10.0f});
  // A null node must be ignored. If it made an emitter, the counts of exactly one further down
  // would fail.
  physics->attachFluidEmitter("fx/tap.lua", nullptr);
  physics->attachFluidEmitter("fx/odd.lua", node.get());
  EXPECT_EQ(node->getPhysicsBinding(), nullptr) << "no emitter of an unknown type";
  physics->attachFluidEmitter("fx/bad.lua", node.get());
  // Only the negative rate gets as far as this message. The null node and the unknown type are
  // turned away without it, so the count is 1.
  EXPECT_EQ(Logged(u"PhysX: invalid FluidEmitterDesc"), 1u);
  physics->attachFluidEmitter("fx/tap.lua", node.get());
  // The node holds its binding without a type, so the cast relies on the rule that a node's
  // physics binding is an NxActor. The node had none before, so this is the carrier made for the
  // emitter.
  auto* carrier = static_cast<NxActor*>(node->getPhysicsBinding());
  ASSERT_NE(carrier, nullptr);
  EXPECT_TRUE(carrier->readBodyFlag(NX_BF_KINEMATIC));
  EXPECT_EQ(physics->followedNodes().count(node.get()), 1u);
  EXPECT_EQ(Fluid()->getNbEmitters(), 1u);
  EXPECT_EQ(physics->emitterBindingCount(), 1u);
  // 8 steps of 0.25 are 2 seconds, at most 20 particles at a rate of 10. The lower bound allows
  // for a slower start. The lifetime of 5 seconds keeps any from running out meanwhile, and the
  // fluid's 64 are not reached.
  for (int i = 0; i < 8; ++i) physics->update(0.25f);
  EXPECT_GE(Fluid()->getNbParticles(), 15u) << "ten a second";
  EXPECT_LE(Fluid()->getNbParticles(), 20u);
  // This is the y of particle 5. At speed 2 without gravity a particle gets at most 2 * 2 = 4
  // units away from the node's height of 5 in the time run, which is the tolerance.
  EXPECT_NEAR(Water()->positions[3 * 5 + 1], 5.0f, 4.0f) << "from the node's place";

  // Releasing the carrier has to take the emitter and its entry in the manager along, as both
  // depend on that actor.
  physics->releaseNodeBinding(*node);
  EXPECT_EQ(Fluid()->getNbEmitters(), 0u);
  EXPECT_EQ(physics->emitterBindingCount(), 0u);
}

TEST_F(PhysicsFluids, RefusedFluidsAreReportedAndTheHardwareFlagIsDroppedOnRefusal) {
  // A maximum of 0 particles is what makes this fluid invalid; everything else in it is as in the
  // water file.
  PutFile(u"fx/bad.lua", FluidFile(0));
  // Written out by hand because BurstFile always names the water fluid.
  PutFile(u"fx/burst.lua", "fluid_particles = { strFluid = 'fx/bad.lua', numParticles = 3, boundType = 1 }");
  physics->spawnFluidParticles("fx/burst.lua", {});
  EXPECT_EQ(Logged(u"PhysX: invalid FluidDesc fx/bad.lua"), 1u);
  // A burst is cached only together with a usable fluid, so the refusal leaves neither cache with
  // an entry.
  EXPECT_EQ(physics->burstCacheSize(), 0u);
  EXPECT_EQ(physics->fluidCacheSize(), 0u);
  // This call is what loads the water fluid. The scene held none before, so Fluid() on the next
  // line finds this one.
  ASSERT_NE(Water(), nullptr);
  EXPECT_EQ(Fluid()->getFlags() & NX_FF_HARDWARE, 0u) << "made again without the hardware flag";
}

TEST_F(PhysicsFluids, OffAndOnReadsTheFilesAgainAndEndsTheDrawingBlockFirst) {
  MakeRoot();
  PutFile(u"fx/a.lua", BurstFile("numParticles = 10, boundType = 1"));
  physics->spawnFluidParticles("fx/a.lua", {1.0f, 2.0f, 3.0f});
  ASSERT_GE(Water()->particleBlock, 0);
  crv::tPS_Emitter* drawing = crv::GetPhysXEmitter();
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(drawing->Particles().Size(), 1u);
  root->FrameMove(0.02f, nullptr, nullptr);
  // Copied while the fluid still exists: switching physics off releases it, and the number is
  // needed afterwards to ask for the same block again.
  const int32_t block = Water()->particleBlock;
  const int32_t drawn = drawing->GetParticleCount();

  // The block goes with the fluid; drawing afterwards reads nothing freed.
  physics->setEnabled(false);
  EXPECT_EQ(physics->fluidCacheSize(), 0u);
  EXPECT_EQ(physics->burstCacheSize(), 0u);
  EXPECT_EQ(drawing->GetParticleCount(), drawn - 1);
  EXPECT_FALSE(crv::ParticleSystem::EndPhysXParticles(block)) << "already ended";
  root->FrameMove(0.02f, nullptr, nullptr);

  physics->setEnabled(true);
  // The test does not start the SDK again by hand. Switching physics on and asking for a burst is
  // enough to have a scene with the fluid in it.
  physics->spawnFluidParticles("fx/a.lua", {1.0f, 2.0f, 3.0f});
  // The counters live in the script engine, which keeps running while physics is off. One read
  // before and one after the switch give 2.
  EXPECT_EQ(LuaNumber("burst_reads"), 2.0f);
  EXPECT_EQ(LuaNumber("fluid_reads"), 2.0f);
  EXPECT_EQ(Fluid()->getNbParticles(), 10u);
}

TEST_F(PhysicsFluids, ABurstComesToRestOnTheTerrainAndOneBesideTheMapDrainsThroughTheGround) {
  physics->setTerrain(test::FlatMap(7.0f));
  // Without the flag the water file carries, this fluid falls under gravity.
  PutFile(u"fx/heavy.lua", FluidFile(64));
  PutFile(u"fx/splash.lua",
          "fluid_particles = { strFluid = 'fx/heavy.lua', numParticles = 20, boundType = 2, boundSizeX = 4,"
          "  boundSizeY = 4, boundSizeZ = 4, minVelocity = 0, maxVelocity = 3, maxAngle1 = 180, maxAngle2 = 360 }");
  // A fixed seed gives the same start places and velocities in each run, so whether particles come
  // to rest in time does not vary.
  random.Seed(0);
  physics->spawnFluidParticles("fx/splash.lua", {100.0f, 30.0f, 100.0f});
  // The pointer is kept across the updates and the second burst: the manager refreshes count and
  // positions in the same object.
  const crv::PhysicsFluid* fluid = physics->getFluid("fx/heavy.lua");
  ASSERT_NE(fluid, nullptr);
  ASSERT_EQ(fluid->count, 20u);
  // 4 seconds for a fall from heights between 28 and 32 down to the terrain at 7, and for the
  // particles to settle.
  for (int i = 0; i < 120; ++i) physics->update(1.0f / 30.0f);
  ASSERT_EQ(fluid->count, 20u) << "none fell through the terrain into the draining ground";
  for (uint32_t i = 0; i < fluid->count; ++i) {
    const float x = fluid->positions[3 * i], y = fluid->positions[3 * i + 1], z = fluid->positions[3 * i + 2];
    // The terrain's height field holds the heights in steps of about 0.015.
    EXPECT_NEAR(y, physics->getPointMapHeight(x, z), 0.05f) << i;
  }
  // A burst beyond the map's edge falls to the ground plane, which drains fluids.
  physics->spawnFluidParticles("fx/splash.lua", {-50.0f, 30.0f, 100.0f});
  // The 20 at rest still take up room, so both bursts together need 40 of the 64 places. After 3
  // more seconds only those 20 are left.
  ASSERT_EQ(fluid->count, 40u);
  for (int i = 0; i < 90; ++i) physics->update(1.0f / 30.0f);
  EXPECT_EQ(fluid->count, 20u);
}

}  // namespace
