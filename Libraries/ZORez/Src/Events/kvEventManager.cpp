#include "zorez/Events/kvEventManager.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "zorez/Containers/kvTable.h"

namespace kv {

namespace {

struct Binding {
  // Shared between the snapshots of the binding list that hold it.
  std::shared_ptr<kvListenerInvokerBase> invoker;
  int32_t owner;
  int32_t queue;
};

// An event's bindings, in the order they were added. The list is never changed once published:
// adding or removing a binding publishes a new list, so a dispatch takes its private copy by
// sharing the current one, and bindings removed meanwhile stay callable until it ends.
using BindingList = std::vector<Binding>;
using SharedBindings = std::shared_ptr<const BindingList>;

struct Event {
  kvString name;
  uint32_t serial = 0;
  SharedBindings bindings = std::make_shared<const BindingList>();
  std::vector<int32_t> senders;  // in order, duplicates kept
};

struct Eventer {
  void* object = nullptr;  // null: dead (unregistered, id parked)
  kvString name;
  // The events it was made a sender or a binder of (repeats and ids of events gone since
  // included, trimmed as it grows): its unregistration visits these, not every event.
  std::vector<int32_t> events;
  size_t trimmedSize = 0;
};

struct Posted {
  uint32_t serial = 0;
  int32_t eventId = -1;
  int32_t sender = -1;
  const void* payload = nullptr;
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> copy;  // owns *payload when the poster's bytes were copied
};

struct Queue {
  std::deque<Posted> posted;  // oldest first; guarded by the manager lock
  // The current-event records of the dispatches running on this queue, innermost last. A fixed
  // array, so that a record handed to a listener stays put while nested dispatches push more.
  std::array<kvEventManager::CurrentEvent, kvEventManager::kMaxDispatchDepth> stack{};
  int32_t depth = 0;  // guarded by the manager lock
};

struct ParkedId {
  int32_t eventerId;
  uint32_t queuesToProcess;  // bit i: queue i has not been processed since the unregistration
};

}  // namespace

struct kvEventManager::Impl {
  mutable std::recursive_mutex lock;
  kvTable<Eventer> eventers;
  kvTable<std::unique_ptr<Event>> events;
  std::map<kvString, int32_t> eventsByName;
  // Reference counted: a queue destroyed while its thread processes it lives until that ends.
  kvTable<std::shared_ptr<Queue>> queues;
  uint32_t queueMask = 0;
  std::vector<ParkedId> parked;
  uint32_t lastSerial = 0;

  using Guard = std::lock_guard<std::recursive_mutex>;
  using Hold = std::unique_lock<std::recursive_mutex>;

  Event* FindEvent(int32_t id) {
    std::unique_ptr<Event>* e = events.Find(id);
    return e ? e->get() : nullptr;
  }

  std::shared_ptr<Queue> FindQueue(int32_t q) const {
    const std::shared_ptr<Queue>* found = queues.Find(q);
    return found ? *found : nullptr;
  }
  // The queue for use under the lock alone: no reference taken, so no locked increment and
  // decrement of its count (every frame's post and processing ask).
  Queue* QueueAt(int32_t q) const {
    const std::shared_ptr<Queue>* found = queues.Find(q);
    return found ? found->get() : nullptr;
  }

  bool IsAlive(int32_t eventerId) const {
    const Eventer* e = eventers.Find(eventerId);
    return e && e->object != nullptr;
  }

  // Finds the event by name or creates it (without sender).
  int32_t FindOrCreateEvent(const kvString& name) {
    if (auto it = eventsByName.find(name); it != eventsByName.end()) return it->second;
    auto event = std::make_unique<Event>();
    event->name = name;
    event->serial = ++lastSerial;
    const int32_t id = events.Add(std::move(event));
    if (id != kNone) eventsByName.emplace(name, id);
    return id;
  }

  // Deletes the event when neither a binding nor a sender refers to it any more.
  void DeleteIfUnused(int32_t id) {
    Event* event = FindEvent(id);
    if (!event || !event->bindings->empty() || !event->senders.empty()) return;
    eventsByName.erase(event->name);
    events.Remove(id);
  }

  // Runs the event's listeners bound on queue q, most recently bound first. Called with `hold`
  // holding the lock, which is let go only while a listener runs and held again on return: the
  // dispatch's own steps share holds with the caller's and with each other.
  void Dispatch(Hold& hold, int32_t eventId, int32_t sender, const void* payload, uint32_t size, int32_t q,
                Queue& queue);

