#include "engine/dx9/ShaderDX9_Ex.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Main/crvMain.h"
#include "engine/dx9/RendererDX9.h"
#include "platform/D3D9/D3DXEffect.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

constexpr const char16_t* kNotDX9Make = u"pRendDX9&&\"makeShaderDX9_Ex() with not DX9 Renderer\"";
constexpr const char16_t* kNotDX9Reset = u"pRendDX9&&\"onDeviceReset() with not DX9 Renderer\"";

// Engine flags that switch renderer features off (the static shadows, the clouds).
constexpr uint32_t kStaticShadowsOffFlag = 256;
constexpr uint32_t kCloudsOffFlag = 512;

// The defines in their fixed order, each with the mask bit that asks for it (0: always).
struct MaskDefine {
  const char* name;
  uint32_t bit;
};
constexpr std::array<MaskDefine, 20> kMaskDefines{{
    {"RIGID_MESH", 1},
    {"MESH_ROOT_OFFSET", 0},
    {"SHADOWS_ENABLED", 2},
    {"NORMALMAP_ENABLED", 4},
    {"SPECULARMAP_ENABLED", 8},
    {"TWO_UV_ENABLED", 16},
    {"CLIP_BY_ALPHA_LESS_05", 32},
    {"ALPHA_TEST_LNS", 64},
    {"ALPHA_BLEND_LNS", 128},
    {"WATER_SHADER", 256},
    {"WATERHAZE_ENABLED", 512},
    {"WATEREFLECT_ENABLED", 1024},
    {"TRACKS_SHIFT", 2048},
    {"STATIC_TEXTURE_RENDER", 4096},
    {"MATERIALCOLOR_ENABLED", 8192},
    {"MATERIALCOLORMAP_ENABLED", 16384},
    {"VERTTEXT_ENABLED", 32768},
    {"LUMINANCE_ENABLED", 65536},
    {"GLOSS_VALUE", 262144},
    {"ANIMATIONS_BLEND", 524288},
}};
constexpr uint32_t kStaticShadowsDisabledBit = 131072;

RendererDX9* CurrentRendererDX9() { return dynamic_cast<RendererDX9*>(Renderer::instance()); }

// The engine's flag word (the one the facade's flag calls set and test).
bool EngineFlagSet(uint32_t bits) { return crvMain::current != nullptr && crvMain::current->checkDebugFlag(bits); }

}  // namespace

ShaderDX9_Ex::ShaderDX9_Ex() { setType(CRV_SHADERDX9_EX); }

ShaderDX9_Ex::~ShaderDX9_Ex() = default;

std::u16string ShaderDX9_Ex::variantName(const char16_t* fileName, int32_t mask) {
  const std::string number = std::to_string(mask);
  std::u16string name = u"EX";
  name.append(number.begin(), number.end());
  name += u'_';
  if (fileName != nullptr) name += fileName;
  if (name.size() > kMaxVariantName - 1) name.resize(kMaxVariantName - 1);
  return name;
}

ShaderDX9_Ex* ShaderDX9_Ex::makeShaderDX9_Ex(const char16_t* fileName, int32_t mask) {
  RendererDX9* renderer = CurrentRendererDX9();
  if (renderer == nullptr) {
    crvLogOutput(kNotDX9Make);
    return nullptr;
  }
  if (fileName == nullptr || *fileName == u'\0') return nullptr;
  const std::u16string name = variantName(fileName, mask);
  if (auto* found = dynamic_cast<ShaderDX9_Ex*>(renderer->getShaderByName(name.c_str()))) return found;
  auto* shader = new (std::nothrow) ShaderDX9_Ex();
  if (shader == nullptr) {
    crvLogOutputF(u"ShaderDX9_Ex->could not construct for %s", name.c_str());
    return nullptr;
  }
  shader->setSourceFile(fileName);
  shader->setFlags(static_cast<uint32_t>(mask));
  shader->onDeviceReset();
  if (shader->effectReady()) shader->setName(name.c_str());
  return shader;
}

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
  for (const MaskDefine& define : kMaskDefines) {
    if (define.bit == 0 || testFlags(define.bit)) list.push_back({define.name, {}});
  }
  if (EngineFlagSet(kStaticShadowsOffFlag) || testFlags(kStaticShadowsDisabledBit)) {
    list.push_back({"STATIC_SHADOWS_DISABLED", {}});
  }
  if (EngineFlagSet(kCloudsOffFlag)) list.push_back({"CLOUDS_DISABLED", {}});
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
  rebuildDefines();
  loadAndAttach(m_sourceFile.get(), m_defines.get());
}

}  // namespace crv
