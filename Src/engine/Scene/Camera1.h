#pragma once
// crv::Camera1: the engine's camera, a scene node with a projection (perspective or orthographic,
// given as off-centre bounds at the near plane), a viewport, six frustum planes and an optional
// clip plane rebuilt at every transform recompute, a sphere test against them, the render list a
// visibility pass fills, the pass type and level-of-detail settings geometry reads, the pick ray
// and the free-camera moves.
// A camera reads its right, up and viewing directions from the x, y and z axes of its world
// rotation (the rows R0, R1, R2) and looks along z. A plane is (a, b, c, d) with (a, b, c) the
// outward normal: p lies outside when a p.x + b p.y + c p.z + d > 0.
// Rules: main thread; reference counted; the renderer is a plain reference that the renderer
// sets when the camera becomes current and clears when it lets the camera go.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Pointer.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "engine/Renderer/RenderContainer.h"
#include "engine/Scene/Nodes.h"

namespace crv {

class Renderer;

// Render pass types (also script constants).
enum ShaderPassType : int32_t {
  SHT_STATIC_SHADOW = 0,
  SHT_SHADOW = 1,
  SHT_STATIC_SHADOW_TEXTURE = 2,
  SHT_DEFAULT = 3,
  SHT_W_SHADS_CLDS = 4,
  SHT_WATER = 5,
  SHT_FAR_SHADOWS = 6,
  SHT_TOTAL = 7,
};

class Camera1 : public Node1 {
 public:
  static constexpr const char* kTypeName = "class crv::Camera1";
  using Plane = std::array<float, 4>;
  enum FrustumPlane { kLeft, kRight, kBottom, kTop, kNear, kFar };
  // A near distance of exactly 0 becomes this, so the half-angles stay finite.
  static constexpr float kSmallestNear = 1.1920929e-7f;

  // Perspective (60, 0.75, 10, 1000), the identity placement, in the scene, planes built.
  Camera1();
  // Saved (Camera1_archive.cpp): the crv::Node1 part, the projection kind, half-angles and
  // planes, the clip plane (owned), the pass type, the LOD scale and shift, the projection, the
  // viewport, the shader quality and the renderer (a reference). A load empties the render list.
  void serialize(kv::Archive& ar) override;
  ~Camera1() override;

  // Rebuilds the node's transforms, then the frustum; the renderer then applies the view.
  void collectRenderables(GeometryManager* context) override;

  // Projection: each setter recomputes the half-angles and asks the renderer to apply it.
  void setPerspective(float fovDegrees, float aspect, float nearZ, float farZ);
  virtual void setFov(float fovDegrees, float nearZ, float farZ);
  virtual void setAspect(float aspect);
  void setPerspectiveOffCenter(float left, float right, float bottom, float top, float nearZ, float farZ);
  void setOrthoOffCenter(float left, float right, float bottom, float top, float nearZ, float farZ);
  struct ProjectionBounds {
    float left, right, bottom, top, nearZ, farZ;
  };
  ProjectionBounds getProjectionBounds() const { return {m_left, m_right, m_bottom, m_top, m_near, m_far}; }
  // Fractions of the render target: left, right, top, bottom (y measured upward from the bottom).
  void setViewport(float left, float right, float top, float bottom) { m_viewport = {left, right, top, bottom}; }
  const std::array<float, 4>& getViewport() const { return m_viewport; }

  // Placement: the local rotation and position, then the recompute.
  void setPositionAndRotation(const crvVec3& position, const crvMat33& rotation);
  using Node1::setTransformation;
  void setTransformation(const crvMat34& transformation);
  // The camera's own placement (its local transform).
  const crvMat34& transformation() const { return localTransform(); }
  // The world transform as last recomputed (right, up, forward, position), which the frustum and
  // the renderer's view are built from; it never triggers a recompute.
  crvMat34 viewTransformation() const;

