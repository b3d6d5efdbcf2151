/*
 * Keeps a node's levels of detail, placement, bones and fade distance consistent with each other.
 * Bodies and squared distances sit in two parallel lists, and each change of them ends in
 * levelsChanged, which renews the cached first level. A world transform moves the sphere, hands it
 * to the holding cell and picks the fade distance anew. Bone changes only mark the combined matrix
 * stale, and getCombinedMatrix rebuilds it on the next request. Adding a body puts the world
 * volume back into the node's own space, so setWorldTransformation has to follow to place it.
 */
#include "engine/Renderer/GeometryNode.h"

#include <algorithm>

#include "engine/Core/EngineStartUpValues.h"
#include "engine/Core/LogOutput.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/SpatialContainer.h"

namespace crv {

// Rows of four put the translation at elements 12 to 14, where FromRowMatrix reads it back.
STRIDE_FLOAT16 RowMatrix(const crvMat34& t) {
  return {{t.x.x, t.x.y, t.x.z, 0.0f, t.y.x, t.y.y, t.y.z, 0.0f, t.z.x, t.z.y, t.z.z, 0.0f, t.translation.x,
           t.translation.y, t.translation.z, 1.0f}};
}

crvMat34 FromRowMatrix(const STRIDE_FLOAT16& r) {
  crvMat34 t;
  t.x = {r.m[0], r.m[1], r.m[2]};
  t.y = {r.m[4], r.m[5], r.m[6]};
  t.z = {r.m[8], r.m[9], r.m[10]};
  t.translation = {r.m[12], r.m[13], r.m[14]};
  return t;
}

GeometryNode::GeometryNode() : m_worldMatrix(&kIdentityTransform), m_combined(kIdentityTransform) {
  setType(CRV_GEOMETRY_NODE);
}

GeometryNode::~GeometryNode() {
  if (m_cell != nullptr) m_cell->removeObject(this);
  for (const Pointer<GeometryBody>& body : m_bodies) {
    // The owner is an unretained pointer, so it must be cleared before the node goes. A body that
    // another node has since taken over keeps that owner.
    if (body->owner() == this) body->setOwner(nullptr);
  }
}

void GeometryNode::dispose() {
  if (m_cell != nullptr) m_cell->removeObject(this);
  removeAllBodies();
}

void GeometryNode::removeAllBodies() {
  for (const Pointer<GeometryBody>& body : m_bodies) {
    if (body->owner() == this) body->setOwner(nullptr);
  }
  m_bodies.clear();
  m_lodDistances.clear();
  levelsChanged();
}

void GeometryNode::addBody(GeometryBody* body, float lodDistance) {
  setBody(body, lodDistance, static_cast<int32_t>(m_bodies.size()));
}

void GeometryNode::setBody(GeometryBody* body, float lodDistance, int32_t position) {
  // A position equal to the count is allowed and appends; addBody relies on it.
  if (position < 0 || static_cast<size_t>(position) > m_bodies.size()) {
    crvLogOutput(u"position >= 0 && position <= LODs.size()");
    return;
  }
  if (body == nullptr) {
    crvLogOutput(u"This GeometryBody not found");
    return;
  }
  const auto repeat =
      std::find_if(m_bodies.begin(), m_bodies.end(), [body](const Pointer<GeometryBody>& held) { return held.get() == body; });
  if (repeat != m_bodies.end()) {
    const auto nameOr = [](const Object* object, const char16_t* fallback) {
      return object != nullptr && object->getName() != nullptr ? object->getName() : fallback;
    };
    crvLogOutputF(u"This GeometryBody '%s' ( with vertices'%s' and shaderParameters('%s') was already set as LOD[%i] to "
                  u"GeometryNode '%s'!",
                  nameOr(body, u"No Name"), nameOr(body->vertices.get(), u"No Data"),
                  nameOr(body->parameters.get(), u"No Data"), static_cast<int32_t>(repeat - m_bodies.begin()),
                  nameOr(this, u"No Name"));
    return;
  }
  // A body without used positions adds nothing to the volume.
  crvVec3 low;
  crvVec3 high;
  if (BoundVolume::computeMinMax(body, &low, &high, -1)) {
    BoundVolume volume;
    volume.setFromMinMax(low, high);
    localVolume().merge(&volume);
  }
  // The world volume is in the node's own space from here until the next setWorldTransformation.
  m_worldVolume = localVolume();
  worldVolumeChanged();
  // Land geometry sets the flag on the whole node, so bodies added later skip the fade distance as
  // well.
  if (testFlags(kSkipAlphaDistance) || body->getType() == CRV_LAND_GEOMETRY) {
    setFlags(kSkipAlphaDistance);
  } else {
    m_blendDistance = FadeDistanceFor(localVolume().radius);
  }
  body->lodDistance = lodDistance;
  body->setOwner(this);
  m_bodies.emplace(m_bodies.begin() + position, body);
  // Inserted at the same position as the body, because one index serves both lists. A distance of
  // 50 is stored as 2500, which lets a squared camera distance be compared without a root.
  m_lodDistances.insert(m_lodDistances.begin() + position, lodDistance * lodDistance);
  levelsChanged();
  if (body->shader && (body->shader->getShaderFor(SHT_STATIC_SHADOW, 0) != nullptr ||
                       body->shader->getShaderFor(SHT_STATIC_SHADOW_TEXTURE, 0) != nullptr)) {
    m_staticShadow = true;
  }
}

void GeometryNode::removeBody(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m_bodies.size()) return;
  // The owner is cleared first, since the erase may drop the last reference and free the body. The
  // node's volume does not shrink here; refreshBoundVolume makes it again.
  if (m_bodies[index]->owner() == this) m_bodies[index]->setOwner(nullptr);
  m_bodies.erase(m_bodies.begin() + index);
  m_lodDistances.erase(m_lodDistances.begin() + index);
  levelsChanged();
}

