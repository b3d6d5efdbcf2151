// The LAN query protocol's datagrams: reading with every length checked, writing in place.
#include <algorithm>
#include <cstring>

#include "platform/GameSpy/LanQuery.h"

namespace platform::gamespy {
namespace {

// Names take no space and no byte above 0x7E, whether char is signed or not. Empty text passes, so
// emptiness has to be tested apart.
bool Printable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}
// Values may hold spaces, but no control bytes.
bool PrintableValue(std::string_view text) {
  // The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as negative and being
  // refused.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20; });
}

uint32_t ReadU32(const uint8_t* p) {
  // High byte first: 00 00 01 02 reads as 258.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
void WriteU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// One length-prefixed text at `at`; false when it runs past the end.
bool ReadText(const uint8_t* bytes, size_t length, size_t& at, size_t lengthBytes, std::string_view* text) {
  // Needs at <= length, or the subtraction wraps. Comparing with what is left, rather than adding
  // to `at`, keeps a large length from overflowing the test.
  if (length - at < lengthBytes) return false;
  const size_t n = lengthBytes == 1 ? bytes[at] : (size_t{bytes[at]} << 8) | bytes[at + 1];
  at += lengthBytes;
  if (length - at < n) return false;
  *text = std::string_view(reinterpret_cast<const char*>(bytes + at), n);
  at += n;
  return true;
}

}  // namespace

bool ParseLanQuery(const uint8_t* bytes, size_t length, LanQuery* query) {
  if (!bytes || !query || length < 2) return false;
  if (bytes[0] == ';') {
    // At least 2 bytes were checked above, so the name has a character; this form carries no id
    // and reports 0.
    const std::string_view name(reinterpret_cast<const char*>(bytes + 1), length - 1);
    if (name.size() > kMaxGameName || !Printable(name)) return false;
    *query = {0, name, true};
    return true;
  }
  // Seven bytes of marks, kind and id, one length byte and at least one of name make 9; the name
  // "game" makes 12.
  if (length < 9 || bytes[0] != kQueryMark0 || bytes[1] != kQueryMark1 || bytes[2] != kQueryKind) return false;
  size_t at = 7;
  std::string_view name;
  if (!ReadText(bytes, length, at, 1, &name) || at != length) return false;
  if (name.empty() || name.size() > kMaxGameName || !Printable(name)) return false;
  *query = {ReadU32(bytes + 3), name, false};
  return true;
}

size_t WriteLanQuery(uint32_t requestId, std::string_view gameName, uint8_t* out, size_t capacity) {
  if (gameName.empty() || gameName.size() > kMaxGameName || !Printable(gameName)) return 0;
  const size_t size = 8 + gameName.size();
  if (!out || capacity < size) return 0;
  out[0] = kQueryMark0;
  out[1] = kQueryMark1;
  out[2] = kQueryKind;
  WriteU32(out + 3, requestId);
  out[7] = static_cast<uint8_t>(gameName.size());
  std::memcpy(out + 8, gameName.data(), gameName.size());
  return size;
}

bool ParseLanAnswer(const uint8_t* bytes, size_t length, int32_t maxKeys, LanAnswer* answer) {
  if (!bytes || !answer || length < 9 || length > kMaxAnswerBytes) return false;
  if (bytes[0] != kQueryMark0 || bytes[1] != kQueryMark1 || bytes[2] != kAnswerKind) return false;
  size_t at = 7;
  std::string_view game;
  if (!ReadText(bytes, length, at, 1, &game) || game.empty() || game.size() > kMaxGameName || !Printable(game)) {
    return false;
  }
  // The datagram may end right after the game name, with no key count to read.
  if (at >= length) return false;
  const size_t count = bytes[at++];
  answer->requestId = ReadU32(bytes + 3);
  answer->gameName.assign(game);
  answer->keys.clear();
  const size_t keep = static_cast<size_t>(std::max(0, maxKeys));
  for (size_t i = 0; i < count; ++i) {
    std::string_view name, value;
    if (!ReadText(bytes, length, at, 1, &name) || !ReadText(bytes, length, at, 1, &value)) return false;
    if (name.empty() || name.size() > kMaxKeyName || !Printable(name) || !PrintableValue(value)) return false;
    // The answer holds at most a few dozen keys, so the linear look-up stays cheap.
    for (const auto& key : answer->keys) {
      if (key.first == name) return false;
    }
    // Keys past the cap are still read and checked, so a malformed tail refuses the whole answer.
    if (answer->keys.size() < keep) answer->keys.emplace_back(name, value);
  }
  return at == length;
}

// Starts an answer that is well-formed without keys; Add then raises the count byte in place. For
// a 4-letter game name the count sits at offset 12 and the size is 13. Calling it again starts
// over in the same buffer.
void LanAnswerWriter::Begin(uint32_t requestId, std::string_view gameName, int32_t maxKeys) {
  const size_t n = std::min(gameName.size(), kMaxGameName);
  m_bytes[0] = kQueryMark0;
  m_bytes[1] = kQueryMark1;
  m_bytes[2] = kAnswerKind;
  WriteU32(m_bytes + 3, requestId);
  m_bytes[7] = static_cast<uint8_t>(n);
  std::memcpy(m_bytes + 8, gameName.data(), n);
  m_countAt = 8 + n;
  m_bytes[m_countAt] = 0;
  m_size = m_countAt + 1;
  m_keys = 0;
  // The count is one byte on the wire, hence 255 at most; a negative cap admits no key.
  m_maxKeys = std::clamp(maxKeys, 0, 255);
}

bool LanAnswerWriter::Add(std::string_view name, std::string_view value) {
  if (m_keys >= m_maxKeys || name.empty() || name.size() > kMaxKeyName || !Printable(name)) return false;
  value = value.substr(0, kMaxKeyValue);
  // The 2 is for both length bytes: "hostname" with the value "Arena" takes 15. Testing before the
  // first write leaves the answer untouched by a refused key, and a shorter one may still fit
  // later.
  if (m_size + 2 + name.size() + value.size() > kMaxAnswerBytes) return false;
  uint8_t* p = m_bytes + m_size;
  *p++ = static_cast<uint8_t>(name.size());
  std::memcpy(p, name.data(), name.size());
  p += name.size();
  *p++ = static_cast<uint8_t>(value.size());
  // Control bytes would make the whole answer unreadable; they become '?'.
  for (char c : value) *p++ = static_cast<unsigned char>(c) < 0x20 ? '?' : static_cast<uint8_t>(c);
  m_size = static_cast<size_t>(p - m_bytes);
  // Raised last, so the count covers just the keys written in full.
  m_bytes[m_countAt] = static_cast<uint8_t>(++m_keys);
  return true;
}

}  // namespace platform::gamespy
