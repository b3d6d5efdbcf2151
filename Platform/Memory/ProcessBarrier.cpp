#include "platform/Memory/ProcessBarrier.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace platform {
namespace {

enum State : int { kUnknown, kAvailable, kUnavailable };
std::atomic<int> g_state{kUnknown};

long Membarrier(int command) { return ::syscall(SYS_membarrier, command, 0, 0); }

}  // namespace

bool EnableProcessWideBarrier() {
  int state = g_state.load(std::memory_order_acquire);
  if (state == kUnknown) {
    // Registering twice (two threads at once) is harmless; both see the same answer.
    const long offered = Membarrier(MEMBARRIER_CMD_QUERY);
    const bool ok = offered > 0 && (offered & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 &&
                    Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
    state = ok ? kAvailable : kUnavailable;
    g_state.store(state, std::memory_order_release);
  }
  return state == kAvailable;
}

bool ProcessWideBarrier() {
  if (g_state.load(std::memory_order_acquire) != kAvailable) return false;
  return Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0;
}

}  // namespace platform
