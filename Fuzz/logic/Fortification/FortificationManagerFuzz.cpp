// A battle's fortification manager read from a saved battle (its archive form), then used: the
// first byte picks the archive kind (even binary, odd simple), the rest is the stream.
#include "fuzz/Support/FuzzTarget.h"
#include "fuzz/logic/Fortification/FortificationManagerFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::LoadAndUseFortificationManager(data[0], data + 1, size - 1);
  return 0;
}
