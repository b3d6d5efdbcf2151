#pragma once
// Define variants of a material description: the same description with some passes' effects
// compiled with extra define bits (engine/Renderer/ShaderDefines.h), shared by the name
// "<bits>_<name>" in the renderer's container of material descriptions.
// Rules: main thread; the effects come from makeShaderDX9_Ex (engine/Core/EngineBackEnd.h).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"

namespace crv {

class MetaShader;
class Shader;

// One pass of a variant and the define bits its effect gains.
struct ShaderDefineItem {
  int32_t passType = 0;
  uint32_t bits = 0;
};

// The outcome of MakeMaterialVariant.
struct MaterialVariantResult {
  // The variant (found or made), the source itself when it already carries the bits, or null.
  Pointer<MetaShader> shader;
  bool found = false;  // an existing variant was found by name
};

// The variant of `source` named from `baseName` (the source's own name for makeVariant, a body's
// original shader's for its presets). Null when the source is null, its name has no ".msd" or no
// item applies. The bits of the items combine with OR, so repeating a bit does not change the
// name.
MaterialVariantResult MakeMaterialVariant(MetaShader* source, const std::vector<ShaderDefineItem>& items,
                                          const char16_t* baseName);
// MakeMaterialVariant of the source under its own name; the variant (or the source) or null.
Pointer<MetaShader> makeVariant(MetaShader* source, const std::vector<ShaderDefineItem>& items);
// "<value>_<name>", cut at 260 characters.
std::u16string MaterialVariantName(uint32_t value, const char16_t* name);

}  // namespace crv
