#pragma once
// kv::kvDataStorage: a small key/value store kept as one UTF-16 text, "\n" followed by one
// "key=value\n" line per pair in the order the keys were last set; values are stored escaped
// (kvString::HexEncode). It is the payload of events, network messages and interface jobs.
// Rules: keys are plain, case-sensitive text without "=" or line ends. Not thread-safe.
#include <cstdint>

#include "zorez/Text/kvString.h"

namespace kv {

class kvDataStorage {
 public:
  static constexpr const char* kTypeName = "class kv::kvDataStorage";

  // The empty store: text "\n".
  kvDataStorage();
  // A store parsed from text (null counts as ""): trimmed of blanks, tabs and line ends at both
  // ends, with "\n" put before and after it.
  explicit kvDataStorage(const char16_t* text);
  // A store rebuilt from an event payload of `byteSize` bytes of little-endian UTF-16 text. At
  // most byteSize / 2 units are read, up to the first zero unit; null or 0 gives the empty store.
  kvDataStorage(const void* payload, uint32_t byteSize);
  virtual ~kvDataStorage() = default;
  kvDataStorage(const kvDataStorage&) = default;
  kvDataStorage& operator=(const kvDataStorage&) = default;

  void Clear();
  // Replaces the key's pair: its line is removed and "key=<escaped value>\n" appended (null
  // value counts as ""). Returns true.
  bool Set(const char16_t* key, const char16_t* value);
  bool SetInt(const char16_t* key, int32_t value);
  bool SetInt64(const char16_t* key, int64_t value);
  // The unescaped value, or `defaultValue` when the key is absent.
  kvString Get(const char16_t* key, const char16_t* defaultValue = u"") const;
  // The value read as signed decimal text, or `defaultValue` when the key is absent or empty.
  int32_t GetInt(const char16_t* key, int32_t defaultValue = 0) const;
  int64_t GetInt64(const char16_t* key, int64_t defaultValue = 0) const;

  // The text's characters (terminated); send with ByteSize.
  const char16_t* Data() const { return m_text.c_str(); }
  // Size of the text in bytes including its terminator.
  uint32_t ByteSize() const { return static_cast<uint32_t>((m_text.size() + 1) * 2); }
  // The whole text.
  const kvString& Text() const { return m_text; }

  // Archives the store as its text (Archive/Archive.h); a loaded text is kept as it stands.
  template <class Archive>
  void Serialize(Archive& ar) {
    ar.Member("m_text", m_text);
  }

 private:
  void Parse(std::u16string_view text);
  // Position of the "\n" that starts the key's line, or npos.
  size_t FindKey(std::u16string_view key) const;
  // The raw (escaped) value of the key, or false when absent.
  bool RawValue(const char16_t* key, std::u16string_view& value) const;

  kvString m_text;
};

}  // namespace kv
