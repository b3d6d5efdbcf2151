#pragma once
// IMPeerProvider: the messenger's provider over the peer chat rooms: the players of one room type
// (1 the group room, "ProvPeerGR"; 2 the staging room, "ProvPeerST") as "GS" contacts of their
// profile, named by their display name, with their room nick, online, the local player marked,
// and the host address a nick resolves to when it resolves. Only players of this very version
// with a profile id and a name are listed; the group room lists nobody who stages or plays.
// - Available while the player is in the watched room (for the group room: and in no staging
//   room, so a player who enters one leaves the group's list).
// - Joins add the joining player at once; leaves remove the nick's contacts; a new player list
//   of the room rebuilds the contacts.
// Rules: main thread only; every wrapper access takes the online engine's lock, then the
// wrapper's.
#include <cstdint>

#include "ui/Messenger/IMProvider.h"
#include "zorez/Events/kvEventer.h"

namespace gs {
struct PeerPlayer;
}

class IMPeerProvider : public IMProvider, public kv::kvEventer {
 public:
  static constexpr int32_t kGroupRoom = 1;
  static constexpr int32_t kStagingRoom = 2;

  IMPeerProvider(IMMessenger* messenger, int32_t roomKind);
  // A derived provider's own name; the eventer keeps the room kind's.
  IMPeerProvider(IMMessenger* messenger, const kv::kvString& name, int32_t roomKind);
  ~IMPeerProvider() override;

  // The provider and eventer name of a room kind ("Invalid" for another kind).
  static const char16_t* NameOfRoom(int32_t roomKind);

  bool IsAvailable() override;
  void OnAvailable() override;
  void OnUnavailable() override;
  void ResetContacts() override;
  // The contact of a room player; null without a record, of another version, without a profile,
  // a nick or a display name.
  virtual IMContact* CreateContact(const gs::PeerPlayer* record);

  int32_t GetRoomKind() const { return m_nRoomKind; }

 private:
  void OnPlayersUpdated();
  void OnPlayerJoined();
  void OnPlayerLeft();
  // The payload of the event being handled when it concerns the watched room; false otherwise.
  bool ReadRoomEvent(kv::kvString* nick);

  int32_t m_nRoomKind;
};
