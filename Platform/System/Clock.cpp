/*
 * Serves time through two process-wide pointers: one to a full clock, at first the system clock,
 * and an optional one for monotonic readings alone. While the optional one is null, monotonic
 * readers get the full clock, so replacing that clock moves both kinds of time together. Both
 * pointers are borrowed: nothing here deletes the objects, which must outlive their use.
 */
#include "platform/System/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {
namespace {

class SystemClock final : public Clock {
 public:
  uint64_t Milliseconds() override {
    // The steady clock counts from an unspecified start and ignores wall-clock changes, so only
    // differences between readings mean anything.
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
  uint64_t Microseconds() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
  LocalTime Now() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm parts{};
    localtime_r(&ts.tv_sec, &parts);
    LocalTime t;
    // The C library counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    t.second = parts.tm_sec;
    t.milliseconds = static_cast<int32_t>(ts.tv_nsec / 1000000);
    t.dayOfWeek = parts.tm_wday;
    return t;
  }
  int64_t UnixTime() override { return static_cast<int64_t>(::time(nullptr)); }
};

SystemClock g_systemClock;
Clock* g_clock = &g_systemClock;
MonotonicClock* g_monotonic = nullptr;

}  // namespace

Clock& GetClock() { return *g_clock; }

void SetClock(Clock* clock) { g_clock = clock ? clock : &g_systemClock; }

MonotonicClock& GetMonotonicClock() { return g_monotonic ? *g_monotonic : *g_clock; }

void SetMonotonicClock(MonotonicClock* clock) { g_monotonic = clock; }

}  // namespace platform
