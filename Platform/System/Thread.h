#pragma once
// Thread services the framework needs beyond std::thread: stable small ids, names for debuggers,
// processor affinity, the processor count, and threads with a chosen stack size and an exit code.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace platform {

// The operating system's id of the calling thread (stable for the thread's life).
uint64_t CurrentThreadId();

// Names the calling thread (shown by debuggers; cut to 15 bytes).
void SetCurrentThreadName(std::string_view name);

// Number of processors the process may run on (at least 1).
uint32_t ProcessorCount();

// Binds the calling thread to the processors whose bits are set; bits beyond the processor count
// are ignored. A mask with no usable bit leaves the affinity unchanged and returns false.
bool SetCurrentThreadAffinity(uint64_t mask);

// An opaque handle through which other threads may change a thread's affinity. Valid while the
// thread runs; 0 is no thread.
using ThreadHandle = uint64_t;

// The handle of the calling thread.
ThreadHandle CurrentThreadHandle();

// SetCurrentThreadAffinity for another (running) thread. False for handle 0, for a mask with no
// usable bit and when the system refuses.
bool SetThreadAffinity(ThreadHandle thread, uint64_t mask);

// A thread that runs one body and ends with the body's result as its exit code.
// Rules: Start once; Join from one other thread; destroying a thread that was not joined lets it
// run on detached (as closing a thread handle does), so owners Join before they go.
class Thread {
 public:
  using Body = std::function<uint32_t()>;

  Thread();
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Creates the thread running body. stackSize 0 takes the system default; a smaller size than the
  // system minimum is raised to it. False when the thread cannot be created (nothing runs then).
  bool Start(Body body, size_t stackSize = 0);
  // True from a successful Start until Join has returned.
  bool IsJoinable() const;
  // Waits for the thread to end and returns its exit code; 0 when there is no thread to join.
  uint32_t Join();
  // The running thread's handle (0 before Start and after Join).
  ThreadHandle Handle() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace platform
