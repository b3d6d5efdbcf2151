/*
 * Opens a hardware counter of user-space instructions through perf_event_open and reads its
 * running total from the descriptor, which the object owns until destruction.
 */
#include "benchmarks/Support/InstructionCounter.h"

#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bench {

InstructionCounter::InstructionCounter() {
  perf_event_attr attr{};
  attr.type = PERF_TYPE_HARDWARE;
  attr.size = sizeof(attr);
  attr.config = PERF_COUNT_HW_INSTRUCTIONS;
  attr.exclude_kernel = 1;
  attr.exclude_hv = 1;
  attr.inherit = 1;
  // Process 0 and processor -1 mean the caller, on whichever processor it runs.
  const long fd = syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0);
  if (fd < 0) {
    m_why = std::string("the processor's instruction counter is not available here (perf_event_open: ") +
            std::strerror(errno) + ")";
    return;
  }
  m_fd = static_cast<int>(fd);
}

InstructionCounter::~InstructionCounter() {
  if (m_fd >= 0) close(m_fd);
}

uint64_t InstructionCounter::read() const {
  uint64_t value = 0;
  // A failed or short read also gives 0, so 0 alone does not prove the counter unavailable.
  if (m_fd < 0 || ::read(m_fd, &value, sizeof(value)) != static_cast<ssize_t>(sizeof(value))) return 0;
  return value;
}

}  // namespace bench
