// The Direct3D 9 renderer's registries and scene resources: statistics, the scene clean-up and
// the hold on named resources.
#include <algorithm>

#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Renderer/BackEndResources.h"
#include "engine/dx9/CursorTextureDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/TextureDX9.h"
#include "engine/dx9/VertexBuffersManager.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/SampleFramework.h"

namespace crv {

namespace d3d = platform::d3d9;

void RendererDX9::addVerticesToPool(Vertices* vertices) {
  const size_t before = m_vertices.pool().elements().size();
  m_vertices.pool().add(vertices);
  // A set the pool refused (none, or one read with a scene) is not in use here.
  if (m_vertices.pool().elements().size() > before) ++m_verticesInUse;
}

void RendererDX9::removeVerticesFromPool(Vertices* vertices) {
  if (vertices == m_currentVertices) m_currentVertices = nullptr;
  const size_t before = m_vertices.pool().elements().size();
  m_vertices.pool().remove(vertices);
  if (m_vertices.pool().elements().size() < before) --m_verticesInUse;
}

void RendererDX9::removeEffectFromPool(Shader* shader) {
  if (shader == m_currentShader) {
    m_currentShader = nullptr;
    m_activeEffect = nullptr;
    m_activePasses = 0;
  }
  m_effects.pool().remove(shader);
}

int32_t RendererDX9::replaceTextureInShaders(Texture* oldTexture, Texture* newTexture) {
  return ReplaceTextureInPooledShaders(m_effects.pool(), oldTexture, newTexture);
}

void RendererDX9::clearScene() {
  Renderer::clearScene();
  // The pass targets' device textures go with the scene.
  releaseShadowTextures();
  releaseSnapshotTargets();
  m_textures.clear();
  m_effects.clear();
  m_vertices.clear();
  for (size_t i = 0; i < cursorCount(); ++i) {
    const CursorEntry* entry = cursor(static_cast<int32_t>(i));
    if (auto* frames = entry != nullptr ? dynamic_cast<CursorTextureDX9*>(entry->texture.get()) : nullptr) {
      frames->releaseFrames();
    }
  }
  // Then the holders let go of their objects; the next scene's passes make them again.
  for (TextureSlot slot : {TextureSlot::kSecondShadowMap, TextureSlot::kShadowMap, TextureSlot::kStaticShadowMap,
                           TextureSlot::kMaterialsTexture, TextureSlot::kCloudsShadowMap, TextureSlot::kReflectionTarget,
                           TextureSlot::kRefractionTarget, TextureSlot::kHazeTarget, TextureSlot::kWaterDepthTexture,
                           TextureSlot::kTerrainHeightTexture}) {
    textureHolder(slot) = nullptr;
  }
  m_shadowColourTarget = nullptr;
  if (m_vertexBuffersManager) m_vertexBuffersManager->releaseAll();
  forgetDrawingState();
  releaseInterface();
}

void RendererDX9::clearRenderLists() {
  // The cameras' lists hold references into the containers: they go first.
  if (Camera1* camera = getMainCamera()) camera->resetRenderList();
  sunLightCamera().camera().resetRenderList();
  metaShaders().clear();
  shaderParametersSets().clear();
  animationTracks().clear();
  forgetAnimationFiles();
  m_textures.clear();
  m_effects.clear();
  m_vertices.clear();
  forgetDrawingState();
}

void RendererDX9::printResourceStats() { LogResourceStats(m_vertices, m_textures); }

void RendererDX9::holdNamedResources() {
  metaShaders().holdNamedResources();
  shaderParametersSets().holdNamedResources();
  m_textures.holdNamedResources();
  m_effects.holdNamedResources();
  m_vertices.holdNamedResources();
}

void RendererDX9::releaseResources() {
  Renderer::releaseResources();
  setTerrainTextureSourceA(nullptr);
  setTerrainTextureSourceB(nullptr);
  if (auto* height = dynamic_cast<TextureDX9*>(rendererTexture(TextureSlot::kTerrainHeightTexture))) height->unload();
  if (m_device != nullptr) m_device->EvictManagedResources();
}

}  // namespace crv
