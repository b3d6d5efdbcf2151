// A figure read from a saved grid or mission command (its archive form), then asked every
// question: the first byte picks the archive kind (even binary, odd simple), the rest is the stream.
#include "fuzz/Support/FuzzTarget.h"
#include "fuzz/logic/Orders/FigureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::LoadAndQueryFigure(data[0], data + 1, size - 1);
  return 0;
}
