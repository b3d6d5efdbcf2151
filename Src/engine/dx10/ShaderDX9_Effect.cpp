/*
 * Keeps one compiled effect for a shader and rebuilds what is derived from it whenever the device
 * or the saved name changes. Both serialize and onDeviceReset lead to loadAndInitialize, which has
 * the renderer compile the file and hands the result to initializeFromEffect, where layout,
 * texture slots and binder are built. The m_initialized flag steers this path: a reset does
 * nothing while it is set, so releaseEffect has to run before a new compile.
 */
#include "engine/dx10/ShaderDX9_Effect.h"

#include <string>
#include <utility>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/LogOutput.h"
#include "engine/Scene/Camera1.h"
#include "engine/dx9/EffectTextureSlots.h"

namespace crv {
namespace {

namespace d3d10 = platform::d3d10;

constexpr const char16_t* kNotDX10 = u"pRendDX9&& \"onDeviceReset() with not DX9 Renderer\"";
constexpr const char16_t* kCannotInitialize = u"\"Can't initialize shader\" && pEffect";

RendererDX9* CurrentRendererDX10() { return dynamic_cast<RendererDX9*>(Renderer::instance()); }

}  // namespace

ShaderDX9_Effect::ShaderDX9_Effect() {
  setType(CRV_SHADERDX9EFFECT);
  if (Renderer* renderer = Renderer::instance()) renderer->addEffectToPool(this);
}

ShaderDX9_Effect::~ShaderDX9_Effect() {
  // Not while the renderer itself is going (its own parts are gone then, and so is its pool).
  if (RendererDX9* renderer = CurrentRendererDX10()) renderer->removeEffectFromPool(this);
  releaseEffect();
  m_textureSlots.clear();
}

Shader* ShaderDX9_Effect::getShaderFor(int32_t passType, int32_t /*quality*/) {
  return passType == SHT_DEFAULT || passType == SHT_W_SHADS_CLDS ? this : nullptr;
}

void ShaderDX9_Effect::replaceTexture(Texture* replacement, Texture* old) {
  for (TextureSlotDX10& slot : m_textureSlots) {
    if (slot.texture.get() == old) slot.texture = replacement;
  }
}

// The declaration and the binder were given a raw pointer to the effect, so both let go of it
// before the reference held here is dropped.
void ShaderDX9_Effect::releaseEffect() {
  m_initialized = false;
  m_declaration.clear();
  m_binder.reset();
  m_effect.reset();
}

void ShaderDX9_Effect::serialize(kv::Archive& ar) {
  archive::baseClassNode(ar, this, "class crv::ShaderDX9", 1, [this, &ar] {
    archive::baseClass<Shader>(ar, *this);
    if (!ar.IsLoading() || ar.Failed()) return;
    // Clears m_initialized too; without that, onDeviceReset would return at once and keep the
    // effect of the previous name. The reset is virtual, so a derived shader compiles its own
    // variant from here.
    releaseEffect();
    onDeviceReset();
  });
}

void ShaderDX9_Effect::onDeviceReset() {
  if (m_initialized) return;
  if (CurrentRendererDX10() == nullptr) {
    crvLogOutput(kNotDX10);
    return;
  }
  if (getName() != nullptr) loadAndInitialize(getName(), nullptr);
}

void ShaderDX9_Effect::loadAndInitialize(const char16_t* file, const std::vector<d3d10::EffectMacro>* macros) {
  RendererDX9* renderer = CurrentRendererDX10();
  if (renderer == nullptr || file == nullptr) return;
  std::shared_ptr<d3d10::Effect> effect;
  // A failure is logged by the loader; the shader tries again on the next device or rebuild.
  if (platform::d3d9::Failed(renderer->loadDXEffectFromFile(effect, file, macros)) || !effect) return;
  initializeFromEffect(std::move(effect), *renderer);
}

void ShaderDX9_Effect::initializeFromEffect(std::shared_ptr<d3d10::Effect> effect, RendererDX9& renderer) {
  if (!effect) {
    crvLogOutput(kCannotInitialize);
    return;
  }
  m_effect = std::move(effect);
  m_declaration.Initialize(m_effect.get());
  collectTextureSlots(*m_effect, renderer);
  m_binder.bindEffect(m_effect.get());
  // Set last, because effectDX10() hands out the effect as soon as this flag is true.
  m_initialized = true;
}

void ShaderDX9_Effect::collectTextureSlots(d3d10::Effect& effect, RendererDX9& renderer) {
  m_textureSlots.clear();
  for (const EffectTextureSlot& slot : effectTextureSlots()) {
    Texture* held = slot.fromRenderer ? renderer.rendererTexture(slot.rendererSlot) : nullptr;
    // A renderer texture marked onlyWhenPresent gets no slot while it is missing; without that
    // mark the slot is made and holds null.
    if (slot.fromRenderer && slot.onlyWhenPresent && held == nullptr) continue;
    d3d10::EffectShaderResourceVariable variable =
        effect.GetVariableBySemantic(std::string(slot.semantic)).AsShaderResource();
    // The effect does not declare this semantic as a shader resource, so there is nothing to bind.
    if (!variable.IsValid()) continue;
    m_textureSlots.push_back(TextureSlotDX10{slot.stage, std::move(variable), slot.fromRenderer, held});
  }
  if (effect.GetVariableBySemantic("EnvironmentTexture").AsShaderResource().IsValid()) {
    crvLogOutput(u"EnvironmentTexture not supported in DX10 shaders!");
  }
}

}  // namespace crv
