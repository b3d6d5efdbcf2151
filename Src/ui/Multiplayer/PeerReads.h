#pragma once
// How the Internet pages read the peer service: under the online engine's lock, then the peer
// wrapper's. The reader gets the wrapper; without an engine or a peer wrapper: false. ReadPeerOf
// reads a given engine's (null: none), ReadPeer the published one's.
// Rules: main thread; what the wrapper hands out is valid only inside the reader.
#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"

template <class Reader>
bool ReadPeerOf(gs::Engine* engine, Reader read) {
  if (engine == nullptr) return false;
  gs::LocableGuard hold(*engine);
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  if (peer == nullptr) return false;
  gs::LocableGuard peerHold(*peer);
  return read(*peer);
}

template <class Reader>
bool ReadPeer(Reader read) {
  return ReadPeerOf(gs::Engine::Instance(), read);
}
