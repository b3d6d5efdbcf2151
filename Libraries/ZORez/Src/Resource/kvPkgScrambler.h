#pragma once
// Scrambling of package entry data (packages whose flags have 0x100).
//
// This is obfuscation, not protection: it keeps casual eyes off the content of shipped packages,
// and anybody with the program can undo it. The key is a setting ("pkg_scramble_key": 50 bytes
// written as 100 hexadecimal digits) with a built-in default; a package must be read with the
// key it was written with.
//
// The transformation exclusive-ors each byte with key[position inside the entry mod 50], so the
// same call scrambles and descrambles, in place, and a read from the middle of an entry starts
// at its position. Thread: set the key during start-up, before packages are opened.
#include <array>
#include <cstdint>
#include <string_view>

namespace kv {

class kvPkgScrambler {
 public:
  static constexpr uint32_t kKeyLength = 50;
  using Key = std::array<uint8_t, kKeyLength>;

  // The key shipped with the program.
  static const Key& BuiltInKey();
  // The key in use (the built-in key until SetKey replaces it).
  static Key CurrentKey();
  static void SetKey(const Key& key);
  // Parses 100 hexadecimal digits (spaces allowed between bytes); false on any other text.
  static bool ParseKey(std::string_view text, Key* out);

  explicit kvPkgScrambler(const Key& key);
  // Transforms count bytes in place; keyIndex is the entry position of the first byte mod 50.
  // Returns the key index of the byte after the last, to carry on with the next chunk.
  uint32_t Apply(uint8_t* data, uint32_t count, uint32_t keyIndex) const;

 private:
  // The key repeated: a stretch of kStretch bytes starting at any key index lies inside it, and
  // kStretch is a whole number of keys, so a long run is exclusive-ored against one stretch after
  // another with the same key index, eight bytes at a time.
  static constexpr uint32_t kStretch = kKeyLength * 40;
  std::array<uint8_t, kStretch + kKeyLength> m_repeated;
};

}  // namespace kv
