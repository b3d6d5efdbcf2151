/*
 * Keeps one process-wide key behind a mutex and exclusive-ors buffers with a repeating key. A
 * scrambler expands the key it is given when constructed, so a later SetKey does not change
 * existing scramblers, and Apply needs no lock.
 */
#include "zorez/Resource/kvPkgScrambler.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "zorez/Text/NumberText.h"

namespace kv {

namespace {

std::mutex g_keyMutex;

// Callers hold g_keyMutex, because the returned reference is to the shared key itself; CurrentKey
// therefore hands out a copy.
kvPkgScrambler::Key& KeyInUse() {
  static kvPkgScrambler::Key key = kvPkgScrambler::BuiltInKey();
  return key;
}

}  // namespace

const kvPkgScrambler::Key& kvPkgScrambler::BuiltInKey() {
  static const Key key = {
      0x5B, 0xC2, 0x17, 0x9E, 0x43, 0xF0, 0x28, 0x6D, 0xB1, 0x0A, 0x74, 0xE9, 0x3C,
      0x81, 0xD6, 0x1F, 0x62, 0xAF, 0x35, 0xC8, 0x0D, 0x97, 0x4A, 0xE3, 0x58, 0xBC,
      0x21, 0x7E, 0xF5, 0x06, 0x93, 0x4F, 0xDA, 0x68, 0x12, 0xA5, 0x3B, 0xCE, 0x70,
      0x09, 0xE4, 0x8B, 0x56, 0xFD, 0x2A, 0x91, 0x6C, 0xB7, 0x1E, 0xD3,
  };
  return key;
}

kvPkgScrambler::Key kvPkgScrambler::CurrentKey() {
  std::lock_guard lock(g_keyMutex);
  return KeyInUse();
}

void kvPkgScrambler::SetKey(const Key& key) {
  std::lock_guard lock(g_keyMutex);
  KeyInUse() = key;
}

// Writes out only on success, and a null out merely checks the text. "5B C2" passes the pairing
// loop, while "5 BC2" fails at the lone 5.
bool kvPkgScrambler::ParseKey(std::string_view text, Key* out) {
  // Blanks may stand between the digit pairs, never inside one.
  std::string digits;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    if (i + 1 >= text.size() || text[i + 1] == ' ') return false;
    digits.append(text.substr(i, 2));
    ++i;
  }
  const std::optional<std::vector<uint8_t>> bytes = DecodeHexBytes(digits);
  if (!bytes || bytes->size() != kKeyLength) return false;
  if (out != nullptr) std::copy(bytes->begin(), bytes->end(), out->begin());
  return true;
}

kvPkgScrambler::kvPkgScrambler(const Key& key) {
  for (uint32_t i = 0; i < m_repeated.size(); ++i) m_repeated[i] = key[i % kKeyLength];
}

// With count 2005 and keyIndex 48, the first pass handles 2000 bytes and stays at 48, then the
// last 5 bytes give (48 + 5) % 50 = 3.
uint32_t kvPkgScrambler::Apply(uint8_t* data, uint32_t count, uint32_t keyIndex) const {
  keyIndex %= kKeyLength;
  const uint8_t* key = m_repeated.data() + keyIndex;
  while (count > 0) {
    const uint32_t take = count < kStretch ? count : kStretch;
    uint32_t i = 0;
    for (; i + 8 <= take; i += 8) {
      uint64_t d, k;
      // Copying through memcpy allows data and key + i to have any alignment.
      std::memcpy(&d, data + i, 8);
      std::memcpy(&k, key + i, 8);
      d ^= k;
      std::memcpy(data + i, &d, 8);
    }
    for (; i < take; ++i) data[i] ^= key[i];
    data += take;
    count -= take;
    keyIndex = (keyIndex + take) % kKeyLength;  // unchanged after a whole stretch
  }
  return keyIndex;
}

}  // namespace kv
