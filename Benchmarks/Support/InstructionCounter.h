#pragma once
// Instructions the process retires in user space, from the processor's own counter, so that a
// benchmark can print counts beside its times: counts do not move with a shared machine's load.
// Where the counters are not available (a virtual machine without them, perf_event_paranoid), the
// counter says why and reads 0; scripts/count_instructions.sh then counts a run under callgrind.
#include <cstdint>
#include <string>

namespace bench {

class InstructionCounter {
 public:
  // Opens the counter for the calling process (its threads made later included) and starts it.
  InstructionCounter();
  ~InstructionCounter();
  InstructionCounter(const InstructionCounter&) = delete;
  InstructionCounter& operator=(const InstructionCounter&) = delete;

  bool available() const { return m_fd >= 0; }
  // Why the counter is not available ("" when it is).
  const std::string& why() const { return m_why; }
  // Instructions since the counter was opened; 0 when it is not available.
  uint64_t read() const;

 private:
  int m_fd = -1;
  std::string m_why;
};

}  // namespace bench
