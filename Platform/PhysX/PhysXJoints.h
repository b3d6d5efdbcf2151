#pragma once
// Joints of the physics services and the utility library's joint helpers, in the shape of the
// PhysX 2.8 interface. Bullet serves every kind through one six-degree constraint between the two
// joint frames (the anchor, with the axis as x and the normal as y; see the README); limits,
// springs, motors and break limits act, projection is kept as state.
#include <cstdint>

#include "platform/PhysX/PhysX.h"

enum NxJointType : int32_t {
  NX_JOINT_PRISMATIC,
  NX_JOINT_REVOLUTE,
  NX_JOINT_CYLINDRICAL,
  NX_JOINT_SPHERICAL,
  NX_JOINT_POINT_ON_LINE,
  NX_JOINT_POINT_IN_PLANE,
  NX_JOINT_DISTANCE,
  NX_JOINT_PULLEY,
  NX_JOINT_FIXED,
  NX_JOINT_D6,
};
enum NxJointFlag : uint32_t { NX_JF_COLLISION_ENABLED = 1u << 0, NX_JF_VISUALIZATION = 1u << 1 };
enum NxJointProjectionMode : int32_t { NX_JPM_NONE = 0, NX_JPM_POINT_MINDIST = 1, NX_JPM_LINEAR_MINDIST = 2 };
enum NxRevoluteJointFlag : uint32_t {
  NX_RJF_LIMIT_ENABLED = 1u << 0,
  NX_RJF_MOTOR_ENABLED = 1u << 1,
  NX_RJF_SPRING_ENABLED = 1u << 2,
};
enum NxSphericalJointFlag : uint32_t {
  NX_SJF_TWIST_LIMIT_ENABLED = 1u << 0,
  NX_SJF_SWING_LIMIT_ENABLED = 1u << 1,
  NX_SJF_TWIST_SPRING_ENABLED = 1u << 2,
  NX_SJF_SWING_SPRING_ENABLED = 1u << 3,
  NX_SJF_JOINT_SPRING_ENABLED = 1u << 4,
};
enum NxDistanceJointFlag : uint32_t {
  NX_DJF_MAX_DISTANCE_ENABLED = 1u << 0,
  NX_DJF_MIN_DISTANCE_ENABLED = 1u << 1,
  NX_DJF_SPRING_ENABLED = 1u << 2,
};

struct NxJointLimitDesc {
  float value = 0.0f;  // radians for angles
  float restitution = 0.0f;
  float hardness = 1.0f;
};
struct NxJointLimitPairDesc {
  NxJointLimitDesc low;
  NxJointLimitDesc high;
};
struct NxSpringDesc {
  float spring = 0.0f;
  float damper = 0.0f;
  float targetValue = 0.0f;
};
struct NxMotorDesc {
  float velTarget = FLT_MAX;
  float maxForce = 0.0f;
  bool freeSpin = false;
};

// The common part. Index 0 is the first actor; a null actor is the world, whose "local" values
// are world values.
struct NxJointDesc {
  NxJointType type;
  NxActor* actor[2] = {nullptr, nullptr};
  NxVec3 localNormal[2] = {{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
  NxVec3 localAxis[2] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
  NxVec3 localAnchor[2];
  float maxForce = FLT_MAX;
  float maxTorque = FLT_MAX;
  uint32_t jointFlags = NX_JF_VISUALIZATION;
  void* userData = nullptr;

  virtual ~NxJointDesc() = default;
  // Every field back to its default (the kind's own fields too).
  virtual void setToDefault() = 0;

 protected:
  explicit NxJointDesc(NxJointType kind) : type(kind) {}
  NxJointDesc(const NxJointDesc&) = default;
  NxJointDesc& operator=(const NxJointDesc&) = default;
};

struct NxRevoluteJointDesc final : NxJointDesc {
  NxRevoluteJointDesc() : NxJointDesc(NX_JOINT_REVOLUTE) {}
  NxJointLimitPairDesc limit;
  NxMotorDesc motor;
  NxSpringDesc spring;
  float projectionDistance = 1.0f;
  float projectionAngle = 0.0872f;
  NxJointProjectionMode projectionMode = NX_JPM_NONE;
  uint32_t flags = 0;
  void setToDefault() override { *this = NxRevoluteJointDesc(); }
};

struct NxSphericalJointDesc final : NxJointDesc {
  NxSphericalJointDesc() : NxJointDesc(NX_JOINT_SPHERICAL) {}
  NxJointLimitPairDesc twistLimit;
  NxJointLimitDesc swingLimit;
  NxSpringDesc twistSpring;
  NxSpringDesc swingSpring;
  NxSpringDesc jointSpring;
  float projectionDistance = 1.0f;
  NxJointProjectionMode projectionMode = NX_JPM_NONE;
  uint32_t flags = 0;
  void setToDefault() override { *this = NxSphericalJointDesc(); }
};

struct NxDistanceJointDesc final : NxJointDesc {
  NxDistanceJointDesc() : NxJointDesc(NX_JOINT_DISTANCE) {}
  float maxDistance = 0.0f;
  float minDistance = 0.0f;
  NxSpringDesc spring;
  uint32_t flags = 0;
  void setToDefault() override { *this = NxDistanceJointDesc(); }
};

struct NxCylindricalJointDesc final : NxJointDesc {
  NxCylindricalJointDesc() : NxJointDesc(NX_JOINT_CYLINDRICAL) {}
  void setToDefault() override { *this = NxCylindricalJointDesc(); }
};
struct NxPrismaticJointDesc final : NxJointDesc {
  NxPrismaticJointDesc() : NxJointDesc(NX_JOINT_PRISMATIC) {}
  void setToDefault() override { *this = NxPrismaticJointDesc(); }
};
struct NxFixedJointDesc final : NxJointDesc {
  NxFixedJointDesc() : NxJointDesc(NX_JOINT_FIXED) {}
  void setToDefault() override { *this = NxFixedJointDesc(); }
};
struct NxPointOnLineJointDesc final : NxJointDesc {
  NxPointOnLineJointDesc() : NxJointDesc(NX_JOINT_POINT_ON_LINE) {}
  void setToDefault() override { *this = NxPointOnLineJointDesc(); }
};

enum NxJointState : int32_t { NX_JS_UNBOUND, NX_JS_SIMULATING, NX_JS_BROKEN };

class NxJoint {
 public:
  void* userData = nullptr;

  virtual NxJointType getType() const = 0;
  virtual void getActors(NxActor** first, NxActor** second) const = 0;
  // Breaks the joint when the force or torque it takes goes beyond the limits (FLT_MAX: never).
  virtual void setBreakable(float maxForce, float maxTorque) = 0;
  virtual void getBreakable(float& maxForce, float& maxTorque) const = 0;
  virtual NxJointState getState() const = 0;
  // The descriptor the joint was made from, of its kind's type, with the break limits as set.
  virtual const NxJointDesc& getDesc() const = 0;

 protected:
  ~NxJoint() = default;
};

class NxUtilLib {
 public:
  // The local anchors of both actors from one world point (a null actor keeps the world point).
  virtual void NxJointDesc_SetGlobalAnchor(NxJointDesc& desc, const NxVec3& anchor) = 0;
  // The local axes of both actors from one world direction.
  virtual void NxJointDesc_SetGlobalAxis(NxJointDesc& desc, const NxVec3& axis) = 0;

 protected:
  ~NxUtilLib() = default;
};

NxUtilLib* NxGetUtilLib();
