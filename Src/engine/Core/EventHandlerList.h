#pragma once
// crv::EventHandlerList: an ordered list of engine event handlers (borrowed, never owned) and the
// delivery of one event to them. The engine main object's handlers and the facade's pending
// handlers (those made while no main object exists) are each one.
// Delivery is safe against handlers that change the list while they hear an event: an entry
// removed during delivery is skipped, one added then hears the next event, and a list cleared
// then stops delivering. Nested deliveries (a handler raising an event) are allowed.
// Rules: main thread only; no lock.
#include <cstddef>
#include <cstdint>
#include <vector>

class crvEventHandler;

namespace crv {

class EventHandlerList {
 public:
  EventHandlerList() = default;
  EventHandlerList(const EventHandlerList&) = delete;
  EventHandlerList& operator=(const EventHandlerList&) = delete;

  // Appends the handler (a handler may stand in the list more than once).
  void add(crvEventHandler* handler);
  // Removes every entry of the handler (it is being destroyed); true when it stood in the list.
  bool remove(crvEventHandler* handler);
  // Appends the other list's handlers in their order and empties the other list.
  void takeAll(EventHandlerList& other);
  // Forgets every handler.
  void clear();

  bool contains(const crvEventHandler* handler) const;
  // The handlers in the list (entries removed during a delivery no longer count).
  size_t size() const { return m_handlers.size() - m_removed; }

  // Calls every handler, first to last, with the three values unchanged.
  void invoke(int32_t code, int32_t subCommand, void* userData);

 private:
  void compactAfterDelivery();

  std::vector<crvEventHandler*> m_handlers;
  int32_t m_delivering = 0;  // nesting depth of invoke
  size_t m_removed = 0;      // entries nulled during delivery, dropped when it ends
};

}  // namespace crv
