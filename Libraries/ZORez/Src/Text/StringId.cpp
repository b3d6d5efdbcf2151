#include "zorez/Text/StringId.h"

#include <algorithm>
#include <limits>

#include <zlib.h>

// zlib's routine reads several bytes a step and gives the standard CRC-32 values; its length
// parameter is 32 bits, so a larger buffer goes in pieces.
uint32_t Crc32(const void* bytes, size_t length) {
  if (!bytes || length == 0) return 0;
  const auto* p = static_cast<const Bytef*>(bytes);
  uLong crc = crc32(0L, Z_NULL, 0);
  constexpr size_t kPiece = std::numeric_limits<uInt>::max();
  while (length > 0) {
    const size_t piece = std::min(length, kPiece);
    crc = crc32(crc, p, static_cast<uInt>(piece));
    p += piece;
    length -= piece;
  }
  return static_cast<uint32_t>(crc);
}

uint32_t StringId::FromName(const char* name) {
  value = name ? Crc32(name, std::char_traits<char>::length(name)) : 0;
  return value;
}
