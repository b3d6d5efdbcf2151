/*
 * Wraps pthreads and a few Linux calls behind plain numbers and the Thread class. A ThreadHandle
 * is a pthread_t carried in 64 bits, with 0 kept for no thread. Start moves the body to the heap,
 * ThreadEntry takes it over, runs it and passes its code out as the thread's result, and Join
 * reads that code back. The joinable flag ties these together: it decides whether Start, Join,
 * Handle and the destructor may use the stored pthread_t.
 */
#include "platform/System/Thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <utility>

namespace platform {

uint64_t CurrentThreadId() { return static_cast<uint64_t>(::syscall(SYS_gettid)); }

void SetCurrentThreadName(std::string_view name) {
  // Linux refuses a name longer than 15 bytes plus its terminating zero instead of shortening it.
  // The copy also supplies that zero, which a view need not have.
  std::string cut(name.substr(0, 15));
  pthread_setname_np(pthread_self(), cut.c_str());
}

uint32_t ProcessorCount() {
  long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<uint32_t>(n) : 1u;
}

namespace {

static_assert(sizeof(pthread_t) <= sizeof(ThreadHandle), "a thread handle must hold a pthread_t");

pthread_t ToPthread(ThreadHandle handle) { return static_cast<pthread_t>(handle); }

// The processors of mask that exist here; false when none of its bits names one.
bool MaskToSet(uint64_t mask, cpu_set_t& set) {
  const uint32_t count = ProcessorCount();
  CPU_ZERO(&set);
  bool any = false;
  // The limit of 64 keeps the shift within the mask's width. With 2 processors, mask 0x6 selects
  // processor 1 and drops bit 2.
  for (uint32_t cpu = 0; cpu < count && cpu < 64; ++cpu) {
    if (mask & (uint64_t{1} << cpu)) {
      CPU_SET(cpu, &set);
      any = true;
    }
  }
  return any;
}

}  // namespace

bool SetCurrentThreadAffinity(uint64_t mask) {
  return SetThreadAffinity(CurrentThreadHandle(), mask);
}

ThreadHandle CurrentThreadHandle() { return static_cast<ThreadHandle>(pthread_self()); }

bool SetThreadAffinity(ThreadHandle thread, uint64_t mask) {
  if (thread == 0) return false;
  cpu_set_t set;
  if (!MaskToSet(mask, set)) return false;
  return pthread_setaffinity_np(ToPthread(thread), sizeof(set), &set) == 0;
}

struct Thread::State {
  pthread_t thread{};
  bool joinable = false;
};

namespace {

void* ThreadEntry(void* arg) {
  // The thread owns its body, so a Thread destroyed without Join cannot free it under it.
  std::unique_ptr<Thread::Body> body(static_cast<Thread::Body*>(arg));
  const uint32_t code = (*body)();
  // The code travels inside the pointer value itself, so nothing is allocated for it; Join casts
  // it back.
  return reinterpret_cast<void*>(static_cast<uintptr_t>(code));
}

}  // namespace

Thread::Thread() : m_state(std::make_unique<State>()) {}

Thread::~Thread() {
  // Detaching lets the system release the thread's resources when it ends, as nobody can join it
  // any more.
  if (m_state->joinable) pthread_detach(m_state->thread);
}

bool Thread::Start(Body body, size_t stackSize) {
  if (m_state->joinable || !body) return false;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  if (stackSize != 0) {
    const long page = ::sysconf(_SC_PAGESIZE) > 0 ? ::sysconf(_SC_PAGESIZE) : 4096;
    const size_t minimum = static_cast<size_t>(PTHREAD_STACK_MIN);
    size_t size = stackSize < minimum ? minimum : stackSize;
    // Rounds up to whole pages, since some systems refuse other sizes: with 4096-byte pages, 20000
    // becomes 20480.
    size = (size + static_cast<size_t>(page) - 1) / static_cast<size_t>(page) * static_cast<size_t>(page);
    pthread_attr_setstacksize(&attr, size);
  }
  // The new thread may outlive this call, so it gets a heap copy. ThreadEntry frees it; when
  // creation fails no thread owns it and it is deleted here.
  auto* arg = new Body(std::move(body));
  const int rc = pthread_create(&m_state->thread, &attr, &ThreadEntry, arg);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete arg;
    return false;
  }
  m_state->joinable = true;
  return true;
}

bool Thread::IsJoinable() const { return m_state->joinable; }

uint32_t Thread::Join() {
  if (!m_state->joinable) return 0;
  void* result = nullptr;
  pthread_join(m_state->thread, &result);
  // A pthread_t must not be joined twice, so from here Join answers 0 and the destructor leaves it
  // alone.
  m_state->joinable = false;
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(result));
}

ThreadHandle Thread::Handle() const {
  return m_state->joinable ? static_cast<ThreadHandle>(m_state->thread) : 0;
}

}  // namespace platform
