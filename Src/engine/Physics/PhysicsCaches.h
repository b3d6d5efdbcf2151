#pragma once
// The records the physics manager caches per data file: collections of physics scene files,
// fluids, fluid bursts, fluid emitters and force fields. Their loaders fill them in.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/Physics/ScytheScene.h"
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
struct PhysicsFluid {};
struct PhysicsFluidBurst {};
struct PhysicsFluidEmitter {};
// A force-field data file: the kernel as read, the coordinates (read, not applied: fields are
// made spherical) and the include group's shapes in file order.
struct PhysicsForceField {
  using Shape = std::variant<NxBoxForceFieldShapeDesc, NxSphereForceFieldShapeDesc>;
  NxForceFieldLinearKernelDesc kernel;
  int32_t coordinates = NX_FFC_CARTESIAN;
  std::vector<Shape> shapes;
};

}  // namespace crv
