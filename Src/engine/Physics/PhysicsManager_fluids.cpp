// Fluids, fluid bursts and fluid emitters from their Lua data files. Each fluid file becomes one
// fluid of the scene with its particle buffers, drawn by a particle block of the particle system;
// bursts and emitters name the fluid they feed.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/LogOutput.h"
#include "engine/Physics/FluidParticles.h"
#include "engine/Physics/PhysicsCaches.h"
#include "engine/Physics/PhysicsDataFile.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/Nodes.h"
#include "platform/PhysX/PhysX.h"
#include "platform/PhysX/PhysXFluids.h"
#include "zorez/Text/CodePage.h"

namespace crv {
namespace {

// Turns fluid data files into live scene fluids and feeds them with particles, either in one burst
// or from an emitter tied to a node's actor. Each spawn or attach request looks up its description
// by file name, loads it on a miss, and through it reaches getFluid, which creates the fluid or
// hands back the cached one. Descriptions hold plain pointers to fluids owned by the fluid cache,
// and the SDK and the particle block hold pointers into a fluid's own buffers. Teardown therefore
// runs from users to owners: emitters, descriptions, particle blocks, SDK fluids and last the
// buffers.
constexpr float kDegrees = 0.017453293f;
// Force fields push fluids this much harder than their default.
constexpr float kFluidForceFieldScale = 100.0f;
// The data files' bit that switches a fluid's gravity off (CRV_PHYSX_FF_DISABLE_GRAVITY).
constexpr int32_t kFileDisableGravity = 1;

// r / 32768 with r a fresh cosmetic draw: 0 to just below 1.
float Uniform() { return static_cast<float>(CosmeticRandom()) / 32768.0f; }

}  // namespace

// Fills the description from the file's values and adds the settings that are the same for every
// fluid. It returns false only when the script does not run; whether the values make a usable
// fluid is decided by getFluid through isValid.
bool PhysicsManager::loadFluid(const char* file, PhysicsFluidFile& out) {
  PhysicsDataFile data;
  if (!data.run(file, "fluid")) return false;
  NxFluidDesc& d = out.desc;
  d.kernelRadiusMultiplier = data.number("fluid/kernelRadiusMultiplier", 0.0f);
  d.restParticlesPerMeter = data.number("fluid/restParticlesPerMeter", 0.0f);
  d.motionLimitMultiplier = data.number("fluid/motionLimitMultiplier", 0.0f);
  // The clamp comes before the cast because -1 cast to unsigned would become 4294967295.
  d.packetSizeMultiplier = static_cast<uint32_t>(std::max(0, data.integer("fluid/packetSizeMultiplier", 0)));
  d.collisionDistanceMultiplier = data.number("fluid/collisionDistanceMultiplier", 0.0f);
  d.stiffness = data.number("fluid/stiffness", 0.0f);
  d.viscosity = data.number("fluid/viscosity", 0.0f);
  d.surfaceTension = data.number("fluid/surfaceTension", 0.0f);
  d.restDensity = data.number("fluid/restDensity", 0.0f);
  d.damping = data.number("fluid/damping", 0.0f);
  d.restitutionForStaticShapes = data.number("fluid/restitutionForStaticShapes", 0.0f);
  d.dynamicFrictionForStaticShapes = data.number("fluid/dynamicFrictionForStaticShapes", 0.0f);
  d.restitutionForDynamicShapes = data.number("fluid/restitutionForDynamicShapes", 0.0f);
  d.dynamicFrictionForDynamicShapes = data.number("fluid/dynamicFrictionForDynamicShapes", 0.0f);
  // A negative count reads as 0, which the SDK's rules refuse.
  d.maxParticles = static_cast<uint32_t>(std::max(0, data.integer("fluid/maxParticles", 0)));
  // These are the data file's own bits, not the SDK's. Only bit 1 is looked at: a stored 3
  // switches gravity off, a stored 2 changes nothing.
  const int32_t flags = data.integer("fluid/flags", 0);
  out.updateIterations = data.integer("fluid/updateIterations", 0);
  out.texture = data.text("fluid/texture", kMaxFluidTextName);
  out.shader = data.text("fluid/shader", kMaxFluidTextName);
  // The rectangle is stored as u0, v0, u1, v1, so the two u values go to slots 0 and 2 and the two
  // v values to 1 and 3.
  out.rect[0] = data.number("fluid/u0", 0.0f);
  out.rect[2] = data.number("fluid/u1", 0.0f);
  out.rect[1] = data.number("fluid/v0", 0.0f);
  out.rect[3] = data.number("fluid/v1", 0.0f);
  out.radius = data.number("fluid/radius", 0.0f);
  d.simulationMethod = NX_F_SPH;
  d.collisionMethod = NX_F_STATIC | NX_F_DYNAMIC;
  d.collisionGroup = PCG_Debris;
  // Hardware is asked for first; getFluid clears that one flag and tries again when the scene
  // refuses.
  d.flags = NX_FF_VISUALIZATION | NX_FF_COLLISION_TWOWAY | NX_FF_ENABLED | NX_FF_HARDWARE;
  if ((flags & kFileDisableGravity) != 0) d.flags |= NX_FF_DISABLE_GRAVITY;
  return true;
}

// Returns the one fluid of a file, creating it on first use. The cache owns the result, which
// stays valid until releaseFluids. Nothing is cached on failure, so the next request runs the file
// again. m_scene is used unchecked here, so callers must test it first, as the spawn and attach
// methods do.
PhysicsFluid* PhysicsManager::getFluid(const std::string& file) {
  if (auto found = m_fluidCache.find(file); found != m_fluidCache.end()) return found->second.get();
  PhysicsFluidFile description;
  if (!loadFluid(file.c_str(), description)) return nullptr;
  // The write buffers must exist for the SDK's rules to see a count to write to.
  auto fluid = std::make_unique<PhysicsFluid>();
  NxFluidDesc& desc = description.desc;
  // The SDK gets the address of a member, so the PhysicsFluid must not move. It lives on the heap,
  // and moving its unique_ptr into the cache leaves that address unchanged.
  desc.particlesWriteData.numParticlesPtr = &fluid->count;
  if (!desc.isValid()) {
    crvLogOutputF(u"PhysX: invalid FluidDesc %s", kv::NarrowToWide(file).c_str());
    return nullptr;
  }
  // Sized once for the largest count, three floats a particle: 1000 particles take 3000 floats.
  // The SDK and the particle block keep the raw data pointers taken below, so resizing these
  // vectors later would leave both with dangling ones.
  fluid->positions.assign(static_cast<size_t>(desc.maxParticles) * 3, 0.0f);
  fluid->lifetimes.assign(desc.maxParticles, 0.0f);
  fluid->updateIterations = description.updateIterations;
  desc.particlesWriteData.bufferPos = fluid->positions.data();
  desc.particlesWriteData.bufferPosByteStride = 12;
  desc.particlesWriteData.bufferLife = fluid->lifetimes.data();
  desc.particlesWriteData.bufferLifeByteStride = 4;
  fluid->fluid = m_scene->createFluid(desc);
  if (fluid->fluid == nullptr) {
    desc.flags &= ~static_cast<uint32_t>(NX_FF_HARDWARE);
    fluid->fluid = m_scene->createFluid(desc);
    if (fluid->fluid == nullptr) return nullptr;
  }
  fluid->forceFieldMaterial = m_scene->createForceFieldMaterial();
  // The 0 is the force field variety that attachForceField gives its fields, so the scale applies
  // between those fields and this fluid's own material.
  m_scene->setForceFieldScale(0, fluid->forceFieldMaterial, kFluidForceFieldScale);
  fluid->fluid->setForceFieldMaterial(fluid->forceFieldMaterial);
  const std::u16string shader = kv::NarrowToWide(description.shader);
  const std::u16string texture = kv::NarrowToWide(description.texture);
  // The count is written as unsigned and read by the particle block as signed: the same object.
  fluid->particleBlock = ParticleSystem::CreatePhysXParticles(
      shader.c_str(), texture.c_str(), description.rect, description.radius, fluid->positions.data(),
      reinterpret_cast<const int32_t*>(&fluid->count), fluid->lifetimes.data());
  // A fluid is cached even when its particleBlock is negative; releaseFluids then has no block to
  // end.
  return m_fluidCache.emplace(file, std::move(fluid)).first->second.get();
}

// Reads a burst description, turning its angles from degrees to radians, so 90 becomes about
// 1.5708. On false the output may be partly filled, and spawnFluidParticles throws it away
// uncached.
bool PhysicsManager::loadFluidParticles(const char* file, PhysicsFluidBurst& out) {
  std::string fluidFile;
  {
    PhysicsDataFile data;
    if (!data.run(file, "fluid_particles")) return false;
    out.minAngle1 = data.number("fluid_particles/minAngle1", 0.0f) * kDegrees;
    out.maxAngle1 = data.number("fluid_particles/maxAngle1", 0.0f) * kDegrees;
    out.minAngle2 = data.number("fluid_particles/minAngle2", 0.0f) * kDegrees;
    out.maxAngle2 = data.number("fluid_particles/maxAngle2", 0.0f) * kDegrees;
    out.numParticles = data.integer("fluid_particles/numParticles", 0);
    out.minVelocity = data.number("fluid_particles/minVelocity", 0.0f);
    out.maxVelocity = data.number("fluid_particles/maxVelocity", 0.0f);
    out.minLifeTime = data.number("fluid_particles/minLifeTime", 0.0f);
    out.maxLifeTime = data.number("fluid_particles/maxLifeTime", 0.0f);
    out.boundType = data.integer("fluid_particles/boundType", 0);
    out.boundSizeX = data.number("fluid_particles/boundSizeX", 0.0f);
    out.boundSizeY = data.number("fluid_particles/boundSizeY", 0.0f);
    out.boundSizeZ = data.number("fluid_particles/boundSizeZ", 0.0f);
    fluidFile = data.text("fluid_particles/strFluid", kMaxFluidTextName * 2);
  }
  // Tested before getFluid, so a burst with an unknown bound type does not create a fluid. The
  // types are 1 for a single point, 2 for a box and 3 for a sphere's surface.
  if (out.boundType < 1 || out.boundType > 3) return false;
  // The fluid's own file runs after this one's values are read.
  out.fluid = getFluid(fluidFile);
  return out.fluid != nullptr;
}

// Unlike the burst loader, this one accepts any type and shape numbers. attachFluidEmitter tests
// them on each request, so a description with bad numbers stays cached and is refused without
// running the file again.
bool PhysicsManager::loadFluidEmitter(const char* file, PhysicsFluidEmitter& out) {
  std::string fluidFile;
  {
    PhysicsDataFile data;
    if (!data.run(file, "fluid_emitter")) return false;
    out.maxParticles = data.integer("fluid_emitter/maxParticles", 0);
    out.type = data.integer("fluid_emitter/type", 0);
    out.shape = data.integer("fluid_emitter/shape", 0);
    out.dimensionX = data.number("fluid_emitter/dimensionX", 0.0f);
    out.dimensionY = data.number("fluid_emitter/dimensionY", 0.0f);
    out.randomPos = {data.number("fluid_emitter/randomPos/1", 0.0f), data.number("fluid_emitter/randomPos/2", 0.0f),
                     data.number("fluid_emitter/randomPos/3", 0.0f)};
    out.randomAngle = data.number("fluid_emitter/randomAngle", 0.0f) * kDegrees;
    out.fluidVelocityMagnitude = data.number("fluid_emitter/fluidVelocityMagnitude", 0.0f);
    out.rate = data.number("fluid_emitter/rate", 0.0f);
    out.particleLifetime = data.number("fluid_emitter/particleLifetime", 0.0f);
    out.repulsionCoefficient = data.number("fluid_emitter/repulsionCoefficient", 0.0f);
    fluidFile = data.text("fluid_emitter/strFluid", kMaxFluidTextName * 2);
  }
  out.fluid = getFluid(fluidFile);
  return out.fluid != nullptr;
}

// Adds one burst around the given point. The particles are built in local arrays and handed over
// in one call.
void PhysicsManager::spawnFluidParticles(const char* file, const crvVec3& point) {
  if (m_sdk == nullptr || m_scene == nullptr || !m_enabled || file == nullptr) return;
  auto cached = m_burstCache.find(file);
  if (cached == m_burstCache.end()) {
    auto burst = std::make_unique<PhysicsFluidBurst>();
    if (!loadFluidParticles(file, *burst)) return;
    cached = m_burstCache.emplace(file, std::move(burst)).first;
  }
  const PhysicsFluidBurst& burst = *cached->second;
  NxFluid* fluid = burst.fluid->fluid;
  // A negative count adds nothing; more than the fluid holds is cut to what it holds.
  const uint32_t n = std::min(static_cast<uint32_t>(std::max(0, burst.numParticles)), fluid->getMaxParticles());
  if (n == 0) return;
  // The minimum alone decides: at 0 or below no lifetimes are passed, even when the maximum is
  // positive.
  const bool lifetimes = burst.minLifeTime > 0.0f;
  std::vector<float> positions(static_cast<size_t>(n) * 3);
  std::vector<float> velocities(static_cast<size_t>(n) * 3);
  std::vector<float> lives(lifetimes ? n : 0);
  for (uint32_t i = 0; i < n; ++i) {
    // All seven draws are made whatever the bound type or lifetime setting, so each particle
    // advances the cosmetic sequence by the same amount.
    const float u1 = Uniform(), u2 = Uniform(), u3 = Uniform(), u4 = Uniform();
    const float u5 = Uniform(), u6 = Uniform(), u7 = Uniform();
    // Linear between the two limits, with the upper one just out of reach: limits of 10 and 30
    // degrees and a draw of 0.25 give 15 degrees.
    const float a1 = burst.minAngle1 + (burst.maxAngle1 - burst.minAngle1) * u1;
    const float a2 = burst.minAngle2 + (burst.maxAngle2 - burst.minAngle2) * u2;
    // A unit vector for any pair of angles: both at 0 point along +y, and the first at 90 degrees
    // points along +x whatever the second is. Speed and sphere radius can thus scale it directly.
    const crvVec3 d{std::sin(a1), std::cos(a1) * std::cos(a2), std::cos(a1) * std::sin(a2)};
    const float speed = burst.minVelocity + (burst.maxVelocity - burst.minVelocity) * u3;
    if (lifetimes) lives[i] = burst.minLifeTime + (burst.maxLifeTime - burst.minLifeTime) * u4;
    crvVec3 p = point;
    // The box is centred on the point and its sizes are full widths: a boundSizeX of 4 spreads x
    // from -2 to just under 2.
    if (burst.boundType == 2) {
      p = {point.x + (u5 - 0.5f) * burst.boundSizeX, point.y + (u6 - 0.5f) * burst.boundSizeY,
           point.z + (u7 - 0.5f) * burst.boundSizeZ};
    } else if (burst.boundType == 3) {
      // boundSizeX serves as the radius on all three axes. Each particle starts on the surface in
      // the direction it will fly, so the burst opens outwards.
      p = {point.x + d.x * burst.boundSizeX, point.y + d.y * burst.boundSizeX, point.z + d.z * burst.boundSizeX};
    }
    positions[3 * i] = p.x;
    positions[3 * i + 1] = p.y;
    positions[3 * i + 2] = p.z;
    velocities[3 * i] = d.x * speed;
    velocities[3 * i + 1] = d.y * speed;
    velocities[3 * i + 2] = d.z * speed;
  }
  // The particle data holds only pointers, so this count and the arrays have to stay alive until
  // addParticles returns.
  uint32_t count = n;
  NxParticleData data;
  data.numParticlesPtr = &count;
  data.bufferPos = positions.data();
  data.bufferPosByteStride = 12;
  data.bufferVel = velocities.data();
  data.bufferVelByteStride = 12;
  if (lifetimes) {
    data.bufferLife = lives.data();
    data.bufferLifeByteStride = 4;
  }
  fluid->addParticles(data);
}

// Creates an emitter on the first shape of the node's actor and records it under that actor for
// later release.
void PhysicsManager::attachFluidEmitter(const char* file, Node1* node) {
  if (m_sdk == nullptr || m_scene == nullptr || !m_enabled || file == nullptr) return;
  auto cached = m_emitterCache.find(file);
  if (cached == m_emitterCache.end()) {
    auto emitter = std::make_unique<PhysicsFluidEmitter>();
    if (!loadFluidEmitter(file, *emitter)) return;
    cached = m_emitterCache.emplace(file, std::move(emitter)).first;
  }
  const PhysicsFluidEmitter& description = *cached->second;
  if (description.type < 0 || description.type > 1 || description.shape < 0 || description.shape > 1) return;
  if (node == nullptr) return;
  auto* actor = static_cast<NxActor*>(node->getPhysicsBinding());
  // An emitter needs a shape as its frame, so an actor without shapes will not do. carrierActorFor
  // would hand that actor back, hence the direct call to makeCarrierActor, which also binds the
  // new actor to the node.
  if (actor == nullptr || actor->getNbShapes() == 0) actor = makeCarrierActor(*node);
  if (actor == nullptr) return;
  NxFluidEmitterDesc desc;
  desc.frameShape = actor->getShapes()[0];
  desc.type = description.type == 0 ? NX_FE_CONSTANT_PRESSURE : NX_FE_CONSTANT_FLOW_RATE;
  desc.maxParticles = 0;
  desc.shape = description.shape == 0 ? NX_FE_RECTANGULAR : NX_FE_ELLIPSE;
  desc.dimensionX = description.dimensionX;
  desc.dimensionY = description.dimensionY;
  desc.randomPos = description.randomPos;
  desc.randomAngle = description.randomAngle;
  desc.fluidVelocityMagnitude = description.fluidVelocityMagnitude;
  desc.rate = description.rate;
  desc.particleLifetime = description.particleLifetime;
  desc.repulsionCoefficient = description.repulsionCoefficient;
  desc.flags = NX_FEF_VISUALIZATION | NX_FEF_ADD_BODY_VELOCITY | NX_FEF_ENABLED;
  if (!desc.isValid()) {
    crvLogOutput(u"PhysX: invalid FluidEmitterDesc");
    return;
  }
  NxFluid* fluid = description.fluid->fluid;
  // Kept with its fluid because an emitter is released through the fluid that made it. One actor
  // can carry several emitters, and a failed creation records nothing.
  if (NxFluidEmitter* emitter = fluid->createEmitter(desc)) m_emittersByActor.emplace(actor, std::make_pair(fluid, emitter));
}

// Releases all emitters recorded for one actor; an actor without any gives an empty range and
// nothing happens. Entries are erased after the loop, so its iterators stay valid.
void PhysicsManager::releaseFluidEmittersOf(NxActor& actor) {
  const auto [first, last] = m_emittersByActor.equal_range(&actor);
  for (auto it = first; it != last; ++it) it->second.first->releaseEmitter(*it->second.second);
  m_emittersByActor.erase(first, last);
}

// Ends everything made from the fluid files. Later requests start from empty caches and read their
// files again.
void PhysicsManager::releaseFluids() {
  for (const auto& [actor, emitter] : m_emittersByActor) emitter.first->releaseEmitter(*emitter.second);
  m_emittersByActor.clear();
  // The descriptions point at the fluids.
  m_burstCache.clear();
  // Had these entries outlived the fluids, a later attach would find a cached description with a
  // dangling fluid pointer.
  m_emitterCache.clear();
  for (const auto& [file, fluid] : m_fluidCache) {
    // The block reads the buffers while it lives: it ends before they are freed.
    if (fluid->particleBlock >= 0) ParticleSystem::EndPhysXParticles(fluid->particleBlock);
    // Without a scene the SDK objects are left alone, while the particle blocks and the buffers
    // still go.
    if (m_scene != nullptr) {
      m_scene->releaseForceFieldMaterial(fluid->forceFieldMaterial);
      m_scene->releaseFluid(*fluid->fluid);
    }
  }
  // Frees the position and lifetime buffers, which is why it follows the release of the SDK fluids
  // that were given their addresses.
  m_fluidCache.clear();
}

}  // namespace crv