  // Render list. A null entry, or a node whose object flags meet the global render skip mask,
  // is not added.
  virtual void addToRenderList(GeometryNode* node, GeometryBody* body);
  virtual void renderList();
  void renderSecondList();
  virtual int32_t getRenderListState() const { return m_renderList.readiness(); }
  virtual void clearRenderList();
  // Destroys the list's groups as well (the scene they were built for is gone).
  void resetRenderList() { m_renderList.reset(); }
  virtual void copyRenderListFrom(const RenderContainer& list);
  // The other camera's list; a null camera logs "No RenderList To Copy".
  void copyRenderListFromCamera(const Camera1* camera);
  const RenderContainer& getRenderList() const { return m_renderList; }

  // Settings.
  int32_t getPassType() const { return m_passType; }
  void setPassType(int32_t type) { m_passType = type; }
  // Clamped to 0..3.
  virtual void setShaderQuality(int32_t quality);
  int32_t getShaderQuality() const { return m_shaderQuality; }
  // A scale whose square is below the smallest normal float gives 1.
  void setLodDistScale(float scale);
  float getLodDistScaleSquared() const { return m_lodDistScaleSq; }
  float getLodDistScale() const;
  void setLodDistShift(float shift) { m_lodDistShift = shift; }
  // sign(v) × sqrt(|v|).
  float getLodDistShift() const;
  // What the levels of detail of this camera's passes are measured from: the eye (world position
  // and viewing direction) of the measuring camera, which is the renderer's main camera in a
  // shadow pass and this camera otherwise, with that camera's distance shift (the signed square,
  // as given) and its squared distance scale; with them whether the scene's near-camera fade is
  // on.
  // A body shader and its pass shader: the shader is held, so that one freed and another made at
  // its address during a pass is never taken for it.
  struct PassShaderAnswer {
    Pointer<Shader> asked;
    Shader* answer = nullptr;
  };
  struct LodView {
    crvVec3 eye;
    crvVec3 forward;
    float shift = 0.0f;
    float scaleSquared = 1.0f;
    bool nearFade = false;
    // Neither the near-camera fade nor the water cull applies (this camera's pass is no water
    // pass): a node's level choice is its measure alone.
    bool measureOnly = false;
  };
  // The view the open LodPass measured, else the view measured now.
  LodView lodView() { return m_lodPassOpen ? m_passLodView : measureLodView(); }
  // The open LodPass's view, read in place; null while none is open.
  const LodView* openLodView() const { return m_lodPassOpen ? &m_passLodView : nullptr; }
  // The open LodPass's view when it is measureOnly, else null.
  const LodView* measureOnlyLodView() const {
    return m_lodPassOpen && m_passLodView.measureOnly ? &m_passLodView : nullptr;
  }
  // What a body shader answered for the pass's type and quality when the open measureOnly pass
  // asked it last: true with that answer when `shader` (not null) is that shader. A shader answers
  // the same for a pass while it is open, so the nodes drawn after one of the same look need not
  // ask again.
  bool recallPassShader(const Shader* shader, Shader*& answer) const {
    if (shader == nullptr || shader != m_passShader.asked.get()) return false;
    answer = m_passShader.answer;
    return true;
  }
  // Keeps the shader's answer for recallPassShader while a measureOnly pass is open.
  void rememberPassShader(Shader* shader, Shader* answer) {
    if (shader == nullptr || measureOnlyLodView() == nullptr) return;
    m_passShader.asked = shader;
    m_passShader.answer = answer;
  }
  // Measures the view once for a whole visibility pass, so that each node drawn reads it instead
  // of composing the eye again and asking the scene for its fade. Neither camera may move or
  // change its settings, nor the scene its fade, nor a shader what it answers for a pass, while it
  // is open; passes nest.
  class LodPass {
   public:
    explicit LodPass(Camera1& camera);
    ~LodPass();
    LodPass(const LodPass&) = delete;
    LodPass& operator=(const LodPass&) = delete;

   private:
    Camera1& m_camera;
    bool m_wasOpen;
    LodView m_previous;
    PassShaderAnswer m_previousShader;
  };

