/*
 * Carries out the steps of a renderer's life that need no knowledge of the device interface:
 * clearing the scene, switching shadows, changing texture size and shutting down. Most run the
 * base Renderer's part and then work on the three registries or call the back end's pure virtual
 * hooks. Order matters because effects hold textures and are compiled for the current shadow
 * set-up, so the switches call reloadPoolEffects last, once the textures have changed.
 */
#include "engine/Renderer/BackEndRenderer.h"

#include <algorithm>

#include "engine/Core/EngineMessages.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Renderer/BackEndResources.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Scene/SunLightCamera.h"

namespace crv {

BackEndRenderer::BackEndRenderer() { crvInvokeEngineEvent(EngineMessageKind::kLightTable, 0, getLights()); }

BackEndRenderer::~BackEndRenderer() {
  // The flash lights never write into a table that is gone.
  crvInvokeEngineEvent(EngineMessageKind::kLightTable, 0, nullptr);
  // Done here while the registries and the base Renderer still exist, since dying resources take
  // themselves out of the pools.
  releaseRegistries();
}

int32_t BackEndRenderer::replaceTextureInShaders(Texture* oldTexture, Texture* newTexture) {
  return ReplaceTextureInPooledShaders(m_effects.pool(), oldTexture, newTexture);
}

bool BackEndRenderer::enableStaticShadows() {
  Renderer::enableStaticShadows();
  createShadowMaps(true);
  reloadPoolEffects();
  return true;
}

void BackEndRenderer::disableStaticShadows() {
  releaseDeviceTexture(staticShadowMap());
  Renderer::disableStaticShadows();
  reloadPoolEffects();
}

void BackEndRenderer::createAuxTexture() {
  Renderer::createAuxTexture();
  reloadPoolEffects();
}

void BackEndRenderer::releaseAuxTexture() {
  // Fetched before the base part runs, because that part lets the map go.
  if (Texture* clouds = cloudsShadowMap()) removeTextureFromContainer(clouds);
  Renderer::releaseAuxTexture();
  reloadPoolEffects();
}

void BackEndRenderer::setTextureDivideFactor(uint32_t factor) {
  Renderer::setTextureDivideFactor(factor);
  // Without a device only the base part takes effect; the steps below work on device objects.
  if (!deviceReady()) return;
  // createShadowMaps fills only textures that lack a device texture, so the old ones must go first
  // or they would keep their former size.
  releaseShadowMaps(true);
  releaseSnapshotTargets();
  if (sunLightCamera().shadowMode != 0) {
    createShadowTextures();
    createShadowMaps(true);
  }
  fitSnapshotTargets();
  queueAllConstructedTextures();
  reloadTexturesAtDivideFactor();
  buildTerrainHeightTexture();
  // Raised last, so that listeners find the new objects in place.
  raiseEvent(EngineEvent::kResourcesRecreated, 0);
}

void BackEndRenderer::releaseSnapshotTargets() {
  for (TextureSlot slot : {TextureSlot::kReflectionTarget, TextureSlot::kRefractionTarget, TextureSlot::kHazeTarget,
                           TextureSlot::kWaterDepthTexture}) {
    releaseDeviceTexture(rendererTexture(slot));
  }
}

void BackEndRenderer::detachConstructedTextures() {
  for (size_t id = 0; id < constructedTextureCount(); ++id) {
    const r_ConstructedTexture* constructed = constructedTexture(static_cast<int32_t>(id));
    if (constructed == nullptr || !constructed->texture) continue;
    m_textures.remove(constructed->texture.get());
    m_textures.pool().remove(constructed->texture.get());
  }
}

void BackEndRenderer::attachConstructedTextures() {
  for (size_t id = 0; id < constructedTextureCount(); ++id) {
    const r_ConstructedTexture* constructed = constructedTexture(static_cast<int32_t>(id));
    if (constructed == nullptr || !constructed->texture) continue;
    const auto& pooled = m_textures.pool().elements();
    // The pool is searched first, so a second call adds no duplicate entry.
    if (std::find(pooled.begin(), pooled.end(), constructed->texture.get()) == pooled.end()) {
      m_textures.pool().add(constructed->texture.get());
    }
  }
}

void BackEndRenderer::printResourceStats() { LogResourceStats(m_vertices, m_textures); }

void BackEndRenderer::clearScene() {
  Renderer::clearScene();
  clearRegistries();
}

void BackEndRenderer::clearRenderLists() {
  if (Camera1* camera = getMainCamera()) camera->resetRenderList();
  sunLightCamera().camera().resetRenderList();
  metaShaders().clear();
  shaderParametersSets().clear();
  animationTracks().clear();
  forgetAnimationFiles();
  clearRegistries();
}

void BackEndRenderer::holdNamedResources() {
  metaShaders().holdNamedResources();
  shaderParametersSets().holdNamedResources();
  m_textures.holdNamedResources();
  m_effects.holdNamedResources();
  m_vertices.holdNamedResources();
}

void BackEndRenderer::releaseUnheldResources() {
  Renderer::releaseUnheldResources();
  m_vertices.releaseUnheld();
  // Effects go before textures: a texture that only a dropped effect held is then unheld too and
  // can leave in the same pass.
  m_effects.releaseUnheld();
  m_textures.releaseUnheld();
}

void BackEndRenderer::clearRegistries() {
  m_textures.clear();
  m_effects.clear();
  m_vertices.clear();
  forgetDrawingState();
}

// Unlike clearRegistries, this does not call forgetDrawingState; from the destructor that virtual
// call would reach only this class's empty version.
void BackEndRenderer::releaseRegistries() {
  materialBuilder().forgetLastBuilt();
  metaShaders().clear();
  shaderParametersSets().clear();
  m_effects.clear();
  m_textures.clear();
  m_vertices.clear();
}

bool BackEndRenderer::setCurrentCursor(int32_t index) {
  // The base part refuses an index outside the table, so the entry can be dereferenced below.
  if (!Renderer::setCurrentCursor(index)) return false;
  const CursorEntry& entry = *cursor(index);
  if (!entry.texture) {
    crvLogOutputF(u"RendererDX9::setCurrentCursor(%i) cur.pTexture==0", index);
    return false;
  }
  applyCursorFrame(entry, 0);
  return true;
}

}  // namespace crv
