#pragma once
// The defines every batch shader is compiled with: at most 15 (name, value) pairs, and a mask of
// the known ones present ("PS_USE_FOG" and "DIRECTX_10", both "1").
// Rules: main thread; one list per process.
#include <cstdint>
#include <vector>

#include "engine/Core/EffectDefine.h"

namespace crv {

class PS_ShaderDefineList {
 public:
  static constexpr size_t kMaxDefines = 15;
  static constexpr uint32_t kUseFog = 0x1;
  static constexpr uint32_t kDirectX10 = 0x2;

  // Adds the pair of a known bit; nothing when it is present or the list is full. True when added.
  bool Add(uint32_t bit);
  // Takes the bit out with its pair.
  void Remove(uint32_t bit);
  void Clear();
  bool Has(uint32_t bit) const { return (m_mask & bit) != 0; }
  uint32_t Mask() const { return m_mask; }
  const std::vector<EffectDefine>& Macros() const { return m_macros; }

 private:
  std::vector<EffectDefine> m_macros;
  uint32_t m_mask = 0;
};

PS_ShaderDefineList& PS_ShaderDefines();

}  // namespace crv
