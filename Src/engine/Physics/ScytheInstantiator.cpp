// Scythe scene instantiation: descriptors from the records, in the file's order, converted to the
// simulation's handedness.
#include "engine/Physics/ScytheInstantiator.h"

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "engine/Physics/PhysicsFileBytes.h"
#include "platform/PhysX/PhysX.h"
#include "platform/PhysX/PhysXJoints.h"
#include "platform/PhysX/PhysXMeshes.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/CodePage.h"

namespace crv {
namespace {

// Turns the file's degrees into radians: 90 becomes about 1.571.
constexpr float kDegrees = 3.14159265358979f / 180.0f;
constexpr uint32_t kDefaultShapeFlags = NX_SF_VISUALIZATION | NX_SF_CLOTH_TWOWAY | NX_SF_SOFTBODY_TWOWAY;
constexpr uint16_t kScytheShapeGroup = 1;
constexpr size_t kMaxMeshFileName = 400;

NxVec3 Nx(const crvVec3& v) { return {v.x, v.y, v.z}; }

float Length(const NxVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

NxVec3 Cross(const NxVec3& a, const NxVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void Normalise(NxVec3& v) {
  const float length = Length(v);
  // A zero vector stays zero instead of turning into NaN.
  if (length == 0.0f) return;
  v = {v.x / length, v.y / length, v.z / length};
}

// A turning axis mirrored in x keeps x and flips y and z, where a position flips x alone. It is
// the same sign change that MirrorPoseX makes to its quaternion.
NxVec3 MirrorDirection(const NxVec3& v) { return {v.x, -v.y, -v.z}; }

// The descriptors of one actor live until the actor is made.
struct ShapeStore {
  // Deques, because the actor's descriptor holds pointers to these elements: emplace_back on a
  // deque leaves earlier elements in place, where a vector could move them.
  std::deque<NxBoxShapeDesc> boxes;
  std::deque<NxSphereShapeDesc> spheres;
  std::deque<NxCapsuleShapeDesc> capsules;
  std::deque<NxConvexShapeDesc> convexes;
  std::deque<NxTriangleMeshShapeDesc> meshes;
  // The meshes MakeShape created. createActor releases them once the actor has been tried.
  std::vector<NxConvexMesh*> convexData;
  std::vector<NxTriangleMesh*> meshData;
};

// The shape's descriptor by type, or null when its mesh cannot be made.
NxShapeDesc* MakeShape(const ScytheShapeRecord& shape, NxPhysicsSDK* sdk, ShapeStore& store) {
  // A case that breaks out, and any unknown type, ends as the box at the bottom.
  switch (shape.type) {
    case kScytheSphere: {
      NxSphereShapeDesc& sphere = store.spheres.emplace_back();
      // The file stores a diameter: a size of 4 gives a radius of 2.
      sphere.radius = shape.size.x / 2.0f;
      return &sphere;
    }
    case kScytheCapsule: {
      NxCapsuleShapeDesc& capsule = store.capsules.emplace_back();
      capsule.radius = shape.size.x / 2.0f;
      // Not halved. PhysX measures the height between the centres of the two end caps, so a size
      // of (2, 3) gives radius 1 and a full length of 5.
      capsule.height = shape.size.y;
      return &capsule;
    }
    case kScytheMesh: {
      // Without a mesh block (older files) the shape is a box.
      if (!shape.hasMeshBlock) break;
      std::vector<uint8_t> bytes;
      // Null drops this one shape; the caller goes on with the actor's others.
      if (sdk == nullptr ||
          !ReadPhysicsFile(kv::NarrowToWide(shape.meshFile.view()), kMaxMeshFileName, bytes)) {
        return nullptr;
      }
      // Points into bytes, which must outlive the create call below.
      const NxMemoryReadBuffer stream{bytes.data(), bytes.size()};
      if (shape.mesh.convex) {
        NxConvexMesh* mesh = sdk->createConvexMesh(stream);
        if (mesh == nullptr) return nullptr;
        store.convexData.push_back(mesh);
        NxConvexShapeDesc& convex = store.convexes.emplace_back();
        convex.meshData = mesh;
        return &convex;
      }
      NxTriangleMesh* mesh = sdk->createTriangleMesh(stream);
      if (mesh == nullptr) return nullptr;
      store.meshData.push_back(mesh);
      NxTriangleMeshShapeDesc& triangles = store.meshes.emplace_back();
      triangles.meshData = mesh;
      if (shape.mesh.smoothSphereCollisions) triangles.meshFlags |= NX_MESH_SMOOTH_SPHERE_COLLISIONS;
      if (shape.mesh.doubleSided) triangles.meshFlags |= NX_MESH_DOUBLE_SIDED;
      return &triangles;
    }
    default:
      break;
  }
  NxBoxShapeDesc& box = store.boxes.emplace_back();
  // PhysX takes half extents: a size of (2, 4, 6) becomes (1, 2, 3).
  box.dimensions = Nx(shape.size * 0.5f);
  return &box;
}

}  // namespace

// Mirrors a pose in the plane x = 0 and keeps it a proper rotation: the matrix becomes a
// quaternion, its y and z change sign, and the matrix is built again. A quarter turn about y
// becomes one the other way, while a turn about x stays as it is. The axes must be unit length and
// square to each other, since a quaternion carries no scale.
void MirrorPoseX(NxMat34& pose) {
  // m[r][c] is row r of column c; the columns are the axes.
  const float m00 = pose.axisX.x, m10 = pose.axisX.y, m20 = pose.axisX.z;
  const float m01 = pose.axisY.x, m11 = pose.axisY.y, m21 = pose.axisY.z;
  const float m02 = pose.axisZ.x, m12 = pose.axisZ.y, m22 = pose.axisZ.z;
  float x, y, z, w;
  const float trace = m00 + m11 + m22;
  // Each branch takes the root of a component that is large enough to divide by. Here w is at
  // least 0.5. For the identity the trace is 3, so s is 2, w is 1 and x, y and z are 0.
  if (trace >= 0.0f) {
    float s = std::sqrt(trace + 1.0f);
    w = 0.5f * s;
    s = 0.5f / s;
    x = (m21 - m12) * s;
    y = (m02 - m20) * s;
    z = (m10 - m01) * s;
  } else if (m00 >= m11 && m00 >= m22) {
    // Reached with a negative trace and x the largest of the three. A half turn about x has the
    // diagonal (1, -1, -1), so s is 2, x is 1 and the rest are 0; dividing by w would fail there.
    float s = std::sqrt(m00 - m11 - m22 + 1.0f);
    x = 0.5f * s;
    s = 0.5f / s;
    y = (m01 + m10) * s;
    z = (m02 + m20) * s;
    w = (m21 - m12) * s;
  } else if (m11 >= m22) {
    float s = std::sqrt(m11 - m22 - m00 + 1.0f);
    y = 0.5f * s;
    s = 0.5f / s;
    z = (m12 + m21) * s;
    x = (m10 + m01) * s;
    w = (m02 - m20) * s;
  } else {
    // The remaining case, where z is the largest.
    float s = std::sqrt(m22 - m00 - m11 + 1.0f);
    z = 0.5f * s;
    s = 0.5f / s;
    x = (m20 + m02) * s;
    y = (m21 + m12) * s;
    w = (m10 - m01) * s;
  }
  y = -y;
  z = -z;
  // Every term is a product of two components, so a quaternion and its negative give the same
  // axes.
  pose.axisX = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y)};
  pose.axisY = {2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x)};
  pose.axisZ = {2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y)};
  // A position of (3, 1, 2) becomes (-3, 1, 2).
  pose.t.x = -pose.t.x;
}

