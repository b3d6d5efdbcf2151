#include "zorez/XWin/kvEffect.h"

#include <vector>

namespace kv {
namespace {

std::vector<kvEffect*>& ActiveList() {
  static std::vector<kvEffect*> list;
  return list;
}

}  // namespace

void kvEffect::PushActive() { ActiveList().push_back(this); }

size_t kvEffect::ActiveCount() { return ActiveList().size(); }

kvEffect* kvEffect::Active(size_t index) {
  const std::vector<kvEffect*>& list = ActiveList();
  return index < list.size() ? list[index] : nullptr;
}

kvEffectStackMark::kvEffectStackMark() : m_length(ActiveList().size()) {}

kvEffectStackMark::~kvEffectStackMark() {
  std::vector<kvEffect*>& list = ActiveList();
  if (list.size() > m_length) list.resize(m_length);
}

}  // namespace kv
