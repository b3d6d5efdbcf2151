// Force fields of the physics services: kernels, fields with their include shapes and the
// force-field materials. At every internal step each field pushes the moving bodies whose centre
// lies inside one of its shapes; fluids take their push in their own step (BulletFluid.cpp).
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/PhysX/BulletPhysics.inl"

namespace nxbullet {

namespace {

// -1 to 1 from the layer's own generator.
float Noise(uint32_t& draws) {
  draws = draws * 1664525u + 1013904223u;
  return static_cast<float>(draws >> 8) / 16777216.0f * 2.0f - 1.0f;
}

NxVec3 Multiply(const NxMat33& m, const NxVec3& v) { return {Dot(m.row[0], v), Dot(m.row[1], v), Dot(m.row[2], v)}; }

// Two unit vectors that make an orthonormal basis with the unit vector e.
void Complete(const NxVec3& e, NxVec3& second, NxVec3& third) {
  const NxVec3 helper = std::fabs(e.y) < 0.9f ? NxVec3{0.0f, 1.0f, 0.0f} : NxVec3{1.0f, 0.0f, 0.0f};
  second = Cross(helper, e);
  second = second * (1.0f / Length(second));
  third = Cross(e, second);
}

NxVec3 Unit(const NxVec3& v, const NxVec3& fallback) {
  const float length = Length(v);
  return length > 1e-6f ? v * (1.0f / length) : fallback;
}

}  // namespace

ForceField::ForceField(const NxForceFieldDesc& desc) : m_desc(desc) { m_desc.name = nullptr; }

NxMat34 ForceField::frame() const {
  return m_desc.actor != nullptr ? Compose(m_desc.actor->getGlobalPose(), m_desc.pose) : m_desc.pose;
}

NxVec3 ForceField::force(const NxMat34& frame, const NxVec3& point, const NxVec3& velocity, uint32_t& draws) const {
  const NxForceFieldLinearKernelDesc& k = m_desc.kernel->getDesc();
  const NxVec3 p = ApplyBack(frame, point);
  const NxVec3 v = RotateBack(frame, velocity);
  // The position and velocity in the field's coordinates, with the basis (e1, e2, e3) the force
  // comes back in.
  NxVec3 e1{1.0f, 0.0f, 0.0f};
  NxVec3 e2{0.0f, 1.0f, 0.0f};
  NxVec3 e3{0.0f, 0.0f, 1.0f};
  NxVec3 position = p;
  switch (m_desc.coordinates) {
    case NX_FFC_SPHERICAL:
      // Along the line from the centre: x is the distance.
      e1 = Unit(p, e1);
      Complete(e1, e2, e3);
      position = {Length(p), 0.0f, 0.0f};
      break;
    case NX_FFC_CYLINDRICAL: {
      // About the y axis: x is the distance from it, y the height along it.
      const NxVec3 flat{p.x, 0.0f, p.z};
      e1 = Unit(flat, e1);
      e2 = {0.0f, 1.0f, 0.0f};
      e3 = Cross(e1, e2);
      position = {Length(flat), p.y, 0.0f};
      break;
    }
    case NX_FFC_TOROIDAL: {
      // About the ring of the torus radius in the x-z plane: x is the distance from the ring, z
      // runs along it.
      const NxVec3 out = Unit({p.x, 0.0f, p.z}, e1);
      const NxVec3 fromRing = p - out * k.torusRadius;
      e1 = Unit(fromRing, out);
      e3 = Cross(out, NxVec3{0.0f, 1.0f, 0.0f});
      e2 = Cross(e3, e1);
      position = {Length(fromRing), 0.0f, 0.0f};
      break;
    }
    default:
      break;
  }
  const NxVec3 local{Dot(v, e1), Dot(v, e2), Dot(v, e3)};
  NxVec3 f = k.constant + Multiply(k.positionMultiplier, position - k.positionTarget) +
             Multiply(k.velocityMultiplier, local - k.velocityTarget);
  if (k.noise.x != 0.0f || k.noise.y != 0.0f || k.noise.z != 0.0f) {
    f = f + NxVec3{k.noise.x * Noise(draws), k.noise.y * Noise(draws), k.noise.z * Noise(draws)};
  }
  // Each component falls off over the distance in the field's coordinates.
  const float r = Length(position);
  f.x /= std::max(1.0f + k.falloffLinear.x * r + k.falloffQuadratic.x * r * r, 1e-6f);
  f.y /= std::max(1.0f + k.falloffLinear.y * r + k.falloffQuadratic.y * r * r, 1e-6f);
  f.z /= std::max(1.0f + k.falloffLinear.z * r + k.falloffQuadratic.z * r * r, 1e-6f);
  return Rotate(frame, e1 * f.x + e2 * f.y + e3 * f.z);
}

bool FieldInStep::contains(const NxVec3& point) const {
  if (point.x < low.x || point.y < low.y || point.z < low.z || point.x > high.x || point.y > high.y ||
      point.z > high.z) {
    return false;
  }
  const std::vector<std::unique_ptr<ForceFieldShape>>& shapes = field->shapes();
  for (size_t i = 0; i < shapes.size(); ++i) {
    const NxVec3 local = ApplyBack(shapePoses[i], point);
    if (shapes[i]->getType() == NX_FFS_SPHERE) {
      const float r = shapes[i]->getRadius();
      if (Dot(local, local) <= r * r) return true;
    } else {
      const NxVec3 half = shapes[i]->getBoxDimensions();
      if (std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y && std::fabs(local.z) <= half.z) return true;
    }
  }
  return false;
}

void Scene::collectFields(std::vector<FieldInStep>& fields) const {
  fields.clear();
  for (const std::unique_ptr<ForceField>& field : m_forceFields) {
    if (field->shapes().empty()) continue;
    FieldInStep& in = fields.emplace_back();
    in.field = field.get();
    in.frame = field->frame();
    in.low = {FLT_MAX, FLT_MAX, FLT_MAX};
    in.high = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const std::unique_ptr<ForceFieldShape>& shape : field->shapes()) {
      const NxMat34 pose = Compose(in.frame, shape->getPose());
      in.shapePoses.push_back(pose);
      // The shape's world bounds: a sphere's by its radius, a box's by its turned half extents.
      NxVec3 extent;
      if (shape->getType() == NX_FFS_SPHERE) {
        extent = {shape->getRadius(), shape->getRadius(), shape->getRadius()};
      } else {
        const NxVec3 h = shape->getBoxDimensions();
        extent = {std::fabs(pose.axisX.x) * h.x + std::fabs(pose.axisY.x) * h.y + std::fabs(pose.axisZ.x) * h.z,
                  std::fabs(pose.axisX.y) * h.x + std::fabs(pose.axisY.y) * h.y + std::fabs(pose.axisZ.y) * h.z,
                  std::fabs(pose.axisX.z) * h.x + std::fabs(pose.axisY.z) * h.y + std::fabs(pose.axisZ.z) * h.z};
      }
      in.low = {std::min(in.low.x, pose.t.x - extent.x), std::min(in.low.y, pose.t.y - extent.y),
                std::min(in.low.z, pose.t.z - extent.z)};
      in.high = {std::max(in.high.x, pose.t.x + extent.x), std::max(in.high.y, pose.t.y + extent.y),
                 std::max(in.high.z, pose.t.z + extent.z)};
    }
  }
}

