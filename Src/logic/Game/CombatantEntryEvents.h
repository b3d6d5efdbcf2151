#pragma once
// How the combatant entries meet their HUDs' events: binding an entry's handler to a window's
// event and reading the payload of the event being dispatched.
// Rules: logic thread; the payload readers are called from within a handler.
#include <cstdint>
#include <string>

#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvString.h"

namespace logic {

// Binds entry.method to the event "<eventerName>.<eventName>" on the entry's queue; false when
// there is no event manager or the entry is not registered.
template <class T>
bool ListenTo(T& entry, const kv::kvString& eventerName, const char16_t* eventName, void (T::*method)()) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events == nullptr || eventerName.empty()) return false;
  const kv::kvString fullName = eventerName + u"." + eventName;
  return events->AddListener(fullName, entry.GetEventerId(), &entry, method, entry.GetEventQueue()) >= 0;
}

// The current event's payload as UTF-16 units (little-endian bytes) up to the first 0, narrowed
// with the process code page; "" when there is none.
std::string CurrentEventWideText(int32_t queue);
// The current event's payload bytes up to the first 0; "" when there is none.
std::string CurrentEventNarrowText(int32_t queue);

}  // namespace logic
