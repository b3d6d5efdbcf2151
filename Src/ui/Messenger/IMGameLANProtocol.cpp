/*
 * Spreads one text for a pseudo-contact over the lobby's clients, one line per unique id, and
 * turns received game lines back into messages to that pseudo-contact. SendMessage chooses the
 * group, ReadClients copies the ids, and the target word sent with each line names the group to
 * the receiver. The team finder runs from OnAvailable to OnUnavailable and answers which team an
 * id is on.
 */
#include "ui/Messenger/IMGameLANProtocol.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsLobbyClient.h"
#include "ui/Messenger/IMContact.h"
#include "ui/Messenger/IMGameChat.h"
#include "ui/Messenger/IMMessenger.h"

bool IMGameLANProtocol::IsAvailable() {
  // The cheap conditions of the two bases are asked first; the engine's lock is taken only when
  // both hold.
  if (!IMChatProtocol::IsAvailable() || !IsActive()) return false;
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  const gs::LocableGuard hold(*engine);
  gs::LobbyClient* lobby = engine->FindLobbyClient();
  return lobby != nullptr && lobby->IsJoined();
}

void IMGameLANProtocol::OnAvailable() {
  IMChatProtocol::OnAvailable();
  TeamFinderLAN::Start();
}

void IMGameLANProtocol::OnUnavailable() {
  IMChatProtocol::OnUnavailable();
  TeamFinderLAN::Stop();
}

bool IMGameLANProtocol::SendMessage(const IMContact& to, const char16_t* text) {
  if (!IsAvailable()) return false;
  if (to.GetId() == kIMAllPlayersId) return SendToAll(text);
  if (to.GetId() == kIMOwnTeamId) return SendToTeam(text);
  return false;
}

bool IMGameLANProtocol::ReadClients(std::vector<kv::kvString>& uids) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  const gs::LocableGuard hold(*engine);
  gs::LobbyClient* lobby = engine->FindLobbyClient();
  if (lobby == nullptr) return false;
  const gs::LocableGuard clients(*lobby);
  const gs::LobbyClientTable* table = lobby->GetClients();
  if (table == nullptr) return false;
  // Ids are appended without clearing the vector, so callers pass an empty one. They are copies
  // and stay valid after the locks end.
  for (const auto& client : *table) uids.push_back(client.first);
  return true;
}

bool IMGameLANProtocol::SendToAll(const char16_t* text) {
  std::vector<kv::kvString> uids;
  if (!ReadClients(uids)) return false;
  // Single send results are ignored: true means the client table could be read, not that each
  // client got the line.
  for (const kv::kvString& uid : uids) SendToPlayer(uid.c_str(), text, u"all");
  return true;
}

bool IMGameLANProtocol::SendToTeam(const char16_t* text) {
  const int32_t myTeam = GetMyTeam();
  // A local player without a team must stop here, or the filter would pick every client whose team
  // is -1 too.
  if (myTeam == -1) return false;
  std::vector<kv::kvString> uids;
  if (!ReadClients(uids)) return false;
  for (const kv::kvString& uid : uids)
    if (GetPlayerTeam(uid.c_str()) == myTeam) SendToPlayer(uid.c_str(), text, u"myteam");
  return true;
}

void IMGameLANProtocol::OnIncomingMessage(const char16_t* uid, const char16_t* text, const char16_t* target,
                                          int32_t messageId) {
  const IMContactId* receiver = GameChatReceiver(target);
  // Lines with another target, or with none, go to the base chat protocol unchanged.
  if (receiver == nullptr) {
    IMChatProtocol::OnIncomingMessage(uid, text, target, messageId);
    return;
  }
  // A null id or text becomes an empty string before the message is handed on.
  if (IMMessenger* messenger = IMMessenger::GetInstance())
    messenger->OnMessageReceived(MakeServerContactId(kv::kvString(uid != nullptr ? uid : u"")), *receiver,
                                 kv::kvString(text != nullptr ? text : u""), messageId);
}
