// The Direct3D 9 renderer's registries and scene resources, and the slots whose passes arrive
// with their own parts of this back end (shadows, water, loading): until then they keep what they
// are given and draw nothing.
#include <algorithm>

#include "engine/Renderer/MetaShader.h"
#include "engine/Scene/AnimationTrack.h"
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

void RendererDX9::replaceTextureInShaders(Texture* oldTexture, Texture* newTexture) {
  for (Shader* shader : m_effects.pool().elements()) {
    if (shader != nullptr) shader->replaceTexture(newTexture, oldTexture);
  }
}

void RendererDX9::clearScene() {
  Renderer::clearScene();
  m_textures.clear();
  m_effects.clear();
  m_vertices.clear();
  for (size_t i = 0; i < cursorCount(); ++i) {
    const CursorEntry* entry = cursor(static_cast<int32_t>(i));
    if (auto* frames = entry != nullptr ? dynamic_cast<CursorTextureDX9*>(entry->texture.get()) : nullptr) {
      frames->releaseFrames();
    }
  }
  if (m_vertexBuffersManager) m_vertexBuffersManager->releaseAll();
  forgetDrawingState();
  releaseInterface();
}

void RendererDX9::clearRenderLists() {
  metaShaders().clear();
  shaderParametersSets().clear();
  animationTracks().clear();
  forgetAnimationFiles();
  m_textures.clear();
  m_effects.clear();
  m_vertices.clear();
  forgetDrawingState();
}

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
  if (m_device != nullptr) m_device->EvictManagedResources();
}

void RendererDX9::detachConstructedTextures() {
  for (size_t id = 0; id < constructedTextureCount(); ++id) {
    const r_ConstructedTexture* constructed = constructedTexture(static_cast<int32_t>(id));
    if (constructed == nullptr || !constructed->texture) continue;
    m_textures.remove(constructed->texture.get());
    m_textures.pool().remove(constructed->texture.get());
  }
}

void RendererDX9::attachConstructedTextures() {
  for (size_t id = 0; id < constructedTextureCount(); ++id) {
    const r_ConstructedTexture* constructed = constructedTexture(static_cast<int32_t>(id));
    if (constructed == nullptr || !constructed->texture) continue;
    const auto& pooled = m_textures.pool().elements();
    if (std::find(pooled.begin(), pooled.end(), constructed->texture.get()) == pooled.end()) {
      m_textures.pool().add(constructed->texture.get());
    }
  }
}

int32_t RendererDX9::createUpdatableTexture(const crvTextureInitParams& params) {
  if (const int32_t again = Renderer::createUpdatableTexture(params); again >= 0) return again;
  // Id 0 answers a failure to the interface: new textures count from 1.
  return placeConstructedTexture(std::max(1, firstFreeConstructedTexture()), params);
}

// ---- Slots of the passes and services still to come.

void RendererDX9::buildConstructedTexture(r_ConstructedTexture* /*texture*/) {}

bool RendererDX9::copyRect(Texture* /*destination*/, const char16_t* /*sourceFile*/, const crvRect* /*destinationRect*/,
                           const crvRect* /*sourceRect*/) {
  return false;
}

Texture* RendererDX9::loadTextureFromFile(const char16_t* /*name*/, int32_t /*type*/, int32_t /*usage*/) { return nullptr; }

}  // namespace crv
