#pragma once
// A memory barrier run at once on every processor that runs a thread of this process, for locks
// that let one favoured thread in with plain loads and stores and make the rare other thread pay:
// after ProcessWideBarrier returns, every store another thread made before its next compiler-only
// barrier (CompilerBarrier) is visible to the caller, or that thread sees the caller's stores made
// before the call in its loads after that barrier.
// Rules: any thread; nothing allocates. EnableProcessWideBarrier is called once before the first
// ProcessWideBarrier and may be called again (it answers the same); when it answers false, the
// barrier is not available and ProcessWideBarrier must not be relied on.
namespace platform {

// Makes the process-wide barrier ready; false when the system does not offer it.
bool EnableProcessWideBarrier();

// Runs the barrier on every processor running a thread of the process (a few microseconds);
// false when it could not (EnableProcessWideBarrier answered false).
bool ProcessWideBarrier();

// The favoured thread's side: keeps the compiler from moving memory accesses across it; costs
// nothing at run time.
inline void CompilerBarrier() { __asm__ __volatile__("" ::: "memory"); }

}  // namespace platform
