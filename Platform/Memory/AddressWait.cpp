#include "platform/Memory/AddressWait.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace platform {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "the futex word is the atomic itself");

void WaitOnAddress(const std::atomic<uint32_t>& word, uint32_t expected, uint32_t timeoutMicroseconds) {
  timespec timeout{};
  timeout.tv_sec = timeoutMicroseconds / 1000000;
  timeout.tv_nsec = long(timeoutMicroseconds % 1000000) * 1000;
  ::syscall(SYS_futex, reinterpret_cast<const uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, &timeout, nullptr, 0);
}

void WakeOneOnAddress(const std::atomic<uint32_t>& word) {
  ::syscall(SYS_futex, reinterpret_cast<const uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

}  // namespace platform
