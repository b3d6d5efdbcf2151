/*
 * Runs a measurement in a forked child and brings its raw result bytes back through a pipe, and
 * sets the heap options that keep freed pages in the process.
 */
#include "benchmarks/Support/ChildProcess.h"

#include <malloc.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <limits>
#include <vector>

namespace bench {

bool RunInChild(const std::function<void(void* result)>& work, void* result, size_t size) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  // Output still buffered at the fork would exist in both processes and could be printed twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  if (child == 0) {
    close(ends[0]);
    std::vector<unsigned char> out(size);
    work(out.data());
    const bool written = write(ends[1], out.data(), size) == static_cast<ssize_t>(size);
    // Leaves without running the exit handlers and destructors inherited from the parent.
    _exit(written ? 0 : 1);
  }
  // While the parent held a write end, reading from a failed child would never reach the end of
  // the pipe.
  close(ends[1]);
  size_t got = 0;
  auto* bytes = static_cast<unsigned char*>(result);
  while (got < size) {
    const ssize_t n = read(ends[0], bytes + got, size - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(ends[0]);
  int status = 0;
  const bool waited = waitpid(child, &status, 0) == child;
  return got == size && waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void KeepFreedMemory() {
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
}

}  // namespace bench
