#pragma once
// IMGameInetProtocol: the game chat of an Internet game ("ProtPeer"): a text to the all-players
// contact goes as a private message with the target "all" to every player of the staging room
// (the local one too), one to the own-team contact with "myteam" to the room's players of the
// local player's team. Received messages with those targets reach the messenger as messages from
// the sender's group-room profile to the pseudo-contact.
// - Available while the player is in the group room and the staging room names a scenario.
// Rules: main thread only; the services are read under the online engine's lock, then theirs.
#include <vector>

#include "ui/Messenger/IMPeerProtocol.h"
#include "ui/Messenger/TeamFinderInet.h"

namespace gs {
struct PeerPlayer;
}

class IMGameInetProtocol : public IMPeerProtocol, public TeamFinderInet {
 public:
  explicit IMGameInetProtocol(IMMessenger* messenger) : IMPeerProtocol(messenger) {}

  bool IsAvailable() override { return IMPeerProtocol::IsAvailable() && IsActive(); }
  void OnAvailable() override;
  void OnUnavailable() override;
  // The all-players and own-team contacts only; false when unavailable.
  bool SendMessage(const IMContact& to, const char16_t* text) override;
  void OnIncomingMessage(const char16_t* nick, const char16_t* text, const char16_t* target, int32_t messageId) override;

  // True when the staging room's players were there to send to.
  bool SendToAll(const char16_t* text);
  // False without a team of the local player or without the room's players.
  bool SendToTeam(const char16_t* text);

 private:
  // Copies of the staging room's player records; false when the wrapper has none.
  static bool ReadRoomPlayers(std::vector<gs::PeerPlayer>& players);
};
