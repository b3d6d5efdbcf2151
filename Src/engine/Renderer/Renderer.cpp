#include "engine/Renderer/Renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/Core/ClassIds.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/crvMain.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Scene/AnimationTrack.h"
#include "engine/Scene/AnimsCollectsContainer.h"

namespace crv {
namespace {

// Engine events the renderer hears.
constexpr int32_t kSceneCleanUpEnd = 14;
constexpr int32_t kFlagsChanged = 18;

// One fog channel as a byte: the component times 255, truncated toward zero, of which the low
// 8 bits count (a component outside 0..1 wraps as the device's packing does).
uint32_t FogChannel(float component) {
  const float scaled = component * 255.0f;
  // Out of the int32 range (or NaN) there is no defined truncation: such a channel is 0.
  if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) return 0;
  return static_cast<uint32_t>(static_cast<int32_t>(scaled)) & 0xFFu;
}

// The kept settings as a description without names (the water drawn again, or dropped, without
// rebuilding its effect).
WaterDescription UnnamedDescription(const WaterSettings* kept) {
  WaterDescription water;
  if (kept == nullptr) return water;
  water.height = kept->height;
  water.colour = kept->hasColour ? &kept->colour : nullptr;
  water.speed = kept->hasSpeed ? &kept->speed : nullptr;
  water.visibility = kept->visibility;
  return water;
}

Pointer<Texture> NewTexture(int32_t classId) {
  Object* made = crvMain::current != nullptr ? crvMain::current->createCorvidClass(classId) : nullptr;
  auto* texture = dynamic_cast<Texture*>(made);
  if (texture == nullptr) delete made;
  return Pointer<Texture>(texture);
}

}  // namespace

Renderer* Renderer::pRenderer = nullptr;

Renderer::Renderer()
    : m_textBuffer(std::make_unique<char16_t[]>(kTextBufferUnits)),
      m_animationCollections(std::make_unique<AnimsCollectsContainer>()) {
  resetLights();
  // A virtual call from the constructor reaches the base's own setFogColor, as intended.
  Renderer::setFogColor(0.05f, 0.05f, 1.0f);
  pRenderer = this;
}

Renderer::~Renderer() {
  Renderer::clearScene();
  if (m_mainCamera) m_mainCamera->setRenderer(nullptr);
  m_mainCamera = nullptr;
  m_staticShadowCamera = nullptr;
  m_currentCamera = nullptr;
  m_waterSettings.reset();
  m_loadedAnimationFiles.clear();
  // The tracks the renderer holds die while it is still the live one, so they leave its pool; a
  // track that outlives it forgets the pool.
  m_animationCollections.reset();
  m_animationTracks.clear();
  for (AnimationTrack* track : m_animationTracks.pool().elements()) {
    if (track != nullptr) track->setInLiveList(false);
  }
  if (pRenderer == this) pRenderer = nullptr;
}

// ---- Engine events ----

void Renderer::handleEvent(int32_t event, int32_t subCommand, void* data) {
  if (event == kSceneCleanUpEnd) {
    releaseResources();
    return;
  }
  if (event != kFlagsChanged) return;
  // The byte says whether the bits were set (non-zero) or cleared (0); no byte counts as cleared.
  // Read as a byte: a sender's value other than 0 or 1 is no valid bool.
  const bool set = data != nullptr && *static_cast<const uint8_t*>(data) != 0;
  switch (subCommand) {
    case 1:
      return;
    case static_cast<int32_t>(RendererFlag::kWaterOff):
      setWaterEnabled(!set);
      return;
    case static_cast<int32_t>(RendererFlag::kWaterPassAOff):
      setWaterPassA(!set);
      return;
    case static_cast<int32_t>(RendererFlag::kWaterPassBOff):
      setWaterPassB(!set);
      return;
    case static_cast<int32_t>(RendererFlag::kStaticShadowsOff):
      if (set) {
        disableStaticShadows();
      } else {
        enableStaticShadows();
      }
      return;
    case static_cast<int32_t>(RendererFlag::kCloudsOff):
      if (set) {
        releaseAuxTexture();
      } else {
        createAuxTexture();
      }
      return;
    default:
      reapplyEngineFlags();
      return;
  }
}

