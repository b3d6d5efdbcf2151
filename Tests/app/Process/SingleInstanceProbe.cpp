// A stand-in for the program's start-up as far as the single-instance guard goes, run as a real
// separate process by SingleInstanceTest.
//   single_instance_probe start   constructs the application process and checks it: exit 0 for
//                                 the first copy, -1 for a second one
//   single_instance_probe hold    as start, then prints "ready" and waits for stdin to close
//   single_instance_probe crash   as start, then dies from SIGABRT while holding the guard
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Process/SingleInstance.h"
#include "app/Process/hrxApplication.h"

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "start";
  hrxApplication application;
  if (!app::CheckSingleInstance(application)) return -1;
  if (std::strcmp(mode, "crash") == 0) std::abort();
  if (std::strcmp(mode, "hold") == 0) {
    std::printf("ready\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
  }
  return 0;
}
