// Entry point of both programs. It only wires services; everything it starts lives in the
// libraries that the tests link too.
#include <cstdio>

#include "BuildVersion.h"

int main() {
  std::printf("%s %s\n", FIELDRUN_PROGRAM_NAME, build::kVersionText);
  return 0;
}
