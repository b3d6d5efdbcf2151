/*
 * Aims a camera along the sunlight and fits its shadow volume to the ground in view. setDirection
 * supplies the rotation and setSceneBox the radius that fitToView later reads, so both have to be
 * up to date before a fit. The fit moves the camera, sizes its orthographic volume and calls
 * setShadowBias, which writes the texture matrix for the current shadow mode. With shadowMode at 0
 * the fit does nothing.
 */
#include "engine/Scene/SunLightCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Math/crvMatrix.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/SceneManager.h"

namespace crv {
namespace {

// Shadow volume: how far along the view the centre lies (in shadow distances), the depth range
// of the orthographic projection, and the bias per shadow distance of 25.
constexpr float kCentreAlongView = 0.707f;
constexpr float kShadowNear = 1.0f;
constexpr float kShadowFar = 5000.0f;

crvVec3 NormalisedOrSame(const crvVec3& v) {
  const float length = std::sqrt(v.dot(v));
  return length != 0.0f ? v * (1.0f / length) : v;
}

float Distance(const crvVec3& a, const crvVec3& b) {
  const crvVec3 d = a - b;
  return std::sqrt(d.dot(d));
}

}  // namespace

SunLightCamera::SunLightCamera() : m_camera(new Camera1()) {
  m_camera->setPassType(SHT_SHADOW);
  m_camera->setShaderQuality(0);
  // The texture matrix starts as the identity; the bias of mode 0 then fills its scale entries.
  for (size_t i = 0; i < 4; ++i) shadowTextureMatrix[i * 5] = 1.0f;
  setShadowBias(1.0f);
  m_camera->clearRenderList();
  setDirection({-1.0f, -1.0f, -1.0f});
}

// Switching on does not choose a mode: while shadowMode is 0, fitToView keeps returning false.
void SunLightCamera::activate(bool on) {
  m_camera->clearRenderList();
  if (!on) shadowMode = 0;
}

void SunLightCamera::setSceneBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) {
  sceneBoxMin = {minX, minY, minZ};
  sceneBoxMax = {maxX, maxY, maxZ};
  sceneCentre = (sceneBoxMin + sceneBoxMax) * 0.5f;
  sceneRadius = Distance(sceneBoxMax, sceneBoxMin) * 0.5f;
  inverseSceneSizeX = maxX != minX ? 1.0f / (maxX - minX) : 0.0f;
  inverseSceneSizeZ = maxZ != minZ ? 1.0f / (maxZ - minZ) : 0.0f;
}

void SunLightCamera::getSceneBox(crvVec3& min, crvVec3& max) const {
  min = sceneBoxMin;
  max = sceneBoxMax;
}

void SunLightCamera::setDirection(const crvVec3& direction) {
  const crvVec3 d = NormalisedOrSame(direction);
  // The helper leans off the direction: sideways for a vertical sun, upwards otherwise.
  const bool vertical = d.y == 1.0f || d.y == -1.0f;
  // Adding the up vector to a vertical direction would give a parallel or zero vector, and the
  // cross product below would vanish. For d = (0, -1, 0) the sideways helper gives side (0, 0, -1)
  // and up (1, 0, 0).
  const crvVec3 h = NormalisedOrSame(d + (vertical ? crvVec3{1.0f, 0.0f, 0.0f} : crvVec3{0.0f, 1.0f, 0.0f}));
  const crvVec3 side = NormalisedOrSame(h.cross(d));
  // Already of unit length, since d and side are perpendicular unit vectors.
  const crvVec3 up = d.cross(side);
  crvMat34 rows;
  rows.x = side;
  rows.y = up;
  rows.z = d;
  m_camera->setTransformation(rows);
}

crvVec3 SunLightCamera::getDirection() const { return m_camera->localTransform().z; }

