// Joints of the physics services over Bullet: each kind is one btGeneric6DofSpring2Constraint
// between two frames, the anchor with the joint axis as x and the normal as y, whose six degrees
// the kind locks, frees or limits; springs and motors act on the degrees they name, the break
// limits become Bullet's breaking impulse over one step. Projection is kept as state only.
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

#include "platform/PhysX/BulletPhysics.inl"

namespace nxbullet {
namespace {

// Turns a joint description into a configured Bullet constraint and keeps it registered with the
// scene. Scene::createJoint checks the two ends, Joint::make copies the description and builds the
// frames, and ShapeDegrees sets the six degrees before the constraint enters the world. A null
// actor stands for the world at that end, both here and in the helper that turns global anchors
// and axes into local ones. The constraint refers to the bodies of both ends, so every release
// path takes it out of the world before destroying the joint.
btVector3 Bt(const NxVec3& v) { return {v.x, v.y, v.z}; }

// The frame of one end in its body's space: x along the axis, y along the normal.
btTransform Frame(const NxVec3& anchor, const NxVec3& axis, const NxVec3& normal) {
  // The inputs need not be unit length or perpendicular: axis (2,0,0) with normal (1,1,0) gives x
  // = (1,0,0), y = (0,1,0) and z = (0,0,1).
  btVector3 x = Bt(axis);
  btVector3 y = Bt(normal);
  // A zero axis falls back to x, since normalizing it would divide by zero.
  if (x.length2() < 1e-12f) x = btVector3(1.0f, 0.0f, 0.0f);
  x.normalize();
  // This removes the part of the normal that lies along the axis. It relies on x being unit length
  // by now.
  y -= x * x.dot(y);
  // Nothing is left when the normal is zero or parallel to the axis, so any perpendicular
  // direction is taken instead.
  if (y.length2() < 1e-12f) {
    btVector3 z;
    btPlaneSpace1(x, y, z);
  }
  y.normalize();
  const btVector3 z = x.cross(y);
  // btMatrix3x3 takes its values row by row, so this order puts x, y and z in the columns, and the
  // basis maps frame coordinates to body coordinates.
  const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  return btTransform(basis, Bt(anchor));
}

// Copies by the concrete type, because a copy through the base would lose the limits, springs and
// motors of the kind. A kind without a case gives null, which makes Joint::make and then
// createJoint return null.
std::unique_ptr<NxJointDesc> CopyOf(const NxJointDesc& desc) {
  switch (desc.type) {
    case NX_JOINT_REVOLUTE:
      return std::make_unique<NxRevoluteJointDesc>(static_cast<const NxRevoluteJointDesc&>(desc));
    case NX_JOINT_SPHERICAL:
      return std::make_unique<NxSphericalJointDesc>(static_cast<const NxSphericalJointDesc&>(desc));
    case NX_JOINT_DISTANCE:
      return std::make_unique<NxDistanceJointDesc>(static_cast<const NxDistanceJointDesc&>(desc));
    case NX_JOINT_CYLINDRICAL:
      return std::make_unique<NxCylindricalJointDesc>(static_cast<const NxCylindricalJointDesc&>(desc));
    case NX_JOINT_PRISMATIC:
      return std::make_unique<NxPrismaticJointDesc>(static_cast<const NxPrismaticJointDesc&>(desc));
    case NX_JOINT_FIXED:
      return std::make_unique<NxFixedJointDesc>(static_cast<const NxFixedJointDesc&>(desc));
    case NX_JOINT_POINT_ON_LINE:
      return std::make_unique<NxPointOnLineJointDesc>(static_cast<const NxPointOnLineJointDesc&>(desc));
    default:
      return nullptr;
  }
}

// Degrees 0-2 are the linear x, y, z of the frames, 3-5 the rotations about them.
constexpr int kTwist = 3;
// Used as lower 1 and upper -1. Both lie within -pi to pi, so Bullet's wrapping of angle limits
// leaves their order alone.
constexpr float kFree = 1.0f;  // lower above upper frees a degree

void Lock(btGeneric6DofSpring2Constraint& c, int degree) { c.setLimit(degree, 0.0f, 0.0f); }
void Free(btGeneric6DofSpring2Constraint& c, int degree) { c.setLimit(degree, kFree, -kFree); }
void Spring(btGeneric6DofSpring2Constraint& c, int degree, const NxSpringDesc& spring) {
  c.enableSpring(degree, true);
  c.setStiffness(degree, spring.spring);
  c.setDamping(degree, spring.damper);
  c.setEquilibriumPoint(degree, spring.targetValue);
}

// Expects a desc whose type matches its real class, as the casts are unchecked. The separation is
// read for distance joints only.
void ShapeDegrees(btGeneric6DofSpring2Constraint& c, const NxJointDesc& desc, float separation) {
  // Every kind starts fully locked and its case then opens degrees, so a fixed joint is simply
  // this starting state.
  for (int degree = 0; degree < 6; ++degree) Lock(c, degree);
  switch (desc.type) {
    case NX_JOINT_REVOLUTE: {
      const auto& r = static_cast<const NxRevoluteJointDesc&>(desc);
      if ((r.flags & NX_RJF_LIMIT_ENABLED) != 0) {
        c.setLimit(kTwist, r.limit.low.value, r.limit.high.value);
      } else {
        Free(c, kTwist);
      }
      if ((r.flags & NX_RJF_MOTOR_ENABLED) != 0) {
        c.enableMotor(kTwist, true);
        // FLT_MAX as the target velocity becomes 0: the motor then works as a brake, holding the
        // hinge with up to maxForce.
        c.setTargetVelocity(kTwist, r.motor.velTarget == FLT_MAX ? 0.0f : r.motor.velTarget);
        c.setMaxMotorForce(kTwist, r.motor.maxForce);
      }
      if ((r.flags & NX_RJF_SPRING_ENABLED) != 0) Spring(c, kTwist, r.spring);
      break;
    }
    case NX_JOINT_SPHERICAL: {
      const auto& s = static_cast<const NxSphericalJointDesc&>(desc);
      if ((s.flags & NX_SJF_TWIST_LIMIT_ENABLED) != 0) {
        c.setLimit(kTwist, s.twistLimit.low.value, s.twistLimit.high.value);
      } else {
        Free(c, kTwist);
      }
      // Degrees 4 and 5 are the two swing directions and share one symmetric limit: a value of 0.5
      // allows -0.5 to 0.5 about each.
      for (int degree = 4; degree < 6; ++degree) {
        if ((s.flags & NX_SJF_SWING_LIMIT_ENABLED) != 0) {
          c.setLimit(degree, -s.swingLimit.value, s.swingLimit.value);
        } else {
          Free(c, degree);
        }
        if ((s.flags & NX_SJF_SWING_SPRING_ENABLED) != 0) Spring(c, degree, s.swingSpring);
      }
      if ((s.flags & NX_SJF_TWIST_SPRING_ENABLED) != 0) Spring(c, kTwist, s.twistSpring);
      break;
    }
    case NX_JOINT_DISTANCE: {
      // The distance runs along the line between the anchors as they were made.
      const auto& d = static_cast<const NxDistanceJointDesc&>(desc);
      // A side that is not enabled gets an open bound: with only a maximum of 3 the range is 0 to
      // 3, with only a minimum of 1 it is 1 to FLT_MAX.
      const float low = (d.flags & NX_DJF_MIN_DISTANCE_ENABLED) != 0 ? d.minDistance : 0.0f;
      const float high = (d.flags & NX_DJF_MAX_DISTANCE_ENABLED) != 0 ? d.maxDistance : FLT_MAX;
      if ((d.flags & (NX_DJF_MIN_DISTANCE_ENABLED | NX_DJF_MAX_DISTANCE_ENABLED)) != 0) {
        c.setLimit(0, low, high);
      } else {
        Free(c, 0);
      }
      Free(c, 1);
      Free(c, 2);
      for (int degree = 3; degree < 6; ++degree) Free(c, degree);
      if ((d.flags & NX_DJF_SPRING_ENABLED) != 0) {
        Spring(c, 0, d.spring);
        // Must follow Spring, which sets the equilibrium to the raw target. Without a positive
        // target the spring rests at the distance the anchors had when made: target 0 with anchors
        // 2 apart rests at 2.
        c.setEquilibriumPoint(0, d.spring.targetValue > 0.0f ? d.spring.targetValue : separation);
      }
      break;
    }
    case NX_JOINT_CYLINDRICAL:
      Free(c, 0);
      Free(c, kTwist);
      break;
    case NX_JOINT_PRISMATIC:
      Free(c, 0);
      break;
    case NX_JOINT_POINT_ON_LINE:
      Free(c, 0);
      for (int degree = 3; degree < 6; ++degree) Free(c, degree);
      break;
    // Only fixed joints get here, since CopyOf has already turned away the kinds it does not know.
    default:  // fixed
      break;
  }
}

}  // namespace

// Builds the joint without adding it to a world. The actors must already be known to be the
// scene's own, as they are cast unchecked; both bodies must outlive the joint.
std::unique_ptr<Joint> Joint::make(const NxJointDesc& desc, float step, btRigidBody& world) {
  std::unique_ptr<NxJointDesc> copy = CopyOf(desc);
  if (!copy) return nullptr;
  auto* first = static_cast<Actor*>(desc.actor[0]);
  auto* second = static_cast<Actor*>(desc.actor[1]);
  btRigidBody& bodyA = first != nullptr ? first->body() : world;
  btRigidBody& bodyB = second != nullptr ? second->body() : world;
  btTransform frameA = Frame(desc.localAnchor[0], desc.localAxis[0], desc.localNormal[0]);
  btTransform frameB = Frame(desc.localAnchor[1], desc.localAxis[1], desc.localNormal[1]);
  // The world body stands at the origin: the world's "local" values are world values. The
  // body's own offset from its centre of mass is none (actors are built about their origin).
  float separation = 0.0f;
  if (desc.type == NX_JOINT_DISTANCE) {
    // Both frames look along the line from the first anchor to the second.
    const btVector3 a = bodyA.getWorldTransform() * frameA.getOrigin();
    const btVector3 b = bodyB.getWorldTransform() * frameB.getOrigin();
    btVector3 line = b - a;
    separation = line.length();
    // Anchors that coincide give no direction, so the frames then keep the basis made from the
    // described axis and normal.
    if (separation > 1e-6f) {
      line /= separation;
      btVector3 y;
      btVector3 z;
      btPlaneSpace1(line, y, z);
      const btMatrix3x3 world(line.x(), y.x(), z.x(), line.y(), y.y(), z.y(), line.z(), y.z(), z.z());
      // The transpose of a rotation is its inverse, so this expresses the shared world basis in
      // each body's space. Both frames start with the same world orientation, and x of the first
      // frame measures the distance.
      frameA.setBasis(bodyA.getWorldTransform().getBasis().transpose() * world);
      frameB.setBasis(bodyB.getWorldTransform().getBasis().transpose() * world);
    }
  }
  auto joint = std::unique_ptr<Joint>(new Joint());
  joint->m_step = step;
  auto constraint = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, bodyB, frameA, frameB, RO_XYZ);
  ShapeDegrees(*constraint, desc, separation);
  joint->m_desc = std::move(copy);
  joint->m_constraint = std::move(constraint);
  // Comes after the step, the description and the constraint are in place, because setBreakable
  // uses all three.
  joint->setBreakable(desc.maxForce, desc.maxTorque);
  joint->userData = desc.userData;
  return joint;
}

