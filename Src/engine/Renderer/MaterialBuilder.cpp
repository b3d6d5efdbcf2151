/*
 * Turns the letters of a material name into a drawable description. parseName fills m_options,
 * buildFromName folds those options into one define mask per pass and attaches a shader for each,
 * and buildVariant derives an alpha-blended version from the result. buildVariant reads both
 * m_options and m_lastBuilt, so it belongs directly after a successful buildFromName, before
 * another name is parsed.
 */
#include "engine/Renderer/MaterialBuilder.h"

#include <string>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Renderer/MaterialVariant.h"
#include "engine/Renderer/ShaderDefines.h"
#include "engine/Scene/Camera1.h"

namespace crv {
namespace {

constexpr const char16_t* kCommonEffect = u"DATA/SHADERS/common.fx";
constexpr const char16_t* kShadowEffect = u"DATA/SHADERS/common_shads.fx";
constexpr const char16_t* kWaterEffect = u"DATA/SHADERS/common_water.fx";

// Letters are applied in order and a later one wins: "ab" ends with alphaMode 2, "rs" with rigid
// 0.
bool FirstGroupLetter(char16_t c, MaterialNameOptions& o) {
  switch (c) {
    case u'2': o.twoUV = 1; return true;
    case u'a': o.alphaMode = 1; return true;
    case u'b': o.alphaMode = 2; return true;
    case u'd': o.optionD = 1; return true;
    case u'g': o.specularMap = 1; return true;
    case u'j': o.glossValue = 1; return true;
    case u'l': o.luminance = 1; return true;
    case u'm': o.materialColor = 1; return true;
    case u'n': o.normalMap = 1; return true;
    case u'r': o.rigid = 1; return true;
    case u's': o.rigid = 0; return true;
    default: return false;
  }
}

// 'd' and 's' mean something else here than in the first group: 's' leaves rigid alone.
bool SecondGroupLetter(char16_t c, MaterialNameOptions& o) {
  switch (c) {
    case u'd': o.staticShadowsDisabled = 1; return true;
    case u's': o.optionS = 1; return true;
    case u't': o.staticShadowTexture = 1; return true;
    case u'w': o.waterPasses = 1; return true;
    default: return false;
  }
}

// Folds only A to Z; other characters pass through unchanged. The name must not be null, which
// parseName checks first.
std::u16string LoweredName(const char16_t* name) {
  std::u16string text;
  for (const char16_t* p = name; *p != 0 && text.size() < MaterialBuilder::kMaxName; ++p) {
    text += (*p >= u'A' && *p <= u'Z') ? static_cast<char16_t>(*p - u'A' + u'a') : *p;
  }
  return text;
}

}  // namespace

bool MaterialBuilder::parseName(const char16_t* name) {
  m_options = MaterialNameOptions{};
  if (name == nullptr) return false;
  const std::u16string s = LoweredName(name);
  size_t i = 0;
  if (!s.empty() && s[0] == u'_') return false;
  // First group: two option letters at least, up to '_' or '.'.
  for (size_t letters = 0;; ++i, ++letters) {
    // The first group needs a terminator: "rn" is refused, "rn.msd" accepted.
    if (i == s.size()) return false;
    if (s[i] == u'.') return letters >= 2;
    if (s[i] == u'_') {
      if (letters < 2) return false;
      ++i;
      break;
    }
    if (!FirstGroupLetter(s[i], m_options)) return false;
  }
  // Second group: pass letters, up to '_', '.' or the end.
  for (;; ++i) {
    // Unlike the first group, this one may end with the name or be empty: "rn_w" passes. An 'l'
    // for the third group still needs both underscores, so "rn__l.msd" is accepted and "rn_l.msd"
    // refused.
    if (i == s.size() || s[i] == u'.') return true;
    if (s[i] == u'_') {
      ++i;
      break;
    }
    if (!SecondGroupLetter(s[i], m_options)) return false;
  }
  // Third group: 'l' or the end of the name at '.'.
  if (i == s.size()) return false;
  // Nothing after this 'l' is checked.
  if (s[i] == u'l') {
    m_options.noDynamicShadows = 1;
    return true;
  }
  return s[i] == u'.';
}

MetaShader* MaterialBuilder::buildFromName(const char16_t* name) {
  if (!parseName(name)) return nullptr;
  const MaterialNameOptions& o = m_options;
  const uint32_t r = o.rigid ? RIGID_MESH : 0u;
  // Both alpha modes become a clip in the water and shadow passes; only the mask d tells test from
  // blend.
  const uint32_t k = (o.alphaMode == 1 || o.alphaMode == 2) ? CLIP_BY_ALPHA_LESS_05 : 0u;
  const uint32_t j = o.glossValue ? GLOSS_VALUE : 0u;
  const uint32_t l = o.luminance ? LUMINANCE_ENABLED : 0u;
  const uint32_t twoUv = o.twoUV ? TWO_UV_ENABLED : 0u;
  uint32_t d = r | l | j | twoUv;
  if (o.normalMap) d |= NORMALMAP_ENABLED;
  if (o.alphaMode == 1) d |= ALPHA_TEST_LNS;
  if (o.alphaMode == 2) d |= ALPHA_BLEND_LNS;
  if (o.specularMap) d |= SPECULARMAP_ENABLED;
  if (o.materialColor) d |= MATERIALCOLOR_ENABLED;
  if (o.staticShadowsDisabled) d |= STATIC_SHADOWS_DISABLED;
  // The water pass keeps SHADOWS_ENABLED even when the name asks for no dynamic shadows.
  const uint32_t w = r | k | twoUv | SHADOWS_ENABLED | l | j;
  const uint32_t shadow = r | k | j;

  Pointer<MetaShader> material(new MetaShader());
  const auto fill = [&material](int32_t pass, const char16_t* file, uint32_t mask) {
    material->SetSpecialRenderShader(makeShaderDX9_Ex(file, mask), pass, 0);
  };
  fill(SHT_DEFAULT, kCommonEffect, d);
  // With noDynamicShadows this pass gets the same mask as the default one.
  fill(SHT_W_SHADS_CLDS, kCommonEffect, o.noDynamicShadows ? d : (d | SHADOWS_ENABLED));
  if (o.staticShadowTexture) fill(SHT_STATIC_SHADOW_TEXTURE, kShadowEffect, STATIC_TEXTURE_RENDER);
  if (o.waterPasses) {
    fill(SHT_WATER, kWaterEffect, w);
    fill(SHT_SHADOW, kShadowEffect, shadow);
  }
  // The description gets the name as the caller wrote it, neither lowered nor cut.
  material->setName(name);
  // The local Pointer ends with this call, so m_lastBuilt is what holds the description behind the
  // raw pointer returned.
  m_lastBuilt = material;
  return material.get();
}

Pointer<MetaShader> MaterialBuilder::buildVariant() {
  if (m_options.alphaMode == 2 || !m_lastBuilt) return nullptr;
  // Passes the description lacks are skipped, so the water item counts only for names with 'w'.
  return makeVariant(m_lastBuilt.get(), {{SHT_W_SHADS_CLDS, MATERIALCOLOR_ENABLED | ALPHA_BLEND_LNS},
                                         {SHT_WATER, MATERIALCOLOR_ENABLED | CLIP_BY_ALPHA_LESS_05},
                                         {SHT_DEFAULT, MATERIALCOLOR_ENABLED | ALPHA_BLEND_LNS}});
}

}  // namespace crv