int32_t GeometryNode::getBodyTriangles(int32_t level) const {
  if (level < 0 || static_cast<size_t>(level) >= m_bodies.size() || !m_bodies[level]->vertices) return 0;
  return static_cast<int32_t>(m_bodies[level]->vertices->getUsedTriangles());
}

void GeometryNode::enableMaterialColor() {
  for (const Pointer<GeometryBody>& body : m_bodies) body->enableMaterialColor();
}

void GeometryNode::enableMaterialColorAlpha(bool outer) {
  for (const Pointer<GeometryBody>& body : m_bodies) body->enableMaterialColorAlpha(outer);
}

void GeometryNode::enableAnimationsBlend() {
  for (const Pointer<GeometryBody>& body : m_bodies) body->enableAnimationsBlend();
}

void GeometryNode::restoreShaders() {
  for (const Pointer<GeometryBody>& body : m_bodies) body->restoreShader();
}

void GeometryNode::worldVolumeChanged() {
  // The cell works from its own copy of the sphere, which would go stale without this.
  if (m_cell != nullptr) m_cell->refreshSphere(m_cellIndex, m_worldVolume);
}

bool GeometryNode::testPlane(const float plane[4], bool& reachesOutside) const {
  const crvVec3& c = m_worldVolume.centre;
  const float r = m_worldVolume.radius;
  // With a plane of unit normal this is the signed distance of the centre. For radius 2, s = 3 is
  // wholly outside, s = 1 straddles the plane, and s = -2 only touches it from inside, so
  // reachesOutside is false.
  const float s = plane[0] * c.x + plane[1] * c.y + plane[2] * c.z + plane[3];
  reachesOutside = s > -r;
  return s >= r;
}

// Only the pointer is kept, so the matrix must stay alive until another one, or null for the
// identity, replaces it.
void GeometryNode::setWorldMatrix(const STRIDE_FLOAT16* matrix) {
  m_worldMatrix = matrix != nullptr ? matrix : &kIdentityTransform;
}

void GeometryNode::setWorldTransformation(const crvMat34& world) {
  m_world = world;
  // Bone 0 is left out on purpose of the cached value: it stands as the bare pose until a bone
  // change marks it stale, and then bone 0 and worldMatrix() are multiplied.
  m_combined = RowMatrix(world);
  m_combinedValid = true;
  m_worldVolume = localVolume();
  m_worldVolume.setTransformed(localVolume(), placedTransformation());
  worldVolumeChanged();
  // Near the ground a node does not fade: the camera passes close to it all the time.
  SceneManager* scene = SceneManager::instance();
  if (scene == nullptr || testFlags(kSkipAlphaDistance | GeometryBody::kSkipAlphaHeightCheck)) return;
  const GeomsDistanceBlendParams& fade = scene->geometryManager().getDistanceBlendParams();
  if (!fade.enabled) return;
  const crvVec3& c = m_worldVolume.centre;
  // The height is that of the sphere's centre above the ground. With fade.distance 10 and ground
  // at 98, a centre at 104 is 6 up and gets -1 (no fade), while one at 120 is 22 up and gets the
  // distance of its radius.
  m_blendDistance = fade.distance > c.y - scene->getPointMapHeight(c.x, c.z) ? -1.0f
                                                                            : FadeDistanceFor(m_worldVolume.radius);
}

// A radius of 10 gives 300. A radius of 50 gives 7500, which is past 6400 and returns -1; the
// limit lies at a radius of about 46.
float GeometryNode::FadeDistanceFor(float radius) {
  const float distance = 3.0f * radius * radius;
  return distance > kFarthestFadeDistance ? -1.0f : distance;
}

