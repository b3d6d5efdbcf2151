#pragma once
// The names effect passes and sampler blocks use for device states and their values.
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::d3d9 {

struct EffectStateTarget {
  enum class Kind : uint8_t { Render, Sampler, Stage, Texture, SamplerObject, VertexShader, PixelShader } kind;
  uint32_t number;  // render state, sampler state type or stage state type
};

// Case-insensitive: "ZEnable", "AlphaBlendEnable", "MagFilter", "ColorOp", "Texture", "Sampler",
// "VertexShader", ...; nullopt for a name the layer does not know.
std::optional<EffectStateTarget> LookUpEffectState(std::string_view name);
// Named values: TRUE, FALSE, blend factors, compare functions, cull and fill modes, filters,
// address modes, stencil and blend operations, texture operations and arguments.
std::optional<uint32_t> LookUpEffectValue(std::string_view word);

}  // namespace platform::d3d9
