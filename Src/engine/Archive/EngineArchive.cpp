/*
 * Moves text, element counts and packed flags through an archive, whose mode decides the
 * direction. The text functions all end in countedText, and both loadCount overloads end in
 * countFits, which holds a loaded count against the bytes left before a caller sizes or loops by
 * it. Failure stays in the archive, so later steps test Failed() before they use what was read.
 */
#include "engine/Archive/EngineArchive.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace crv::archive {
namespace {

template <class C>
void countedText(kv::Archive& ar, std::unique_ptr<C[]>& text) {
  uint32_t count = 0;
  // A buffer holding "abc" gives 4. The view ends at the first zero, so characters beyond an inner
  // zero are not saved.
  if (ar.IsSaving() && text) count = static_cast<uint32_t>(std::basic_string_view<C>(text.get()).size() + 1);
  kv::StringManip<C>(text, count).Serialize(ar);
}

}  // namespace

void wideText(kv::Archive& ar, std::unique_ptr<char16_t[]>& text) { countedText(ar, text); }
void narrowText(kv::Archive& ar, std::unique_ptr<char[]>& text) { countedText(ar, text); }

void wideText(kv::Archive& ar, std::u16string& text) {
  std::unique_ptr<char16_t[]> counted;
  if (ar.IsSaving() && !text.empty()) {
    counted = std::make_unique<char16_t[]>(text.size() + 1);
    std::copy(text.begin(), text.end(), counted.get());
  }
  wideText(ar, counted);
  // After a failed load the string keeps its old value.
  if (ar.IsLoading() && !ar.Failed()) text = counted ? std::u16string(counted.get()) : std::u16string();
}

bool countFits(kv::Archive& ar, uint64_t count, kv::Chunk itemKind, const char* what, uint32_t itemsEach) {
  if (ar.Failed()) return false;
  if (ar.IsSaving() || count == 0) return true;
  return ar.CheckCount(count, ar.MinItemBytes(itemKind, 0) * itemsEach, what);
}

bool loadCount(kv::Archive& ar, uint32_t& count, kv::Chunk itemKind, const char* what, uint32_t itemsEach) {
  if (ar.Failed()) return false;
  value(ar, count);
  return countFits(ar, count, itemKind, what, itemsEach);
}

bool loadCount(kv::Archive& ar, int32_t& count, kv::Chunk itemKind, const char* what, uint32_t itemsEach) {
  if (ar.Failed()) return false;
  value(ar, count);
  // Tested again before the sign, so a failed read is not also reported as a negative count.
  if (ar.Failed()) return false;
  if (ar.IsLoading() && count < 0) {
    ar.MarkFailed(what, "a negative count");
    return false;
  }
  return countFits(ar, static_cast<uint64_t>(count), itemKind, what, itemsEach);
}

void bitVector(kv::Archive& ar, std::vector<bool>& flags) {
  if (ar.Failed()) return;
  uint32_t count = static_cast<uint32_t>(flags.size());
  std::vector<uint32_t> words;
  if (ar.IsSaving()) {
    // 33 flags take (33 + 31) / 32 = 2 words, flag 32 being bit 0 of the second. The 64-bit sum
    // cannot wrap for counts near the uint32 limit.
    words.assign((static_cast<size_t>(count) + 31) / 32, 0u);
    for (uint32_t i = 0; i < count; ++i) {
      if (flags[i]) words[i / 32] |= 1u << (i % 32);
    }
    ar.Unnamed(count);
    ar.Unnamed(words);
    return;
  }
  ar.Unnamed(count);
  if (ar.Failed()) return;
  const uint64_t wordCount = (static_cast<uint64_t>(count) + 31) / 32;
  if (!ar.CheckCount(wordCount, kv::Detail::MinElementBytes<uint32_t>(ar), "bit vector")) return;
  ar.Unnamed(words);
  if (ar.Failed()) return;
  flags.assign(count, false);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t word = i / 32;
    flags[i] = word < words.size() && ((words[word] >> (i % 32)) & 1u) != 0;
  }
}

}  // namespace crv::archive
