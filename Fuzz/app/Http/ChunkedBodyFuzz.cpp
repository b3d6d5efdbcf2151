// Response bodies in the "chunked" transfer encoding, as a server sends them.
#include <span>
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "app/Http/HttpChunkedBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> decoded;
  app::DecodeChunkedBody(std::span<const uint8_t>(data, size), decoded);
  if (decoded.size() > size) __builtin_trap();
  return 0;
}