  // Notes that the eventer sends on or listens to the event.
  void NoteEventOf(int32_t eventerId, int32_t eventId) {
    Eventer* eventer = eventers.Find(eventerId);
    if (eventer == nullptr) return;
    eventer->events.push_back(eventId);
    if (eventer->events.size() > 16 && eventer->events.size() > 2 * eventer->trimmedSize) {
      TrimEventsOf(*eventer);
    }
  }
  // The eventer's events once each, without those gone.
  void TrimEventsOf(Eventer& eventer) {
    std::vector<int32_t>& ids = eventer.events;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::erase_if(ids, [this](int32_t id) { return !events.IsValid(id); });
    eventer.trimmedSize = ids.size();
  }
  // The events the eventer may send on or listen to, once each.
  std::vector<int32_t> EventsOf(int32_t eventerId) {
    Eventer* eventer = eventers.Find(eventerId);
    if (eventer == nullptr) return {};
    TrimEventsOf(*eventer);
    return eventer->events;
  }
};

void kvEventManager::Impl::Dispatch(Hold& hold, int32_t eventId, int32_t sender, const void* payload,
                                    uint32_t size, int32_t q, Queue& queue) {
  Event* event = FindEvent(eventId);
  if (!event || queue.depth >= kMaxDispatchDepth) return;
  // A snapshot: bindings removed while the listeners run stay callable until it ends.
  const SharedBindings bindings = event->bindings;
  CurrentEvent* current = &queue.stack[static_cast<size_t>(queue.depth++)];
  *current = CurrentEvent{0, payload, sender, size, eventId};
  // A listener that marks the event handled stops the rest.
  for (auto it = bindings->rbegin(); it != bindings->rend() && current->handled == 0; ++it) {
    if (it->queue != q || !IsAlive(it->owner)) continue;
    hold.unlock();
    it->invoker->Invoke();
    hold.lock();
  }
  --queue.depth;
}

kvEventManager::kvEventManager() : m_impl(std::make_unique<Impl>()) {}

kvEventManager::~kvEventManager() = default;

int32_t kvEventManager::RegisterEventer(void* object, const kvString& name) {
  // A null object would be dead from birth: never called, and never parked or freed.
  if (!object) return kNone;
  Impl::Guard guard(m_impl->lock);
  Eventer eventer;
  eventer.object = object;
  eventer.name = name;
  return m_impl->eventers.Add(std::move(eventer));
}

void kvEventManager::UnregisterEventer(int32_t eventerId) {
  Impl::Guard guard(m_impl->lock);
  Eventer* eventer = m_impl->eventers.Find(eventerId);
  if (!eventer || !eventer->object) return;  // invalid, or already dead and parked
  RemoveListenerBindings(eventerId);
  RemoveEventerFromEvents(eventerId);
  eventer->object = nullptr;
  // Every queue that exists now may still hold records naming this id; it stays taken until each
  // of them has been processed once.
  m_impl->parked.push_back(ParkedId{eventerId, m_impl->queueMask});
}

kvString kvEventManager::GetEventerName(int32_t eventerId) const {
  Impl::Guard guard(m_impl->lock);
  const Eventer* eventer = m_impl->eventers.Find(eventerId);
  return eventer ? eventer->name : kvString();
}

bool kvEventManager::GetEventerInfo(int32_t eventerId, EventerInfo& out) const {
  Impl::Guard guard(m_impl->lock);
  const Eventer* eventer = m_impl->eventers.Find(eventerId);
  if (!eventer) return false;
  out.object = eventer->object;
  out.name = eventer->name;
  return true;
}

int32_t kvEventManager::RegisterEvent(const kvString& fullName, int32_t sender) {
  Impl::Guard guard(m_impl->lock);
  const int32_t id = m_impl->FindOrCreateEvent(fullName);
  if (Event* event = m_impl->FindEvent(id)) {
    event->senders.push_back(sender);
    m_impl->NoteEventOf(sender, id);
  }
  return id;
}

int32_t kvEventManager::FindEvent(const kvString& fullName) const {
  Impl::Guard guard(m_impl->lock);
  auto it = m_impl->eventsByName.find(fullName);
  return it == m_impl->eventsByName.end() ? kNone : it->second;
}

void kvEventManager::UnregisterEvent(int32_t eventId, int32_t eventerId) {
  Impl::Guard guard(m_impl->lock);
  Event* event = m_impl->FindEvent(eventId);
  if (!event || !m_impl->eventers.IsValid(eventerId)) return;
  auto& senders = event->senders;
  for (auto it = senders.begin(); it != senders.end(); ++it) {
    if (*it == eventerId) {
      senders.erase(it);
      break;
    }
  }
  m_impl->DeleteIfUnused(eventId);
}

int32_t kvEventManager::AddBinding(const kvString& eventFullName, int32_t owner,
                                   std::unique_ptr<kvListenerInvokerBase> invoker, int32_t queue) {
  Impl::Guard guard(m_impl->lock);
  if (!m_impl->IsAlive(owner)) return kNone;
  const int32_t id = m_impl->FindOrCreateEvent(eventFullName);
  if (id == kNone) return kNone;
  return AddBinding(id, owner, std::move(invoker), queue);
}

int32_t kvEventManager::AddBinding(int32_t eventId, int32_t owner,
                                   std::unique_ptr<kvListenerInvokerBase> invoker, int32_t queue) {
  Impl::Guard guard(m_impl->lock);
  Event* event = m_impl->FindEvent(eventId);
  // A dead owner is refused as well: its binding could never run nor be removed.
  if (!event || !m_impl->IsAlive(owner) || !invoker) return kNone;
  for (const Binding& b : *event->bindings)
    if (b.owner == owner && b.queue == queue && b.invoker->IsSameAs(*invoker)) return eventId;
  auto grown = std::make_shared<BindingList>(*event->bindings);
  grown->push_back(Binding{std::shared_ptr<kvListenerInvokerBase>(std::move(invoker)), owner, queue});
  event->bindings = std::move(grown);
  m_impl->NoteEventOf(owner, eventId);
  return eventId;
}

void kvEventManager::RemoveBinding(int32_t eventId, int32_t owner,
                                   const kvListenerInvokerBase& probe) {
  Impl::Guard guard(m_impl->lock);
  Event* event = m_impl->FindEvent(eventId);
  if (!event) return;
  const auto matches = [&](const Binding& b) {
    return b.owner == owner && b.invoker->IsSameAs(probe);
  };
  if (std::any_of(event->bindings->begin(), event->bindings->end(), matches)) {
    auto kept = std::make_shared<BindingList>(*event->bindings);
    std::erase_if(*kept, matches);
    event->bindings = std::move(kept);
  }
  m_impl->DeleteIfUnused(eventId);
}

void kvEventManager::PostEvent(int32_t eventId, int32_t sender, const void* payload,
                               uint32_t size) {
  Impl::Guard guard(m_impl->lock);
  Event* event = m_impl->FindEvent(eventId);
  if (!event || !m_impl->eventers.IsValid(sender)) return;
  uint32_t served = 0;  // queues that already got a record from this post
  for (const Binding& b : *event->bindings) {
    if (b.queue < 0 || b.queue >= kMaxQueues) continue;
    const uint32_t bit = 1u << b.queue;
    if (served & bit) continue;
    Queue* queue = m_impl->QueueAt(b.queue);
    if (!queue) continue;
    served |= bit;
    Posted record{event->serial, eventId, sender, payload, size, nullptr};
    if (payload && size) {
      record.copy.reset(new uint8_t[size]);
      std::memcpy(record.copy.get(), payload, size);
      record.payload = record.copy.get();
    }
    queue->posted.push_back(std::move(record));
  }
}

void kvEventManager::PostEventInt(int32_t eventId, int32_t sender, int32_t value) {
  PostEvent(eventId, sender, &value, sizeof value);
}

void kvEventManager::PostEventBuffer(int32_t eventId, int32_t sender, const kvBuffer& buffer) {
  PostEvent(eventId, sender, buffer.Data(), buffer.Size());
}

void kvEventManager::PostEventByName(const kvString& fullName, int32_t sender,
                                     const void* payload, uint32_t size) {
  Impl::Guard guard(m_impl->lock);
  const int32_t id = FindEvent(fullName);
  if (id != kNone) PostEvent(id, sender, payload, size);
}

void kvEventManager::SendEvent(int32_t eventId, int32_t sender, const void* payload, uint32_t size,
                               int32_t queue) {
  Impl::Hold hold(m_impl->lock);
  if (!m_impl->events.IsValid(eventId)) return;
  // Kept to the end: a queue destroyed by a listener lives until the dispatch is over.
  const std::shared_ptr<Queue> target = m_impl->FindQueue(queue);
  if (target) m_impl->Dispatch(hold, eventId, sender, payload, size, queue, *target);
}

void kvEventManager::SendEventByName(const kvString& fullName, int32_t sender,
                                     const void* payload, uint32_t size, int32_t queue) {
  const int32_t id = FindEvent(fullName);
  if (id != kNone) SendEvent(id, sender, payload, size, queue);
}

int32_t kvEventManager::CreateQueue() {
  Impl::Guard guard(m_impl->lock);
  if (m_impl->queues.Count() >= kMaxQueues) return kNone;
  const int32_t q = m_impl->queues.Add(std::make_shared<Queue>());
  if (q == kNone) return kNone;
  m_impl->queueMask |= 1u << q;
  return q;
}

void kvEventManager::DestroyQueue(int32_t queue) {
  Impl::Guard guard(m_impl->lock);
  std::shared_ptr<Queue> target = m_impl->FindQueue(queue);
  if (!target) return;
  target->posted.clear();
  m_impl->queueMask &= ~(1u << queue);
  m_impl->queues.Remove(queue);
}

void kvEventManager::ProcessQueue(int32_t q) {
  // The lock is let go only while a listener runs: finding the queue shares a hold with taking
  // out its first record and starting its dispatch, and the dispatch's end with finding the
  // queue empty and releasing the parked ids (the main thread processes its queue every frame,
  // most often for one record with one listener: two holds).
  Impl::Hold hold(m_impl->lock);
  const std::shared_ptr<Queue> queue = m_impl->FindQueue(q);
  if (!queue) return;
  while (!queue->posted.empty()) {
    Posted record = std::move(queue->posted.front());
    queue->posted.pop_front();
    // The id may have been freed, or freed and taken by another event since the post.
    if (Event* event = m_impl->FindEvent(record.eventId); !event || event->serial != record.serial) continue;
    m_impl->Dispatch(hold, record.eventId, record.sender, record.payload, record.size, q, *queue);
  }
  // Only when the index still names the queue processed here: a queue that took the index after
  // a DestroyQueue has not been processed yet.
  if (m_impl->QueueAt(q) != queue.get()) return;
  const uint32_t bit = 1u << q;
  // In one pass: a screen's worth of windows may have gone since the last time.
  std::erase_if(m_impl->parked, [this, bit](ParkedId& parkedId) {
    if ((parkedId.queuesToProcess & bit) == 0) return false;
    parkedId.queuesToProcess &= ~bit;
    if (parkedId.queuesToProcess != 0) return false;
    m_impl->eventers.Remove(parkedId.eventerId);
    return true;
  });
}

kvEventManager::CurrentEvent* kvEventManager::GetCurrentEvent(int32_t queue) {
  Impl::Guard guard(m_impl->lock);
  Queue* target = m_impl->QueueAt(queue);
  if (!target || target->depth == 0) return nullptr;
  return &target->stack[static_cast<size_t>(target->depth - 1)];
}

uint32_t kvEventManager::GetQueueMask() const {
  Impl::Guard guard(m_impl->lock);
  return m_impl->queueMask;
}

void kvEventManager::RemoveListenerBindings(int32_t eventerId) {
  Impl::Guard guard(m_impl->lock);
  if (!m_impl->eventers.IsValid(eventerId)) return;
  for (const int32_t id : m_impl->EventsOf(eventerId)) {
    Event* event = m_impl->FindEvent(id);
    if (event == nullptr) continue;
    SharedBindings& bindings = event->bindings;
    const auto owned = [&](const Binding& b) { return b.owner == eventerId; };
    if (std::any_of(bindings->begin(), bindings->end(), owned)) {
      auto kept = std::make_shared<BindingList>(*bindings);
      std::erase_if(*kept, owned);
      bindings = std::move(kept);
    }
    m_impl->DeleteIfUnused(id);
  }
}

void kvEventManager::RemoveEventerFromEvents(int32_t eventerId) {
  Impl::Guard guard(m_impl->lock);
  if (!m_impl->eventers.IsValid(eventerId)) return;
  for (const int32_t id : m_impl->EventsOf(eventerId)) {
    Event* event = m_impl->FindEvent(id);
    if (event == nullptr) continue;
    auto& senders = event->senders;
    for (auto it = senders.begin(); it != senders.end(); ++it) {
      if (*it == eventerId) {
        senders.erase(it);
        break;
      }
    }
    m_impl->DeleteIfUnused(id);
  }
}

}  // namespace kv
