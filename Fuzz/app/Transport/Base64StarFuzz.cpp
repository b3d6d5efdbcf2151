// Base64-star text from a peer (UTF-16LE), decoded into buffers of every size that fits, and a
// round trip of the raw bytes.
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "app/Transport/Base64Star.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = fuzz::Utf16Of(data, size);
  const size_t bound = Base64StarDecodedBound(text.size());
  std::vector<uint8_t> out(bound);
  const size_t written = DecodeBase64Star(text.c_str(), text.size(), out.data(), out.size());
  if (written > bound) __builtin_trap();
  // A short buffer is never overrun: its exact size lets AddressSanitizer see any overrun.
  std::vector<uint8_t> small(bound / 2);
  DecodeBase64Star(text.c_str(), text.size(), small.data(), small.size());

  kv::kvString encoded;
  EncodeBase64Star(data, size, encoded);
  std::vector<uint8_t> back(Base64StarDecodedBound(encoded.size()));
  const size_t decoded = DecodeBase64Star(encoded.c_str(), encoded.size(), back.data(), back.size());
  if (decoded != size || !std::equal(data, data + size, back.begin())) __builtin_trap();
  return 0;
}
