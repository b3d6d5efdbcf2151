/*
 * Saves and loads a sequence in one fixed field order, passing the optional name through a
 * temporary zero-terminated buffer.
 */
#include "engine/Renderer/AnimationSequenceTypeInfo.h"

#include <algorithm>
#include <memory>

#include "engine/Archive/EngineArchive.h"

namespace crv {

void AnimationSequenceTypeInfo::serialize(kv::Archive& ar) {
  archive::value(ar, defined);
  archive::value(ar, start);
  archive::value(ar, end);
  archive::value(ar, length);
  archive::value(ar, flag);
  std::unique_ptr<char16_t[]> text;
  if (ar.IsSaving() && name.has_value()) {
    // An empty name still gets a buffer of one terminator, which keeps it apart from no name.
    text = std::make_unique<char16_t[]>(name->size() + 1);
    std::copy(name->begin(), name->end(), text.get());
    text[name->size()] = u'\0';
  }
  archive::wideText(ar, text);
  if (!ar.IsLoading()) return;
  if (text) {
    name.emplace(text.get());
  } else {
    name.reset();
  }
}

}  // namespace crv
