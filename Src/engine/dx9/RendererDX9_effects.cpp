// The Direct3D 9 renderer's effect files: the shared-parameter effect that owns the effect pool,
// loadEffect, which compiles every other effect into that pool so that the frame's shared values
// are written once for all of them, and the effect shaders made from them (loadShaderFromFile,
// reloadShaders).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Core/ClassIdFactory.h"
#include "engine/Core/LogOutput.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/BackEndResources.h"
#include "engine/Renderer/IncludesReader.h"
#include "engine/dx9/LoaderFilesDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ShaderDX9.h"
#include "engine/dx9/crvStateManagerDX9.h"
#include "platform/D3D9/D3DXEffect.h"
#include "zorez/Text/CodePage.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

// Loaded through the same loadEffect as the other effects, so it too is looked for in the engine's
// files first and then in the game folder.
constexpr const char16_t* kGlobalsEffect = u"DATA/SHADERS/globals.fx";

}  // namespace

void RendererDX9::releaseGlobalsEffect() {
  // The effect goes before the pool it was created in.
  m_globalsEffect.reset();
  m_globalsEffectPool.reset();
}

void RendererDX9::loadGlobalsEffect() {
  releaseGlobalsEffect();
  if (m_device == nullptr) return;
  // The pool must exist before loadEffect is called, which refuses to work without one. It stays
  // when the globals effect fails to load, so other effects can still be compiled into it.
  m_globalsEffectPool = std::make_unique<d3d::EffectPool>();
  std::shared_ptr<d3d::Effect> effect;
  const ShaderLoadRequest request{kGlobalsEffect, &effect, nullptr};
  if (d3d::Failed(loadEffect(request)) || !effect) return;
  m_globalsEffect = std::move(effect);
}

d3d::Result RendererDX9::loadEffect(const ShaderLoadRequest& request) {
  if (request.fileName == nullptr || request.effect == nullptr) return d3d::Result::InvalidCall;
  // Emptied before the remaining checks, so after any failure from here on the caller holds no
  // effect, not even its old one.
  request.effect->reset();
  if (m_device == nullptr || !m_globalsEffectPool) return d3d::Result::InvalidCall;
  // Static, so the reference below stays valid when the request brings no defines.
  static const std::vector<d3d::EffectMacro> kNoDefines;
  const std::vector<d3d::EffectMacro>& defines = request.defines != nullptr ? *request.defines : kNoDefines;
  const std::string narrowName = kv::WideToNarrow(request.fileName);
  std::vector<uint8_t> bytes;
  d3d::Result result = d3d::Result::Fail;
  // The engine's files come first. When the file is in neither place, result keeps its initial
  // Fail and the common error path below handles it.
  if (readEngineFile(request.fileName, bytes)) {
    const std::string source(bytes.begin(), bytes.end());
    includesReader includes(&IncludeNameAsGiven);
    result = d3d::CreateEffect(*m_device, source, narrowName, defines, &includes, m_globalsEffectPool.get(),
                               *request.effect);
  } else if (const std::optional<std::string> path = gameFolderPath(request.fileName, u"RendererDX9::loadEffect")) {
    // Not in the engine's files: the game folder on disk, its includes beside it.
    result = d3d::CreateEffectFromFile(*m_device, *path, defines, nullptr, m_globalsEffectPool.get(), *request.effect);
  }
  if (d3d::Failed(result) || !*request.effect) {
    request.effect->reset();
    crvLogOutputF(u"Can't load shader: %s", request.fileName);
    // A call that reports success but yields no effect is turned into Fail, so a success result
    // guarantees an effect.
    return d3d::Failed(result) ? result : d3d::Result::Fail;
  }
  (*request.effect)->SetStateManager(m_stateManager);
  return result;
}

Shader* RendererDX9::loadShaderFromFile(const char16_t* name) {
  // The base class has the first say. Only a name it makes nothing of, and that contains .fx, is
  // compiled here as an effect.
  if (Shader* description = Renderer::loadShaderFromFile(name)) return description;
  if (name == nullptr || std::u16string_view(name).find(u".fx") == std::u16string_view::npos) return nullptr;
  std::shared_ptr<d3d::Effect> effect;
  if (d3d::Failed(loadEffect({name, &effect, nullptr})) || !effect || crvMain::current == nullptr) return nullptr;
  Object* made = crvMain::current->getClassIdFactory()->createClass(CRV_SHADEREFFECT);
  auto* shader = dynamic_cast<ShaderDX9*>(made);
  // Until the shader has taken the effect, this function owns the new object. A wrong type or a
  // refused effect deletes it, and deleting null does no harm when the factory made nothing.
  if (shader == nullptr || !shader->takeLoadedEffect(std::move(effect), *this)) {
    delete made;
    return nullptr;
  }
  shader->setName(name);
  return shader;
}

void RendererDX9::reloadPoolEffects() {
  for (Shader* shader : m_effects.pool().elements()) {
    // The pool is walked as base shaders, and elements that are not ShaderDX9 are passed over.
    if (auto* effect = dynamic_cast<ShaderDX9*>(shader)) effect->reloadEffect();
  }
}

void RendererDX9::reloadShaders() {
  LogTextureCounts(m_textures);
  reloadPoolEffects();
  // Raised after the reload, so whoever handles the event meets the effects already reloaded.
  raise(18, nullptr);
}

}  // namespace crv
