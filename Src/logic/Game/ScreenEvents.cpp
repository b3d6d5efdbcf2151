#include "logic/Game/ScreenEvents.h"

#include <cstring>

namespace logic {

kv::kvString CurrentEventText(const hrxLogicEntry& entry) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kv::kvEventManager::CurrentEvent* current =
      events != nullptr ? events->GetCurrentEvent(entry.GetEventQueue()) : nullptr;
  if (current == nullptr || current->payload == nullptr) return {};
  // The payload is a copy of at most size bytes: read 16-bit units without trusting alignment.
  const auto* bytes = static_cast<const unsigned char*>(current->payload);
  kv::kvString text;
  for (uint32_t i = 0; i + 1 < current->size; i += 2) {
    char16_t unit = 0;
    std::memcpy(&unit, bytes + i, 2);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

}  // namespace logic
