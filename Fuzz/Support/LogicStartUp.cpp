// The start-up of every fuzz target over the logic, as the programs' entry does it: the logic's
// class table registers before the first input, so archives of any logic class load whichever
// input comes first.
#include <cstdio>
#include <cstdlib>

#include "fuzz/Support/FuzzTarget.h"
#include "logic/Registrations/LogicClassRegistrations.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  if (logic::RegisterLogicClasses()) return 0;
  std::fprintf(stderr, "LLVMFuzzerInitialize: the logic classes did not register\n");
  std::abort();
}