void Renderer::reapplyEngineFlags() {
  setWaterPassA(!engineFlagSet(RendererFlag::kWaterPassAOff));
  setWaterPassB(!engineFlagSet(RendererFlag::kWaterPassBOff));
  setWaterEnabled(!engineFlagSet(RendererFlag::kWaterOff));
  enableFog(!engineFlagSet(RendererFlag::kFogOff));
  activateShadows(!engineFlagSet(RendererFlag::kShadowsOff), m_shadowMapSize);
}

void Renderer::setEngineFlag(uint32_t bits, bool set) {
  if (crvMain::current == nullptr) return;
  if (set) {
    crvMain::current->setDebugFlag(bits);
  } else {
    crvMain::current->clearDebugFlag(bits);
  }
}

bool Renderer::engineFlagSet(uint32_t bits) { return crvMain::current != nullptr && crvMain::current->checkDebugFlag(bits); }

void Renderer::raiseEvent(int32_t event, int32_t subCommand) {
  if (crvMain::current != nullptr) crvMain::current->invokeEvent(event, subCommand, nullptr);
}

// ---- Base slots ----

void Renderer::releaseResources() {
  setEngineFlag(RendererFlag::kCloudsOff, true);
  m_waterSettings.reset();
}

bool Renderer::initialize(const crvEngineInitParams& /*params*/) {
  setEngineFlag(RendererFlag::kCloudsOff, true);
  createShadowTextures();
  createSnapshotTargets();
  return true;
}

void Renderer::clearScene() {
  if (m_mainCamera) m_mainCamera->clearRenderList();
  m_renderListsChanged = 1;
  // The queue goes undrawn; font and constructed-texture ids start again at 0.
  discardDrawQueue();
  m_fonts.clear();
  m_pendingConstructions.clear();
  m_constructedTextures.clear();
  m_metaShaders.clear();
  m_shaderParametersSets.clear();
  m_animationTracks.clear();
}

void Renderer::createShadowTextures() {}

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

void Renderer::createAuxTexture() {
  if (!m_cloudsShadowMap) m_cloudsShadowMap = NewTexture(CRV_TEXTUREDX9);
}

void Renderer::releaseAuxTexture() { m_cloudsShadowMap = nullptr; }

void Renderer::createSnapshotTargets() {}

void Renderer::setFogColor(float red, float green, float blue) {
  m_fogColor[0] = red;
  m_fogColor[1] = green;
  m_fogColor[2] = blue;
  m_fogColor[3] = m_fogEnabled != 0 ? 1.0f : 0.0f;
  m_fogColorPacked = 0xFF000000u | FogChannel(red) << 16 | FogChannel(green) << 8 | FogChannel(blue);
}

void Renderer::setTextureDivideFactor(uint32_t factor) { m_textureDivideFactor = factor == 0 ? 1 : factor; }

void Renderer::setTerrainTextureSourceA(const HeightMap* map) { m_terrainTextureSourceA = map; }

void Renderer::setTerrainTextureSourceB(const HeightMap* map) { m_terrainTextureSourceB = map; }


void Renderer::setWater(const WaterDescription& water) {
  WaterSettings applied;
  if (water.shaderName != nullptr) applied.shaderName = water.shaderName;
  if (water.parametersName != nullptr) applied.parametersName = water.parametersName;
  applied.height = water.height;
  applied.hasColour = water.colour != nullptr;
  if (applied.hasColour) applied.colour = *water.colour;
  applied.hasSpeed = water.speed != nullptr;
  if (applied.hasSpeed) applied.speed = *water.speed;
  applied.visibility = water.visibility;
  m_appliedWater = applied;
  // Named water is the scene's water: its settings survive a switch-off.
  if (water.shaderName != nullptr) m_waterSettings = std::make_unique<WaterSettings>(applied);
}