// Reads shadowMode and shadowMapSize as they are now, so a change to either reaches the matrix
// only with the next call.
void SunLightCamera::setShadowBias(float x) {
  float scale = 1.0f;
  float bias = 0.0f;
  switch (shadowMode) {
    case 1:
      // Depth is scaled up in this mode, so the bias takes the same factor to keep its size
      // relative to the depth.
      scale = 16777215.0f;
      bias = x * -7e-6f * 16777215.0f;
      break;
    case 2:
      bias = x * -7e-6f;
      break;
    case 3:
    case 4:
      bias = x * -0.000041f;
      break;
    case 5:
      bias = x * -0.01f;
      break;
    default:
      bias = x * -0.0001f;
      break;
  }
  // Maps -1..1 to 0..1 with y flipped, plus half a texel: for a map of 2048 the offset is
  // 0.500244, and x = -1 lands on 0.000244.
  const float offset = 0.5f / static_cast<float>(shadowMapSize) + 0.5f;
  shadowTextureMatrix[0] = 0.5f;
  shadowTextureMatrix[5] = -0.5f;
  shadowTextureMatrix[10] = scale;
  shadowTextureMatrix[12] = offset;
  shadowTextureMatrix[13] = offset;
  shadowTextureMatrix[14] = bias;
  shadowTextureMatrix[15] = 1.0f;
}

bool SunLightCamera::fitToView(Renderer& renderer, SceneManager* scene) {
  if (shadowMode == 0 || scene == nullptr) return false;
  // The camera the frame is drawn from, which need not be the main one.
  Camera1* view = renderer.getCurrentCamera();
  if (view == nullptr) return false;
  const crvMat34 viewWorld = view->getWorldTransformation();
  const crvVec3 eye = viewWorld.translation;
  const auto width = static_cast<int32_t>(renderer.getScreenWidth());
  const auto height = static_cast<int32_t>(renderer.getScreenHeight());
  const int32_t centre = (width - 1) / 2;
  // The farthest ground point of the top row and the nearest of the bottom row.
  float farthest = std::numeric_limits<float>::min();
  float nearest = std::numeric_limits<float>::max();
  for (const int32_t x : {0, centre, width - 1}) {
    farthest = std::max(farthest, Distance(eye, scene->getHMapPickedLocation_Ext(x, 0)));
    nearest = std::min(nearest, Distance(eye, scene->getHMapPickedLocation_Ext(x, height - 1)));
  }
  crvVec3 origin;
  crvVec3 top;
  crvVec3 bottom;
  view->getPickRay(static_cast<float>(centre), 0.0f, width, height, origin, top);
  view->getPickRay(static_cast<float>(centre), static_cast<float>(height - 1), width, height, origin, bottom);
  const crvVec3 near = origin + bottom * nearest;
  // Runs from the near ground point to the far one; the ray origin cancels out of the difference.
  const crvVec3 along = NormalisedOrSame(top * farthest - bottom * nearest);
  // A nearest distance of 40 gives 120, while 5 gives 15 and is raised to 25.
  shadowDistance = std::max(3.0f * nearest, kMinShadowDistance);
  // At 0.707 of the half width, the near point still falls inside the volume before the centre is
  // moved to the terrain height.
  shadowCentre = near + along * (shadowDistance * kCentreAlongView);
  shadowCentre.y = scene->getPointMapHeight_Ext(shadowCentre.x, shadowCentre.z);
  crvMat34 light = m_camera->getWorldTransformation();
  // Steps back against the light by the scene's full diagonal; a radius of 1400 puts the centre at
  // depth 2800, between the near and far planes.
  light.translation = shadowCentre - light.z * (2.0f * sceneRadius);
  // A wider volume spreads each shadow texel over more ground, so the bias grows with it: distance
  // 120 gives a factor of 4.8.
  setShadowBias(shadowDistance / kMinShadowDistance * shadowsOffset);
  m_camera->setOrthoOffCenter(-shadowDistance, shadowDistance, -shadowDistance, shadowDistance, kShadowNear,
                              kShadowFar);
  m_camera->setTransformation(light);
  return true;
}

}  // namespace crv
