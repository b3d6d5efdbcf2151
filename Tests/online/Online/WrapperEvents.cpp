/*
 * Records what one wrapper posts: Listen subscribes to the event ids the constructor gathered,
 * OnEvent stores the matching events as queue 0 is processed, and Named picks from that record in
 * order of arrival.
 */
#include "tests/online/Online/WrapperEvents.h"

namespace test {

void WrapperEvents::Listen() {
  SetName(this, kv::kvString(u"WrapperEvents"));
  for (const Listened& event : m_events) {
    kv::kvEventManager::Instance()->AddListener(event.id, GetEventerId(), this, &WrapperEvents::OnEvent, 0);
  }
}

void WrapperEvents::OnEvent() {
  const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
  // The subscription is by event id, so the sender is compared here to keep out other eventers'
  // events.
  if (event == nullptr || event->sender != m_sender) return;
  for (const Listened& listened : m_events) {
    if (listened.id != event->eventId) continue;
    WrapperEvent seen;
    seen.name = listened.name;
    seen.hasPayload = event->payload != nullptr && event->size > 0;
    if (seen.hasPayload) seen.payload = kv::kvDataStorage(event->payload, event->size);
    all.push_back(seen);
  }
}

std::vector<WrapperEvent> WrapperEvents::Named(const char16_t* name) const {
  std::vector<WrapperEvent> found;
  for (const WrapperEvent& event : all) {
    if (event.name == name) found.push_back(event);
  }
  return found;
}

}  // namespace test