  // A copy of the plane, tested before the frustum; null removes it.
  void setClipPlane(const Plane* plane);
  const Plane* getClipPlane() const { return m_clipPlane.get(); }

  // False: fully inside every plane. True with partial: crossing the first plane the sphere is not
  // fully inside; true without: outside it. A null volume is false.
  bool testSphere(const BoundVolume* volume, bool& partial) const;
  bool testSphere(const crvVec3& centre, float radius, bool& partial) const;
  // The same answers for the volume's box (its minimum and maximum corners): tighter than its sphere
  // for long boxes such as a quad tree's cells, which span the whole z range.
  bool testBox(const BoundVolume* volume, bool& partial) const;
  bool testTransformedSphere(const BoundVolume* volume, const crvMat34& transform, bool& partial) const;
  // The ray through pixel (x, y) of a width × height target; false (outputs untouched) outside the
  // viewport, for a target narrower or lower than 2 pixels or a viewport of no extent.
  bool getPickRay(float x, float y, int32_t width, int32_t height, crvVec3& origin, crvVec3& direction) const;

  // Free-camera moves (the local transform; the scene graph recomputes).
  void moveCamera(float right, float up, float forward);
  // A horizontal move: sideways and forward, the height unchanged.
  void moveCamera(float sideways, float forward);
  void climbCamera(float dy);
  // Steps of 30 degrees: yaw about the world up axis, then pitch about the turned right axis.
  void rotatePitchRollCamera(float pitch, float yaw);
  // Degrees; the point one unit ahead stays where it is.
  void rotateAtEye(float yawDegrees, float pitchDegrees);

  Renderer* renderer() const { return m_renderer; }
  void setRenderer(Renderer* renderer) { m_renderer = renderer; }
  bool orthographic() const { return m_orthographic; }
  const std::array<float, 4>& halfAngles() const { return m_halfAngles; }
  const Plane& frustumPlane(FrustumPlane plane) const { return m_frustum[plane]; }
  float fov() const { return m_fov; }
  float aspect() const { return m_aspect; }
  float nearZ() const { return m_near; }
  float farZ() const { return m_far; }

 protected:
  // The list itself, for a derived camera's own passes.
  RenderContainer& ownRenderList() { return m_renderList; }
  // Heard after every change of the projection (whichever setter made it), for a camera that keeps
  // another one's projection the same as its own.
  virtual void projectionChanged() {}

 private:
  void rebuildFrustum();
  LodView measureLodView();
  template <class Reach>
  bool testPlanes(const crvVec3& centre, Reach&& reach, bool& partial) const;
  void computeHalfAngles();
  void applyProjection();
  // The bounds as given (near 0 made the smallest near), fov and aspect from them.
  void setOffCenter(bool orthographic, float left, float right, float bottom, float top, float nearZ, float farZ);
  // The local rows turned by a rotation (see Camera1_moves.cpp), the position kept.
  void setLocalRows(const crvVec3& r0, const crvVec3& r1, const crvVec3& r2);

  bool m_orthographic = false;
  std::array<float, 4> m_halfAngles{};
  std::array<Plane, 6> m_frustum{};
  std::unique_ptr<Plane> m_clipPlane;
  RenderContainer m_renderList;
  int32_t m_passType = SHT_DEFAULT;
  float m_lodDistScaleSq = 1.0f;
  float m_lodDistShift = 0.0f;
  float m_fov = 60.0f;
  float m_aspect = 0.75f;
  float m_near = 10.0f;
  float m_far = 1000.0f;
  float m_bottom = 0.0f;
  float m_top = 0.0f;
  float m_left = 0.0f;
  float m_right = 0.0f;
  std::array<float, 4> m_viewport{0.0f, 1.0f, 1.0f, 0.0f};
  int32_t m_shaderQuality = 0;
  Renderer* m_renderer = nullptr;
  // The open LodPass's view and the pass shader it last found (never saved).
  LodView m_passLodView;
  bool m_lodPassOpen = false;
  PassShaderAnswer m_passShader;
};

}  // namespace crv
