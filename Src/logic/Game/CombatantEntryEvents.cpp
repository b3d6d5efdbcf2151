/*
 * Reads the payload of the event being dispatched on a queue as text. Both readers go through one
 * helper that turns an absent manager, event or payload into null, which they answer with an empty
 * string. Payloads need no terminating zero, since the scans also stop at the payload's size.
 */
#include "logic/Game/CombatantEntryEvents.h"

#include "zorez/Text/CodePage.h"

namespace logic {

namespace {

const kv::kvEventManager::CurrentEvent* CurrentEvent(int32_t queue) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kv::kvEventManager::CurrentEvent* current = events ? events->GetCurrentEvent(queue) : nullptr;
  return current && current->payload && current->size > 0 ? current : nullptr;
}

}  // namespace

std::string CurrentEventWideText(int32_t queue) {
  const kv::kvEventManager::CurrentEvent* current = CurrentEvent(queue);
  if (current == nullptr) return {};
  const auto* bytes = static_cast<const unsigned char*>(current->payload);
  std::u16string text;
  // Joining single bytes avoids any alignment demand on the payload. An odd last byte is ignored:
  // size 5 gives at most two units.
  for (uint32_t i = 0; i + 1 < current->size; i += 2) {
    const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  return kv::WideToNarrow(text);
}

std::string CurrentEventNarrowText(int32_t queue) {
  const kv::kvEventManager::CurrentEvent* current = CurrentEvent(queue);
  if (current == nullptr) return {};
  const auto* bytes = static_cast<const char*>(current->payload);
  std::string text;
  for (uint32_t i = 0; i < current->size && bytes[i] != 0; ++i) text.push_back(bytes[i]);
  return text;
}

}  // namespace logic