void Scene::applyForceFields(float dt) {
  if (m_forceFields.empty() || dt <= 0.0f) return;
  collectFields(m_stepFields);
  for (const FieldInStep& in : m_stepFields) {
    const ForceField& field = *in.field;
    const NxForceFieldType type = field.getRigidBodyType();
    if (type == NX_FF_TYPE_NO_INTERACTION) continue;
    // Bodies carry no force-field material of their own: material 0's scale holds for them.
    const float scale = getForceFieldScale(field.getForceFieldVariety(), 0);
    const bool volumetric = (field.getFlags() & NX_FFF_VOLUMETRIC_SCALING_RIGIDBODY) != 0;
    for (Actor* actor : m_moving) {
      if (actor->kinematic() || actor == field.getActor()) continue;
      btRigidBody& body = actor->body();
      const btVector3& c = body.getCenterOfMassPosition();
      const NxVec3 centre{c.x(), c.y(), c.z()};
      if (!in.contains(centre)) continue;
      const btVector3& lv = body.getLinearVelocity();
      NxVec3 f = field.force(in.frame, centre, {lv.x(), lv.y(), lv.z()}, m_noiseDraws) * scale;
      if (volumetric) f = f * actor->volume();
      // A gravitational field gives an acceleration, the others a force.
      if (type == NX_FF_TYPE_GRAVITATIONAL) f = f * actor->getMass();
      if (f.x == 0.0f && f.y == 0.0f && f.z == 0.0f) continue;
      body.activate(true);
      body.applyCentralImpulse(btVector3(f.x, f.y, f.z) * dt);
    }
  }
}

