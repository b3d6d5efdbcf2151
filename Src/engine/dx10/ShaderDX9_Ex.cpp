/*
 * Compiles a source file into the variant chosen by the object's flag word and the renderer's
 * anisotropy. The flags and m_sourceFile must be in place before onDeviceReset runs, since it
 * turns them into m_macros and passes both to the base class loader. Loading from an archive
 * reaches that same override through the base class.
 */
#include "engine/dx10/ShaderDX9_Ex.h"

#include <new>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/LogOutput.h"
#include "engine/dx9/MaskDefines.h"

namespace crv {
namespace {

constexpr const char16_t* kNotDX10Make = u"pRendDX9&& \"makeShaderDX9_Ex() with not DX9 Renderer\"";
constexpr const char16_t* kNotDX10Reset = u"pRendDX9&& \"onDeviceReset() with not DX9 Renderer\"";

RendererDX9* CurrentRendererDX10() { return dynamic_cast<RendererDX9*>(Renderer::instance()); }

}  // namespace

ShaderDX9_Ex::ShaderDX9_Ex() { setType(CRV_SHADERDX9_EX); }

ShaderDX9_Ex::~ShaderDX9_Ex() = default;

std::u16string ShaderDX9_Ex::variantName(const char16_t* fileName, int32_t mask) {
  return maskVariantName(fileName, mask);
}

// The order is fixed: for anisotropy 8 the list starts with DIRECTX_V10 and ANISOTROPY8, then come
// the defines of the mask. Any level other than 16, 8, 4 or 2 adds no anisotropy macro.
void ShaderDX9_Ex::buildMacroList(uint32_t mask, uint32_t anisotropy, std::vector<platform::d3d10::EffectMacro>& list) {
  list.clear();
  list.reserve(kMacroPairs);
  list.push_back({"DIRECTX_V10", {}});
  switch (anisotropy) {
    case 16: list.push_back({"ANISOTROPY16", {}}); break;
    case 8: list.push_back({"ANISOTROPY8", {}}); break;
    case 4: list.push_back({"ANISOTROPY4", {}}); break;
    case 2: list.push_back({"ANISOTROPY2", {}}); break;
    default: break;
  }
  appendMaskDefines(mask, list);
}

ShaderDX9_Ex* ShaderDX9_Ex::makeShaderDX9_Ex(const char16_t* fileName, int32_t mask) {
  RendererDX9* renderer = CurrentRendererDX10();
  if (renderer == nullptr) {
    crvLogOutput(kNotDX10Make);
    return nullptr;
  }
  return findOrMakeMaskVariant<ShaderDX9_Ex>(*renderer, fileName, mask, &ShaderDX9_Ex::initialized);
}

void ShaderDX9_Ex::serialize(kv::Archive& ar) {
  // Read ahead of the base part, which compiles during its own load and would find an empty file
  // name otherwise.
  archive::wideText(ar, m_sourceFile);
  uint32_t mask = getFlags();
  archive::ulong32(ar, mask);
  if (ar.IsLoading() && !ar.Failed()) setFlags(mask);
  // The object part reads the flag word again before the effect part compiles the variant.
  archive::baseClass<ShaderDX9_Effect>(ar, *this);
  if (!ar.IsLoading() || ar.Failed()) return;
  Renderer* renderer = Renderer::instance();
  if (initialized() && getName() != nullptr && renderer != nullptr) renderer->addEffectToContainer(this);
}

void ShaderDX9_Ex::onDeviceReset() {
  if (initialized()) return;
  RendererDX9* renderer = CurrentRendererDX10();
  if (renderer == nullptr) {
    crvLogOutput(kNotDX10Reset);
    return;
  }
  // Without a source file the shader stays uninitialised and nothing is logged.
  if (m_sourceFile.empty()) return;
  // Rebuilt before each compile, so a changed mask or anisotropy takes effect once the old effect
  // has been released.
  buildMacroList(getFlags(), renderer->anisotropy(), m_macros);
  loadAndInitialize(m_sourceFile.c_str(), &m_macros);
}

}  // namespace crv
