/*
 * Reads memory sizes from the kernel and times the processor's counter against the steady clock.
 * Nothing is kept between calls, and the frequency measurement takes two counter readings around a
 * sleep where the counter exists.
 */
#include "platform/System/MachineInfo.h"

#include <sys/sysinfo.h>
#include <time.h>

#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace platform {

SystemVersion GetSystemVersion() { return SystemVersion{6, 1, 1}; }

uint64_t PhysicalMemoryBytes() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // totalram counts blocks of mem_unit bytes, not bytes. The cast comes before the multiplication
  // so that the product is formed in 64 bits even where unsigned long has 32.
  return static_cast<uint64_t>(info.totalram) * info.mem_unit;
}

uint64_t AvailableVirtualMemoryBytes() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  return (static_cast<uint64_t>(info.freeram) + info.freeswap) * info.mem_unit;
}

uint64_t ReadTimeStampCounter() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

uint64_t MeasureCpuFrequency(uint32_t sleepMs) {
  if (sleepMs == 0) return 0;
  const auto wallStart = std::chrono::steady_clock::now();
#if defined(__x86_64__) || defined(__i386__)
  const uint64_t start = ReadTimeStampCounter();
  std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
  const uint64_t cycles = ReadTimeStampCounter() - start;
#else
  std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
  const uint64_t cycles = 0;
#endif
  // Divide by the time that really passed, not the time asked for: a sleep may overrun.
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - wallStart)
                           .count();
  if (cycles == 0 || elapsed <= 0) return 0;
  // Multiplying before dividing keeps the precision: 30000000 cycles in 10000 microseconds give
  // 3000000000 Hz.
  return cycles * 1000000u / static_cast<uint64_t>(elapsed);
}

}  // namespace platform
