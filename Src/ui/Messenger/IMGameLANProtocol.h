#pragma once
// IMGameLANProtocol: the game chat of a LAN game ("ProtChat", eventer "IMProtocolChat"): a text to
// the all-players contact goes as a line with the target "all" to every client of the lobby (the
// own copy too), one to the own-team contact with "myteam" to the clients of the local player's
// team; each line is addressed through the browsed entry of the client's unique id, so a client
// the browser does not list gets none. Received lines with those targets reach the messenger as
// messages from the sender's "SB" identity to the pseudo-contact.
// - Available while the chat protocol is, the lobby names a scenario and the copy sits in the lobby.
// Rules: main thread only; the services are read under the online engine's lock, then theirs.
#include <vector>

#include "ui/Messenger/IMChatProtocol.h"
#include "ui/Messenger/TeamFinderLAN.h"

class IMGameLANProtocol : public IMChatProtocol, public TeamFinderLAN {
 public:
  explicit IMGameLANProtocol(IMMessenger* messenger) : IMChatProtocol(messenger) {}

  bool IsAvailable() override;
  void OnAvailable() override;
  void OnUnavailable() override;
  // The all-players and own-team contacts only; false when unavailable.
  bool SendMessage(const IMContact& to, const char16_t* text) override;
  void OnIncomingMessage(const char16_t* uid, const char16_t* text, const char16_t* target, int32_t messageId) override;

  // True when the lobby's clients were there to send to.
  bool SendToAll(const char16_t* text);
  // False without a team of the local player or without the lobby.
  bool SendToTeam(const char16_t* text);

 private:
  // The lobby's clients' unique ids in their order; false without a lobby client.
  static bool ReadClients(std::vector<kv::kvString>& uids);
};
