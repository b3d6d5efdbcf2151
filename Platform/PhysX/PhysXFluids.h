#pragma once
// Fluids of the physics services (PhysX.h) as simple particles: each step adds gravity (unless the
// fluid disables it) and the force fields' push (PhysXForceFields.h), damps, moves every particle,
// counts its lifetime down and drops the expired ones. Then particles meet the static shapes of
// groups that collide with the fluid's (unless the actor asks NX_AF_FLUID_DISABLE_COLLISION, or
// the collision method lacks NX_F_STATIC): a draining plane or shape (NX_SF_FLUID_DRAIN) takes
// them; height fields, planes and other static shapes stop them the collision distance
// (collisionDistanceMultiplier / restParticlesPerMeter) off their surface, and the velocity into
// the surface comes back by the static restitution (nothing below the resting speed, so that
// particles come to rest) while the part along it loses the static friction's share. A height
// field holds a particle that ends a step below its surface; another shape one whose move crosses
// it. Then the emitters add new ones, and the fluid writes positions, lifetimes and the count into
// the buffers its descriptor names. What a fluid does not do: particles do not act on each other
// (no SPH: stiffness, viscosity, surface tension, the rest density's pressure and the kernel and
// packet values are kept, not used), they pass through moving bodies and push none (the dynamic
// collision values and the two-way flag are kept, not used), and a fast particle may cross a thin
// part of a height field between two steps.
#include <cstdint>

#include "platform/PhysX/PhysX.h"

class NxShape;

enum NxFluidSimulationMethod : uint32_t {
  NX_F_SPH = 1u << 0,
  NX_F_NO_PARTICLE_INTERACTION = 1u << 1,
  NX_F_MIXED_MODE = 1u << 2,
};
enum NxFluidCollisionMethod : uint32_t { NX_F_STATIC = 1u << 0, NX_F_DYNAMIC = 1u << 1 };
enum NxFluidFlag : uint32_t {
  NX_FF_VISUALIZATION = 1u << 0,
  NX_FF_DISABLE_GRAVITY = 1u << 1,
  NX_FF_COLLISION_TWOWAY = 1u << 2,
  NX_FF_ENABLED = 1u << 3,
  NX_FF_HARDWARE = 1u << 4,
};

// Where particles are read from (addParticles) or written to (after each step). Strides are in
// bytes; a null buffer is skipped. A lifetime of 0 or less means the particle lives until it
// drains.
struct NxParticleData {
  uint32_t* numParticlesPtr = nullptr;
  float* bufferPos = nullptr;
  uint32_t bufferPosByteStride = 0;
  float* bufferVel = nullptr;
  uint32_t bufferVelByteStride = 0;
  float* bufferLife = nullptr;
  uint32_t bufferLifeByteStride = 0;
};

struct NxFluidDesc {
  uint32_t maxParticles = 32767;
  float restParticlesPerMeter = 50.0f;
  float restDensity = 1000.0f;
  float kernelRadiusMultiplier = 1.2f;
  float motionLimitMultiplier = 3.6f;
  float collisionDistanceMultiplier = 0.12f;
  uint32_t packetSizeMultiplier = 16;
  float stiffness = 20.0f;
  float viscosity = 6.0f;
  float surfaceTension = 0.0f;
  float damping = 0.0f;
  float restitutionForStaticShapes = 0.5f;
  float dynamicFrictionForStaticShapes = 0.05f;
  float restitutionForDynamicShapes = 0.5f;
  float dynamicFrictionForDynamicShapes = 0.5f;
  uint32_t simulationMethod = NX_F_SPH;
  uint32_t collisionMethod = NX_F_STATIC | NX_F_DYNAMIC;
  uint16_t collisionGroup = 0;
  uint32_t flags = NX_FF_VISUALIZATION | NX_FF_ENABLED | NX_FF_HARDWARE;
  NxParticleData particlesWriteData;
  void* userData = nullptr;

  // The SDK's rules: 1 to 32767 particles, positive rest spacing, density, stiffness, viscosity
  // and distances, a kernel radius multiplier of at least 1, a power-of-two packet multiplier of
  // at least 4, surface tension and damping not negative, restitutions and frictions in 0 to 1,
  // and a particle count to write to.
  bool isValid() const;
};

enum NxEmitterType : int32_t { NX_FE_CONSTANT_PRESSURE = 1 << 0, NX_FE_CONSTANT_FLOW_RATE = 1 << 1 };
enum NxEmitterShape : int32_t { NX_FE_RECTANGULAR = 1 << 0, NX_FE_ELLIPSE = 1 << 1 };
enum NxFluidEmitterFlag : uint32_t {
  NX_FEF_VISUALIZATION = 1u << 0,
  NX_FEF_FORCE_ON_BODY = 1u << 2,
  NX_FEF_ADD_BODY_VELOCITY = 1u << 3,
  NX_FEF_ENABLED = 1u << 4,
};

// An emitter throws particles along the z axis of its frame (the frame shape's world pose times
// relPose) from a rectangle or ellipse of dimensionX x dimensionY half sizes. A flow-rate emitter
// emits `rate` particles per second; a pressure emitter as many as the exit speed carries out of
// its area at the fluid's rest spacing.
struct NxFluidEmitterDesc {
  NxMat34 relPose;
  NxShape* frameShape = nullptr;
  int32_t type = NX_FE_CONSTANT_PRESSURE;
  uint32_t maxParticles = 0;  // 0: no limit of its own
  int32_t shape = NX_FE_RECTANGULAR;
  float dimensionX = 0.25f;
  float dimensionY = 0.25f;
  NxVec3 randomPos;
  float randomAngle = 0.0f;
  float fluidVelocityMagnitude = 1.0f;
  float rate = 100.0f;
  float particleLifetime = 0.0f;
  float repulsionCoefficient = 1.0f;
  uint32_t flags = NX_FEF_VISUALIZATION | NX_FEF_ENABLED;

  // One type and one shape of the lists, sizes, speed, rate, lifetime and repulsion not negative,
  // a random angle of at most pi.
  bool isValid() const;
};

class NxFluidEmitter {
 public:
  virtual NxShape* getFrameShape() const = 0;
  virtual const NxFluidEmitterDesc& getDesc() const = 0;

 protected:
  ~NxFluidEmitter() = default;
};

class NxFluid {
 public:
  void* userData = nullptr;

  // Adds as many of the particles as the fluid has room for; answers how many it took.
  virtual uint32_t addParticles(const NxParticleData& data) = 0;
  virtual uint32_t getNbParticles() const = 0;
  virtual uint32_t getMaxParticles() const = 0;
  virtual uint32_t getFlags() const = 0;
  virtual uint16_t getCollisionGroup() const = 0;
  virtual void setForceFieldMaterial(uint16_t material) = 0;
  virtual uint16_t getForceFieldMaterial() const = 0;
  // Null for an invalid descriptor or a frame shape of no actor of the scene.
  virtual NxFluidEmitter* createEmitter(const NxFluidEmitterDesc& desc) = 0;
  virtual void releaseEmitter(NxFluidEmitter& emitter) = 0;
  virtual uint32_t getNbEmitters() const = 0;

 protected:
  ~NxFluid() = default;
};
