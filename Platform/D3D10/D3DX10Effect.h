#pragma once
// The D3DX 10 effect entry points that read files: the file's text through the "fx_4_0" reader
// (D3D10Effect.h), its includes beside it unless the caller hands a handler. The shader and
// effect flags the renderer passes (backwards compatibility, child effects) change nothing here:
// every effect is read the same way, and an effect made in a pool is its child.
// Rules: the device's thread.
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D10/D3D10Effect.h"

namespace platform::d3d10 {

namespace ShaderFlag {
constexpr uint32_t EnableBackwardsCompatibility = 0x1000;
}
namespace EffectFlag {
constexpr uint32_t CompileChildEffect = 0x1;
}

// NotAvailable (one log record) when the file cannot be read; otherwise CreateEffectFromMemory's answer.
Result CreateEffectFromFile(Device& device, const std::string& path, const std::vector<EffectMacro>& macros,
                            EffectIncludeHandler* includes, uint32_t shaderFlags, uint32_t effectFlags,
                            EffectPool* pool, std::shared_ptr<Effect>& effect, std::string* errors = nullptr);
Result CreateEffectPoolFromFile(Device& device, const std::string& path, const std::vector<EffectMacro>& macros,
                                EffectIncludeHandler* includes, uint32_t shaderFlags, uint32_t effectFlags,
                                std::shared_ptr<EffectPool>& pool, std::string* errors = nullptr);

}  // namespace platform::d3d10
