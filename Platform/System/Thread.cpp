#include "System/Thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace platform {

uint64_t CurrentThreadId() { return static_cast<uint64_t>(::syscall(SYS_gettid)); }

void SetCurrentThreadName(std::string_view name) {
  std::string cut(name.substr(0, 15));
  pthread_setname_np(pthread_self(), cut.c_str());
}

uint32_t ProcessorCount() {
  long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<uint32_t>(n) : 1u;
}

bool SetCurrentThreadAffinity(uint64_t mask) {
  const uint32_t count = ProcessorCount();
  cpu_set_t set;
  CPU_ZERO(&set);
  bool any = false;
  for (uint32_t cpu = 0; cpu < count && cpu < 64; ++cpu) {
    if (mask & (uint64_t{1} << cpu)) {
      CPU_SET(cpu, &set);
      any = true;
    }
  }
  if (!any) return false;
  return pthread_setaffinity_np(pthread_self(), sizeof(set), &set) == 0;
}

}  // namespace platform
