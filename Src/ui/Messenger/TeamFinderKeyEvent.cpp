/*
 * Checks the current event's payload; one that can't be read, or lacks the key or the value, gives
 * false.
 */
#include "ui/Messenger/TeamFinderKeyEvent.h"

#include "ui/Messenger/IMEventPayload.h"
#include "zorez/Text/kvDataStorage.h"

bool IsScenarioKeyEvent(int32_t queue) {
  kv::kvDataStorage payload;
  if (!ReadCurrentPayload(queue, payload)) return false;
  const kv::kvString key = payload.Get(u"key", u"");
  const kv::kvString value = payload.Get(u"value", u"");
  return !key.empty() && !value.empty() && key == u"MN";
}