ScytheInstantiator& ScytheInstantiator::instance() {
  // Made on the first call and shared by all callers, so the SDK, the callbacks and the solver
  // iterations set on it hold for every scene.
  static ScytheInstantiator instantiator;
  return instantiator;
}

// Reports the skeletons, then makes the actors, then the joints, which need the actors to exist.
// False comes back only for a null scene; an actor or joint that could not be made still gives
// true.
bool ScytheInstantiator::instantiateScene(NxScene* physxScene, const ScytheScene* scytheScene, const ScythePose& pose,
                                          ActorCallback actorCallback, JointCallback jointCallback,
                                          void* actorUserData, void* jointUserData, void* skeletonUserData) {
  if (physxScene == nullptr || scytheScene == nullptr) return false;
  if (m_skeleton != nullptr) {
    for (const ScytheSkeletonRecord& skeleton : scytheScene->skeletons) {
      // The temporary string supplies the terminating zero and dies after the call, so a callback
      // that keeps the name must copy it.
      m_skeleton(std::string(skeleton.name.view()).c_str(), skeleton, skeletonUserData, -1);
    }
  }
  const size_t actorCount = scytheScene->actors.size();
  // Indexed like the file's actors, with null for those skipped or failed, because the joints name
  // their ends by that index.
  std::vector<NxActor*> table(actorCount, nullptr);
  for (size_t i = 0; i < actorCount; ++i) {
    const ScytheActorRecord& record = scytheScene->actors[i];
    int32_t skeleton = record.skeletonIndex;
    // An index outside the skeleton list counts as no skeleton.
    if (skeleton < 0 || static_cast<size_t>(skeleton) >= scytheScene->skeletons.size()) skeleton = -1;
    // Such a record is skipped with its attachments and auxiliaries. One with a skeleton but no
    // shapes goes on: it makes no actor, yet its attachments are still reported.
    if (record.shapes.empty() && skeleton < 0) continue;
    table[i] = instantiateActor(record, pose, *physxScene, actorCallback, actorUserData);
  }
  // An end that is no live actor of the file is the world.
  auto end = [&](int32_t index) -> NxActor* {
    if (index < 0 || static_cast<size_t>(index) >= actorCount) return nullptr;
    // PhysX takes a null end as the fixed world, so a joint between a static actor and a moving
    // one holds the moving one to the world.
    if (scytheScene->actors[static_cast<size_t>(index)].isStatic) return nullptr;
    return table[static_cast<size_t>(index)];
  };
  for (const ScytheJointRecord& record : scytheScene->joints) {
    NxActor* second = end(record.secondActor());
    NxActor* first = end(record.firstActor());
    // Both ends are the world, so there is nothing to hold.
    if (first == nullptr && second == nullptr) continue;
    NxJoint* joint = createJoint(record, first, second, *physxScene, pose);
    // The caller's callback replaces the registered one. Either can receive a null joint, when the
    // type is unknown, both ends are one actor or PhysX refuses it.
    if (jointCallback != nullptr) {
      jointCallback(joint, record, jointUserData);
    } else if (m_joint != nullptr) {
      m_joint(joint, record, jointUserData);
    }
  }
  return true;
}

