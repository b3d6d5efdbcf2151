/*
 * Compiles an effect file under a define list derived from the shader's flag word, and shares the
 * result by variant name. makeShaderDX9_Ex looks a variant up or makes it; onDeviceReset rebuilds
 * the list, then hands it with the source file to the inherited loadAndAttach. The source file has
 * to be set before the reset, since without it nothing is loaded.
 */
#include "engine/dx9/ShaderDX9_Ex.h"

#include <algorithm>
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/dx9/MaskDefines.h"
#include "engine/dx9/RendererDX9.h"
#include "platform/D3D9/D3DXEffect.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

constexpr const char16_t* kNotDX9Make = u"pRendDX9&&\"makeShaderDX9_Ex() with not DX9 Renderer\"";
constexpr const char16_t* kNotDX9Reset = u"pRendDX9&&\"onDeviceReset() with not DX9 Renderer\"";

RendererDX9* CurrentRendererDX9() { return dynamic_cast<RendererDX9*>(Renderer::instance()); }

}  // namespace

ShaderDX9_Ex::ShaderDX9_Ex() { setType(CRV_SHADERDX9_EX); }

ShaderDX9_Ex::~ShaderDX9_Ex() = default;

std::u16string ShaderDX9_Ex::variantName(const char16_t* fileName, int32_t mask) {
  return maskVariantName(fileName, mask);
}

ShaderDX9_Ex* ShaderDX9_Ex::makeShaderDX9_Ex(const char16_t* fileName, int32_t mask) {
  RendererDX9* renderer = CurrentRendererDX9();
  if (renderer == nullptr) {
    crvLogOutput(kNotDX9Make);
    return nullptr;
  }
  return findOrMakeMaskVariant<ShaderDX9_Ex>(*renderer, fileName, mask, &ShaderDX9_Ex::effectReady);
}

// Copies the text with its terminator, so a two-unit name takes three units. The old buffer goes
// first, so fileName must not point into it; null leaves no source file.
void ShaderDX9_Ex::setSourceFile(const char16_t* fileName) {
  m_sourceFile.reset();
  if (fileName == nullptr) return;
  const std::u16string_view text(fileName);
  m_sourceFile = std::make_unique<char16_t[]>(text.size() + 1);
  std::copy(text.begin(), text.end(), m_sourceFile.get());
  m_sourceFile[text.size()] = u'\0';
}

void ShaderDX9_Ex::rebuildDefines() {
  if (!m_defines) m_defines = std::make_unique<std::vector<d3d::EffectMacro>>();
  std::vector<d3d::EffectMacro>& list = *m_defines;
  list.clear();
  list.reserve(kMaxDefines);
  appendMaskDefines(getFlags(), list);
}

const std::vector<d3d::EffectMacro>& ShaderDX9_Ex::defines() const {
  static const std::vector<d3d::EffectMacro> kNone;
  return m_defines ? *m_defines : kNone;
}

void ShaderDX9_Ex::onDeviceReset() {
  if (effectReady()) return;
  if (CurrentRendererDX9() == nullptr) {
    crvLogOutput(kNotDX9Reset);
    return;
  }
  if (m_sourceFile == nullptr) return;
  // The flags may have changed since the last compile, so the list is made afresh.
  rebuildDefines();
  loadAndAttach(m_sourceFile.get(), m_defines.get());
}

}  // namespace crv
