/*
 * Finds or builds a copy of a material description whose passes are compiled with extra define
 * bits. MakeMaterialVariant first gathers the bits that apply, then tries the source itself, then
 * a lookup by name, and only then compiles new pass shaders. The name carries the combined bits,
 * which is how later requests share one variant.
 */
#include "engine/Renderer/MaterialVariant.h"

#include <string_view>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/EngineServices.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/Renderer.h"

namespace crv {
namespace {

constexpr size_t kMaxVariantName = 260;

// The match is case-sensitive and may fall anywhere in the name, not just at its end.
bool HasMaterialExtension(const char16_t* name) {
  return name != nullptr && std::u16string_view(name).find(u".msd") != std::u16string_view::npos;
}

// The effect file a pass shader was compiled from: its name, less an "ex<mask>_" prefix.
std::u16string EffectFileOf(const Shader& shader) {
  const std::u16string_view name = shader.getName() != nullptr ? shader.getName() : u"";
  if (name.substr(0, 2) == u"ex") {
    // Cutting at the first underscore keeps those of the file name: "ex12_common_water.fx" gives
    // "common_water.fx".
    const size_t underscore = name.find(u'_');
    if (underscore != std::u16string_view::npos) return std::u16string(name.substr(underscore + 1));
  }
  return std::u16string(name);
}

}  // namespace

std::u16string MaterialVariantName(uint32_t value, const char16_t* name) {
  std::u16string text;
  // The value is printed as signed, so a mask with bit 31 set starts with a minus sign.
  for (const char c : std::to_string(static_cast<int32_t>(value))) text += static_cast<char16_t>(c);
  text += u'_';
  if (name != nullptr) text += name;
  // The cut takes the tail, so the bits in front survive.
  if (text.size() > kMaxVariantName) text.resize(kMaxVariantName);
  return text;
}

MaterialVariantResult MakeMaterialVariant(MetaShader* source, const std::vector<ShaderDefineItem>& items,
                                          const char16_t* baseName) {
  MaterialVariantResult result;
  if (source == nullptr || !HasMaterialExtension(source->getName())) return result;
  uint32_t key = 0;
  for (const ShaderDefineItem& item : items) {
    // Bits meant for a pass the source lacks must not enter the key, or they would change the name
    // without changing any shader.
    if (source->getShaderFor(item.passType, 0) != nullptr) key |= item.bits;
  }
  if (source->testAllFlags(key)) {
    result.shader = source;
    return result;
  }
  // With source flags 4, key 3 and base "rn.msd" this looks up "7_rn.msd".
  const std::u16string name = MaterialVariantName(key | source->getFlags(), baseName);
  if (EngineServices::pRenderer != nullptr) {
    if (auto* known = dynamic_cast<MetaShader*>(EngineServices::pRenderer->getShaderByName(name.c_str()))) {
      result.shader = known;
      result.found = true;
      return result;
    }
  }
  Pointer<MetaShader> variant;
  uint32_t applied = 0;
  for (const ShaderDefineItem& item : items) {
    Shader* pass = source->getShaderFor(item.passType, 0);
    if (pass == nullptr) continue;
    const uint32_t mask = pass->getFlags() | item.bits;
    if (mask == pass->getFlags()) continue;
    // The copy is made at the first pass that really gains a bit, so the source stays untouched
    // and no copy is made for nothing.
    if (!variant) variant = MetaShader::copyOf(*source);
    variant->setPassShader(makeShaderDX9_Ex(EffectFileOf(*pass).c_str(), mask), item.passType);
    applied |= item.bits;
  }
  if (applied == 0) return result;
  const uint32_t bits = source->getFlags() | applied;
  variant->setName(MaterialVariantName(bits, baseName).c_str());
  // Storing the bits lets the testAllFlags check recognise them when this variant is itself the
  // source.
  variant->setFlags(bits);
  result.shader = variant;
  return result;
}

Pointer<MetaShader> makeVariant(MetaShader* source, const std::vector<ShaderDefineItem>& items) {
  // A variant of a variant stacks prefixes: "7_rn.msd" with flags 7 gaining bit 8 becomes
  // "15_7_rn.msd".
  return MakeMaterialVariant(source, items, source != nullptr ? source->getName() : nullptr).shader;
}

}  // namespace crv