Joint::~Joint() = default;

void Joint::getActors(NxActor** first, NxActor** second) const {
  if (first != nullptr) *first = m_desc->actor[0];
  if (second != nullptr) *second = m_desc->actor[1];
}

void Joint::setBreakable(float maxForce, float maxTorque) {
  m_desc->maxForce = maxForce;
  m_desc->maxTorque = maxTorque;
  // Bullet breaks on one impulse: the smaller limit over one step.
  const float limit = std::min(maxForce, maxTorque);
  // With maxForce 600, maxTorque 1000 and a step of 1/60 the threshold is 600 / 60 = 10. If both
  // limits are FLT_MAX the joint never breaks.
  m_constraint->setBreakingImpulseThreshold(limit >= FLT_MAX ? SIMD_INFINITY : limit * m_step);
}

void Joint::getBreakable(float& maxForce, float& maxTorque) const {
  maxForce = m_desc->maxForce;
  maxTorque = m_desc->maxTorque;
}

// Bullet disables a constraint whose impulse reaches the threshold, so the enabled flag tells
// whether the joint broke. A broken joint stays in the scene's list until it is released.
NxJointState Joint::getState() const { return m_constraint->isEnabled() ? NX_JS_SIMULATING : NX_JS_BROKEN; }

namespace {

class UtilLib final : public NxUtilLib {
 public:
  // The actors must be set in desc before this call, since their current poses decide the result.
  // For an unrotated actor at (0,2,0) the global anchor (0,5,0) becomes (0,3,0).
  void NxJointDesc_SetGlobalAnchor(NxJointDesc& desc, const NxVec3& anchor) override {
    for (int i = 0; i < 2; ++i) {
      if (desc.actor[i] == nullptr) {
        desc.localAnchor[i] = anchor;
        continue;
      }
      const btVector3 local = ToBullet(desc.actor[i]->getGlobalPose()).inverse() * Bt(anchor);
      desc.localAnchor[i] = {local.x(), local.y(), local.z()};
    }
  }
  void NxJointDesc_SetGlobalAxis(NxJointDesc& desc, const NxVec3& axis) override {
    for (int i = 0; i < 2; ++i) {
      if (desc.actor[i] == nullptr) {
        desc.localAxis[i] = axis;
        continue;
      }
      // An axis is a direction, so only the rotation is undone and the actor's position plays no
      // part.
      const btVector3 local = ToBullet(desc.actor[i]->getGlobalPose()).getBasis().transpose() * Bt(axis);
      desc.localAxis[i] = {local.x(), local.y(), local.z()};
    }
  }
};

}  // namespace

