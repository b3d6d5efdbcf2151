// The Direct3D 10 renderer's part of the registries: the current shader and vertex set forgotten
// when they go, the drawing state forgotten when the registries are emptied, and the effects
// compiled again (after a scene load, a switch of the shadow set-up, a new device).
#include <vector>

#include "engine/Renderer/BackEndResources.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx10/ShaderDX9_Effect.h"

namespace crv {

void RendererDX9::removeEffectFromPool(Shader* shader) {
  if (shader == m_currentShader) {
    m_currentShader = nullptr;
    m_currentTextureSet = nullptr;
  }
  BackEndRenderer::removeEffectFromPool(shader);
}

void RendererDX9::removeVerticesFromPool(Vertices* vertices) {
  if (vertices == m_currentVertices) m_currentVertices = nullptr;
  BackEndRenderer::removeVerticesFromPool(vertices);
}

void RendererDX9::forgetDrawingState() {
  m_currentShader = nullptr;
  m_currentVertices = nullptr;
  m_currentTextureSet = nullptr;
}

void RendererDX9::reloadShaders() {
  LogTextureCounts(m_textures);
  reloadPoolEffects();
  raise(18, nullptr);
}

void RendererDX9::reloadPoolEffects() {
  // A copy: a compilation may add a variant to the pool.
  const std::vector<Shader*> shaders = m_effects.pool().elements();
  for (Shader* shader : shaders) {
    if (auto* effect = dynamic_cast<ShaderDX9_Effect*>(shader)) effect->rebuild();
  }
  // The bindings made for the old effects are gone with them.
  forgetDrawingState();
}

}  // namespace crv
