/*
 * Copies the raw payload of the event a queue is dispatching right now into a key/value store for
 * the listener.
 */
#include "ui/Messenger/IMEventPayload.h"

#include "zorez/Events/kvEventManager.h"

bool ReadCurrentPayload(int32_t queue, kv::kvDataStorage& out) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kv::kvEventManager::CurrentEvent* event = events != nullptr ? events->GetCurrentEvent(queue) : nullptr;
  if (event == nullptr) return false;
  out = kv::kvDataStorage(event->payload, event->size);
  return true;
}