NxActor* ScytheInstantiator::instantiateActor(const ScytheActorRecord& record, const ScythePose& pose,
                                              NxScene& physxScene, ActorCallback actorCallback, void* actorUserData) {
  NxActor* actor = nullptr;
  if (!record.shapes.empty()) {
    actor = createActor(record, pose, physxScene);
    // The callbacks see only actors that were made. The attachments and auxiliaries below are
    // reported even when the actor failed.
    if (actor != nullptr) {
      if (actorCallback != nullptr) {
        actorCallback(actor, record, actorUserData, -1);
      } else if (m_actor != nullptr) {
        m_actor(actor, record, actorUserData, -1);
      }
    }
  }
  if (m_attachment != nullptr) {
    for (const ScytheAttachmentRecord& point : record.attachments) {
      m_attachment(std::string(point.name.view()).c_str(), point, -1, -1, "");
    }
  }
  if (m_aux != nullptr) {
    for (const ScytheAuxRecord& aux : record.auxiliaries) m_aux(aux, -1);
  }
  return actor;
}

NxActor* ScytheInstantiator::createActor(const ScytheActorRecord& record, const ScythePose& pose,
                                         NxScene& physxScene) {
  NxActorDesc desc;
  // A static actor gets density 0 and no body; the missing body is what makes it static in PhysX.
  desc.density = record.isStatic ? 0.0f : record.density;
  if (record.noFluidCollision) desc.flags |= NX_AF_FLUID_DISABLE_COLLISION;
  NxBodyDesc body;
  if (!record.isStatic) {
    body.wakeUpCounter = 0.4f;
    // Negative values make PhysX use its global defaults, here and for the sleep threshold.
    body.maxAngularVelocity = -1.0f;
    body.sleepEnergyThreshold = -1.0f;
    body.flags = NX_BF_VISUALIZATION | NX_BF_ENERGY_SLEEP_TEST;
    body.angularDamping = record.angularDamping;
    body.linearDamping = record.linearDamping;
    body.mass = record.mass;
    body.sleepLinearVelocity = record.sleepLinearVelocity;
    body.sleepAngularVelocity = record.sleepAngularVelocity;
    if (record.noGravity) body.flags |= NX_BF_DISABLE_GRAVITY;
    body.solverIterationCount = m_solverIterations;
    // Points to a local, which is why body is declared outside the block: it must live until the
    // actor is created.
    desc.body = &body;
  }
  ShapeStore store;
  for (const ScytheShapeRecord& shape : record.shapes) {
    NxShapeDesc* shapeDesc = MakeShape(shape, m_sdk, store);
    if (shapeDesc == nullptr) continue;
    NxMat34& local = shapeDesc->localPose;
    // The file places shapes in the scene, PhysX wants them relative to the actor. With the actor
    // at (10, 0, 0), a shape at (12, 1, 0) becomes (2, 1, 0), and after the mirror (-2, 1, 0).
    local.t = Nx(shape.position - record.position);
    local.axisX = Nx(shape.axes.x);
    local.axisY = Nx(shape.axes.y);
    local.axisZ = Nx(shape.axes.z);
    MirrorPoseX(local);
    // Keeps the low 16 bits, so -1 becomes 65535.
    shapeDesc->materialIndex = static_cast<uint16_t>(static_cast<uint32_t>(shape.materialIndex) & 0xFFFFu);
    shapeDesc->group = kScytheShapeGroup;
    shapeDesc->mass = shape.mass;
    shapeDesc->density = shape.density;
    shapeDesc->skinWidth = shape.skinWidth;
    shapeDesc->shapeFlags = kDefaultShapeFlags | (shape.fluidDrain ? NX_SF_FLUID_DRAIN : 0u);
    desc.shapes.push_back(shapeDesc);
  }
  NxMat34& global = desc.globalPose;
  // The record's position is turned by the scene's pose first and moved second.
  global.t = Nx(pose.rotate(record.position) + pose.position);
  // The rotation is stored row by row and an axis is a column, hence the stride of 3.
  global.axisX = {pose.rotation[0], pose.rotation[3], pose.rotation[6]};
  global.axisY = {pose.rotation[1], pose.rotation[4], pose.rotation[7]};
  global.axisZ = {pose.rotation[2], pose.rotation[5], pose.rotation[8]};
  // Local and global poses are mirrored separately; their product is then the mirror of the
  // unmirrored product, so the shapes land where they should.
  MirrorPoseX(global);

  NxActor* actor = physxScene.createActor(desc);
  // The shapes keep the meshes they use.
  if (m_sdk != nullptr) {
    // Runs before the null check below, so the meshes are released even when the actor failed.
    // Without an SDK MakeShape made none.
    for (NxConvexMesh* mesh : store.convexData) m_sdk->releaseConvexMesh(*mesh);
    for (NxTriangleMesh* mesh : store.meshData) m_sdk->releaseTriangleMesh(*mesh);
  }
  if (actor == nullptr) {
    kv::kvLog::Error(u"can't create PhysX actor");
    return nullptr;
  }
  // Stored models place the centre of mass as written, unconverted.
  if (record.useMassCentre) actor->setCMassOffsetGlobalPosition(Nx(record.massCentre));
  return actor;
}

