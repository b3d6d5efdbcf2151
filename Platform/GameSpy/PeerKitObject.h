#pragma once
// The peer part's object as the kit's sources share it: its callbacks, the hub it talks to and
// the queue of callbacks that the hub raised for it, run by PeerThink.
// Rules: the queue has its own lock, taken after the hub's and never while a callback runs.
#include <deque>
#include <functional>
#include <mutex>

#include "platform/GameSpy/Peer.h"

namespace platform::gamespy {

class PeerHub;

class PeerKit {
 public:
  PeerKit(const PeerCallbacks& callbacks, PeerHub* hub) : callbacks(callbacks), hub(hub) {}

  // Queues a callback for the next PeerThink.
  void Raise(std::function<void()> call) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_queue.push_back(std::move(call));
  }
  // Runs what was queued before the call, one at a time, until the object is released.
  void RunQueued();

  const PeerCallbacks callbacks;
  PeerHub* const hub;
  bool thinking = false;
  bool released = false;

 private:
  std::mutex m_lock;
  std::deque<std::function<void()>> m_queue;
};

}  // namespace platform::gamespy
