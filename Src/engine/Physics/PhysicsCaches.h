#pragma once
// The records the physics manager caches per data file: collections of physics scene files,
// fluids, fluid bursts, fluid emitters and force fields. Their loaders fill them in; until then
// the manager's caches stay empty.

namespace crv {

struct PhysicsCollection {};
struct PhysicsFluid {};
struct PhysicsFluidBurst {};
struct PhysicsFluidEmitter {};
struct PhysicsForceField {};

}  // namespace crv