void GeometryNode::getBoundVolume(int32_t binding, BoundVolume& out) const {
  if (binding < 0) {
    out = m_worldVolume;
    return;
  }
  constexpr float kLargest = 3.4028235e38f;
  out = BoundVolume();
  // The box starts inside out, so the first point merged replaces both corners, and a box still
  // inverted at the end means no point was found.
  out.minimum = {kLargest, kLargest, kLargest};
  out.maximum = {-kLargest, -kLargest, -kLargest};
  if (!m_bodies.empty()) out.setFromBody(m_bodies.back().get(), binding);
}

void GeometryNode::setNumberOfTransformations(int32_t count) {
  // Bones below the new count keep their transforms; a count of 0 or less leaves none.
  m_bones.resize(count > 0 ? static_cast<size_t>(count) : 0u);
}

void GeometryNode::setTransformation(const crvMat34& pose, int32_t index) {
  if (index < 0) return;
  setBoneTransform(pose, static_cast<size_t>(index));
}

void GeometryNode::setTransformations(const crvMat34& pose, int32_t index, const crvMat34& previous) {
  if (index < 0) return;
  setBoneTransforms(pose, static_cast<size_t>(index), previous);
}

void GeometryNode::applyShadowPassOffset(const Camera1* camera) {
  if (camera == nullptr || m_bones.empty()) return;
  const bool shadowPass = camera->getPassType() == SHT_SHADOW;
  // The flag makes the shift happen once per change between shadow and other passes, however many
  // cameras of one kind follow each other.
  if (shadowPass == m_shadowOffsetApplied) return;
  // A box top of 4 at alpha 0.75 sinks the root by 1, and an opaque node does not move.
  const float offset = m_worldVolume.maximum.y * (1.0f - m_diffuse.a);
  m_bones[0].primary.translation.y += shadowPass ? -offset : offset;
  m_shadowOffsetApplied = shadowPass;
  m_combinedValid = false;
}

const STRIDE_FLOAT16& GeometryNode::getCombinedMatrix() {
  if (!m_combinedValid) {
    // With row vectors the left matrix applies first: bone 0, then the world. Swapping them would
    // move the bone's offset along world axes.
    m_combined = m_bones.empty() ? *worldMatrix() : Multiply(RowMatrix(m_bones[0].primary), *worldMatrix());
    m_combinedValid = true;
  }
  return m_combined;
}

void GeometryNode::enablePreviousTransformations() {
  if (m_secondaryTransforms) return;
  m_secondaryTransforms = true;
  const crvVec3 kZero{0.0f, 0.0f, 0.0f};
  // All axes and the translation become zero, so these bones contribute nothing until
  // setBoneTransforms gives them a real previous pose.
  for (BoneTransform& bone : m_bones) bone.secondary = crvMat34{kZero, kZero, kZero, kZero};
  if (!m_bones.empty()) m_bones[0].secondary = crvMat34();
}

void GeometryNode::setGeomNode_Flag(uint32_t flags) {
  setFlagsIfClear(flags);
  for (const Pointer<GeometryBody>& body : m_bodies) body->setFlagsIfClear(flags);
}

void GeometryNode::setBoneTransform(const crvMat34& primary, size_t index) {
  if (index >= m_bones.size()) return;
  m_bones[index].primary = primary;
  // Marked for every bone, though only bone 0 enters the combined matrix.
  m_combinedValid = false;
}

void GeometryNode::setBoneTransforms(const crvMat34& primary, size_t index, const crvMat34& secondary) {
  if (index >= m_bones.size()) return;
  m_bones[index].primary = primary;
  m_bones[index].secondary = secondary;
  m_combinedValid = false;
}

void GeometryNode::replaceShaderParametersSet(ShaderParametersSet* old, ShaderParametersSet* replacement) {
  if (old == nullptr || replacement == nullptr) return;
  for (const Pointer<GeometryBody>& body : m_bodies) {
    // Goes through the setter so that the body's render-list places are forgotten along with the
    // old set.
    if (body->parameters.get() == old) body->setShaderParametersSet(replacement);
  }
}

// Null is accepted on both sides: a null old matches bodies without a shader, and a null
// replacement takes the shader away. setShader may also change the body's priority.
void GeometryNode::replaceShader(Shader* old, Shader* replacement) {
  for (const Pointer<GeometryBody>& body : m_bodies) {
    if (body->shader.get() == old) body->setShader(replacement);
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
    // The flag also stops a later setBody from computing a fade distance again.
    setFlags(kSkipAlphaDistance);
  }
}

}  // namespace crv
