/*
 * Splits a scene at a water plane and keeps a second camera mirrored in it. Each recompute places
 * the reflection camera, renderables are then sorted into the own and underwater lists, and the
 * two are drawn by separate calls. Mirroring and sorting both read m_waterPlane, which setPlanes
 * writes and orientPlanes may negate, so the planes must be settled before renderables are added.
 * Pass switches and shader quality act together on the water geometry's shaders.
 */
#include "engine/Scene/CameraWater.h"

#include "engine/Scene/CameraRotation.h"
#include "engine/Scene/RenderSkipMask.h"

namespace crv {
namespace {

constexpr float kSmallestNormal = 1.1754944e-38f;
constexpr float kDepthScaleFloor = 1.1754944e-37f;

// v mirrored in the plane through the origin with unit normal n.
crvVec3 Mirrored(const crvVec3& v, const crvVec3& n) { return v - n * (2.0f * n.dot(v)); }

}  // namespace

CameraWater::CameraWater() : m_reflectionCamera(new Camera1()) {
  setType(CRV_WATER_CAMERA);
  m_reflectionCamera->setPassType(SHT_WATER);
  // A projection set while the base was being constructed could not reach this override, so it is
  // handed to the reflection camera here, before the first placement.
  projectionChanged();
  collectRenderables(nullptr);
}

CameraWater::~CameraWater() = default;

void CameraWater::collectRenderables(GeometryManager* context) {
  Camera1::collectRenderables(context);
  if (!m_reflectionCamera) return;  // still being constructed
  const crvMat34 world = compose(placement().worldTransform(), modelTransform());
  const crvVec3 n{m_waterPlane[0], m_waterPlane[1], m_waterPlane[2]};
  const float d = m_waterPlane[3];
  crvMat34 mirrored;
  mirrored.x = Normalized(Mirrored(world.x, n));
  mirrored.z = Normalized(Mirrored(world.z, n));
  // Mirroring all three axes would reverse the handedness, so up is rebuilt from the other two: a
  // level camera keeps y = (0, 1, 0) instead of getting (0, -1, 0).
  mirrored.y = Normalized(mirrored.z.cross(mirrored.x));
  // Shifts the plane to the origin for Mirrored, then back: with water at 5, a camera at height 8
  // goes to 3, -3 and finally 2. Negating the whole plane gives the same result.
  const crvVec3 onPlane = world.translation + n * d;
  mirrored.translation = Mirrored(onPlane, n) - n * d;
  m_reflectionCamera->setTransformation(mirrored);
}

void CameraWater::projectionChanged() {
  if (!m_reflectionCamera) return;  // still being constructed
  const ProjectionBounds b = getProjectionBounds();
  if (orthographic()) {
    m_reflectionCamera->setOrthoOffCenter(b.left, b.right, b.bottom, b.top, b.nearZ, b.farZ);
  } else {
    m_reflectionCamera->setPerspectiveOffCenter(b.left, b.right, b.bottom, b.top, b.nearZ, b.farZ);
  }
}

void CameraWater::addToRenderList(GeometryNode* node, GeometryBody* body) {
  if (node == nullptr || body == nullptr) return;
  // The base applies this filter too, but the underwater list is filled directly and needs it
  // here.
  const uint32_t mask = RenderSkipMask();
  if (mask != 0 && (node->getFlags() & mask) != 0) return;
  bool reachesBelow = false;
  const bool whollyBelow = node->testPlane(m_waterPlane.data(), reachesBelow);
  if (whollyBelow) {
    m_underwaterList.add(node, body);
    if (reachesBelow) Camera1::addToRenderList(node, body);
    return;
  }
  Camera1::addToRenderList(node, body);
  if (reachesBelow) m_underwaterList.add(node, body);
}

void CameraWater::renderList() {
  // Both calls name Camera1: the override reports the underwater list's state, and the overriding
  // add would sort the surface by its own plane.
  if (Camera1::getRenderListState() != 0 && m_waterGeometry) {
    Camera1::addToRenderList(m_waterGeometry.get(), m_waterGeometry->selectLodBody(this));
  }
  Camera1::renderList();
}

void CameraWater::clearRenderList() {
  Camera1::clearRenderList();
  m_underwaterList.clear();
  m_reflectionCamera->clearRenderList();
}

void CameraWater::copyRenderListFrom(const RenderContainer& list) {
  Camera1::copyRenderListFrom(list);
  m_reflectionCamera->copyRenderListFrom(list);
  // The list is copied whole, without the plane test, so entries from both sides of the water land
  // here.
  m_underwaterList.copyFrom(list);
}

void CameraWater::setShaderQuality(int32_t quality) {
  const int32_t old = getShaderQuality();
  Camera1::setShaderQuality(quality);
  // Compared after the base has clamped: asking for 7 when the quality is already 3 swaps nothing.
  if (getShaderQuality() != old && m_waterGeometry) {
    m_waterGeometry->swapQualityShaders(m_waterGeometry->passState(), old);
    m_waterGeometry->swapQualityShaders(getShaderQuality(), m_waterGeometry->passState());
  }
}

void CameraWater::setPlanes(float height) {
  // The value is positive under water: at height 5, a point at y = 3 gives -3 + 5 = 2. This also
  // undoes any turn made by orientPlanes.
  m_waterPlane = {0.0f, -1.0f, 0.0f, height};
  m_mirrorPlane = {-0.0f, 1.0f, -0.0f, -height};
  m_reflectionCamera->setClipPlane(&m_waterPlane);
}

bool CameraWater::setWaterGeometry(crvWaterGeometry* geometry, float height, bool option) {
  m_waterGeometry = geometry;
  setPlanes(height);
  m_mode = option ? 1.0f : 0.0f;
  return option;
}

void CameraWater::setDepthScale(float depthScale) {
  // Zero and negative scales take the floor too, which keeps the reciprocal finite; 4 gives 0.25.
  m_invDepth = 1.0f / (depthScale < kSmallestNormal ? kDepthScaleFloor : depthScale);
}

void CameraWater::setWaterLevel(float height, const float record[4], float depthScale) {
  if (!m_waterGeometry) return;
  setDepthScale(depthScale);
  m_waterGeometry->setHeight(height);
  m_waterGeometry->setColor(record);
  setPlanes(height);
}

void CameraWater::setScale(float scaleU, float scaleV, bool option) {
  // Returns before the mode is touched, so a zero scale discards the option as well.
  if (scaleU == 0.0f || scaleV == 0.0f) return;
  m_invScaleU = 1.0f / scaleU;
  m_invScaleV = 1.0f / scaleV;
  m_mode = option ? 1.0f : 0.0f;
}

void CameraWater::setWaves(float speedU, float speedV) {
  if (m_waterGeometry) m_waterGeometry->setWaves(speedU, speedV);
}

void CameraWater::setWaterParams(float first, float second) {
  if (m_waterGeometry) m_waterGeometry->setScale(first, second);
}

void CameraWater::animateWater(float dt) {
  if (m_waterGeometry) m_waterGeometry->advance(dt);
}

void CameraWater::switchPass(int32_t bit, bool off) {
  if (!m_waterGeometry) return;
  const int32_t old = m_waterGeometry->passState();
  // Only the given bit changes: state 1 with bit 2 switched off becomes 3, and switching it on
  // again returns to 1.
  const int32_t state = off ? (old | bit) : (old & ~bit);
  m_waterGeometry->setPassState(state);
  m_waterGeometry->swapQualityShaders(old, getShaderQuality());
  m_waterGeometry->swapQualityShaders(getShaderQuality(), state);
}

void CameraWater::switchPassA(bool off) { switchPass(crvWaterGeometry::kUnderwaterPassOff, off); }
void CameraWater::switchPassB(bool off) { switchPass(crvWaterGeometry::kReflectionPassOff, off); }

bool CameraWater::isUnderwaterPassOn() const {
  return m_waterGeometry && (m_waterGeometry->passState() & crvWaterGeometry::kUnderwaterPassOff) == 0;
}

bool CameraWater::isReflectionPassOn() const {
  return m_waterGeometry && (m_waterGeometry->passState() & crvWaterGeometry::kReflectionPassOff) == 0;
}

void CameraWater::orientPlanes() {
  const crvVec3 p = compose(placement().worldTransform(), modelTransform()).translation;
  // Positive means the camera is on the plane's outward side. At y = 2 under water at 5 the value
  // is 3, so both planes flip; rising to 8 later gives 3 again and flips them back.
  if (m_waterPlane[0] * p.x + m_waterPlane[1] * p.y + m_waterPlane[2] * p.z + m_waterPlane[3] <= 0.0f) return;
  for (float& value : m_waterPlane) value = -value;
  for (float& value : m_mirrorPlane) value = -value;
}

void CameraWater::renderUnderwaterList() {
  if (m_underwaterList.readiness() != 0) m_underwaterList.draw(this, renderer());
}

}  // namespace crv
