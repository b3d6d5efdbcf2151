// A saved game's description and game-mode record as the load reads them: the first byte picks the
// archive kind (even binary, odd simple), the rest is the stream.
#include "fuzz/Support/FuzzTarget.h"
#include "fuzz/logic/Game/GameModeSaveFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::LoadGameModeSave(data[0], data + 1, size - 1);
  return 0;
}
