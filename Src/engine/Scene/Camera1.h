#pragma once
// crv::Camera1: the main camera: a projection and a transformation. It keeps what it is given;
// the scene graph's cameras fill it in place.
// Rules: main thread; reference counted.
#include "engine/Core/ClassIds.h"
#include "engine/Core/Object.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"

namespace crv {

class Camera1 : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::Camera1";

  Camera1() { setType(CRV_CAMERA); }

  void setProjection(float fov, float aspect, float nearZ, float farZ) {
    m_fov = fov;
    m_aspect = aspect;
    m_near = nearZ;
    m_far = farZ;
  }
  // Places the camera at `eye`, its z axis along `direction` and its y axis `up`.
  void lookAlong(const crvVec3& eye, const crvVec3& direction, const crvVec3& up) {
    m_transformation.z = direction;
    m_transformation.y = up;
    m_transformation.x = up.cross(direction);
    m_transformation.translation = eye;
  }
  // Applies the pending changes (nothing to apply yet).
  void update() { ++m_updates; }

  const crvMat34& transformation() const { return m_transformation; }
  void setTransformation(const crvMat34& transformation) { m_transformation = transformation; }
  float fov() const { return m_fov; }
  float aspect() const { return m_aspect; }
  float nearZ() const { return m_near; }
  float farZ() const { return m_far; }
  int updates() const { return m_updates; }

 private:
  crvMat34 m_transformation;
  float m_fov = 0.0f;
  float m_aspect = 1.0f;
  float m_near = 0.0f;
  float m_far = 0.0f;
  int m_updates = 0;
};

}  // namespace crv
