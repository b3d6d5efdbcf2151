#pragma once
// The key/value payload of the event a plug-in's listener is handling.
// Rules: main thread, inside the listener.
#include <cstdint>

#include "zorez/Text/kvDataStorage.h"

// The payload of the event the queue is dispatching now; false (and `out` untouched) when none is.
bool ReadCurrentPayload(int32_t queue, kv::kvDataStorage& out);