void Renderer::changeWaterParams(float height, const uint32_t* colour, float visibility) {
  if (colour == nullptr) return;
  m_appliedWater.height = height;
  m_appliedWater.colour = *colour;
  m_appliedWater.hasColour = true;
  m_appliedWater.visibility = visibility;
  if (m_waterSettings) {
    m_waterSettings->height = height;
    m_waterSettings->colour = *colour;
    m_waterSettings->hasColour = true;
    m_waterSettings->visibility = visibility;
  }
}

// ---- Back ends' operations with a base ----

void Renderer::rotateAtEye(float upDelta, float rightDelta) { rotateAtEyeCamera(upDelta, rightDelta); }

// ---- Cameras ----

void Renderer::moveCamera(float dx, float dz) {
  if (m_currentCamera != nullptr) m_currentCamera->moveCamera(dx, dz);
}

void Renderer::moveCamera(float dx, float dy, float dz) {
  if (m_currentCamera != nullptr) m_currentCamera->moveCamera(dx, dy, dz);
}

void Renderer::climbCamera(float dz) {
  if (m_currentCamera != nullptr) m_currentCamera->climbCamera(dz);
}

void Renderer::rotatePitchRollCamera(float pitchDelta, float rollDelta) {
  if (m_currentCamera != nullptr) m_currentCamera->rotatePitchRollCamera(pitchDelta, rollDelta);
}

void Renderer::rotateAtEyeCamera(float upDelta, float rightDelta) {
  if (m_currentCamera != nullptr) m_currentCamera->rotateAtEye(upDelta, rightDelta);
}

void Renderer::getCameraTransformation(crvMat34& out) const {
  if (m_currentCamera != nullptr) out = m_currentCamera->getWorldTransformation();
}

Camera1* Renderer::getCameraLocalTransformation(crvMat34& out) const {
  if (m_currentCamera == nullptr) return nullptr;
  out = m_currentCamera->transformation();
  return m_currentCamera;
}

void Renderer::setCameraTransformation(const crvMat34& transformation) {
  if (m_currentCamera != nullptr) m_currentCamera->setTransformation(transformation);
}

void Renderer::setMainCameraParams(float fov, float nearZ, float farZ) {
  if (m_mainCamera) m_mainCamera->setFov(fov, nearZ, farZ);
}

void Renderer::setMainCamera(Camera1* camera) {
  if (camera == m_mainCamera.get()) {
    if (camera != nullptr) setCurrentCamera(camera);
    return;
  }
  // The new camera takes over what the old one sees before the old one leaves.
  const Pointer<Camera1> old = m_mainCamera;
  if (old && camera != nullptr) camera->copyRenderListFromCamera(old.get());
  if (old) old->setRenderer(nullptr);
  m_mainCamera = camera;
  if (m_currentCamera == old.get()) m_currentCamera = nullptr;
  if (camera != nullptr) setCurrentCamera(camera);
}

void Renderer::setCurrentCamera(Camera1* camera) {
  m_currentCamera = camera;
  if (camera == nullptr) return;
  camera->setRenderer(this);
  computeView();
  computeProjection();
}

void Renderer::setScreenSize(int32_t width, int32_t height) {
  m_screenWidth = width;
  m_screenHeight = height;
  if (m_mainCamera && height != 0) m_mainCamera->setAspect(static_cast<float>(width) / static_cast<float>(height));
}

void Renderer::setShadersQuality(int32_t level) {
  m_shadersQuality = std::clamp(level, 0, 3);
  if (m_currentCamera != nullptr) m_currentCamera->setShaderQuality(m_shadersQuality);
  if (m_mainCamera) m_mainCamera->setShaderQuality(m_shadersQuality);
  raiseEvent(kShaderQualityEvent, m_shadersQuality);
}

void Renderer::setModelsLodsDistScale(float scale) {
  m_lodScale = scale;
  if (m_currentCamera != nullptr) m_currentCamera->setLodDistScale(scale);
  if (m_mainCamera) m_mainCamera->setLodDistScale(scale);
}

void Renderer::setModelsLodsDistShift(float shift) {
  m_lodShift = shift;
  if (m_currentCamera != nullptr) m_currentCamera->setLodDistShift(shift);
  if (m_mainCamera) m_mainCamera->setLodDistShift(shift);
}

