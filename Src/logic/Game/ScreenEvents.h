#pragma once
// What the logic entries that own a front-end screen share: listening to a named event of the
// screen on the logic thread's queue, and reading the payload of the event being dispatched.
// Rules: logic thread.
#include <cstdint>

#include "app/Process/FrontEndScreen.h"
#include "app/Process/hrxLogicEntry.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/Text/kvString.h"

namespace logic {

// Binds entry->handler to the screen's event of that name on the entry's queue; false (nothing
// bound) when the screen has no such event or there is no event manager.
template <class T>
bool ListenToScreenEvent(T* entry, const app::FrontEndScreen& screen, const char16_t* eventName, void (T::*handler)()) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const int32_t id = screen.GetEventId(eventName);
  if (events == nullptr || id < 0) return false;
  return events->AddListener(id, entry->GetEventerId(), entry, handler, entry->GetEventQueue()) >= 0;
}

// The payload of the event being dispatched on the entry's queue as UTF-16 text (up to its
// terminator or its size); empty outside a dispatch.
kv::kvString CurrentEventText(const hrxLogicEntry& entry);
// The same payload read as key/value text.
inline kv::kvDataStorage CurrentEventStorage(const hrxLogicEntry& entry) {
  return kv::kvDataStorage(CurrentEventText(entry).c_str());
}

}  // namespace logic
