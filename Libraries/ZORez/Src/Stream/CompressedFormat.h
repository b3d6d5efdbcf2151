#pragma once
// The block of the "COMPRESSEDSTREAM" file format: a fixed-width dictionary code of the LZW
// family. Block layout (little-endian): int32 length of the decoded data, one byte code width w,
// then the codes, w bits each, packed least significant bit first from bit 40 of the block; the
// last byte is padded with zero bits. A code below 256 is that byte; code 256 + i is dictionary
// entry i (strings of 2 bytes or more); the dictionary is emptied whenever it holds 2^w - 256
// entries. Pure functions; any thread.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv {

inline constexpr uint8_t kCompressedWidth = 20;          // the width this system writes
inline constexpr uint8_t kCompressedMinWidth = 9;        // below this no entry has a code
inline constexpr uint8_t kCompressedMaxWidth = 25;       // a code must fit one 32-bit read
inline constexpr int32_t kCompressedMaxLength = 256 << 20;  // decoded bytes of one block

// The block for `size` bytes (size >= 1) at the given width.
std::vector<uint8_t> EncodeCompressedBlock(const uint8_t* data, size_t size, uint8_t width = kCompressedWidth);

// Decodes a block into `out`. False (out empty) for a damaged block: a width outside
// kCompressedMinWidth..kCompressedMaxWidth, a length below 0 or above kCompressedMaxLength or
// beyond what the block's codes can give, a code beyond the next dictionary entry, a first code
// that is not a byte, output beyond the length, or codes that run past the block's end.
bool DecodeCompressedBlock(const uint8_t* block, size_t size, std::vector<uint8_t>& out);

}  // namespace kv
