/*
 * Holds the graphics-independent base of the renderer: its lifetime, its answers to engine events,
 * the cameras, and lookup of named resources and animation tracks. Feature switches mostly travel
 * as engine flags: a flag change comes back as event 18, and handleEvent turns it into calls on
 * the water, fog, shadow and cloud methods. Camera calls go to a borrowed current camera, while
 * the main camera is held by reference; making a camera current also has the back end recompute
 * view and projection. Scene clean-up empties the containers and leaves a one-shot request that
 * resetRenderListsIfChanged serves later.
 */
#include "engine/Renderer/Renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/Core/ClassIds.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Renderer/EffectDevice.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Renderer/AnimsCollectsContainer.h"
#include "engine/Renderer/tB_Sun.h"
#include "engine/Scene/CameraWater.h"

namespace crv {
namespace {

// Engine events the renderer hears.
constexpr int32_t kSceneCleanUpEnd = 14;
constexpr int32_t kFlagsChanged = 18;

}  // namespace

Renderer* Renderer::pRenderer = nullptr;

// pRenderer is published last, once the members and lights are set, so nobody finds a half-built
// renderer through it.
Renderer::Renderer()
    : m_textBuffer(std::make_unique<char16_t[]>(kTextBufferUnits)),
      m_sun(std::make_unique<tB_Sun>()),
      m_animationCollections(std::make_unique<AnimsCollectsContainer>()) {
  m_sun->setRenderer(this);
  resetLights();
  // A virtual call from the constructor reaches the base's own setFogColor, as intended.
  Renderer::setFogColor(0.05f, 0.05f, 1.0f);
  pRenderer = this;
}

// clearScene comes first because it still needs the main camera and the sun. The camera may
// outlive the renderer through other references, so its back pointer is nulled before ours is
// dropped.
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
  // A renderer created later may have published itself meanwhile; its pointer must stay.
  if (pRenderer == this) pRenderer = nullptr;
}

// ---- Engine events ----

const std::string& Renderer::screenshotFolder() const {
  // Static, because the caller gets a reference that has to outlive the call.
  static const std::string kNone;
  return kNone;
}

// The sub-command is compared as a whole value, so a combination such as 8 | 64 = 72 matches no
// single-bit case and falls to the default. The bits mean "off", hence the negations: a set bit
// passes false to the feature's switch.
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
    // Fog (4) and shadows (16) have no case of their own and arrive here too. The data byte is
    // ignored on this path; the state is read from the flag word instead.
    default:
      reapplyEngineFlags();
      return;
  }
}

// Without a running engine engineFlagSet answers false, so the features here are switched on.
// Passing the present shadow texture side leaves the map size as it is.
void Renderer::reapplyEngineFlags() {
  setWaterPassA(!engineFlagSet(RendererFlag::kWaterPassAOff));
  setWaterPassB(!engineFlagSet(RendererFlag::kWaterPassBOff));
  setWaterEnabled(!engineFlagSet(RendererFlag::kWaterOff));
  enableFog(!engineFlagSet(RendererFlag::kFogOff));
  activateShadows(!engineFlagSet(RendererFlag::kShadowsOff), shadowTextureSide());
}

void Renderer::setEngineFlag(uint32_t bits, bool set) {
  if (EngineServices::running == nullptr) return;
  if (set) {
    EngineServices::running->setDebugFlag(bits);
  } else {
    EngineServices::running->clearDebugFlag(bits);
  }
}

bool Renderer::engineFlagSet(uint32_t bits) {
  return EngineServices::running != nullptr && EngineServices::running->checkDebugFlag(bits);
}

void Renderer::raiseEvent(int32_t event, int32_t subCommand) {
  if (EngineServices::running != nullptr) EngineServices::running->invokeEvent(event, subCommand, nullptr);
}

// ---- Base slots ----

void Renderer::releaseResources() {
  // The flag change returns as event 18, whose handler releases the clouds shadow map; nothing is
  // freed directly here.
  setEngineFlag(RendererFlag::kCloudsOff, true);
  m_waterSettings.reset();
}

// Clouds start switched off until setCloudsShadowMap clears the flag. The two create calls are
// virtual, so a back end's overrides run from here.
bool Renderer::initialize(const crvEngineInitParams& /*params*/) {
  setEngineFlag(RendererFlag::kCloudsOff, true);
  createShadowTextures();
  createSnapshotTargets();
  return true;
}

// The flag starts at 1, so the first call resets the lists even if no scene was ever cleared.
void Renderer::resetRenderListsIfChanged() {
  if (m_renderListsChanged == 0) return;
  if (m_mainCamera) m_mainCamera->resetRenderList();
  m_sunLightCamera.camera().resetRenderList();
  m_renderListsChanged = 0;
}

void Renderer::clearScene() {
  // The render containers of the main camera and the sun light camera start again.
  if (m_mainCamera) {
    m_mainCamera->clearRenderList();
    m_mainCamera->resetRenderList();
  }
  m_sunLightCamera.camera().clearRenderList();
  m_sunLightCamera.camera().resetRenderList();
  // Both lists were just reset, yet the request is still left for the next scene update of a
  // device back end.
  m_renderListsChanged = 1;
  // The sun goes; a water main camera drops its surface.
  if (m_sun) m_sun->clear();
  if (CameraWater* camera = waterMainCamera()) camera->releaseWaterGeometry();
  setGroundMesh(nullptr);
  // The queue goes undrawn; font and constructed-texture ids start again at 0.
  discardDrawQueue();
  m_fonts.clear();
  // The pending list holds bare pointers into the constructed textures, so it is emptied before
  // the table that owns them.
  m_pendingConstructions.clear();
  m_constructedTextures.clear();
  m_metaShaders.clear();
  m_shaderParametersSets.clear();
  m_animationTracks.clear();
}

