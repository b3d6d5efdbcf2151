#pragma once
// Whether the copy at the other end of a transport session has gone: the session is unknown (the
// connection died and took it with it) or the peer's close message arrived. Its disconnect event,
// which unbinds the session, comes later; until then every send to it fails, as it must, and that
// is no transport fault.
// Rules: any thread; takes the transport's lock. False without a transport.
#include <cstdint>

namespace logic {

bool HasSessionPeerLeft(int32_t session);

}  // namespace logic