NxJoint* Scene::createJoint(const NxJointDesc& desc) {
  NxActor* first = desc.actor[0];
  NxActor* second = desc.actor[1];
  // Also refuses two null ends, which would join the world to itself.
  if (first == second) return nullptr;
  auto ours = [this](NxActor* actor) {
    return actor == nullptr || std::find(m_actorList.begin(), m_actorList.end(), actor) != m_actorList.end();
  };
  // Membership is tested by pointer before either actor is used, so an actor of another scene is
  // refused without being touched.
  if (!ours(first) || !ours(second)) return nullptr;
  const bool movingEnd = (first != nullptr && first->isDynamic()) || (second != nullptr && second->isDynamic());
  if (!movingEnd) return nullptr;
  std::unique_ptr<Joint> joint = Joint::make(desc, m_step, *m_worldBody);
  if (!joint) return nullptr;
  // Bullet's second argument disables collision between the linked bodies, hence the inverted
  // flag.
  m_world->addConstraint(&joint->constraint(), (desc.jointFlags & NX_JF_COLLISION_ENABLED) == 0);
  // A sleeping body would not respond to its new joint until something else woke it.
  for (NxActor* end : {first, second}) {
    if (end != nullptr) end->wakeUp();
  }
  m_joints.push_back(std::move(joint));
  return m_joints.back().get();
}