NxJoint* ScytheInstantiator::createJoint(const ScytheJointRecord& record, NxActor* first, NxActor* second,
                                         NxScene& physxScene, const ScythePose& pose) {
  // Covers one actor named at both ends as well as two null ends.
  if (first == second) return nullptr;
  NxRevoluteJointDesc revolute;
  NxSphericalJointDesc spherical;
  NxCylindricalJointDesc cylindrical;
  NxPrismaticJointDesc prismatic;
  NxFixedJointDesc fixed;
  NxDistanceJointDesc distance;
  NxPointOnLineJointDesc pointOnLine;
  // Points at the one descriptor the type selects; the comparisons further down use its address to
  // find the settings of that type. Cylindrical, prismatic, fixed and point-on-line joints get the
  // common part only.
  NxJointDesc* desc = nullptr;
  switch (record.type()) {
    case kScytheRevolute: desc = &revolute; break;
    case kScytheSpherical: desc = &spherical; break;
    case kScytheCylindrical: desc = &cylindrical; break;
    case kScythePrismatic: desc = &prismatic; break;
    case kScytheFixed: desc = &fixed; break;
    case kScytheDistance: desc = &distance; break;
    case kScythePointOnLine: desc = &pointOnLine; break;
    default: return nullptr;
  }
  // Must precede the other writes, which it would reset.
  desc->setToDefault();
  desc->actor[0] = first;
  desc->actor[1] = second;
  const crvVec3 anchor = pose.rotate(record.anchor()) + pose.position;
  // The anchor is mirrored by hand, as a position. The actors must already be set, because PhysX
  // works out the local anchors from their poses.
  NxGetUtilLib()->NxJointDesc_SetGlobalAnchor(*desc, {-anchor.x, anchor.y, anchor.z});
  const NxVec3 axis = Nx(pose.rotate(record.axis()));
  const NxVec3 normal = Nx(pose.rotate(record.normal()));
  for (int i = 0; i < 2; ++i) {
    desc->localNormal[i] = normal;
    // Removes from the axis its part along the normal, so the two end up square. With axis (1, 0,
    // 1) and normal (0, 0, 1) the result is (1, 0, 0).
    desc->localAxis[i] = Cross(normal, Cross(axis, normal));
    Normalise(desc->localNormal[i]);
    Normalise(desc->localAxis[i]);
    desc->localNormal[i] = MirrorDirection(desc->localNormal[i]);
    desc->localAxis[i] = MirrorDirection(desc->localAxis[i]);
  }
  // Zero or less keeps the default, with which a PhysX joint does not break.
  if (record.maxForce() > 0.0f) desc->maxForce = record.maxForce();
  if (record.maxTorque() > 0.0f) desc->maxTorque = record.maxTorque();
  if (record.collisionEnabled()) desc->jointFlags |= NX_JF_COLLISION_ENABLED;

  // A hard stop without bounce. The caller converts the value to the unit the limit needs.
  auto limit = [](NxJointLimitDesc& target, float value) {
    target.value = value;
    target.restitution = 0.0f;
    target.hardness = 1.0f;
  };
  // Only the target is an angle and is converted; the constant and the damper pass unchanged.
  auto angularSpring = [](NxSpringDesc& spring, float constant, float damper, float targetDegrees) {
    spring.spring = constant;
    spring.damper = damper;
    spring.targetValue = targetDegrees * kDegrees;
  };
  if (desc == &revolute) {
    if (record.projectionMode() == 1) {
      revolute.projectionMode = NX_JPM_POINT_MINDIST;
      revolute.projectionDistance = record.projectionDistance();
      revolute.projectionAngle = record.projectionAngle();
    }
    if (record.springEnabled()) {
      revolute.flags |= NX_RJF_SPRING_ENABLED;
      angularSpring(revolute.spring, record.springConstant(), record.springDamper(), record.springTarget());
    }
    if (record.motorEnabled()) {
      revolute.flags |= NX_RJF_MOTOR_ENABLED;
      revolute.motor.velTarget = record.motorVelocity();
      revolute.motor.maxForce = record.motorForce();
    }
    if (record.limitsEnabled()) {
      revolute.flags |= NX_RJF_LIMIT_ENABLED;
      // limit2 is the lower bound and limit1 the upper: -45 and 45 degrees give about -0.785 and
      // 0.785.
      limit(revolute.limit.low, record.limit2() * kDegrees);
      limit(revolute.limit.high, record.limit1() * kDegrees);
    }
  } else if (desc == &spherical) {
    if (record.limitsEnabled()) {
      spherical.flags |= NX_SJF_TWIST_LIMIT_ENABLED | NX_SJF_SWING_LIMIT_ENABLED;
      limit(spherical.twistLimit.low, record.limit2() * kDegrees);
      limit(spherical.twistLimit.high, record.limit1() * kDegrees);
      // limit3 bounds the swing as a single angle, while the twist uses the other two as a range.
      limit(spherical.swingLimit, record.limit3() * kDegrees);
    }
    if (record.projectionMode() == 1) {
      spherical.projectionMode = NX_JPM_POINT_MINDIST;
      spherical.projectionDistance = record.projectionDistance();
    }
    if (record.springEnabled()) {
      spherical.flags |= NX_SJF_TWIST_SPRING_ENABLED;
      angularSpring(spherical.twistSpring, record.springConstant(), record.springDamper(), record.springTarget());
    }
    if (record.swingSpringEnabled()) {
      spherical.flags |= NX_SJF_SWING_SPRING_ENABLED;
      angularSpring(spherical.swingSpring, record.swingSpringConstant(), record.swingSpringDamper(),
                    record.swingSpringTarget());
    }
    if (record.jointSpringEnabled()) {
      spherical.flags |= NX_SJF_JOINT_SPRING_ENABLED;
      spherical.jointSpring = {record.jointSpringConstant(), record.jointSpringDamper(), record.jointSpringTarget()};
    }
  } else if (desc == &distance) {
    if (record.limitsEnabled()) {
      distance.flags |= NX_DJF_MAX_DISTANCE_ENABLED | NX_DJF_MIN_DISTANCE_ENABLED;
      // The same order as for the angles, limit1 above limit2, but these are lengths and need no
      // conversion.
      distance.maxDistance = record.limit1();
      distance.minDistance = record.limit2();
    }
    if (record.jointSpringEnabled()) {
      distance.flags |= NX_DJF_SPRING_ENABLED;
      distance.spring = {record.jointSpringConstant(), record.jointSpringDamper(), record.jointSpringTarget()};
    }
  }
  return physxScene.createJoint(*desc);
}

}  // namespace crv
