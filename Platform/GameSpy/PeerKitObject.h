#pragma once
// The peer part's object as the kit's sources share it: its callbacks, the hub it talks to and
// the queue of callbacks that the hub raised for it, run by PeerThink.
#include "platform/GameSpy/KitQueue.h"
#include "platform/GameSpy/Peer.h"

namespace platform::gamespy {

class PeerHub;

class PeerKit : public KitQueue {
 public:
  PeerKit(const PeerCallbacks& callbacks, PeerHub* hub) : callbacks(callbacks), hub(hub) {}

  const PeerCallbacks callbacks;
  PeerHub* const hub;
};

}  // namespace platform::gamespy
