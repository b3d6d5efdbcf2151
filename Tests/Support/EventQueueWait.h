#pragma once
// test::ProcessQueueUntil: delivers the events of one queue of the process-wide event manager
// until the condition holds, for tests whose answers come from another thread (the HTTP client's
// replies, for one). Header-only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "zorez/Events/kvEventManager.h"

namespace test {

// True once the condition holds after a delivery; false when the time is up first.
inline bool ProcessQueueUntil(int32_t queue, const std::function<bool()>& done,
                              std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    kv::kvEventManager::Instance()->ProcessQueue(queue);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

}  // namespace test