NxForceFieldShape* ForceField::createShape(const NxForceFieldShapeDesc& desc) {
  if (desc.type == NX_FFS_BOX) {
    const NxVec3 size = static_cast<const NxBoxForceFieldShapeDesc&>(desc).dimensions;
    if (!(size.x >= 0.0f && size.y >= 0.0f && size.z >= 0.0f)) return nullptr;
    return m_shapes.emplace_back(std::make_unique<ForceFieldShape>(NX_FFS_BOX, desc.pose, size, 0.0f)).get();
  }
  if (desc.type == NX_FFS_SPHERE) {
    const float radius = static_cast<const NxSphereForceFieldShapeDesc&>(desc).radius;
    if (!(radius >= 0.0f)) return nullptr;
    return m_shapes.emplace_back(std::make_unique<ForceFieldShape>(NX_FFS_SPHERE, desc.pose, NxVec3{}, radius)).get();
  }
  return nullptr;
}

NxForceFieldLinearKernel* Scene::createForceFieldLinearKernel(const NxForceFieldLinearKernelDesc& desc) {
  if (!desc.isValid()) return nullptr;
  return m_kernels.emplace_back(std::make_unique<ForceFieldKernel>(desc)).get();
}

void Scene::releaseForceFieldLinearKernel(NxForceFieldLinearKernel& kernel) {
  // A field that used the kernel keeps nothing of it.
  for (const std::unique_ptr<ForceField>& field : m_forceFields) {
    if (field->getKernel() == &kernel) return;
  }
  std::erase_if(m_kernels, [&kernel](const std::unique_ptr<ForceFieldKernel>& held) { return held.get() == &kernel; });
}

NxForceField* Scene::createForceField(const NxForceFieldDesc& desc) {
  if (desc.kernel == nullptr) return nullptr;
  if (desc.actor != nullptr && std::find(m_actorList.begin(), m_actorList.end(), desc.actor) == m_actorList.end()) {
    return nullptr;
  }
  return m_forceFields.emplace_back(std::make_unique<ForceField>(desc)).get();
}

void Scene::releaseForceField(NxForceField& field) {
  std::erase_if(m_forceFields, [&field](const std::unique_ptr<ForceField>& held) { return held.get() == &field; });
}

void Scene::releaseForceFieldsOf(const NxActor& actor) {
  std::erase_if(m_forceFields, [&actor](const std::unique_ptr<ForceField>& held) { return held->getActor() == &actor; });
}

uint16_t Scene::createForceFieldMaterial() {
  m_forceFieldMaterials.push_back(m_nextForceFieldMaterial);
  return m_nextForceFieldMaterial++;
}

void Scene::releaseForceFieldMaterial(uint16_t material) {
  std::erase(m_forceFieldMaterials, material);
  for (auto it = m_forceFieldScales.begin(); it != m_forceFieldScales.end();) {
    it = it->first.second == material ? m_forceFieldScales.erase(it) : std::next(it);
  }
}

}  // namespace nxbullet
