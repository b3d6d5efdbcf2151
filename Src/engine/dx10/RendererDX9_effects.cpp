// The Direct3D 10 renderer's effect shaders and what it binds for them: effect files as effect
// shaders, the class ids of this back end's resources, the frame variables of the pool's binder,
// the body's object variables, the shader's texture slots (again only when the parameter set
// changed) and the current vertex source's streams.
#include <string_view>

#include "engine/Core/ClassIdFactory.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx10/ShaderDX9_Ex.h"
#include "engine/dx10/TextureDX9.h"
#include "engine/dx10/VerticesDX9.h"

namespace crv {

void RendererDX9::remapClassIds(ClassIdFactory& factory) {
  factory.remapClass(CRV_VERTICES, CRV_VERTICESDX9);
  factory.registerClass(CRV_VERTICESDX9, [](int32_t) -> Object* { return new VerticesDX9(); });
  factory.remapClass(CRV_SHADEREFFECT, CRV_SHADERDX9EFFECT);
  factory.registerClass(CRV_SHADERDX9EFFECT, [](int32_t) -> Object* { return new ShaderDX9_Effect(); });
  factory.remapClass(CRV_TEXTURE, CRV_TEXTUREDX9);
  factory.registerClass(CRV_TEXTUREDX9, [](int32_t) -> Object* { return new TextureDX9(); });
}

Shader* RendererDX9::loadShaderFromFile(const char16_t* name) {
  if (Shader* description = Renderer::loadShaderFromFile(name)) return description;
  if (name == nullptr || std::u16string_view(name).find(u".fx") == std::u16string_view::npos) return nullptr;
  if (auto* known = dynamic_cast<ShaderDX9_Effect*>(findEffectByName(name))) return known;
  // Named (and so held by the container) only once its effect is there.
  auto* shader = new ShaderDX9_Effect();
  shader->loadAndInitialize(name, nullptr);
  if (!shader->initialized()) {
    delete shader;
    return nullptr;
  }
  shader->setName(name);
  return shader;
}

void RendererDX9::setTextures(ShaderParametersSet* parameters) { bindShaderTextures(parameters); }

void RendererDX9::bindShaderTextures(ShaderParametersSet* parameters) {
  if (parameters == m_currentTextureSet) return;
  m_currentTextureSet = parameters;
  auto* shader = dynamic_cast<ShaderDX9_Effect*>(m_currentShader);
  if (shader == nullptr || !shader->initialized()) return;
  ++m_textureBindings;
  for (const TextureSlotDX10& slot : shader->textureSlots()) {
    Texture* texture = slot.rendererOwned ? slot.texture.get() : nullptr;
    if (!slot.rendererOwned && parameters != nullptr) texture = parameters->getTexture(slot.stage);
    // Textures of another back end have nothing to give the effect.
    if (auto* own = dynamic_cast<TextureDX9*>(texture)) {
      platform::d3d10::EffectShaderResourceVariable variable = slot.variable;
      variable.SetResource(own->getD3DTexture());
    }
  }
}

void RendererDX9::setBodyParameters(GeometryBody* body) {
  auto* shader = dynamic_cast<ShaderDX9_Effect*>(m_currentShader);
  if (shader != nullptr && shader->initialized() && body != nullptr) shader->binder().updateObjectParameters(*body, *this);
}

void RendererDX9::setVertices(Vertices* vertices) { bindVertexSource(vertices); }

void RendererDX9::bindVertexSource(Vertices* vertices) {
  if (vertices == nullptr) return;
  m_currentVertices = vertices;
  auto* shader = dynamic_cast<ShaderDX9_Effect*>(m_currentShader);
  auto* own = dynamic_cast<VerticesDX9*>(vertices);
  if (shader != nullptr && shader->initialized() && own != nullptr) shader->declaration().BindSources(*own);
}

void RendererDX9::updateFrameVariables() {
  if (m_effectPool == nullptr) return;
  if (m_frameBinder.effect() != &m_effectPool->AsEffect()) m_frameBinder.bindEffect(&m_effectPool->AsEffect());
  m_frameBinder.updateFrameParameters(*this);
}

}  // namespace crv