void Scene::releaseJoint(NxJoint& joint) {
  const auto found = std::find_if(m_joints.begin(), m_joints.end(),
                                  [&joint](const std::unique_ptr<Joint>& held) { return held.get() == &joint; });
  if (found == m_joints.end()) return;
  // The world holds a plain pointer to the constraint, so it must let go before the erase destroys
  // it. A joint this scene does not hold is ignored above.
  m_world->removeConstraint(&(*found)->constraint());
  m_joints.erase(found);
}

void Scene::releaseJointsOf(const NxActor& actor) {
  for (auto it = m_joints.begin(); it != m_joints.end();) {
    if ((*it)->uses(&actor)) {
      m_world->removeConstraint(&(*it)->constraint());
      // erase returns the next element, so the iterator advances by itself only when nothing was
      // removed.
      it = m_joints.erase(it);
    } else {
      ++it;
    }
  }
}

void Scene::releaseAllJoints() {
  for (const std::unique_ptr<Joint>& joint : m_joints) m_world->removeConstraint(&joint->constraint());
  m_joints.clear();
}

}  // namespace nxbullet

NxUtilLib* NxGetUtilLib() {
  // Built on the first call and shared by all callers, who must not delete it.
  static nxbullet::UtilLib lib;
  return &lib;
}
