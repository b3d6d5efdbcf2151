#include "zorez/Resource/ResourcePath.h"

#include <cstring>

#include "platform/System/Utf.h"

namespace kv {

namespace {

char16_t LowerChar(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);  // Latin-1
  if (c >= 0x100 && c <= 0x17F) {                                                  // Latin Ext-A
    if (c == 0x130) return u'i';
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
      return (c & 1) != 0 ? static_cast<char16_t>(c + 1) : c;
    }
    if (c == 0x178) return 0xFF;
    if (c != 0x138 && c != 0x149 && c != 0x17F) return (c & 1) == 0 ? static_cast<char16_t>(c + 1) : c;
    return c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 32);  // Greek
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);                // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
  return c;
}

// A part between separators that keeps a path inside its mount: neither empty nor "..".
bool IsContainedPart(const char16_t* part, size_t length) {
  return length != 0 && !(length == 2 && part[0] == u'.' && part[1] == u'.');
}

}  // namespace

std::u16string LowerWide(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) c = LowerChar(c);
  return out;
}

bool SameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

std::u16string NormaliseResourcePath(std::u16string_view path) {
  std::u16string out;
  NormaliseResourcePath(path, out);
  return out;
}

void NormaliseResourcePath(std::u16string_view path, std::u16string& out) {
  out.assign(path);
  // Every open goes through here, and resource paths are nearly always ASCII: one pass without
  // branches does ASCII (and leaves every other unit as it is), a second one only when a unit
  // above ASCII was seen.
  char16_t seen = 0;
  for (char16_t& c : out) {
    seen |= c;
    const char16_t upper = static_cast<char16_t>(c - u'A') < 26 ? 32 : 0;
    c = c == u'\\' ? u'/' : static_cast<char16_t>(c + upper);
  }
  if (seen < 0x80) return;
  for (char16_t& c : out) {
    if (c >= 0x80) c = LowerChar(c);
  }
}

bool IsContainedRelativePath(std::u16string_view path) {
  // One pass over the characters: every open path goes through here. Letters (everything above
  // ":" but "\\") neither end a part nor refuse a path, so they cost one compare.
  const char16_t* units = path.data();
  const size_t size = path.size();
  size_t partStart = 0;
  for (size_t i = 0; i < size; ++i) {
    const char16_t c = units[i];
    if (c > u':') {
      if (c != u'\\') continue;
    } else if (c == u':' || c == u'\0') {
      return false;
    } else if (c != u'/') {
      continue;
    }
    if (!IsContainedPart(units + partStart, i - partStart)) return false;
    partStart = i + 1;
  }
  return size == 0 || IsContainedPart(units + partStart, size - partStart);
}

MountSplit SplitAtMount(std::u16string_view path) {
  MountSplit split;
  bool colon = false;
  size_t slash = 0;
  for (; slash < path.size(); ++slash) {
    const char16_t c = path[slash];
    if (c > u':') continue;
    if (c == u'/') break;
    colon = colon || c == u':';
  }
  split.mount = path.substr(0, slash);
  split.contained = !colon && IsContainedPart(split.mount.data(), split.mount.size());
  if (slash < path.size()) {
    split.hasSlash = true;
    split.rest = path.substr(slash + 1);
    split.contained = split.contained && IsContainedRelativePath(split.rest);
  }
  return split;
}

bool MatchMask(std::u16string_view name, std::u16string_view mask) {
  const size_t firstStar = mask.find(u'*');
  if (firstStar == std::u16string_view::npos) return name.ends_with(mask);
  const std::u16string_view first = mask.substr(0, firstStar);
  if (!name.starts_with(first)) return false;
  size_t pos = first.size();
  size_t partStart = firstStar + 1;
  while (true) {
    const size_t nextStar = mask.find(u'*', partStart);
    if (nextStar == std::u16string_view::npos) break;
    const std::u16string_view part = mask.substr(partStart, nextStar - partStart);
    const size_t found = name.find(part, pos);
    if (found == std::u16string_view::npos) return false;
    pos = found + part.size();
    partStart = nextStar + 1;
  }
  const std::u16string_view last = mask.substr(partStart);
  // The last part must follow everything matched before it.
  return name.size() >= pos + last.size() && name.ends_with(last);
}

void SplitLastSeparator(std::u16string_view path, std::u16string* folder, std::u16string* name) {
  const size_t sep = path.find_last_of(u"/\\");
  if (sep == std::u16string_view::npos) {
    folder->clear();
    name->assign(path);
  } else {
    folder->assign(path.substr(0, sep));
    name->assign(path.substr(sep + 1));
  }
}

std::u16string WideFromUtf8(std::string_view text) { return platform::FromUtf8(text); }
std::string Utf8FromWide(std::u16string_view text) { return platform::ToUtf8(text); }

}  // namespace kv
