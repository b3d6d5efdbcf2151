/*
 * Keeps a camera's projection, its frustum planes and its render list, and answers visibility and
 * picking queries from them. The projection setters reduce their input to extents on the near
 * plane, from which the half angles follow; rebuildFrustum combines these with the placement into
 * world-space planes, which the sphere and box tests read. Placement changes go through
 * collectRenderables to refresh the planes. The renderer is told of a change only while this
 * camera is its current one. A LodPass brackets a pass and holds the level-of-detail view measured
 * at its start.
 */
#include "engine/Scene/Camera1.h"

#include <cmath>
#include <utility>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/CameraRotation.h"
#include "engine/Scene/RenderSkipMask.h"
#include "engine/Scene/SceneManager.h"

namespace crv {
namespace {

constexpr float kRadiansPerDegree = 0.017453293005625408f;
constexpr float kDegreesPerRadian = 57.29577791868205f;
constexpr float kSmallestNormal = 1.1754944e-38f;

// The near distance divides the extents in computeHalfAngles, so zero is replaced before it is
// stored.
float OrSmallestNear(float nearZ) { return nearZ == 0.0f ? Camera1::kSmallestNear : nearZ; }

// The plane with outward normal n through the point.
Camera1::Plane PlaneThrough(const crvVec3& n, const crvVec3& point) { return {n.x, n.y, n.z, -n.dot(point)}; }

}  // namespace

// The aspect is width over height: near 10 and 60 degrees give a top of about 5.77, and 0.75 of
// that gives a right of about 4.33.
Camera1::Camera1() {
  setType(CRV_CAMERA);
  setPerspective(60.0f, 0.75f, 10.0f, 1000.0f);
  setInScene(true);
  collectRenderables(nullptr);
}

Camera1::~Camera1() = default;

void Camera1::collectRenderables(GeometryManager* context) {
  Node1::collectRenderables(context);
  rebuildFrustum();
  // The device works from the renderer's current camera only.
  if (m_renderer != nullptr && m_renderer->getCurrentCamera() == this) m_renderer->computeView();
}

// --- projection ---

void Camera1::computeHalfAngles() {
  // An orthographic volume has parallel sides, and rebuildFrustum does not read the angles for it.
  if (m_orthographic) {
    m_halfAngles = {};
    return;
  }
  // The order left, right, bottom, top is the one rebuildFrustum indexes by. Left and bottom keep
  // their sign, so a symmetric 60 degree view has -30 and 30 degrees for bottom and top.
  m_halfAngles = {std::atan(m_left / m_near), std::atan(m_right / m_near), std::atan(m_bottom / m_near),
                  std::atan(m_top / m_near)};
}

// Called last by the setters, once extents and half angles agree, since the renderer may compute
// its projection from them at once.
void Camera1::applyProjection() {
  projectionChanged();
  if (m_renderer != nullptr && m_renderer->getCurrentCamera() == this) m_renderer->computeProjection();
}

void Camera1::setPerspective(float fovDegrees, float aspect, float nearZ, float farZ) {
  m_orthographic = false;
  m_fov = fovDegrees;
  m_aspect = aspect;
  m_near = OrSmallestNear(nearZ);
  m_far = farZ;
  m_top = m_near * std::tan(fovDegrees / 2.0f * kRadiansPerDegree);
  m_right = aspect * m_top;
  m_bottom = -m_top;
  m_left = -m_right;
  computeHalfAngles();
  applyProjection();
}

void Camera1::setFov(float fovDegrees, float nearZ, float farZ) { setPerspective(fovDegrees, m_aspect, nearZ, farZ); }

// Keeps the field of view and the near and far distances, and turns an orthographic camera back to
// perspective. After an orthographic setup the stored angle is 45 degrees, so that is what it
// opens with.
void Camera1::setAspect(float aspect) {
  m_orthographic = false;
  m_aspect = aspect;
  m_top = std::tan(m_fov / 2.0f * kRadiansPerDegree) * m_near;
  m_right = aspect * m_top;
  m_bottom = -m_top;
  m_left = -m_right;
  computeHalfAngles();
  applyProjection();
}

void Camera1::setOffCenter(bool orthographic, float left, float right, float bottom, float top, float nearZ,
                           float farZ) {
  m_orthographic = orthographic;
  m_left = left;
  m_right = right;
  m_bottom = bottom;
  m_top = top;
  m_near = OrSmallestNear(nearZ);
  m_far = farZ;
  // Only the top extent counts here: top 10 at near 10 gives 2 x 45 = 90 degrees, whatever the
  // bottom is.
  m_fov = orthographic ? 45.0f : 2.0f * std::atan(top / m_near) * kDegreesPerRadian;
  m_aspect = right / top;
  computeHalfAngles();
  applyProjection();
}

void Camera1::setPerspectiveOffCenter(float left, float right, float bottom, float top, float nearZ, float farZ) {
  setOffCenter(false, left, right, bottom, top, nearZ, farZ);
}

void Camera1::setOrthoOffCenter(float left, float right, float bottom, float top, float nearZ, float farZ) {
  setOffCenter(true, left, right, bottom, top, nearZ, farZ);
}

// --- placement and frustum ---

void Camera1::setPositionAndRotation(const crvVec3& position, const crvMat33& rotation) {
  crvMat34 local = localTransform();
  local.x = rotation.x;
  local.y = rotation.y;
  local.z = rotation.z;
  local.translation = position;
  setLocalTransform(local);
  // The planes are in world space, so they must be rebuilt after a move or the visibility tests
  // would answer for the old place.
  collectRenderables(nullptr);
}

void Camera1::setTransformation(const crvMat34& transformation) {
  setLocalTransform(transformation);
  collectRenderables(nullptr);
}

crvMat34 Camera1::viewTransformation() const { return compose(placement().worldTransform(), modelTransform()); }

// Normals point out of the volume, so a point inside has a negative distance to each plane.
// testPlanes relies on that sign.
void Camera1::rebuildFrustum() {
  const crvMat34 world = viewTransformation();
  const crvVec3& r0 = world.x;
  const crvVec3& r1 = world.y;
  const crvVec3& r2 = world.z;
  const crvVec3& p = world.translation;
  if (m_orthographic) {
    // The extents are signed offsets along the axes: with m_left = -4 the plane passes 4 units to
    // the left of the camera.
    m_frustum[kLeft] = PlaneThrough(r0 * -1.0f, p + r0 * m_left);
    m_frustum[kRight] = PlaneThrough(r0, p + r0 * m_right);
    m_frustum[kBottom] = PlaneThrough(r1 * -1.0f, p + r1 * m_bottom);
    m_frustum[kTop] = PlaneThrough(r1, p + r1 * m_top);
  } else {
    // In perspective the four side planes all pass through the eye, and only their normals are
    // tilted by the half angles.
    const crvVec3 up = Normalized(r1);
    const crvVec3 left = Normalized(r0 * -1.0f);
    m_frustum[kLeft] = PlaneThrough(RotateAbout(r0 * -1.0f, up, m_halfAngles[0]), p);
    m_frustum[kRight] = PlaneThrough(RotateAbout(r0, up, m_halfAngles[1]), p);
    m_frustum[kBottom] = PlaneThrough(RotateAbout(r1 * -1.0f, left, m_halfAngles[2]), p);
    m_frustum[kTop] = PlaneThrough(RotateAbout(r1, left, m_halfAngles[3]), p);
  }
  m_frustum[kNear] = PlaneThrough(r2 * -1.0f, p + r2 * m_near);
  m_frustum[kFar] = PlaneThrough(r2, p + r2 * m_far);
}

// --- render list ---

void Camera1::addToRenderList(GeometryNode* node, GeometryBody* body) {
  if (node == nullptr || body == nullptr) return;
  // A zero mask skips nothing; otherwise one shared flag bit is enough to leave the node out.
  const uint32_t mask = RenderSkipMask();
  if (mask != 0 && (node->getFlags() & mask) != 0) return;
  m_renderList.add(node, body);
}

void Camera1::renderList() { m_renderList.draw(this, m_renderer); }

void Camera1::renderSecondList() { m_renderList.drawSecondPart(this, m_renderer); }

void Camera1::clearRenderList() {
  if (m_renderList.readiness() != 0) m_renderList.clear();
}

void Camera1::copyRenderListFrom(const RenderContainer& list) { m_renderList.copyFrom(list); }

void Camera1::copyRenderListFromCamera(const Camera1* camera) {
  if (camera == nullptr) {
    crvLogOutput(u"No RenderList To Copy");
    return;
  }
  m_renderList.copyFrom(camera->m_renderList);
}

// --- settings ---

void Camera1::setShaderQuality(int32_t quality) { m_shaderQuality = quality < 0 ? 0 : (quality > 3 ? 3 : quality); }

// Kept squared, so the sign is lost: -2 is stored as 4 and read back as 2. A scale of 0, or one
// whose square falls below the smallest normal float, becomes 1.
void Camera1::setLodDistScale(float scale) {
  m_lodDistScaleSq = scale * scale;
  if (m_lodDistScaleSq < kSmallestNormal) m_lodDistScaleSq = 1.0f;
}

float Camera1::getLodDistScale() const { return std::sqrt(m_lodDistScaleSq); }

// The root is taken of the magnitude and the sign put back: a stored -9 answers -3.
float Camera1::getLodDistShift() const {
  if (m_lodDistShift == 0.0f) return 0.0f;
  const float root = std::sqrt(std::fabs(m_lodDistShift));
  return m_lodDistShift < 0.0f ? -root : root;
}

Camera1::LodView Camera1::measureLodView() {
  Camera1* measuring = this;
  // A shadow pass measures from the main camera when there is one, so its eye, shift and scale are
  // those of the main view.
  if (m_passType == SHT_SHADOW && EngineServices::pRenderer != nullptr && EngineServices::pRenderer->getMainCamera()) {
    measuring = EngineServices::pRenderer->getMainCamera();
  }
  const crvMat34 eye = measuring->getWorldTransformation();
  // The camera keeps the shift as given (a squared distance); it answers its signed root.
  const float shiftRoot = measuring->getLodDistShift();
  SceneManager* scene = SceneManager::instance();
  const bool nearFade = scene != nullptr && scene->geometryManager().getDistanceBlendParams().enabled;
  const bool measureOnly = !nearFade && m_passType != SHT_WATER;
  return {eye.translation, eye.z,      shiftRoot * std::fabs(shiftRoot), measuring->getLodDistScaleSquared(),
          nearFade,        measureOnly};
}

// Saves the pass state before replacing it, so passes on one camera can nest. The shader answer is
// moved out and then reset, so the new pass starts with an empty one.
Camera1::LodPass::LodPass(Camera1& camera)
    : m_camera(camera),
      m_wasOpen(camera.m_lodPassOpen),
      m_previous(camera.m_passLodView),
      m_previousShader(std::move(camera.m_passShader)) {
  camera.m_passLodView = camera.measureLodView();
  camera.m_lodPassOpen = true;
  camera.m_passShader = PassShaderAnswer{};
}

// Puts back what the constructor saved, so nested passes must end in the reverse order of their
// start.
Camera1::LodPass::~LodPass() {
  m_camera.m_passLodView = m_previous;
  m_camera.m_lodPassOpen = m_wasOpen;
  m_camera.m_passShader = std::move(m_previousShader);
}

void Camera1::setClipPlane(const Plane* plane) {
  m_clipPlane.reset();
  if (plane != nullptr) m_clipPlane = std::make_unique<Plane>(*plane);
}

// --- queries ---

template <class Reach>
bool Camera1::testPlanes(const crvVec3& c, Reach&& reach, bool& partial) const {
  // The first plane the volume does not lie wholly inside decides: reach(plane) is how far the
  // volume extends from its centre along the plane's normal.
  const auto decides = [&](const Plane& plane) {
    // Signed distance of the centre, positive outside. With a reach of 2, -3 is wholly inside and
    // the next plane is tried, 1 straddles and sets partial, and 5 is wholly outside and leaves
    // partial false; the last two both return true.
    const float s = plane[0] * c.x + plane[1] * c.y + plane[2] * c.z + plane[3];
    const float r = reach(plane);
    if (s <= -r) return false;
    partial = s < r;
    return true;
  };
  // The clip plane is asked first, so when it decides, the frustum planes are not tested.
  if (m_clipPlane && decides(*m_clipPlane)) return true;
  for (const Plane& plane : m_frustum) {
    if (decides(plane)) return true;
  }
  // Inside every plane: partial is not written here, which is why the callers clear it beforehand.
  return false;
}

bool Camera1::testSphere(const BoundVolume* volume, bool& partial) const {
  partial = false;
  if (volume == nullptr) return false;
  return testSphere(volume->centre, volume->radius, partial);
}

bool Camera1::testSphere(const crvVec3& centre, float radius, bool& partial) const {
  partial = false;
  return testPlanes(
      centre, [radius](const Plane&) { return radius; }, partial);
}

bool Camera1::testBox(const BoundVolume* volume, bool& partial) const {
  partial = false;
  if (volume == nullptr) return false;
  const crvVec3 centre = (volume->minimum + volume->maximum) * 0.5f;
  const crvVec3 half = (volume->maximum - volume->minimum) * 0.5f;
  return testPlanes(
      centre,
      [&half](const Plane& plane) {
        // The box's half extent projected on the normal: half (1, 2, 3) against normal (0.6, 0.8,
        // 0) reaches 0.6 + 1.6 = 2.2.
        return std::fabs(plane[0]) * half.x + std::fabs(plane[1]) * half.y + std::fabs(plane[2]) * half.z;
      },
      partial);
}

bool Camera1::testTransformedSphere(const BoundVolume* volume, const crvMat34& transform, bool& partial) const {
  if (volume == nullptr) {
    partial = false;
    return false;
  }
  BoundVolume moved;
  moved.setTransformed(*volume, transform);
  return testSphere(&moved, partial);
}

bool Camera1::getPickRay(float x, float y, int32_t width, int32_t height, crvVec3& origin, crvVec3& direction) const {
  // A target of one pixel (or none) has no pixel spacing to divide by.
  if (width < 2 || height < 2) return false;
  const float viewportLeft = m_viewport[0];
  const float viewportRight = m_viewport[1];
  const float viewportTop = m_viewport[2];
  const float viewportBottom = m_viewport[3];
  // The negated comparisons also refuse NaN. Origin and direction are written only after all the
  // checks, so a false return leaves them as they were.
  if (!(viewportRight > viewportLeft) || !(viewportTop > viewportBottom)) return false;
  const float fx = x / static_cast<float>(width - 1);
  if (!(fx >= viewportLeft && fx <= viewportRight)) return false;
  // Pixel rows count downward while the viewport counts upward: with height 101, row 0 gives 1 and
  // row 100 gives 0.
  const float fy = (static_cast<float>(height) - y - 1.0f) / static_cast<float>(height - 1);
  if (!(fy >= viewportBottom && fy <= viewportTop)) return false;
  const crvMat34 world = compose(placement().worldTransform(), modelTransform());
  origin = world.translation;
  const float u = (fx - viewportLeft) / (viewportRight - viewportLeft);
  // Blends between the near-plane extents: u = 0.5 on a symmetric view gives 0, the middle.
  const float px = (1.0f - u) * m_left + u * m_right;
  const float v = (fy - viewportBottom) / (viewportTop - viewportBottom);
  const float py = (1.0f - v) * m_bottom + v * m_top;
  // Points from the eye to the chosen spot on the near plane.
  direction = Normalized(world.z * m_near + world.x * px + world.y * py);
  return true;
}

}  // namespace crv
