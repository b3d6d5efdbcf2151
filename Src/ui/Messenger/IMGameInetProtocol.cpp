/*
 * Turns one text to a pseudo-contact into private messages to the players of the staging room, and
 * turns received game lines back into messages to that pseudo-contact. SendMessage picks the
 * group, ReadRoomPlayers copies the room's records, and the target word sent with each text tells
 * the receiving side which group was meant. The team finder starts and stops together with the
 * protocol and supplies the teams for the filter.
 */
#include "ui/Messenger/IMGameInetProtocol.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"
#include "ui/Messenger/IMContact.h"
#include "ui/Messenger/IMGameChat.h"
#include "ui/Messenger/IMMessenger.h"

void IMGameInetProtocol::OnAvailable() {
  IMPeerProtocol::OnAvailable();
  TeamFinderInet::Start();
}

void IMGameInetProtocol::OnUnavailable() {
  IMPeerProtocol::OnUnavailable();
  TeamFinderInet::Stop();
}

bool IMGameInetProtocol::SendMessage(const IMContact& to, const char16_t* text) {
  if (!IsAvailable()) return false;
  if (to.GetId() == kIMAllPlayersId) return SendToAll(text);
  if (to.GetId() == kIMOwnTeamId) return SendToTeam(text);
  return false;
}

bool IMGameInetProtocol::ReadRoomPlayers(std::vector<gs::PeerPlayer>& players) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  const gs::LocableGuard hold(*engine);
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  if (peer == nullptr) return false;
  const gs::LocableGuard room(*peer);
  const std::vector<gs::PeerPlayer>* list = nullptr;
  if (peer->GetRoomPlayers(gs::PeerWrapper::kStagingRoom, &list) != 3 || list == nullptr) return false;
  // The records are copied because the list belongs to the wrapper and both locks end with this
  // method; the sending loops then run without them.
  players = *list;
  return true;
}

bool IMGameInetProtocol::SendToAll(const char16_t* text) {
  std::vector<gs::PeerPlayer> players;
  if (!ReadRoomPlayers(players)) return false;
  // The result of each send is not looked at, so the method answers true even for an empty room.
  for (const gs::PeerPlayer& player : players) SendToPlayer(player.nick.c_str(), text, u"all");
  return true;
}

bool IMGameInetProtocol::SendToTeam(const char16_t* text) {
  const int32_t myTeam = GetMyTeam();
  // Without this test, players with no team would match a local player with no team, as both read
  // -1.
  if (myTeam == -1) return false;
  std::vector<gs::PeerPlayer> players;
  if (!ReadRoomPlayers(players)) return false;
  // The team is looked up by nickCopy, but the message is addressed to nick.
  for (const gs::PeerPlayer& player : players)
    if (GetPlayerTeam(player.nickCopy.c_str()) == myTeam) SendToPlayer(player.nick.c_str(), text, u"myteam");
  return true;
}

void IMGameInetProtocol::OnIncomingMessage(const char16_t* nick, const char16_t* text, const char16_t* target,
                                           int32_t messageId) {
  const IMContactId* receiver = GameChatReceiver(target);
  // Any target other than the two group words, null included, is left to the base protocol.
  if (receiver == nullptr) {
    IMPeerProtocol::OnIncomingMessage(nick, text, target, messageId);
    return;
  }
  if (IMMessenger* messenger = IMMessenger::GetInstance())
    messenger->OnMessageReceived(MakePeerContactIdByNick(nick), *receiver, kv::kvString(text != nullptr ? text : u""),
                                 messageId);
}
