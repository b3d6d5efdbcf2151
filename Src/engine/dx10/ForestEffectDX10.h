#pragma once
// The forest's effects on Direct3D 10: the Direct3D 9 build's defines with "IDV_DIRECTX10" in
// place of its first one, and the loader that compiles an effect file ("fx_4_0", as a child of the
// given pool) with its includes read beside it through the engine file system.
// Rules: main thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/Vegetation/CSpeedTreeForest.h"
#include "platform/D3D10/D3D10Effect.h"

namespace crv {

// The define that names the graphics interface, first in the list.
inline constexpr const char* kForestInterfaceDefineDX10 = "IDV_DIRECTX10";

std::vector<platform::d3d10::EffectMacro> ForestEffectDefinesDX10(const CSpeedTreeForest::SEffectSetup& setup);

// Loads `fileName`; the error text ("Shader file [name] does not exist" for a file the engine
// cannot give, else the compiler's messages), empty on success. On failure `effect` is null.
std::string LoadForestEffectDX10(platform::d3d10::Device& device, const std::string& fileName,
                                 const std::vector<platform::d3d10::EffectMacro>& macros,
                                 platform::d3d10::EffectPool* pool, std::shared_ptr<platform::d3d10::Effect>& effect);

}  // namespace crv
