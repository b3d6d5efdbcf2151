/*
 * Computes each id on demand through zlib, keeping no table of names.
 */
#include "Factory/StringHash.h"

#include <zlib.h>

namespace kv {

uint32_t NameId(std::string_view name) {
  if (name.empty()) return 0;
  return static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size())));
}

}  // namespace kv
