#include "Stream/kvCRCStream.h"

#include <zlib.h>

namespace kv {

bool kvCRCStream::Write(const void* buffer, uint32_t count, uint32_t* done) {
  if (count != 0)
    checksum += static_cast<uint32_t>(crc32(0L, static_cast<const Bytef*>(buffer), count));
  if (done) *done = count;
  return true;
}

}  // namespace kv
