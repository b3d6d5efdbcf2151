#include "zorez/Text/kvDataStorage.h"

#include <string>

#include "zorez/Text/NumberText.h"

namespace kv {

kvDataStorage::kvDataStorage() : m_text(u"\n") {}

kvDataStorage::kvDataStorage(const char16_t* text) { Parse(text ? std::u16string_view(text) : u""); }

kvDataStorage::kvDataStorage(const void* payload, uint32_t byteSize) {
  if (!payload || byteSize == 0) {
    m_text = u"\n";
    return;
  }
  // An event payload comes from elsewhere: never read past its size, terminated or not.
  const auto* bytes = static_cast<const unsigned char*>(payload);
  const uint32_t units = byteSize / 2;
  std::u16string text;
  text.reserve(units);
  for (uint32_t i = 0; i < units; ++i) {
    const char16_t unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  Parse(text);
}

// Text that trims to nothing gives the empty store "\n" rather than "\n\n", so an empty store
// sent as a payload comes back byte for byte.
void kvDataStorage::Parse(std::u16string_view text) {
  kvString trimmed(text);
  trimmed.Trim(u" \t\n\r");
  m_text = u"\n";
  if (!trimmed.empty()) {
    m_text += trimmed;
    m_text += u"\n";
  }
}

void kvDataStorage::Clear() { m_text = u"\n"; }

size_t kvDataStorage::FindKey(std::u16string_view key) const {
  std::u16string needle;
  needle.reserve(key.size() + 2);
  needle += u'\n';
  needle += key;
  needle += u'=';
  return m_text.find(needle);
}

bool kvDataStorage::Set(const char16_t* key, const char16_t* value) {
  const std::u16string_view k = key ? key : u"";
  const size_t at = FindKey(k);
  if (at != kvString::npos) {
    const size_t next = m_text.find(u'\n', at + 1);
    m_text.erase(at, next == kvString::npos ? kvString::npos : next - at);
    if (m_text.empty() || m_text.back() != u'\n') m_text += u'\n';
  }
  m_text += k;
  m_text += u'=';
  m_text += kvString::HexEncode(value ? value : u"");
  m_text += u'\n';
  return true;
}

bool kvDataStorage::SetInt(const char16_t* key, int32_t value) {
  return Set(key, kvString::Format(u"%d", value).c_str());
}

bool kvDataStorage::SetInt64(const char16_t* key, int64_t value) {
  return Set(key, kvString::Format(u"%I64d", value).c_str());
}

bool kvDataStorage::RawValue(const char16_t* key, std::u16string_view& value) const {
  const std::u16string_view k = key ? key : u"";
  const size_t at = FindKey(k);
  if (at == kvString::npos) return false;
  const size_t start = at + 1 + k.size() + 1;
  size_t end = m_text.find_first_of(u"\n\r", start);
  if (end == kvString::npos) end = m_text.size();
  value = std::u16string_view(m_text).substr(start, end - start);
  return true;
}

kvString kvDataStorage::Get(const char16_t* key, const char16_t* defaultValue) const {
  std::u16string_view value;
  if (!RawValue(key, value)) return kvString(defaultValue);
  return kvString::HexDecode(value);
}

int32_t kvDataStorage::GetInt(const char16_t* key, int32_t defaultValue) const {
  std::u16string_view value;
  if (!RawValue(key, value) || value.empty()) return defaultValue;
  return ParseLeadingInt32(kvString::HexDecode(value));
}

int64_t kvDataStorage::GetInt64(const char16_t* key, int64_t defaultValue) const {
  std::u16string_view value;
  if (!RawValue(key, value) || value.empty()) return defaultValue;
  return ParseLeadingInt64(kvString::HexDecode(value));
}

}  // namespace kv
