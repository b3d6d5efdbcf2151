#pragma once
// Log records of the allocator. The allocator sits below everything, so its records are formatted
// on the stack and written while this thread's allocations take the system path; they never
// re-enter a controller. Any thread.
#include <atomic>

namespace kv {

// Writes one error record to the framework log (printf format, narrow text, no line end).
void MemoryLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where records go; null restores the default (the framework log). Tests capture records here.
using MemoryLogSink = void (*)(const char* line);
void SetMemoryLogSink(MemoryLogSink sink);

// While a CalloutScope lives on a thread, that thread's allocations take the system path.
class CalloutScope {
 public:
  CalloutScope();
  ~CalloutScope();
  CalloutScope(const CalloutScope&) = delete;
  CalloutScope& operator=(const CalloutScope&) = delete;
  // True while the calling thread is inside a CalloutScope.
  static bool Active() { return t_depth != 0; }

 private:
  static constinit thread_local int t_depth;
};

}  // namespace kv
