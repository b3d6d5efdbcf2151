// The saved form of the renderer's state. The clear colour is the one field whose layout changed:
// records older than version 2 may hold it as a colour value (four floats) instead of the packed
// ARGB word; the reader looks at what the record holds and takes either.
#include <cstdint>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/ResourcesContainer_archive.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Renderer/AnimsCollectsContainer.h"
#include "engine/Renderer/tB_Sun.h"
#include "zorez/Archive/BinaryArchive.h"

namespace crv {
namespace {

// One channel times 255, truncated; a value outside 0-1 (or not a number) from a damaged file is
// held to the channel's range.
uint8_t channel(float value) {
  const float scaled = value * 255.0f;
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255;
  return static_cast<uint8_t>(scaled);
}

// The clear colour of a record older than version 2: a colour value (prefilled from the colour
// held) packed back into ARGB, or a plain word kept as it is.
void loadOldClearColour(kv::Archive& ar, uint32_t& colour) {
  auto* binary = dynamic_cast<BinaryArchive*>(&ar);
  if (binary == nullptr || binary->PeekItemKind() != static_cast<int32_t>(kv::Chunk::TypeValueClass)) {
    archive::value(ar, colour);
    return;
  }
  constexpr float kUnit = 1.0f / 255.0f;
  D3DXCOLOR value{static_cast<float>((colour >> 16) & 0xFF) * kUnit, static_cast<float>((colour >> 8) & 0xFF) * kUnit,
                  static_cast<float>(colour & 0xFF) * kUnit, static_cast<float>(colour >> 24) * kUnit};
  archive::embedded(ar, value);
  if (ar.Failed()) return;
  colour = static_cast<uint32_t>(channel(value.a)) << 24 | static_cast<uint32_t>(channel(value.r)) << 16 |
           static_cast<uint32_t>(channel(value.g)) << 8 | static_cast<uint32_t>(channel(value.b));
}

// An owned camera held by a counted pointer: a load keeps the camera read (or none for a null
// record) and releases the one held before; a failed read keeps it.
void ownedCamera(kv::Archive& ar, Pointer<Camera1>& camera, bool& replaced) {
  replaced = false;
  if (ar.IsSaving()) {
    Camera1* raw = camera.get();
    archive::owned(ar, raw);
    return;
  }
  if (ar.Failed()) return;
  Camera1* loaded = nullptr;
  archive::owned(ar, loaded);
  const Pointer<Camera1> held(loaded);
  if (ar.Failed()) return;
  camera = held;
  replaced = true;
}

}  // namespace

void Renderer::serialize(kv::Archive& ar) {
  if constexpr (EngineSerializable<AnimsCollectsContainer>) {
    if (m_animationCollections) archive::embedded(ar, *m_animationCollections);
  }
  archive::embedded(ar, m_metaShaders);
  archive::embedded(ar, m_shaderParametersSets);
  archive::embedded(ar, m_animationTracks);
  archive::value(ar, m_cursorVisible);
  if (ar.IsLoading() && ar.NodeVersion() < 2) {
    if (!ar.Failed()) loadOldClearColour(ar, m_clearColor);
  } else {
    archive::value(ar, m_clearColor);
  }
  archive::value(ar, m_fogColorPacked);
  crvQuat fogColour{m_fogColor[0], m_fogColor[1], m_fogColor[2], m_fogColor[3]};
  archive::embedded(ar, fogColour);
  crvQuat fogDistances{m_fogStart, m_fogEnd, m_pseudoFogStart, m_pseudoFogEnd};
  archive::embedded(ar, fogDistances);
  bool fog = m_fogEnabled != 0;
  archive::value(ar, fog);
  archive::reference(ar, m_currentCamera);
  bool mainReplaced = false;
  ownedCamera(ar, m_mainCamera, mainReplaced);
  if (mainReplaced && m_mainCamera) m_mainCamera->setRenderer(this);
  bool shadowReplaced = false;
  ownedCamera(ar, m_staticShadowCamera, shadowReplaced);
  // What the lists held was drawn from the scene before the load.
  if (ar.IsLoading() && m_mainCamera) m_mainCamera->clearRenderList();
  bool listsChanged = m_renderListsChanged != 0;
  archive::value(ar, listsChanged);
  archive::enumMember(ar, m_renderPass);
  crvVec2 cloudSpeeds{m_clouds.speedX, m_clouds.speedZ};
  archive::embedded(ar, cloudSpeeds);
  archive::value(ar, m_clouds.maxVisibility);
  archive::embedded(ar, m_sunLightCamera);
  archive::embedded(ar, *m_sun);
  archive::pointer(ar, m_cloudsShadowMap);
  bool mapValid = m_shadowPassPrepared != 0;
  bool mapUpdate = m_staticShadowsRefresh != 0;
  bool staticShadows = m_staticShadowsEnabled != 0;
  archive::value(ar, mapValid);
  archive::value(ar, mapUpdate);
  archive::value(ar, staticShadows);
  archive::value(ar, m_engineCreatedCamera);
  archive::value(ar, m_screenshotFormat);
  if (!ar.IsLoading() || ar.Failed()) return;
  m_fogColor[0] = fogColour.x;
  m_fogColor[1] = fogColour.y;
  m_fogColor[2] = fogColour.z;
  m_fogColor[3] = fogColour.w;
  m_fogStart = fogDistances.x;
  m_fogEnd = fogDistances.y;
  m_pseudoFogStart = fogDistances.z;
  m_pseudoFogEnd = fogDistances.w;
  m_fogEnabled = fog ? 1 : 0;
  m_renderListsChanged = listsChanged ? 1 : 0;
  m_clouds.speedX = cloudSpeeds.x;
  m_clouds.speedZ = cloudSpeeds.y;
  m_staticShadowsEnabled = staticShadows ? 1 : 0;
  // The static shadow map is drawn again from the loaded scene.
  m_shadowPassPrepared = staticShadows ? 0 : (mapValid ? 1 : 0);
  m_staticShadowsRefresh = staticShadows ? 1 : (mapUpdate ? 1 : 0);
  if (m_currentCamera == nullptr) m_currentCamera = m_mainCamera.get();
}

void Renderer::releaseUnheldResources() {
  m_animationTracks.releaseUnheld();
  m_shaderParametersSets.releaseUnheld();
  m_metaShaders.releaseUnheld();
}

}  // namespace crv
