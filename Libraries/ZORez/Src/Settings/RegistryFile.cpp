/*
 * Keeps sections of typed binary values in memory and carries them to and from a line-based text
 * file. Sections and values are keyed by their lowercased names, while the spelling to write back
 * is stored beside them. Save turns the maps into text through ToText and hands it over in one
 * write; Load reads the file and rebuilds the maps through FromText. Load replaces whatever was
 * held before, and when it returns false the profile is empty. A file that can't be parsed is
 * renamed aside before the profile is used, so a later Save to that path doesn't overwrite it.
 */
#include "zorez/Settings/RegistryFile.h"

#include <charconv>
#include <optional>
#include <vector>

#include "zorez/Log/kvLog.h"
#include "platform/System/Files.h"
#include "platform/System/UserFolders.h"
#include "zorez/Text/NumberText.h"

namespace kv {

namespace {

// Compared with the whole first line, so changing this text makes Load treat every profile already
// written as damaged.
constexpr const char* kSignature = "fieldrun registry profile 1";
// The profile holds window states and last choices: anything larger is not ours.
constexpr uint64_t kMaxFileBytes = 16u << 20;

kvString Lower(const kvString& text) {
  kvString lower(text);
  lower.MakeLower();
  return lower;
}

// The loop variable is unsigned because a negative char would index outside the digits: byte 0xAF
// gives 10 and 15, hence "af".
std::string HexBytes(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::optional<std::string> BytesFromHex(std::string_view hex) {
  const std::optional<std::vector<uint8_t>> bytes = DecodeHexBytes(hex);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// Names are written hex-encoded so that a space, '=', ']' or line break inside one can't be taken
// for the format's own separators.
std::string EncodeName(const kvString& name) { return kvString::HexEncode(name).ToUtf8(); }
kvString DecodeName(std::string_view text) { return kvString::HexDecode(kvString::FromUtf8(text)); }

}  // namespace

std::string RegistryFile::DefaultPath() {
  return platform::JoinPath(platform::ConfigFolder(), "Kelvane.Net/IRONVALE/profile.reg");
}

RegistryFile::Section* RegistryFile::FindSection(const kvString& name) {
  const auto it = m_sections.find(Lower(name));
  return it == m_sections.end() ? nullptr : &it->second;
}

// The spelling that first created the section stays; a later call with other capitals finds the
// same section and leaves its name alone.
RegistryFile::Section& RegistryFile::GetOrAddSection(const kvString& name, bool* created) {
  const auto [it, inserted] = m_sections.try_emplace(Lower(name));
  if (inserted) it->second.name = name;
  if (created) *created = inserted;
  return it->second;
}

std::string RegistryFile::ToText() const {
  std::string text = std::string(kSignature) + "\n";
  for (const auto& [key, section] : m_sections) {
    text += "[" + EncodeName(section.name) + "]\n";
    for (const auto& [valueKey, value] : section.values) {
      text += std::to_string(value.type) + " " + EncodeName(value.name) + "=" + HexBytes(value.data) + "\n";
    }
  }
  return text;
}

bool RegistryFile::FromText(const std::string& text) {
  m_sections.clear();
  Section* current = nullptr;
  size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = std::string_view(text).substr(start, end - start);
    // For a last line without a line break this steps past the end of the text, which ends the
    // loop.
    start = end + 1;
    if (first) {
      // Leaves `first` set, so a wrong signature ends in the same failure as an empty text below.
      if (line != kSignature) break;
      first = false;
      continue;
    }
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      current = &GetOrAddSection(DecodeName(line.substr(1, line.size() - 2)));
      continue;
    }
    const size_t space = line.find(' ');
    const size_t equals = line.find('=');
    // A value needs a section before it, and '=' after the space, or the name's length below would
    // wrap around. In "1 6162=00ff" the space is at 1 and '=' at 6, so the name is the 4
    // characters from 2.
    if (!current || space == std::string_view::npos || equals == std::string_view::npos || equals < space) {
      m_sections.clear();
      return false;
    }
    uint32_t type = 0;
    const auto parsed = std::from_chars(line.data(), line.data() + space, type);
    std::optional<std::string> data = BytesFromHex(line.substr(equals + 1));
    // The number must fill everything before the space: "1x" parses as 1 but stops early and is
    // refused, as is a type beyond 32 bits.
    if (parsed.ec != std::errc() || parsed.ptr != line.data() + space || !data) {
      m_sections.clear();
      return false;
    }
    const kvString name = DecodeName(line.substr(space + 1, equals - space - 1));
    // A repeated name, whatever its capitals, replaces the earlier value and its spelling.
    current->values[Lower(name)] = Value{name, type, std::move(*data)};
  }
  if (first) {
    m_sections.clear();
    return false;
  }
  return true;
}

bool RegistryFile::Load(const std::string& path) {
  constexpr const char* kMethod = "kv::RegistryFile::Load";
  m_sections.clear();
  // No file yet is a success with an empty profile, as on a first start.
  if (!platform::FileExists(path)) return true;
  const std::optional<uint64_t> size = platform::FileSize(path);
  const bool oversized = size && *size > kMaxFileBytes;
  std::optional<std::string> text;
  if (!oversized) {
    text = platform::ReadWholeFile(path);
    if (!text) {
      // Not read is not damaged (it may be readable again later): it stays as it is, and nothing
      // is written over it.
      kvLog::ErrorA("%s: can't read '%s'", kMethod, path.c_str());
      return false;
    }
  }
  // The size test comes first because an oversized file was never read and `text` holds nothing to
  // dereference.
  if (oversized || !FromText(*text)) {
    // The player's window states and last choices must not keep the program from running: the
    // profile starts empty, and the file is kept under a name of its own, never over an earlier
    // kept copy.
    const char* what = oversized ? "larger than a profile can be" : "damaged";
    const std::string aside = platform::DamagedCopyName(path);
    if (aside.empty()) {
      kvLog::ErrorA("%s: '%s' is %s and %d damaged copies are kept already; it stays where it is and the "
                    "profile is not used",
                    kMethod, path.c_str(), what, platform::kMaxDamagedCopies);
      return false;
    }
    if (!platform::RenameFile(path, aside)) {
      kvLog::ErrorA("%s: '%s' is %s and can't be kept as '%s'; the profile is not used", kMethod, path.c_str(),
                    what, aside.c_str());
      return false;
    }
    kvLog::ErrorA("%s: '%s' is %s; it is kept as '%s' and the profile starts empty", kMethod, path.c_str(), what,
                  aside.c_str());
    m_sections.clear();
  }
  return true;
}

bool RegistryFile::Save(const std::string& path) const {
  const size_t slash = path.find_last_of('/');
  // A bare file name or one directly under the root has no folder to create.
  if (slash != std::string::npos && slash > 0) {
    const std::string folder = path.substr(0, slash);
    if (!platform::CreateDirectories(folder)) {
      kvLog::ErrorA("%s: can't create '%s'", "kv::RegistryFile::Save", folder.c_str());
      return false;
    }
  }
  // Mode 0600 lets only the owning user read and write the file.
  if (!platform::WriteFileAtomically(path, ToText(), 0600)) {
    kvLog::ErrorA("%s: can't write '%s': %s", "kv::RegistryFile::Save", path.c_str(),
                  platform::LastErrorText().c_str());
    return false;
  }
  return true;
}

}  // namespace kv
