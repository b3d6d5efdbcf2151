// The Direct3D 10 renderer's registries: the stand-in's containers, with what drawing adds to
// them (the current shader and vertex set forgotten when they go, the texture replacement in the
// effects, the resource report and the effects compiled again after a scene load).
#include "engine/Renderer/BackEndResources.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx10/ShaderDX9_Effect.h"

namespace crv {

int32_t RendererDX9::replaceTextureInShaders(Texture* oldTexture, Texture* newTexture) {
  return ReplaceTextureInPooledShaders(effectContainer().pool(), oldTexture, newTexture);
}

void RendererDX9::removeEffectFromPool(Shader* shader) {
  if (shader == m_currentShader) {
    m_currentShader = nullptr;
    m_currentTextureSet = nullptr;
  }
  HeadlessRenderer::removeEffectFromPool(shader);
}

void RendererDX9::removeVerticesFromPool(Vertices* vertices) {
  if (vertices == m_currentVertices) m_currentVertices = nullptr;
  HeadlessRenderer::removeVerticesFromPool(vertices);
}

void RendererDX9::printResourceStats() { LogResourceStats(verticesContainer(), textureContainer()); }

void RendererDX9::reloadShaders() {
  LogTextureCounts(textureContainer());
  for (Shader* shader : effectContainer().pool().elements()) {
    if (auto* effect = dynamic_cast<ShaderDX9_Effect*>(shader)) effect->rebuild();
  }
  // The bindings made for the old effects are gone with them.
  m_currentShader = nullptr;
  m_currentVertices = nullptr;
  m_currentTextureSet = nullptr;
  raise(18, nullptr);
}

}  // namespace crv
