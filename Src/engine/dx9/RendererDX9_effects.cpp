// The Direct3D 9 renderer's effect files: the shared-parameter effect that owns the effect pool,
// and loadEffect, which compiles every other effect into that pool so that the frame's shared
// values are written once for all of them.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/FileSystemManager.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/crvMain.h"
#include "engine/Renderer/IncludesReader.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/crvStateManagerDX9.h"
#include "platform/D3D9/D3DXEffect.h"
#include "zorez/Text/CodePage.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

constexpr const char16_t* kGlobalsEffect = u"DATA/SHADERS/globals.fx";

// The file's bytes through the engine file system; false when it cannot be read.
bool ReadEngineFile(const char16_t* name, std::string& text) {
  FileSystemManager* files = crvMain::current != nullptr ? crvMain::current->getFileSystem() : nullptr;
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  if (files == nullptr || files->getFile(name, &bytes, &size) != 0 || bytes == nullptr || size <= 0) {
    delete[] bytes;
    return false;
  }
  text.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
  delete[] bytes;
  return true;
}

}  // namespace

void RendererDX9::releaseGlobalsEffect() {
  m_globalsEffect.reset();
  m_globalsEffectPool.reset();
}

void RendererDX9::loadGlobalsEffect() {
  releaseGlobalsEffect();
  if (m_device == nullptr) return;
  m_globalsEffectPool = std::make_unique<d3d::EffectPool>();
  std::shared_ptr<d3d::Effect> effect;
  const ShaderLoadRequest request{kGlobalsEffect, &effect, nullptr};
  if (d3d::Failed(loadEffect(request)) || !effect) return;
  m_globalsEffect = std::move(effect);
}

d3d::Result RendererDX9::loadEffect(const ShaderLoadRequest& request) {
  if (request.fileName == nullptr || request.effect == nullptr) return d3d::Result::InvalidCall;
  request.effect->reset();
  if (m_device == nullptr || !m_globalsEffectPool) return d3d::Result::InvalidCall;
  static const std::vector<d3d::EffectMacro> kNoDefines;
  const std::vector<d3d::EffectMacro>& defines = request.defines != nullptr ? *request.defines : kNoDefines;
  const std::string narrowName = kv::WideToNarrow(request.fileName);
  std::string source;
  d3d::Result result = d3d::Result::Fail;
  if (ReadEngineFile(request.fileName, source)) {
    includesReader includes(&IncludeNameAsGiven);
    result = d3d::CreateEffect(*m_device, source, narrowName, defines, &includes, m_globalsEffectPool.get(),
                               *request.effect);
  } else {
    result = d3d::CreateEffectFromFile(*m_device, narrowName, defines, nullptr, m_globalsEffectPool.get(),
                                       *request.effect);
  }
  if (d3d::Failed(result) || !*request.effect) {
    request.effect->reset();
    crvLogOutputF(u"Can't load shader: %s", request.fileName);
    return d3d::Failed(result) ? result : d3d::Result::Fail;
  }
  (*request.effect)->SetStateManager(m_stateManager);
  return result;
}

}  // namespace crv
