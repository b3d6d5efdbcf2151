// The zlib stream read over damaged deflate data, in pieces of the sizes callers use.
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "zorez/Stream/kvCompressStream.h"
#include "zorez/Stream/kvMemStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the read size, so short and long reads are both tried.
  const uint32_t piece = 1u + (data[0] % 64) * 97;
  std::vector<uint8_t> bytes(data + 1, data + size);
  kv::kvMemStream inner(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  kv::kvCompressStream stream(&inner);
  std::vector<uint8_t> out(piece);
  uint32_t total = 0;
  uint32_t done = 0;
  while (total < (64u << 20) && stream.Read(out.data(), piece, &done) && done > 0) total += done;
  return 0;
}
