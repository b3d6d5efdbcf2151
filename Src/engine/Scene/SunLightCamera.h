#pragma once
// SunLightCamera: the renderer's one sun light. A camera that looks along the sunlight and renders
// the shadow map, followed by the scene's lighting and shadow parameters. The engine main object's
// sun and shadow setters end here, and every frame, while shadows are on, the renderer fits the
// camera to the ground the player sees (fitToView).
// Rules: main thread (renderer and engine main object). Display-only: nothing here feeds the
// battle. A plain record: its camera is owned (a counted engine object, so it lives on the heap).
#include <array>
#include <cstdint>

#include "engine/Core/Pointer.h"
#include "engine/Math/crvVec.h"
#include "engine/Scene/Camera1.h"

namespace kv {
class Archive;
}  // namespace kv

namespace crv {

class Renderer;
class SceneManager;

class SunLightCamera {
 public:
  using Matrix4 = std::array<float, 16>;  // row by row

  // The shadow volume is never narrower than this, however close the ground below the view.
  static constexpr float kMinShadowDistance = 25.0f;

  static constexpr const char* kTypeName = "class crv::tB_LightShadow";

  SunLightCamera();
  // Archived (SunLightCamera_archive.cpp): the camera as an identified value, then the shadow
  // mode and the settings; the derived shadow matrices are made again by the next frame.
  void serialize(kv::Archive& ar);
  SunLightCamera(const SunLightCamera&) = delete;
  SunLightCamera& operator=(const SunLightCamera&) = delete;

  Camera1& camera() { return *m_camera; }
  const Camera1& camera() const { return *m_camera; }

  // The render list empties; switching off also turns the shadow mode off.
  void activate(bool on);
  // The scene box with its centre, radius (half the diagonal) and inverse x and z sizes (0 for a
  // size of 0).
  void setSceneBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
  void getSceneBox(crvVec3& min, crvVec3& max) const;
  void setSunLightDiffuse(float r, float g, float b) { sunLightDiffuse = {r, g, b}; }
  void setSunLightAmbient(float r, float g, float b) { sunLightAmbient = {r, g, b}; }
  void setShadowLightAmbient(float r, float g, float b) { shadowLightAmbient = {r, g, b}; }
  void setShadowsOffset(float offset) { shadowsOffset = offset; }
  void setShadowDarkMin(float value) { shadowDarkMin = value; }
  // Points the camera along the direction (normalised; a zero vector is used as it is): its
  // rows become side, up and the direction, at the origin.
  void setDirection(const crvVec3& direction);
  // The third row of the camera's local rotation.
  crvVec3 getDirection() const;
  // The depth scale and bias of the shadow mode, scaled by x, into the texture matrix.
  void setShadowBias(float x);
  // Fits the shadow volume to the ground the renderer's current camera sees: false when the
  // shadows are off or there is no scene manager.
  bool fitToView(Renderer& renderer, SceneManager* scene);

  int32_t shadowMode = 0;
  float sunAngles[2] = {-30.0f, 45.0f};
  float reservedValue = 20.0f;
  uint32_t shadowMapSize = 2048;
  crvVec3 sceneCentre{500.0f, 100.0f, 500.0f};
  float sceneRadius = 1400.0f;
  float inverseSceneSizeX = 1024.0f;
  float inverseSceneSizeZ = 1024.0f;
  float shadowDarkMin = 0.2f;
  float shadowTexelSize = 1.0f / 2048.0f;
  float shadowDistance = 50.0f;
  float reservedDistance = 1000.0f;
  crvVec3 shadowCentre;
  Matrix4 shadowTextureMatrix{};
  crvVec3 sunLightDiffuse{0.8f, 0.8f, 0.8f};
  crvVec3 sunLightAmbient{0.2f, 0.2f, 0.2f};
  crvVec3 shadowLightAmbient{0.05f, 0.05f, 0.05f};
  crvVec3 sceneBoxMin;
  crvVec3 sceneBoxMax{1024.0f, 1024.0f, 1024.0f};
  float shadowsOffset = 1.0f;
  std::array<Matrix4, 2> shadowMatrices{};

 private:
  Pointer<Camera1> m_camera;
};

}  // namespace crv
