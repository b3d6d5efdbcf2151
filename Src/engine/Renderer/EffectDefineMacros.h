#pragma once
// The engine's effect defines (engine/Core/EffectDefine.h) in the form both graphics interfaces'
// effect compilers take, in the same order.
#include <vector>

#include "engine/Core/EffectDefine.h"
#include "platform/D3D9/EffectPreprocessor.h"

namespace crv {

inline std::vector<platform::d3d9::EffectMacro> ToEffectMacros(const std::vector<EffectDefine>& defines) {
  std::vector<platform::d3d9::EffectMacro> macros;
  macros.reserve(defines.size());
  for (const EffectDefine& define : defines) macros.push_back({define.name, define.definition});
  return macros;
}

}  // namespace crv
