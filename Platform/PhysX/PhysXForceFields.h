#pragma once
// Force fields of the physics services (PhysX.h): a linear kernel, the field on an actor with its
// include group of box and sphere shapes, and the force-field materials and scales. Before every
// internal step a field pushes each moving, non-kinematic body (not its own actor) whose centre of
// mass lies inside one of its shapes, and each step of a fluid pushes its particles inside them:
// the kernel's force, times the scene's scale for the field's variety and the force-field material
// (material 0 for bodies, the fluid's own for particles), times the body's volume or a particle's
// under the volumetric flags; a gravitational field's force is an acceleration, the others' a
// force on the body's mass or a particle's (the rest density over the rest spacing cubed). The
// include group's shapes ride on the field's frame (its actor's pose times its own). Group masks
// and cloth and soft bodies (which the services do not have) are not read.
#include <cstdint>
#include <vector>

#include "platform/PhysX/PhysX.h"

class NxActor;

// Three rows.
struct NxMat33 {
  NxVec3 row[3];
};

enum NxForceFieldCoordinates : int32_t {
  NX_FFC_CARTESIAN = 0,
  NX_FFC_SPHERICAL = 1,
  NX_FFC_CYLINDRICAL = 2,
  NX_FFC_TOROIDAL = 3,
};
// How a field treats one kind of object.
enum NxForceFieldType : int32_t { NX_FF_TYPE_GRAVITATIONAL = 0, NX_FF_TYPE_OTHER = 1, NX_FF_TYPE_NO_INTERACTION = 2 };
enum NxForceFieldFlags : uint32_t {
  NX_FFF_VOLUMETRIC_SCALING_FLUID = 1u << 5,
  NX_FFF_VOLUMETRIC_SCALING_CLOTH = 1u << 6,
  NX_FFF_VOLUMETRIC_SCALING_SOFTBODY = 1u << 7,
  NX_FFF_VOLUMETRIC_SCALING_RIGIDBODY = 1u << 8,
};

// force = constant + positionMultiplier (p - positionTarget) + velocityMultiplier (v -
// velocityTarget) + noise (each component times a draw in -1 to 1), each component then divided
// by 1 + falloffLinear r + falloffQuadratic r^2 with r = |p|. p and v are in the field's
// coordinates: cartesian the field frame's; spherical p = (distance from the centre, 0, 0) with x
// pointing away from the centre; cylindrical p = (distance from the y axis, height, 0) with x away
// from the axis and y along it; toroidal p = (distance from the ring of the torus radius about y,
// 0, 0) with x away from the ring and z along it. The force comes back along those directions.
// Valid while the torus radius is not negative.
struct NxForceFieldLinearKernelDesc {
  NxVec3 constant;
  NxMat33 positionMultiplier;
  NxMat33 velocityMultiplier;
  NxVec3 positionTarget;
  NxVec3 velocityTarget;
  float torusRadius = 1.0f;
  NxVec3 falloffLinear;
  NxVec3 falloffQuadratic;
  NxVec3 noise;
  const char* name = nullptr;  // read during creation only

  bool isValid() const { return torusRadius >= 0.0f; }
};

class NxForceFieldLinearKernel {
 public:
  virtual const NxForceFieldLinearKernelDesc& getDesc() const = 0;

 protected:
  ~NxForceFieldLinearKernel() = default;
};

enum NxForceFieldShapeType : int32_t { NX_FFS_BOX = 0, NX_FFS_SPHERE = 1 };

struct NxForceFieldShapeDesc {
  NxForceFieldShapeType type;
  NxMat34 pose;

 protected:
  explicit NxForceFieldShapeDesc(NxForceFieldShapeType kind) : type(kind) {}
};
// Half extents; none may be negative.
struct NxBoxForceFieldShapeDesc : NxForceFieldShapeDesc {
  NxBoxForceFieldShapeDesc() : NxForceFieldShapeDesc(NX_FFS_BOX) {}
  NxVec3 dimensions{1.0f, 1.0f, 1.0f};
};
// The radius may not be negative.
struct NxSphereForceFieldShapeDesc : NxForceFieldShapeDesc {
  NxSphereForceFieldShapeDesc() : NxForceFieldShapeDesc(NX_FFS_SPHERE) {}
  float radius = 1.0f;
};

class NxForceFieldShape {
 public:
  virtual NxForceFieldShapeType getType() const = 0;
  virtual NxMat34 getPose() const = 0;
  // A box's half extents ((0, 0, 0) for a sphere) and a sphere's radius (0 for a box).
  virtual NxVec3 getBoxDimensions() const = 0;
  virtual float getRadius() const = 0;

 protected:
  ~NxForceFieldShape() = default;
};

class NxForceFieldShapeGroup {
 public:
  // Null for a negative size.
  virtual NxForceFieldShape* createShape(const NxForceFieldShapeDesc& desc) = 0;
  virtual uint32_t getNbShapes() const = 0;
  virtual NxForceFieldShape* getShape(uint32_t index) const = 0;

 protected:
  ~NxForceFieldShapeGroup() = default;
};

struct NxForceFieldDesc {
  NxMat34 pose;
  NxActor* actor = nullptr;
  NxForceFieldCoordinates coordinates = NX_FFC_CARTESIAN;
  NxForceFieldLinearKernel* kernel = nullptr;
  uint16_t group = 0;
  uint32_t groupsMask[4] = {0, 0, 0, 0};
  uint16_t forceFieldVariety = 0;
  NxForceFieldType fluidType = NX_FF_TYPE_OTHER;
  NxForceFieldType clothType = NX_FF_TYPE_OTHER;
  NxForceFieldType softBodyType = NX_FF_TYPE_OTHER;
  NxForceFieldType rigidBodyType = NX_FF_TYPE_OTHER;
  uint32_t flags = 0;
  const char* name = nullptr;  // read during creation only
  void* userData = nullptr;
};

class NxForceField {
 public:
  void* userData = nullptr;

  virtual NxActor* getActor() const = 0;
  virtual NxForceFieldLinearKernel* getKernel() const = 0;
  virtual NxForceFieldCoordinates getCoordinates() const = 0;
  virtual uint32_t getFlags() const = 0;
  virtual uint16_t getForceFieldVariety() const = 0;
  virtual NxForceFieldType getRigidBodyType() const = 0;
  virtual NxForceFieldType getFluidType() const = 0;
  // The shapes the field acts inside.
  virtual NxForceFieldShapeGroup& getIncludeShapeGroup() = 0;

 protected:
  ~NxForceField() = default;
};
