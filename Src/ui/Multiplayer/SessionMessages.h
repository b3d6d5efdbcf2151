#pragma once
// The messages of the pre-match sessions: one kv::kvDataStorage per transport packet, sent as its
// UTF-16 text with the terminating zero; a receiver builds the store from the bytes after the
// packet's 8-byte header, whose second word names the receiving session.
// Rules: Send from the thread that owns the session; Read inside a connector's OnReceive, on the
// queue that runs it. Bytes from a peer are read only within the packet's size.
#include <cstdint>

#include "zorez/Text/kvDataStorage.h"

// True when the transport took the packet.
bool SendSessionMessage(int32_t session, const kv::kvDataStorage& message);

// The packet now dispatched on the queue: its session and its message. False (nothing set) when
// no event is being dispatched there or it is shorter than the header.
bool ReadSessionMessage(int32_t queue, int32_t& session, kv::kvDataStorage& message);
