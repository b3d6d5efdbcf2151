#pragma once
// platform::gamespy::KitQueue: the queue of callbacks that a service hub raised for one kit
// object, run by the object's think, and the object's thinking and released marks.
// Rules: the queue has its own lock, taken after the hub's and never while a callback runs. What a
// callback raises waits for the next think, so that one think stays bounded.
#include <deque>
#include <functional>
#include <mutex>

namespace platform::gamespy {

class KitQueue {
 public:
  // Queues a callback for the next think.
  void Raise(std::function<void()> call) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_queue.push_back(std::move(call));
  }
  // Runs what was queued before the call, one at a time, until the object is released.
  void RunQueued() {
    size_t count = 0;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      count = m_queue.size();
    }
    for (size_t i = 0; i < count && !released; ++i) {
      std::function<void()> call;
      {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_queue.empty()) return;
        call = std::move(m_queue.front());
        m_queue.pop_front();
      }
      call();
    }
  }

  bool thinking = false;
  bool released = false;

 private:
  std::mutex m_lock;
  std::deque<std::function<void()>> m_queue;
};

}  // namespace platform::gamespy
