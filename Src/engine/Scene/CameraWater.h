#pragma once
// crv::CameraWater: the camera of a scene with water. It sees the scene as a crv::Camera1 does
// and keeps, in addition, a reflection camera mirrored in the water plane (clipped by it) and an
// underwater list: every renderable is sorted by the water plane into its own list, the
// underwater list or both. The renderer draws an underwater and a reflection pass with it; the
// water geometry's pass-state word switches either off (2 underwater, 1 reflection).
// Rules: main thread; reference counted.
#include <array>
#include <cstdint>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/crvWaterGeometry.h"
#include "engine/Scene/Camera1.h"

namespace crv {

class CameraWater : public Camera1 {
 public:
  static constexpr const char* kTypeName = "class crv::CameraWater";
  using Matrix = std::array<float, 16>;

  CameraWater();
  ~CameraWater() override;

  // Camera1's recompute, then the reflection camera takes the mirrored placement.
  void collectRenderables(GeometryManager* context) override;
  // Sorted by the water plane: wholly below goes to both lists, crossing to both, above to the own.
  void addToRenderList(GeometryNode* node, GeometryBody* body) override;
  // The water surface's body first (when the list is ready and there is water), then the list.
  void renderList() override;
  int32_t getRenderListState() const override { return m_underwaterList.readiness(); }
  void clearRenderList() override;
  void copyRenderListFrom(const RenderContainer& list) override;
  // A changed quality swaps the water's pass shaders.
  void setShaderQuality(int32_t quality) override;

  // The water at height h: the planes, the reflection clip plane and the mode (1 with the
  // option). Returns the option.
  bool setWaterGeometry(crvWaterGeometry* geometry, float height, bool option);
  // Nothing without water: the surface moves to h and takes the record as its colour, the planes
  // follow.
  void setWaterLevel(float height, const float record[4], float depthScale);
  // Ignored when either scale is 0.
  void setScale(float scaleU, float scaleV, bool option);
  // A depth scale below the smallest normal float counts as 1.1754944e-37.
  void setDepthScale(float depthScale);
  void setWaves(float speedU, float speedV);
  void setWaterParams(float first, float second);
  // The surface's scroll offsets advance (crvWaterGeometry::advance).
  void animateWater(float dt);
  void releaseWaterGeometry() { m_waterGeometry = nullptr; }

  // Pass switches: off sets the pass's bit, on clears it; the water swaps its pass shaders.
  void switchPassA(bool off);
  void switchPassB(bool off);
  bool isUnderwaterPassOn() const;
  bool isReflectionPassOn() const;
  // With the camera below the water both planes turn over (all eight coefficients negated).
  void orientPlanes();
  void selectWaterPlane() { m_activePlane = &m_waterPlane; }
  void selectMirrorPlane() { m_activePlane = &m_mirrorPlane; }
  void setUnderwaterMatrix(const Matrix& matrix) { m_underwaterMatrix = matrix; }
  void setReflectionMatrix(const Matrix& matrix) { m_reflectionMatrix = matrix; }
  // Draws the underwater list with this camera when it is ready.
  void renderUnderwaterList();

  void serialize(kv::Archive& ar) override;

  crvWaterGeometry* waterGeometry() const { return m_waterGeometry.get(); }
  Camera1& reflectionCamera() { return *m_reflectionCamera; }
  const RenderContainer& underwaterList() const { return m_underwaterList; }
  const Plane& waterPlane() const { return m_waterPlane; }
  const Plane& mirrorPlane() const { return m_mirrorPlane; }
  const Plane& activePlane() const { return *m_activePlane; }
  const Matrix& underwaterMatrix() const { return m_underwaterMatrix; }
  const Matrix& reflectionMatrix() const { return m_reflectionMatrix; }
  float invScaleU() const { return m_invScaleU; }
  float invScaleV() const { return m_invScaleV; }
  float mode() const { return m_mode; }
  float invDepth() const { return m_invDepth; }

 private:
  // The reflection camera takes the same projection, so that the mirrored view sees as far and as
  // wide as the water camera's own.
  void projectionChanged() override;
  void setPlanes(float height);
  void switchPass(int32_t bit, bool off);

  Pointer<crvWaterGeometry> m_waterGeometry;
  // A counted camera of its own (an engine object is never embedded by value).
  Pointer<Camera1> m_reflectionCamera;
  RenderContainer m_underwaterList;
  Plane m_waterPlane{0.0f, -1.0f, 0.0f, 0.0f};
  Plane m_mirrorPlane{-0.0f, 1.0f, -0.0f, -0.0f};
  const Plane* m_activePlane = &m_mirrorPlane;
  Matrix m_underwaterMatrix{};
  Matrix m_reflectionMatrix{};
  float m_invScaleU = 0.05f;
  float m_invScaleV = 0.05f;
  float m_mode = 1.0f;
  float m_invDepth = 1.0f;
};

}  // namespace crv
