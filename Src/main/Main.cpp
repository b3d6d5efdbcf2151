// Entry point of both programs. It only wires services; everything it starts lives in the
// libraries that the tests link too.
#include <cstdio>

#include "BuildVersion.h"
#include "Memory/mmAllocator.h"

int main() {
  // The main thread takes allocator slot 0 before anything else runs on it.
  kv::mmSetThreadControllerIndex(kv::mmNextThreadSlot());
  std::printf("%s %s\n", FIELDRUN_PROGRAM_NAME, build::kVersionText);
  return 0;
}
