// The parameter text of another player's "PRF" command: the input's bytes as UTF-16LE units (an
// odd last byte dropped) are parsed as the queues parse them. A parsed result is made into a
// parameter text again, which must parse back to the same reason and unique id whenever it is
// short enough to be decoded.
#include <cstdint>
#include <cstdlib>

#include "ui/Multiplayer/PrepareFailureRelay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::kvString text;
  text.reserve(size / 2);
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  const FailureParams parsed = ParseFailureParams(text);
  const kv::kvString again = MakeFailureParams(parsed.reason, parsed.uniqueId);
  if (again.size() - again.size() / 4 <= kMaxFailureParamBytes) {
    const FailureParams back = ParseFailureParams(again);
    if (back.reason != parsed.reason || back.uniqueId != parsed.uniqueId) std::abort();
  }
  return 0;
}
