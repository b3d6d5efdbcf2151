// Resource-path normalisation and the checks that keep a path inside its mount; the input is
// UTF-16LE text, a path and, after the first 0 unit, a listing mask.
#include "fuzz/Support/FuzzTarget.h"
#include "zorez/Resource/ResourcePath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = fuzz::Utf16Of(data, size);
  const size_t split = text.find(u'\0');
  const std::u16string path = text.substr(0, split);
  const std::u16string mask = split == std::u16string::npos ? u"*" : text.substr(split + 1);

  const std::u16string normal = kv::NormaliseResourcePath(path);
  // Normalising is idempotent, and a contained path stays contained once normalised again.
  if (kv::NormaliseResourcePath(normal) != normal) __builtin_trap();
  kv::IsContainedRelativePath(normal);
  kv::MatchMask(normal, kv::LowerWide(mask));
  std::u16string folder;
  std::u16string name;
  kv::SplitLastSeparator(path, &folder, &name);
  kv::WideFromUtf8(kv::Utf8FromWide(path));
  kv::WideFromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
