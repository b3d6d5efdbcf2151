#pragma once
// Sleeping on a 32-bit word, for the allocator's locks: a waiter sleeps while the word holds the
// value it expects, until woken or until its time runs out; a waker wakes one sleeper of the word.
// Rules: any thread; both calls allocate nothing. Waits may end early (spuriously): callers test
// their condition again.
#include <atomic>
#include <cstdint>

namespace platform {

// Sleeps while word == expected, at most timeoutMicroseconds.
void WaitOnAddress(const std::atomic<uint32_t>& word, uint32_t expected, uint32_t timeoutMicroseconds);

// Wakes one thread sleeping on word, if any.
void WakeOneOnAddress(const std::atomic<uint32_t>& word);

}  // namespace platform