void Renderer::resetLights() {
  for (auto& light : m_lights) {
    const float initial[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    std::copy(std::begin(initial), std::end(initial), light);
  }
}

void Renderer::resetSceneEnvironment() {
  resetLights();
  m_sunDisc = {};
  m_lenses.clear();
  setWater(UnnamedDescription(m_waterSettings.get()));
}

// ---- Fog, water, shadows ----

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

bool Renderer::setWaterEnabled(bool on) {
  if (!m_waterSettings) {
    if (!on) setWater(WaterDescription{});
    return false;
  }
  const bool waterCamera = m_mainCamera && m_mainCamera->getType() == CRV_WATER_CAMERA;
  if (!on) {
    setWater(UnnamedDescription(m_waterSettings.get()));
  } else if (!waterCamera) {
    // Copied first: named water replaces the settings the description points into.
    const WaterSettings copy = *m_waterSettings;
    WaterDescription water = UnnamedDescription(&copy);
    water.shaderName = copy.shaderName.c_str();
    water.parametersName = copy.parametersName.c_str();
    setWater(water);
  }
  return true;
}

bool Renderer::setWaterPassA(bool on) {
  m_waterPassA = on;
  return m_mainCamera && m_mainCamera->getType() == CRV_WATER_CAMERA;
}

bool Renderer::setWaterPassB(bool on) {
  m_waterPassB = on;
  return m_mainCamera && m_mainCamera->getType() == CRV_WATER_CAMERA;
}

void Renderer::activateShadows(bool enable, int32_t shadowMapSize) {
  if (shadowMapSize != 0 && shadowMapSize != m_shadowMapSize) {
    m_shadowMapSize = shadowMapSize;
    setShadowMapSize(shadowMapSize, 1);
  }
  if (enable) {
    m_staticShadowsRefresh = m_staticShadowsEnabled;
    m_shadowsActive = 1;
    refreshShadowMaps();
    m_shadowPassPrepared = 0;
  } else {
    m_shadowsActive = 0;
  }
  raiseEvent(kShadowsActivatedEvent, enable ? 1 : 0);
}

void Renderer::refreshStaticShadows() {
  m_staticShadowsRefresh = m_staticShadowsEnabled;
  ++m_staticShadowRefreshes;
}

void Renderer::setSunLightDir(const crvVec3& direction) {
  m_sunDirection = direction;
  m_staticShadowsRefresh = m_staticShadowsEnabled;
}

void Renderer::setShadowDarkMin(float k) {
  m_shadowDarkMin = k;
  m_staticShadowsRefresh = m_staticShadowsEnabled;
}

// ---- Resources by name ----

Shader* Renderer::getShaderByName(const char16_t* name) {
  if (name == nullptr) return nullptr;
  const std::u16string_view text(name);
  if (text.find(u".msd") != std::u16string_view::npos) return m_metaShaders.findByName(name);
  if (text.find(u".fx") != std::u16string_view::npos) return findEffectByName(name);
  return nullptr;
}

ShaderParametersSet* Renderer::getShaderParametersSet(const char16_t* name) const {
  return m_shaderParametersSets.findByName(name);
}

// ---- Animation tracks ----

void Renderer::addLiveTrack(AnimationTrack* track) {
  if (track == nullptr || track->inLiveList() || EngineIsReadingScene()) return;
  m_animationTracks.pool().add(track);
  track->setInLiveList(true);
}

void Renderer::removeLiveTrack(AnimationTrack* track) {
  if (track == nullptr || !track->inLiveList()) return;
  m_animationTracks.pool().remove(track);
  track->setInLiveList(false);
}

const std::vector<AnimationTrack*>& Renderer::liveTracks() const { return m_animationTracks.pool().elements(); }

void Renderer::addNamedTrack(AnimationTrack* track) { m_animationTracks.add(track); }

AnimationTrack* Renderer::getAnimationTrack(const char16_t* name) const { return m_animationTracks.findByName(name); }

}  // namespace crv
