// The renderer's scene-wide settings the back end reads every frame: fog, clouds and their shadow
// map, the sun and its light camera, dynamic and static shadows, and the up-snapshot request. The
// water is in Renderer_water.cpp.
#include <algorithm>

#include "engine/Core/ClassIds.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/Texture.h"
#include "engine/Scene/CameraWater.h"
#include "engine/Renderer/tB_Sun.h"

namespace crv {
namespace {

// The static shadow camera's depth range and its height above the scene, in scene radii.
constexpr float kStaticShadowNear = 1.0f;
constexpr float kStaticShadowFar = 5000.0f;
constexpr float kStaticShadowHeight = 2.0f;

// One fog channel as a byte: the component times 255, truncated toward zero, of which the low
// 8 bits count (a component outside 0..1 wraps as the device's packing does).
uint32_t FogChannel(float component) {
  const float scaled = component * 255.0f;
  // Out of the int32 range (or NaN) there is no defined truncation: such a channel is 0.
  if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) return 0;
  return static_cast<uint32_t>(static_cast<int32_t>(scaled)) & 0xFFu;
}

Pointer<Texture> NewTexture(int32_t classId) {
  Object* made = EngineServices::running != nullptr ? EngineServices::running->createCorvidClass(classId) : nullptr;
  auto* texture = dynamic_cast<Texture*>(made);
  if (texture == nullptr) delete made;
  return Pointer<Texture>(texture);
}

// A camera at the scene centre, 2r above it, looking straight down on the scene (its right axis
// is -x, its up axis +z), with an orthographic box of the scene's radius.
Pointer<Camera1> MakeStaticShadowCamera(const SunLightCamera& sun) {
  Pointer<Camera1> camera(new Camera1());
  const float r = sun.sceneRadius;
  camera->setPassType(SHT_STATIC_SHADOW_TEXTURE);
  camera->setOrthoOffCenter(-r, r, -r, r, kStaticShadowNear, kStaticShadowFar);
  crvMat34 pose;
  pose.x = {-1.0f, 0.0f, 0.0f};
  pose.y = {0.0f, 0.0f, 1.0f};
  pose.z = {0.0f, -1.0f, 0.0f};
  pose.translation = {sun.sceneCentre.x, sun.sceneCentre.y + kStaticShadowHeight * r, sun.sceneCentre.z};
  camera->setTransformation(pose);
  return camera;
}

}  // namespace

// ---- Fog ----

void Renderer::setFogColor(float red, float green, float blue) {
  m_fogColor[0] = red;
  m_fogColor[1] = green;
  m_fogColor[2] = blue;
  m_fogColor[3] = m_fogEnabled != 0 ? 1.0f : 0.0f;
  m_fogColorPacked = 0xFF000000u | FogChannel(red) << 16 | FogChannel(green) << 8 | FogChannel(blue);
}

void Renderer::enableFog(bool enable) {
  m_fogEnabled = enable ? 1 : 0;
  setFogColor(m_fogColor[0], m_fogColor[1], m_fogColor[2]);
}

void Renderer::setFogStart(float distance) {
  m_fogStart = distance;
  setFogColor(m_fogColor[0], m_fogColor[1], m_fogColor[2]);
}

void Renderer::setFogEnd(float distance) {
  m_fogEnd = distance;
  setFogColor(m_fogColor[0], m_fogColor[1], m_fogColor[2]);
}

void Renderer::setFogParams(float start, float end) {
  setFogStart(start);
  setFogEnd(end);
}

void Renderer::setPseudoFogParams(float start, float end) {
  m_pseudoFogStart = start;
  m_pseudoFogEnd = end;
}

// ---- Clouds ----

void Renderer::setCloudsSpeed(float x, float z) {
  m_clouds.speedX = x;
  m_clouds.speedZ = z;
}

void Renderer::setMaxCloudsVisibility(float distance) {
  m_clouds.maxVisibility = distance;
  setCloudsParams(m_sunLightCamera.sceneCentre, distance);
}

void Renderer::setSceneDimensions(const crvVec3& min, const crvVec3& max) {
  m_sunLightCamera.setSceneBox(min.x, min.y, min.z, max.x, max.y, max.z);
  setCloudsParams(m_sunLightCamera.sceneCentre, m_clouds.maxVisibility);
}

crvVec3 Renderer::sceneMin() const { return m_sunLightCamera.sceneBoxMin; }

crvVec3 Renderer::sceneMax() const { return m_sunLightCamera.sceneBoxMax; }

void Renderer::setCloudsShadowMap(const char16_t* file) {
  m_clouds.shadowMap = file != nullptr ? file : u"";
  // Clouds on: event 18 makes the map before the file goes into it.
  setEngineFlag(RendererFlag::kCloudsOff, false);
  if (m_cloudsShadowMap && file != nullptr) loadTextureInto(m_cloudsShadowMap.get(), file, TT_2D, 0);
}

