#pragma once
// The records the physics manager caches per data file: collections of physics scene files,
// fluids, fluid bursts, fluid emitters and force fields. Their loaders fill them in.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/Physics/ScytheScene.h"
#include "platform/PhysX/PhysXFluids.h"
#include "platform/PhysX/PhysXForceFields.h"

namespace NXU {
class NxuPhysicsCollection;
}

namespace crv {

// What one physics file of an item became: a Scythe scene (".phs") or a COLLADA document's
// collection. It owns both; the collection goes back to the asset-stream tools with it.
struct PhysicsCollection {
  PhysicsCollection() = default;
  ~PhysicsCollection();
  PhysicsCollection(const PhysicsCollection&) = delete;
  PhysicsCollection& operator=(const PhysicsCollection&) = delete;

  std::unique_ptr<ScytheScene> scythe;
  NXU::NxuPhysicsCollection* collada = nullptr;
};
// A fluid data file (global table "fluid"): the SDK's descriptor and how the particles are drawn.
struct PhysicsFluidFile {
  NxFluidDesc desc;
  int32_t updateIterations = 0;
  std::string texture;
  std::string shader;
  float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // u0, v0, u1, v1
  float radius = 0.0f;
};

// One fluid of the scene, shared by every burst and emitter that names its file. The SDK writes
// the particles into the buffers at every step; the particle block draws them from there.
struct PhysicsFluid {
  NxFluid* fluid = nullptr;
  std::vector<float> positions;  // three per particle
  std::vector<float> lifetimes;
  uint32_t count = 0;
  int32_t updateIterations = 0;
  uint16_t forceFieldMaterial = 0;
  int32_t particleBlock = -1;
};

// A fluid burst data file (global table "fluid_particles"); angles in radians.
struct PhysicsFluidBurst {
  float minAngle1 = 0.0f, maxAngle1 = 0.0f, minAngle2 = 0.0f, maxAngle2 = 0.0f;
  int32_t numParticles = 0;
  float minVelocity = 0.0f, maxVelocity = 0.0f;
  float minLifeTime = 0.0f, maxLifeTime = 0.0f;
  int32_t boundType = 0;  // 1 at the point, 2 in a box, 3 on a sphere
  float boundSizeX = 0.0f, boundSizeY = 0.0f, boundSizeZ = 0.0f;
  PhysicsFluid* fluid = nullptr;
};

// A fluid emitter data file (global table "fluid_emitter"); the angle in radians.
struct PhysicsFluidEmitter {
  int32_t maxParticles = 0;  // read, not applied
  int32_t type = 0;          // 0 constant pressure, 1 constant flow rate
  int32_t shape = 0;         // 0 rectangular, 1 ellipse
  float dimensionX = 0.0f, dimensionY = 0.0f;
  NxVec3 randomPos;
  float randomAngle = 0.0f;
  float fluidVelocityMagnitude = 0.0f;
  float rate = 0.0f;
  float particleLifetime = 0.0f;
  float repulsionCoefficient = 0.0f;
  PhysicsFluid* fluid = nullptr;
};
// A force-field data file: the kernel as read, the coordinates (read, not applied: fields are
// made spherical) and the include group's shapes in file order.
struct PhysicsForceField {
  using Shape = std::variant<NxBoxForceFieldShapeDesc, NxSphereForceFieldShapeDesc>;
  NxForceFieldLinearKernelDesc kernel;
  int32_t coordinates = NX_FFC_CARTESIAN;
  std::vector<Shape> shapes;
};

}  // namespace crv
