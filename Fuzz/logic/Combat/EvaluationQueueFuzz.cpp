// The evaluation queue read from a saved battle (its archive form), then run on: the first byte
// picks the archive kind (binary, the saved game's signed binary, simple), the rest is the stream.
#include "fuzz/Support/FuzzTarget.h"
#include "fuzz/logic/Combat/EvaluationQueueFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::LoadAndRunEvaluationQueue(static_cast<fuzz::QueueArchive>(data[0] % 3), data + 1, size - 1);
  return 0;
}
