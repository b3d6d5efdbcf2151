#pragma once
// Facts about the machine that the engine start uses to choose a performance level, and the
// version of the operating-system interface the platform layer offers.
// Rules: any thread. Failures answer 0.
#include <cstdint>

namespace platform {

struct SystemVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t servicePack = 0;
};

// The version of the system interface this platform layer stands in for: on Linux always 6.1
// with service pack 1, a version every check accepts.
SystemVersion GetSystemVersion();

// Total physical memory in bytes (sysinfo).
uint64_t PhysicalMemoryBytes();

// Virtual memory the process may still take, in bytes: free memory and free swap (sysinfo).
uint64_t AvailableVirtualMemoryBytes();

// (The processor count is ProcessorCount in System/Thread.h.)

// The processor's time-stamp counter (the monotonic clock's nanoseconds where there is none):
// a fast, ever-growing number for stamps and seeds, not a time.
uint64_t ReadTimeStampCounter();

// The processor's cycle-counter rate in hertz, measured over a sleep of sleepMs milliseconds
// (the time-stamp counter on x86, the monotonic clock elsewhere); the call takes that long.
uint64_t MeasureCpuFrequency(uint32_t sleepMs);

}  // namespace platform
