// The Direct3D 9 renderer's part of the registries (the live vertex sets counted, the drawing
// state forgotten when its resources go) and the scene clean-up.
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

void RendererDX9::clearScene() {
  Renderer::clearScene();
  // The pass targets' device textures go with the scene.
  releaseShadowTextures();
  releaseSnapshotTargets();
  clearRegistries();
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


void RendererDX9::releaseResources() {
  Renderer::releaseResources();
  setTerrainTextureSourceA(nullptr);
  setTerrainTextureSourceB(nullptr);
  if (auto* height = dynamic_cast<TextureDX9*>(rendererTexture(TextureSlot::kTerrainHeightTexture))) height->unload();
  if (m_device != nullptr) m_device->EvictManagedResources();
}

}  // namespace crv
