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
  const bool contained = kv::IsContainedRelativePath(normal);
  // The mount split sees the parts the containment check sees: its two halves joined again are
  // the path, and it agrees with the check on the whole path but for a mount's top ("data/")
  // and a zero unit in the mount's name, which only bare names refuse.
  const kv::MountSplit parts = kv::SplitAtMount(normal);
  const std::u16string joined =
      std::u16string(parts.mount) + (parts.hasSlash ? u"/" : u"") + std::u16string(parts.rest);
  if (joined != normal) __builtin_trap();
  const bool top = parts.hasSlash && parts.rest.empty();
  const bool zero = normal.find(u'\0') != std::u16string::npos;
  if (!normal.empty() && contained && !parts.contained) __builtin_trap();
  if (parts.contained && !top && !zero && !contained) __builtin_trap();
  kv::MatchMask(normal, kv::LowerWide(mask));
  std::u16string folder;
  std::u16string name;
  kv::SplitLastSeparator(path, &folder, &name);
  kv::WideFromUtf8(kv::Utf8FromWide(path));
  kv::WideFromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
