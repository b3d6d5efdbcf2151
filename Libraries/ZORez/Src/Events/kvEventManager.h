#pragma once
// kv::kvEventManager: named events with integer ids, delivered on per-thread queues.
// Rules:
// - Any thread may register, post, send and unregister; one process-wide lock guards the tables.
// - Listeners always run without that lock: posted events on the thread that processes the
//   listener's queue (ProcessQueue), sent events at once on the sending thread.
// - Each queue is processed by one thread only; its current-event records belong to that thread.
// - Ids are small non-negative integers from slot tables (lowest free slot first); -1 is none.
//   Invalid ids are no error: the call does nothing and returns -1, "", false or null.
// - Posting copies the payload once into every queue that has a binding for the event.
// - The manager writes no log records.
// - It is a subsystem: created and booted at once in the first step of start-up, reached through
//   kvEventManager::Instance() from then until its shutdown.
#include <cstdint>
#include <memory>

#include "zorez/Containers/kvBuffer.h"
#include "zorez/Events/kvListenerInvoker.h"
#include "zorez/Subsystem/Subsystem.h"
#include "zorez/Text/kvString.h"

namespace kv {

class kvEventManager : public SubsystemImpl<kvEventManager> {
 public:
  static constexpr const char* kTypeName = "kv::kvEventManager";

  // The record of the event being dispatched on a queue (GetCurrentEvent), innermost dispatch.
  struct CurrentEvent {
    // 0 when the dispatch starts; a listener sets it non-zero to stop the listeners not yet called.
    int32_t handled;
    const void* payload;
    int32_t sender;
    uint32_t size;
    int32_t eventId;
  };

  struct EventerInfo {
    void* object = nullptr;  // null once the eventer was unregistered
    kvString name;
  };

  static constexpr int32_t kNone = -1;
  static constexpr int32_t kMaxQueues = 32;
  static constexpr int32_t kMaxDispatchDepth = 100;

  kvEventManager();
  // Deletes every event with its bindings and every queue with its waiting payloads.
  ~kvEventManager() override;

  // Eventers. object is whatever the caller wants GetEventerInfo to give back (often the
  // enclosing object); it must not be null, which marks a dead eventer (-1 then). Names need not
  // be unique. Returns the eventer id.
  int32_t RegisterEventer(void* object, const kvString& name);
  // Removes the eventer's bindings and sender entries and marks it dead; the id is reused only
  // after every queue that exists now has been processed once.
  void UnregisterEventer(int32_t eventerId);
  kvString GetEventerName(int32_t eventerId) const;
  bool GetEventerInfo(int32_t eventerId, EventerInfo& out) const;

  // Events, by full name ("Eventer.Event", compared exactly). RegisterEvent creates the event when
  // missing and appends sender to its senders; returns the event id.
  int32_t RegisterEvent(const kvString& fullName, int32_t sender);
  int32_t FindEvent(const kvString& fullName) const;
  // Removes the first sender entry of eventerId; the event goes when nothing refers to it.
  void UnregisterEvent(int32_t eventId, int32_t eventerId);

  // Binds object->method to an event for one queue; the listener runs when the event reaches that
  // queue. By name the event is created when missing. Returns the event id, -1 for an invalid or
  // dead owner (or, by id, an invalid event). The same object, method, owner and queue bind once.
  template <class T>
  int32_t AddListener(const kvString& eventFullName, int32_t owner, T* object, void (T::*method)(),
                      int32_t queue) {
    return AddBinding(eventFullName, owner, std::make_unique<kvListenerInvoker<T>>(object, method),
                      queue);
  }
  template <class T>
  int32_t AddListener(int32_t eventId, int32_t owner, T* object, void (T::*method)(),
                      int32_t queue) {
    return AddBinding(eventId, owner, std::make_unique<kvListenerInvoker<T>>(object, method),
                      queue);
  }

  // Removes the bindings of object->method that owner holds on the event, on every queue; nothing
  // for an invalid event. The event goes when nothing refers to it any more.
  template <class T>
  void RemoveListener(int32_t eventId, int32_t owner, T* object, void (T::*method)()) {
    RemoveBinding(eventId, owner, kvListenerInvoker<T>(object, method));
  }

  // Queues a copy of the payload (size bytes) on every queue that has a binding for the event.
  // Needs a valid event and a valid sender (a dead sender whose id is still parked counts). A null
  // payload or a size of 0 queues the pointer value as it is.
  void PostEvent(int32_t eventId, int32_t sender, const void* payload, uint32_t size);
  // The integer's 4 bytes as the payload.
  void PostEventInt(int32_t eventId, int32_t sender, int32_t value);
  void PostEventBuffer(int32_t eventId, int32_t sender, const kvBuffer& buffer);
  // Nothing when the name is unknown.
  void PostEventByName(const kvString& fullName, int32_t sender, const void* payload,
                       uint32_t size);

  // Dispatches at once on the calling thread to the listeners of one queue, without copying the
  // payload. Callers send on the queue of their own thread.
  void SendEvent(int32_t eventId, int32_t sender, const void* payload, uint32_t size, int32_t queue);
  void SendEventByName(const kvString& fullName, int32_t sender, const void* payload, uint32_t size,
                       int32_t queue);

  // Queues. At most kMaxQueues exist; CreateQueue returns -1 beyond that.
  int32_t CreateQueue();
  // Frees the queue and the payloads still waiting in it. A thread processing it finishes safely.
  void DestroyQueue(int32_t queue);
  // Runs every record waiting in the queue, oldest first, including records that listeners post
  // to it meanwhile. Called by the queue's own thread only.
  void ProcessQueue(int32_t queue);
  // The innermost dispatch on the queue, null when nothing is being dispatched there. The record
  // stays valid until that dispatch ends.
  CurrentEvent* GetCurrentEvent(int32_t queue);
  // Bit i is set while queue i exists.
  uint32_t GetQueueMask() const;

  // Removes every binding the eventer owns, on every event.
  void RemoveListenerBindings(int32_t eventerId);
  // Removes the eventer's first sender entry from every event.
  void RemoveEventerFromEvents(int32_t eventerId);

 private:
  struct Impl;

  int32_t AddBinding(const kvString& eventFullName, int32_t owner,
                     std::unique_ptr<kvListenerInvokerBase> invoker, int32_t queue);
  int32_t AddBinding(int32_t eventId, int32_t owner, std::unique_ptr<kvListenerInvokerBase> invoker,
                     int32_t queue);
  void RemoveBinding(int32_t eventId, int32_t owner, const kvListenerInvokerBase& probe);

  std::unique_ptr<Impl> m_impl;
};

}  // namespace kv
