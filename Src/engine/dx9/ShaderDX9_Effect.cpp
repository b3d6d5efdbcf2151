/*
 * Keeps a shader tied to one compiled effect through load, device loss and reset. Construction
 * puts it in the renderer's effect pool; a reset without a ready effect asks the renderer to load
 * one by the shader's name and passes it to attachEffect, which derives the declaration, the
 * texture bindings and the binder from it. The ready flag is the shared state: set last on attach,
 * cleared first on release, and checked by the reset so that a loaded effect is not compiled
 * twice.
 */
#include "engine/dx9/ShaderDX9_Effect.h"

#include <string>
#include <string_view>
#include <utility>

#include "engine/Core/LogOutput.h"
#include "engine/Scene/Camera1.h"
#include "engine/dx9/EffectTextureSlots.h"
#include "engine/dx9/RendererDX9.h"
#include "platform/D3D9/D3DXEffect.h"
#include "zorez/Text/CodePage.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

constexpr const char16_t* kNotDX9 = u"pRendDX9&&\"onDeviceReset() with not DX9 Renderer\"";
constexpr const char16_t* kCannotInitialize = u"Effect&&\"Can't initialize shader\"";

RendererDX9* CurrentRendererDX9() { return dynamic_cast<RendererDX9*>(Renderer::instance()); }

}  // namespace

ShaderDX9_Effect::ShaderDX9_Effect() {
  setType(CRV_SHADERDX9EFFECT);
  if (Renderer* renderer = Renderer::instance()) renderer->addEffectToPool(this);
}

// Leaves the pool first, while the object is still whole. The releaseEffect call runs this class's
// version even for a derived shader, whose own part is already destroyed.
ShaderDX9_Effect::~ShaderDX9_Effect() {
  if (Renderer* renderer = Renderer::instance()) renderer->removeEffectFromPool(this);
  releaseEffect();
  m_textureBindings.clear();
}

Shader* ShaderDX9_Effect::getShaderFor(int32_t passType, int32_t /*quality*/) {
  return passType == SHT_DEFAULT || passType == SHT_W_SHADS_CLDS ? this : nullptr;
}

void ShaderDX9_Effect::replaceTexture(Texture* replacement, Texture* old) {
  for (TextureBinding& binding : m_textureBindings) {
    if (binding.texture.get() == old) binding.texture = replacement;
  }
}

void ShaderDX9_Effect::releaseEffect() {
  setEffectReady(false);
  // The declaration was built from the effect, so it is cleared while the effect is still held.
  m_declaration.clear();
  m_effect.reset();
}

void ShaderDX9_Effect::onDeviceReset() {
  if (effectReady()) return;
  if (CurrentRendererDX9() == nullptr) {
    crvLogOutput(kNotDX9);
    return;
  }
  if (getName() != nullptr) loadAndAttach(getName(), nullptr);
}

void ShaderDX9_Effect::loadAndAttach(const char16_t* file, const std::vector<d3d::EffectMacro>* defines) {
  RendererDX9* renderer = CurrentRendererDX9();
  if (renderer == nullptr || file == nullptr) return;
  std::shared_ptr<d3d::Effect> effect;
  const RendererDX9::ShaderLoadRequest request{file, &effect, defines};
  // A failure is logged by the loader; the shader tries again at the next reset or reload.
  if (d3d::Failed(renderer->loadEffect(request)) || !effect) return;
  attachEffect(std::move(effect), *renderer);
}

void ShaderDX9_Effect::attachEffect(std::shared_ptr<d3d::Effect> effect, RendererDX9& renderer) {
  if (!effect) {
    crvLogOutput(kCannotInitialize);
    return;
  }
  // The member is set before the steps below because buildTextureBindings reads m_effect, not a
  // parameter.
  m_effect = std::move(effect);
  m_declaration.Initialize(m_effect.get());
  buildTextureBindings(renderer);
  // Handles belong to one effect, so those of the former one are dropped before the new ones are
  // looked up.
  m_binder.reset();
  m_binder.bindHandles(m_effect.get());
  setEffectReady(true);
}

void ShaderDX9_Effect::buildTextureBindings(RendererDX9& renderer) {
  m_textureBindings.clear();
  d3d::Effect& effect = *m_effect;
  const auto bindBody = [&](std::string_view semantic, int32_t stage) {
    if (const d3d::EffectHandle h = effect.GetParameterBySemantic(0, semantic)) {
      m_textureBindings.push_back(TextureBinding{stage, h, false, nullptr});
    }
  };
  // `required`: the binding exists only while the renderer has the texture.
  const auto bindGlobal = [&](std::string_view semantic, int32_t stage, Texture* texture, bool required) {
    if (required && texture == nullptr) return;
    if (const d3d::EffectHandle h = effect.GetParameterBySemantic(0, semantic)) {
      m_textureBindings.push_back(TextureBinding{stage, h, true, texture});
    }
  };
  for (const EffectTextureSlot& slot : effectTextureSlots()) {
    if (slot.fromRenderer) {
      bindGlobal(slot.semantic, slot.stage, renderer.rendererTexture(slot.rendererSlot), slot.onlyWhenPresent);
    } else {
      bindBody(slot.semantic, slot.stage);
    }
  }
  // The environment cube's file is named by the parameter's own source annotation. Without a name
  // the binding is still made, holding null.
  if (const d3d::EffectHandle h = effect.GetParameterBySemantic(0, "EnvironmentTexture")) {
    std::string source;
    Texture* cube = nullptr;
    if (d3d::Succeeded(effect.GetString(effect.GetAnnotationByName(h, "source"), source)) && !source.empty()) {
      cube = renderer.loadTextureFromFile(kv::NarrowToWide(source).c_str(), TT_CUBE, 0);
    }
    m_textureBindings.push_back(TextureBinding{17, h, true, cube});
  }
}

}  // namespace crv
