#include "engine/Archive/EngineArchive.h"

#include <string_view>

namespace crv::archive {
namespace {

template <class C>
void countedText(kv::Archive& ar, std::unique_ptr<C[]>& text) {
  uint32_t count = 0;
  if (ar.IsSaving() && text) count = static_cast<uint32_t>(std::basic_string_view<C>(text.get()).size() + 1);
  kv::StringManip<C>(text, count).Serialize(ar);
}

}  // namespace

void wideText(kv::Archive& ar, std::unique_ptr<char16_t[]>& text) { countedText(ar, text); }
void narrowText(kv::Archive& ar, std::unique_ptr<char[]>& text) { countedText(ar, text); }

}  // namespace crv::archive
