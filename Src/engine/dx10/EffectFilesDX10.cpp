// The Direct3D 10 renderer's effect files: every effect is compiled as a child of one pool made
// from "DATA/SHADERS/globals.fx", so the variables declared there are shared by all effects.
// A file the engine file system has is compiled from memory with its includes read through the
// same file system; any other is read from the game folder, where only a relative path inside it
// is taken (the names come from data).
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/IncludesReader.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx9/LoaderFilesDX9.h"
#include "platform/D3D10/D3DX10Effect.h"
#include "zorez/Text/CodePage.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;

constexpr uint32_t kShaderFlags = d3d10::ShaderFlag::EnableBackwardsCompatibility;

// The list an effect given none is compiled with, and the pool: this build's own macro.
const std::vector<d3d10::EffectMacro>& NoMacros() {
  static const std::vector<d3d10::EffectMacro> defaults{{"DIRECTX_V10", {}}};
  return defaults;
}

}  // namespace

d3d::Result RendererDX9::loadDXEffectFromFile(std::shared_ptr<d3d10::Effect>& effect, const char16_t* path,
                                              const std::vector<d3d10::EffectMacro>* macros) {
  effect.reset();
  if (path == nullptr) return d3d::Result::InvalidCall;
  const std::vector<d3d10::EffectMacro>& defines = macros != nullptr ? *macros : NoMacros();
  d3d::Result result = d3d::Result::Fail;
  std::vector<uint8_t> bytes;
  if (m_device == nullptr) {
    result = d3d::Result::InvalidCall;
  } else if (readEngineFile(path, bytes)) {
    const std::string source(bytes.begin(), bytes.end());
    includesReader includes(&IncludeNameAsGiven);
    result = d3d10::CreateEffectFromMemory(*m_device, source, kv::WideToNarrow(path), defines, &includes,
                                           m_effectPool.get(), effect);
  } else if (const std::optional<std::string> file = gameFolderPath(path, u"RendererDX9::loadDXEffectFromFile")) {
    result = d3d10::CreateEffectFromFile(*m_device, *file, defines, nullptr, kShaderFlags,
                                         d3d10::EffectFlag::CompileChildEffect, m_effectPool.get(), effect);
  }
  if (d3d::Failed(result) || !effect) {
    effect.reset();
    crvLogOutputF(u"loadDXEffectFromFile ->failed to load <%s>, but no errors found", path);
    return d3d::Failed(result) ? result : d3d::Result::Fail;
  }
  return result;
}

d3d::Result RendererDX9::createEffectPool() {
  m_effectPool.reset();
  if (m_device == nullptr) return d3d::Result::InvalidCall;
  d3d::Result result = d3d::Result::Fail;
  std::vector<uint8_t> bytes;
  if (readEngineFile(kEffectPoolFile, bytes)) {
    const std::string source(bytes.begin(), bytes.end());
    includesReader includes(&IncludeNameAsGiven);
    result = d3d10::CreateEffectPoolFromMemory(*m_device, source, kv::WideToNarrow(kEffectPoolFile), NoMacros(),
                                               &includes, m_effectPool);
  } else if (const std::optional<std::string> file = gameFolderPath(kEffectPoolFile, u"RendererDX9::createEffectPool")) {
    result = d3d10::CreateEffectPoolFromFile(*m_device, *file, NoMacros(), nullptr, kShaderFlags, 0, m_effectPool);
  }
  if (d3d::Failed(result) || !m_effectPool) {
    m_effectPool.reset();
    crvLogOutputF(u"loadDXEffectFromFile ->failed to load <%s>, but no errors found", kEffectPoolFile);
    return d3d::Failed(result) ? result : d3d::Result::Fail;
  }
  return result;
}

}  // namespace crv
