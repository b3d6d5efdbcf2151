#include "engine/Core/EventHandlerList.h"

#include <algorithm>

#include "engine/Core/crvEventHandler.h"

namespace crv {

void EventHandlerList::add(crvEventHandler* handler) {
  if (handler != nullptr) m_handlers.push_back(handler);
}

bool EventHandlerList::remove(crvEventHandler* handler) {
  if (handler == nullptr) return false;
  if (m_delivering == 0) return std::erase(m_handlers, handler) > 0;
  // A walk is under way: null the entries so that the walk skips them and its indexes hold.
  bool found = false;
  for (crvEventHandler*& entry : m_handlers) {
    if (entry == handler) {
      entry = nullptr;
      ++m_removed;
      found = true;
    }
  }
  return found;
}

void EventHandlerList::takeAll(EventHandlerList& other) {
  if (&other == this) return;
  for (crvEventHandler* handler : other.m_handlers) add(handler);
  other.clear();
}

void EventHandlerList::clear() {
  // A walk under way (one of the handlers made this call) keeps its indexes: null the entries.
  if (m_delivering > 0) {
    m_removed = m_handlers.size();
    std::fill(m_handlers.begin(), m_handlers.end(), nullptr);
  } else {
    m_handlers.clear();
  }
}

bool EventHandlerList::contains(const crvEventHandler* handler) const {
  return handler != nullptr && std::find(m_handlers.begin(), m_handlers.end(), handler) != m_handlers.end();
}

void EventHandlerList::invoke(int32_t code, int32_t subCommand, void* userData) {
  if (m_handlers.empty()) return;
  ++m_delivering;
  // Handlers added during the walk lie beyond the count: they hear the next event.
  const size_t count = m_handlers.size();
  for (size_t i = 0; i < count; ++i) {
    if (crvEventHandler* handler = m_handlers[i]) handler->handleEvent(code, subCommand, userData);
  }
  if (--m_delivering == 0) compactAfterDelivery();
}

void EventHandlerList::compactAfterDelivery() {
  if (m_removed == 0) return;
  std::erase(m_handlers, nullptr);
  m_removed = 0;
}

}  // namespace crv
