/*
 * Tells whether a session's peer is gone, counting a session the transport cannot report on as
 * left, but a missing transport as not left.
 */
#include "logic/Lockstep/SessionPeerLeft.h"

#include "app/Transport/hrxSession.h"
#include "app/Transport/hrxTransport.h"

namespace logic {

bool HasSessionPeerLeft(int32_t session) {
  hrxTransport* transport = hrxTransport::Instance();
  if (transport == nullptr) return false;
  int32_t state = HRX_SESSION::kStateNew;
  return !transport->GetSessionState(session, &state) || state == HRX_SESSION::kStateClosedByPeer;
}

}  // namespace logic
