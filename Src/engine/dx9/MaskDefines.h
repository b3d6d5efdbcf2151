#pragma once
// The defines a shader's define mask (its object flag word, the CRV_DEF_ bits of the material
// scripts) and two engine flags ask for, in their fixed order: RIGID_MESH (0x1), MESH_ROOT_OFFSET
// (always), SHADOWS_ENABLED (0x2) ... ANIMATIONS_BLEND (0x80000), then STATIC_SHADOWS_DISABLED
// (mask 0x20000 or engine flag 256) and CLOUDS_DISABLED (engine flag 512). Both graphics
// interfaces compile their define variants with this list; the Direct3D 10 one puts its own
// defines in front.
// Rules: main thread (the engine flags are the engine's).
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/Core/LogOutput.h"
#include "platform/D3D9/EffectPreprocessor.h"

namespace crv {

// Every define appendMaskDefines can add.
constexpr size_t kMaxMaskDefines = 22;

// Appends the mask's defines (without definitions) to `list`; the engine flags are read from the
// running engine (none without one).
void appendMaskDefines(uint32_t mask, std::vector<platform::d3d9::EffectMacro>& list);

// The name a define variant is shared by: "EX<mask>_<file>", cut to 259 UTF-16 units.
std::u16string maskVariantName(const char16_t* fileName, int32_t mask);

// The define variant of `fileName` for the mask, as both graphics interfaces share them: the
// renderer's shader of the variant name when it is a `Variant`, else a new one with the source file
// and the mask, compiled at once and named only when `ready(variant)` (an unready one is made anew
// at the next request). Null for a missing name, or one log record when it cannot be made.
template <class Variant, class RendererT, class Ready>
Variant* findOrMakeMaskVariant(RendererT& renderer, const char16_t* fileName, int32_t mask, Ready&& ready) {
  if (fileName == nullptr || *fileName == u'\0') return nullptr;
  const std::u16string name = maskVariantName(fileName, mask);
  if (auto* found = dynamic_cast<Variant*>(renderer.getShaderByName(name.c_str()))) return found;
  auto* shader = new (std::nothrow) Variant();
  if (shader == nullptr) {
    crvLogOutputF(u"ShaderDX9_Ex->could not construct for %s", name.c_str());
    return nullptr;
  }
  shader->setSourceFile(fileName);
  shader->setFlags(static_cast<uint32_t>(mask));
  shader->onDeviceReset();
  if (std::invoke(ready, *shader)) shader->setName(name.c_str());
  return shader;
}

}  // namespace crv