void Renderer::createAuxTexture() {
  if (!m_cloudsShadowMap) m_cloudsShadowMap = NewTexture(CRV_TEXTUREDX9);
}

void Renderer::releaseAuxTexture() { m_cloudsShadowMap = nullptr; }

// ---- Sun and light ----

void Renderer::setSunLightDir(const crvVec3& direction) {
  m_sunLightCamera.setDirection(direction);
  m_sun->setDirection(direction);
  m_staticShadowsRefresh = m_staticShadowsEnabled;
}

crvVec3 Renderer::getSunLightDir() const { return m_sunLightCamera.getDirection(); }

void Renderer::setShadowDarkMin(float k) {
  m_sunLightCamera.setShadowDarkMin(k);
  m_staticShadowsRefresh = m_staticShadowsEnabled;
}

void Renderer::setShadowsOffset(float offset) { m_sunLightCamera.setShadowsOffset(offset); }

void Renderer::addSun(const char16_t* texture, float size, float r, float g, float b, float horizon) {
  if (texture == nullptr || *texture == u'\0') {
    crvLogOutput(u"Sun was not created - no TextureName");
    return;
  }
  const float colour[4] = {r, g, b, 1.0f};
  m_sun->setup(texture, size, colour, horizon);
  m_sun->setDirection(m_sunLightCamera.getDirection());
}

void Renderer::addLens(const char16_t* texture, float distance, float size, float r, float g, float b) {
  const float colour[4] = {r, g, b, 1.0f};
  m_sun->addFlare(texture, distance, size, colour);
}

void Renderer::setSkyParams(const crvVec3& position, float radius) {
  m_sun->place(position, m_sunLightCamera.getDirection(), radius);
}

// ---- Shadows ----

void Renderer::activateShadows(bool enable, int32_t shadowMapSize) {
  if (shadowMapSize != 0 && static_cast<uint32_t>(shadowMapSize) != m_sunLightCamera.shadowMapSize) {
    m_sunLightCamera.shadowMapSize = static_cast<uint32_t>(shadowMapSize);
    m_sunLightCamera.shadowTexelSize = 1.0f / static_cast<float>(m_sunLightCamera.shadowMapSize);
    setShadowMapSize(shadowMapSize, 1);
  }
  m_sunLightCamera.activate(enable);
  if (enable) {
    m_staticShadowsRefresh = m_staticShadowsEnabled;
    m_shadowsActive = 1;
    refreshShadowMaps();
    m_shadowPassPrepared = 0;
    m_staticShadowCamera = MakeStaticShadowCamera(m_sunLightCamera);
    if (m_currentCamera != nullptr) m_currentCamera->setPassType(SHT_W_SHADS_CLDS);
  } else {
    if (m_currentCamera != nullptr) m_currentCamera->setPassType(SHT_DEFAULT);
    m_shadowsActive = 0;
  }
  if (CameraWater* water = waterMainCamera()) {
    water->setScale(static_cast<float>(m_screenWidth), static_cast<float>(m_screenHeight), enable);
  }
  raiseEvent(kShadowsActivatedEvent, enable ? 1 : 0);
}

bool Renderer::enableStaticShadows() {
  m_staticShadowsEnabled = 1;
  if (!m_staticShadowMap) m_staticShadowMap = NewTexture(CRV_TEXTUREDX9);
  m_staticShadowsRefresh = 1;
  return true;
}

void Renderer::disableStaticShadows() {
  m_staticShadowsEnabled = 0;
  m_staticShadowMap = nullptr;
}

void Renderer::refreshStaticShadows() {
  m_staticShadowsRefresh = m_staticShadowsEnabled;
  ++m_staticShadowRefreshes;
}

// ---- Up-snapshot ----

void Renderer::requestUpSnapshot(const UpSnapshotRequest& request) {
  m_upSnapshot.unused = request.unused;
  m_upSnapshot.inner = request.inner;
  m_upSnapshot.adjustFog = request.adjustFog;
  m_upSnapshot.suspendShadows = request.suspendShadows;
  m_upSnapshot.lodScale = request.lodScale;
  m_upSnapshot.raiseOverlayEvent = request.noOverlayEvent != 0 ? 0 : 1;
  if (request.fileName != nullptr) {
    m_upSnapshot.fileName = request.fileName;
  } else {
    m_upSnapshot.fileName = m_upSnapshot.inner != 0 ? u"upShot_defaultInner.bmp" : u"upShot_defaultOuter.bmp";
  }
  // Compared unsigned: a side beyond the int32 range is too large, never negative.
  if (request.side > static_cast<uint32_t>(std::max(m_upSnapshot.maxSide, 0))) {
    crvLogOutputF(u"wrong UpSnapShot side '%i'(maximum is '%i')", static_cast<int32_t>(request.side),
                  m_upSnapshot.maxSide);
    m_upSnapshot.side = m_upSnapshot.maxSide;
  } else {
    m_upSnapshot.side = static_cast<int32_t>(request.side);
  }
  m_upSnapshot.requested = 1;
}

}  // namespace crv
