#pragma once
// One binary archive pass over a lambda, for tests of archive forms: Save runs the body saving
// and returns the bytes; Load runs it loading over the bytes and answers whether nothing failed.
// Bytes builds expected or hand-made data item by item, as the binary archive lays it out: a
// 4-byte tag {kind, ordinal, width or version} in front of every value and node.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/BinaryArchive.h"
#include "zorez/Stream/kvMemStream.h"

namespace test {

template <class Body>
std::vector<uint8_t> SavePass(Body body) {
  BinaryArchive archive;
  kv::kvMemStream stream;
  kv::Rebind(archive, stream, false);
  {
    kv::ArchiveScope scope(archive);
    body(static_cast<kv::Archive&>(archive));
  }
  return stream.ToBytes();
}

template <class Body>
bool LoadPass(const std::vector<uint8_t>& bytes, Body body) {
  BinaryArchive archive;
  std::vector<uint8_t> copy = bytes;
  kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  kv::Rebind(archive, stream, true);
  {
    kv::ArchiveScope scope(archive);
    body(static_cast<kv::Archive&>(archive));
  }
  return !archive.Failed();
}

class Bytes {
 public:
  static constexpr uint8_t kBase = 2, kEnd = 3, kNull = 4, kValue = 5, kInt = 6, kFloat = 7, kReference = 9,
                           kIdentified = 10, kOwned = 11, kBinary = 12, kCross = 15;

  Bytes& Signature() {
    const char text[] = "\r\nSL.02\r\n";
    m_bytes.insert(m_bytes.end(), text, text + sizeof text);  // with its zero
    return *this;
  }
  Bytes& Tag(uint8_t kind, uint8_t ordinal, uint16_t width) {
    Raw(kind);
    Raw(ordinal);
    Raw(width);
    return *this;
  }
  Bytes& End() { return Tag(kEnd, 1, 0); }
  template <class T>
  Bytes& Raw(T v) {
    uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    m_bytes.insert(m_bytes.end(), b, b + sizeof(T));
    return *this;
  }
  // A tagged integer or float value.
  template <class T>
  Bytes& Value(uint8_t ordinal, T v) {
    Tag(std::is_floating_point_v<T> ? kFloat : kInt, ordinal, sizeof(T));
    return Raw(v);
  }
  Bytes& Binary(uint8_t ordinal, const std::vector<uint8_t>& content) {
    Tag(kBinary, ordinal, 4);
    Raw(static_cast<uint32_t>(content.size()));
    m_bytes.insert(m_bytes.end(), content.begin(), content.end());
    return *this;
  }
  // A wide text's buffer node at the ordinal: the count with the zero, then the units.
  Bytes& WideText(uint8_t ordinal, const std::u16string& text) {
    Tag(kValue, ordinal, 1);
    Value<uint32_t>(1, static_cast<uint32_t>(text.size() + 1));
    std::vector<uint8_t> units;
    for (char16_t c : text + u'\0') {
      units.push_back(static_cast<uint8_t>(c & 0xFF));
      units.push_back(static_cast<uint8_t>(c >> 8));
    }
    return Binary(2, units).End();
  }
  Bytes& Append(const std::vector<uint8_t>& more) {
    m_bytes.insert(m_bytes.end(), more.begin(), more.end());
    return *this;
  }
  const std::vector<uint8_t>& Get() const { return m_bytes; }
  size_t size() const { return m_bytes.size(); }

 private:
  std::vector<uint8_t> m_bytes;
};

}  // namespace test
