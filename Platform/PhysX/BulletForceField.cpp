// Force fields of the physics services, kept as plain state: kernels, fields with their include
// shapes and the force-field materials. Nothing in the Bullet world reads them.
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/PhysX/BulletPhysics.inl"

namespace nxbullet {

ForceField::ForceField(const NxForceFieldDesc& desc) : m_desc(desc) { m_desc.name = nullptr; }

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
