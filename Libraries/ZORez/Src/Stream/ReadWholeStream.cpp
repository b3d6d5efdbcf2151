/*
 * Sizes the string once, then fills it in a loop, because one Read may deliver less than asked.
 */
#include "zorez/Stream/ReadWholeStream.h"

#include "zorez/Stream/kvStream.h"

namespace kv {

bool ReadWholeStream(kvStream& stream, std::string& bytes, uint32_t maxBytes) {
  bytes.clear();
  uint32_t size = 0;
  if (!stream.GetSize(size) || size > maxBytes) return false;
  bytes.assign(size, '\0');
  uint32_t total = 0;
  while (total < size) {
    uint32_t done = 0;
    if (!stream.Read(bytes.data() + total, size - total, &done) || done == 0) break;
    total += done;
  }
  // A partial result is thrown away, so callers never see half a file.
  if (total != size) {
    bytes.clear();
    return false;
  }
  return true;
}

}  // namespace kv
