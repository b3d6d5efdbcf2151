/*
 * Keeps the macro list and its bit mask in step, so that Has can answer from the mask alone.
 */
#include "engine/Particles/PS_ShaderDefines.h"

#include <algorithm>

namespace crv {
namespace {

const char* NameOf(uint32_t bit) {
  switch (bit) {
    case PS_ShaderDefineList::kUseFog:
      return "PS_USE_FOG";
    case PS_ShaderDefineList::kDirectX10:
      return "DIRECTX_10";
    default:
      return nullptr;
  }
}

}  // namespace

bool PS_ShaderDefineList::Add(uint32_t bit) {
  const char* name = NameOf(bit);
  // Takes one known bit at a time: a combined value such as 0x3 has no name and is refused.
  if (name == nullptr || Has(bit) || m_macros.size() >= kMaxDefines) return false;
  m_macros.push_back({name, "1"});
  m_mask |= bit;
  return true;
}

void PS_ShaderDefineList::Remove(uint32_t bit) {
  const char* name = NameOf(bit);
  if (name == nullptr || !Has(bit)) return;
  // NameOf returns the same literal as when the pair was added, so just that pair is erased.
  std::erase_if(m_macros, [name](const EffectDefine& m) { return m.name == name; });
  m_mask &= ~bit;
}

void PS_ShaderDefineList::Clear() {
  m_macros.clear();
  m_mask = 0;
}

PS_ShaderDefineList& PS_ShaderDefines() {
  static PS_ShaderDefineList list;
  return list;
}

}  // namespace crv
