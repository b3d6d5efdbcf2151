// The free-camera moves: they change the local transform (the scene graph recomputes the camera).
#include "engine/Scene/Camera1.h"
#include "engine/Scene/CameraRotation.h"

namespace crv {
namespace {

constexpr float kRadiansPerDegree = 0.017453293005625408f;
// One step of rotatePitchRollCamera.
constexpr float kThirtyDegrees = 30.0f * kRadiansPerDegree;
const crvVec3 kWorldUp{0.0f, 1.0f, 0.0f};

}  // namespace

void Camera1::setLocalRows(const crvVec3& r0, const crvVec3& r1, const crvVec3& r2) {
  crvMat34 local = localTransform();
  local.x = r0;
  local.y = r1;
  local.z = r2;
  setLocalTransform(local);
}

void Camera1::moveCamera(float right, float up, float forward) {
  const crvMat34& local = localTransform();
  setPosition(local.translation + local.x * right + local.y * up + local.z * forward);
}

void Camera1::moveCamera(float sideways, float forward) {
  const crvMat34& local = localTransform();
  // Dropping y and normalising again keeps the step as long as the argument however the camera is
  // tilted; a vertical right axis leaves a zero vector, so there is no sideways step.
  const crvVec3 side = Normalized({local.x.x, 0.0f, local.x.z}) * sideways;
  crvVec3 ahead;
  // Past 30 degrees of pitch the up axis gives the heading, because the viewing axis loses its
  // horizontal part: straight down with y = (0, 0, 1), forward is (0, 0, 1), where z would give
  // zero.
  if (local.z.y < -0.5f) {
    ahead = {local.y.x, 0.0f, local.y.z};  // looking steeply down: the up axis points forward
  } else if (local.z.y > 0.5f) {
    ahead = {-local.y.x, 0.0f, -local.y.z};
  } else {
    ahead = {local.z.x, 0.0f, local.z.z};
  }
  setPosition(local.translation + side + Normalized(ahead) * forward);
}

void Camera1::climbCamera(float dy) {
  crvVec3 position = localTransform().translation;
  position.y += dy;
  setPosition(position);
  // Recomputes at once instead of waiting for the scene graph; the call is virtual, so a water
  // camera also moves its reflection camera.
  collectRenderables(nullptr);
}

void Camera1::rotatePitchRollCamera(float pitch, float yaw) {
  const crvMat34& local = localTransform();
  const crvQuat q1 = RotationAbout(kWorldUp, kThirtyDegrees * yaw);
  const crvVec3 k = Normalized(Rotate(q1, local.x));
  // k is the right axis after the yaw, so the pitch must multiply from the left.
  const crvQuat q = Multiply(RotationAbout(k, kThirtyDegrees * pitch), q1);
  setLocalRows(Rotate(q, local.x), Rotate(q, local.y), Rotate(q, local.z));
}

void Camera1::rotateAtEye(float yawDegrees, float pitchDegrees) {
  const crvMat34 before = localTransform();
  crvVec3 r0 = before.x;
  crvVec3 r1 = before.y;
  crvVec3 r2 = before.z;
  if (yawDegrees != 0.0f) {
    const crvQuat yaw = RotationAbout(kWorldUp, yawDegrees * kRadiansPerDegree);
    r0 = Rotate(yaw, r0);
    r1 = Rotate(yaw, r1);
    r2 = Rotate(yaw, r2);
  }
  if (pitchDegrees != 0.0f) {
    const crvQuat pitch = RotationAbout(Normalized(r0), pitchDegrees * kRadiansPerDegree);
    r1 = Rotate(pitch, r1);
    r2 = Rotate(pitch, r2);
  }
  crvMat34 local = before;
  local.x = r0;
  local.y = r1;
  local.z = r2;
  // Solves new position + r2 = old position + old z: from the origin facing (0, 0, 1), a yaw of 90
  // degrees gives r2 = (1, 0, 0) and position (-1, 0, 1).
  local.translation = before.translation + before.z - r2;
  setLocalTransform(local);
}

}  // namespace crv
