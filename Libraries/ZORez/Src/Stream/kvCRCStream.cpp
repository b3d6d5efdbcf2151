/*
 * Adds each non-empty write's own CRC-32 to the sum; writing never fails.
 */
#include "zorez/Stream/kvCRCStream.h"

#include "zorez/Text/StringId.h"

namespace kv {

bool kvCRCStream::Write(const void* buffer, uint32_t count, uint32_t* done) {
  if (count != 0)
    checksum += Crc32(buffer, count);
  if (done) *done = count;
  return true;
}

}  // namespace kv