void Renderer::createShadowTextures() {}

EffectDevice Renderer::effectDevice() const { return {}; }

Texture* Renderer::createTexture(const rSpecCreated* /*spec*/) { return nullptr; }

void Renderer::createSnapshotTargets() {}

void Renderer::setTextureDivideFactor(uint32_t factor) { m_textureDivideFactor = factor == 0 ? 1 : factor; }

void Renderer::setTerrainTextureSourceA(const HeightMap* map) { m_terrainTextureSourceA = map; }

void Renderer::setTerrainTextureSourceB(const HeightMap* map) { m_terrainTextureSourceB = map; }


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

// Without a current camera `out` keeps its old contents and nothing tells the caller, so it should
// be initialised beforehand.
void Renderer::getCameraTransformation(crvMat34& out) const {
  if (m_currentCamera != nullptr) out = m_currentCamera->getWorldTransformation();
}

// The returned camera is borrowed. Unlike getCameraTransformation, a null result shows that `out`
// was not written.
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
    // Setting the same camera again must not run the hand-over below, which would copy its list
    // onto itself and take its renderer away.
    if (camera != nullptr) setCurrentCamera(camera);
    return;
  }
  // The new camera takes over what the old one sees before the old one leaves.
  const Pointer<Camera1> old = m_mainCamera;
  if (old && camera != nullptr) camera->copyRenderListFromCamera(old.get());
  if (old) old->setRenderer(nullptr);
  m_mainCamera = camera;
  // m_currentCamera holds no reference, so it must not keep pointing at the old camera, which may
  // die when `old` goes out of scope. A current camera other than the old main one is left alone
  // until the next line.
  if (m_currentCamera == old.get()) m_currentCamera = nullptr;
  if (camera != nullptr) setCurrentCamera(camera);
}

// The camera gets its renderer before the view and projection are computed from it. With null the
// matrices keep their last values.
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
  // The casts keep the fraction: 1920 x 1080 gives about 1.78, where integer division would give
  // 1. A height of 0 leaves the aspect unchanged instead of dividing by it.
  if (m_mainCamera && height != 0) m_mainCamera->setAspect(static_cast<float>(width) / static_cast<float>(height));
}

// A level of 7 becomes 3 and -2 becomes 0, and the event carries the clamped value. When the
// current camera is the main one, it is told twice with the same level.
void Renderer::setShadersQuality(int32_t level) {
  m_shadersQuality = std::clamp(level, 0, 3);
  if (m_currentCamera != nullptr) m_currentCamera->setShaderQuality(m_shadersQuality);
  if (m_mainCamera) m_mainCamera->setShaderQuality(m_shadersQuality);
  raiseEvent(kShaderQualityEvent, m_shadersQuality);
}

// The scale is stored as given, without a range check, even when there is no camera to take it.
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

// m_lights has no initialiser, so the constructor's call gives the table its first defined values.
// A record becomes (0, 0, 0, 1) followed by (1, 1, 1, 1).
void Renderer::resetLights() {
  for (auto& light : m_lights) {
    const float initial[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    std::copy(std::begin(initial), std::end(initial), light);
  }
}

// ---- Resources by name ----

Shader* Renderer::getShaderByName(const char16_t* name) {
  // Building a string view from a null pointer is undefined, so null is turned away first.
  if (name == nullptr) return nullptr;
  const std::u16string_view text(name);
  // ".msd" is tested first and anywhere in the name, so "a.msd.fx" is looked up among the material
  // descriptions, while "A.MSD" matches neither test and gives null.
  if (text.find(u".msd") != std::u16string_view::npos) return m_metaShaders.findByName(name);
  if (text.find(u".fx") != std::u16string_view::npos) return findEffectByName(name);
  return nullptr;
}

ShaderParametersSet* Renderer::getShaderParametersSet(const char16_t* name) const {
  return m_shaderParametersSets.findByName(name);
}

// ---- Animation tracks ----

void Renderer::addLiveTrack(AnimationTrack* track) {
  // The track's own flag keeps it from entering the pool twice, without a search.
  if (track == nullptr || track->inLiveList() || EngineIsReadingScene()) return;
  m_animationTracks.pool().add(track);
  track->setInLiveList(true);
}

// Removal does not depend on inLiveList, since a pool loaded with a scene can hold a track that
// never came through addLiveTrack.
void Renderer::removeLiveTrack(AnimationTrack* track) {
  if (track == nullptr) return;
  m_animationTracks.pool().remove(track);
  track->setInLiveList(false);
}

// This is the pool's own vector, not a copy: adding or removing tracks while walking it can
// invalidate iterators. Check entries for null, as the destructor does.
const std::vector<AnimationTrack*>& Renderer::liveTracks() const { return m_animationTracks.pool().elements(); }

void Renderer::addNamedTrack(AnimationTrack* track) { m_animationTracks.add(track); }

AnimationTrack* Renderer::getAnimationTrack(const char16_t* name) const { return m_animationTracks.findByName(name); }

}  // namespace crv
