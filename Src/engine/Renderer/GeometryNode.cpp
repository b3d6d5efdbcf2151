#include "engine/Renderer/GeometryNode.h"

#include <algorithm>

#include "engine/Core/EngineStartUpValues.h"
#include "engine/Scene/SpatialContainer.h"

namespace crv {

GeometryNode::GeometryNode() : m_worldMatrix(&kIdentityTransform) { setType(CRV_GEOMETRY_NODE); }

GeometryNode::~GeometryNode() {
  if (m_cell != nullptr) m_cell->removeObject(this);
}

const GeometryBody* GeometryNode::bodyFor(const Camera1* /*camera*/) const {
  if (m_held || m_hidden || m_bodies.empty()) return nullptr;
  return m_bodies.front().get();
}

bool GeometryNode::testPlane(const float plane[4], bool& reachesOutside) const {
  const crvVec3& c = m_worldVolume.centre;
  const float r = m_worldVolume.radius;
  const float s = plane[0] * c.x + plane[1] * c.y + plane[2] * c.z + plane[3];
  reachesOutside = s > -r;
  return s >= r;
}

void GeometryNode::setWorldMatrix(const STRIDE_FLOAT16* matrix) {
  m_worldMatrix = matrix != nullptr ? matrix : &kIdentityTransform;
}

void GeometryNode::setWorldTransformation(const crvMat34& world) {
  m_world = world;
  m_worldVolume = localVolume();
  m_worldVolume.setTransformed(localVolume(), world);
}

void GeometryNode::getBoundVolume(int32_t binding, BoundVolume& out) const {
  if (binding < 0) {
    out = m_worldVolume;
    return;
  }
  constexpr float kLargest = 3.4028235e38f;
  out = BoundVolume();
  out.minimum = {kLargest, kLargest, kLargest};
  out.maximum = {-kLargest, -kLargest, -kLargest};
  if (!m_bodies.empty()) out.setFromBody(m_bodies.back().get(), binding);
}

void GeometryNode::setNumberOfTransformations(int32_t count) {
  m_bones.resize(count > 0 ? static_cast<size_t>(count) : 0u);
}

void GeometryNode::setBoneTransform(const crvMat34& primary, size_t index) {
  if (index < m_bones.size()) m_bones[index].primary = primary;
}

void GeometryNode::setBoneTransforms(const crvMat34& primary, size_t index, const crvMat34& secondary) {
  if (index >= m_bones.size()) return;
  m_bones[index].primary = primary;
  m_bones[index].secondary = secondary;
}

void GeometryNode::replaceShaderParametersSet(ShaderParametersSet* old, ShaderParametersSet* replacement) {
  for (const Pointer<GeometryBody>& body : m_bodies) {
    if (body->parameters.get() == old) body->parameters = replacement;
  }
}

void GeometryNode::replaceShader(Shader* old, Shader* replacement) {
  for (const Pointer<GeometryBody>& body : m_bodies) {
    if (body->shader.get() == old) body->shader = replacement;
  }
}

void GeometryNode::setAlpha(float alpha) {
  const float clamped = std::clamp(alpha, 0.0f, 1.0f);
  m_diffuse.a = clamped;
  m_ambient.a = clamped;
}

void GeometryNode::setBlendDistance(float distance, bool enable) {
  if (enable && distance > 0.0f) {
    m_blendDistance = distance;
  } else {
    setFlags(kSkipAlphaDistance);
  }
}

}  // namespace crv
