#pragma once
// One binary archive pass over a lambda, for tests of archive forms: Save runs the body saving
// and returns the bytes; Load runs it loading over the bytes and answers whether nothing failed.
// Bytes builds expected or hand-made data item by item, as the binary archive lays it out: a
// 4-byte tag {kind, ordinal, width or version} in front of every value and node.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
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
    // With its zero. A byte at a time: g++ 12's optimiser, inlining a range insert into an empty
    // vector here, warns of an overflow that cannot happen (-Wstringop-overflow).
    for (const char c : "\r\nSL.02\r\n") m_bytes.push_back(static_cast<uint8_t>(c));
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

// One tag of a binary archive's bytes as a load walks them: where it stands, its kind, ordinal and
// width (a node's version), and the node it sits in (the index of that node's tag, -1 at the top).
struct ArchiveTag {
  size_t offset;
  uint8_t kind, ordinal;
  uint16_t width;
  int parent;
};

// The tags of a saved pass (signature, then items) in order, walked item by item as a load reads
// them, so that a value's payload is never taken for a tag; nullopt when the bytes end inside an
// item or hold a kind the walk does not know.
inline std::optional<std::vector<ArchiveTag>> WalkTags(const std::vector<uint8_t>& bytes) {
  size_t at = 0;
  while (at < bytes.size() && bytes[at] != 0) ++at;  // the signature ends with its zero
  if (at++ >= bytes.size()) return std::nullopt;
  auto u32 = [&](size_t where, uint32_t& v) {
    if (where + 4 > bytes.size()) return false;
    std::memcpy(&v, &bytes[where], 4);
    return true;
  };
  std::vector<ArchiveTag> tags;
  std::vector<int> open;  // the tags of the nodes being walked
  while (at + 4 <= bytes.size()) {
    ArchiveTag tag{at, bytes[at], bytes[at + 1], static_cast<uint16_t>(bytes[at + 2] | bytes[at + 3] << 8),
                   open.empty() ? -1 : open.back()};
    at += 4;
    const int index = static_cast<int>(tags.size());
    tags.push_back(tag);
    uint32_t n = 0;
    switch (tag.kind) {
      case Bytes::kBase:
      case Bytes::kValue:
      case Bytes::kNull: open.push_back(index); break;
      case Bytes::kEnd:
        if (open.empty()) return std::nullopt;
        open.pop_back();
        break;
      case Bytes::kInt:
      case Bytes::kFloat: at += tag.width; break;
      case 8: {  // a text: its count's tag and count, then the units
        if (!u32(at + 4, n)) return std::nullopt;
        at += 8 + static_cast<size_t>(n) * tag.width;
        break;
      }
      case Bytes::kReference:  // the target's id, then the node
        at += 4;
        open.push_back(index);
        break;
      case Bytes::kIdentified: at += 4; break;  // the id; the value's own tag follows
      case Bytes::kOwned:  // the id and the class, then the node
        at += 8;
        open.push_back(index);
        break;
      case Bytes::kBinary:
        if (!u32(at, n)) return std::nullopt;
        at += 4 + static_cast<size_t>(n);
        break;
      case Bytes::kCross: {  // the id and whether it is new (then the class), then the node
        if (at + 5 > bytes.size()) return std::nullopt;
        at += bytes[at + 4] != 0 ? 9 : 5;
        open.push_back(index);
        break;
      }
      default: return std::nullopt;
    }
    if (at > bytes.size()) return std::nullopt;
  }
  if (at != bytes.size()) return std::nullopt;
  return tags;
}

// The first tagged 32-bit integer of that value in the walk; nullopt when there is none.
inline std::optional<ArchiveTag> FindTaggedInt(const std::vector<ArchiveTag>& tags, const std::vector<uint8_t>& bytes,
                                               uint32_t value) {
  for (const ArchiveTag& tag : tags) {
    uint32_t v = 0;
    if (tag.kind != Bytes::kInt || tag.width != 4) continue;
    std::memcpy(&v, &bytes[tag.offset + 4], 4);
    if (v == value) return tag;
  }
  return std::nullopt;
}

}  // namespace test

