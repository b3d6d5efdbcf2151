/*
 * Lists the staging room's players that have a team, followed by the group contacts. The team
 * finder is started before the base provider because building contacts asks it for teams.
 * CreateContact stores the contact through the base, marks the team, and only then tells the
 * messenger.
 */
#include "ui/Messenger/IMGameInetProvider.h"

#include <vector>

#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"
#include "ui/Messenger/IMGameChat.h"
#include "ui/Messenger/IMMessenger.h"

IMGameInetProvider::IMGameInetProvider(IMMessenger* messenger)
    : IMPeerProvider(messenger, kv::kvString(kName), kStagingRoom) {}

void IMGameInetProvider::OnAvailable() {
  TeamFinderInet::Start();
  IMPeerProvider::OnAvailable();
}

void IMGameInetProvider::OnUnavailable() {
  TeamFinderInet::Stop();
  IMPeerProvider::OnUnavailable();
}

void IMGameInetProvider::ResetContacts() {
  IMPeerProvider::ResetContacts();
  // The qualified call goes past this class's AddContact, which stores a contact without telling
  // the messenger.
  IMProvider::AddContact(MakeGameChatContact(this, true));
  std::vector<kv::kvString> nicks;
  if (gs::Engine* engine = gs::Engine::Instance()) {
    const gs::LocableGuard hold(*engine);
    gs::PeerWrapper* peer = engine->FindPeerWrapper();
    if (peer != nullptr) {
      const gs::LocableGuard players(*peer);
      const std::vector<gs::PeerPlayer>* list = nullptr;
      if (peer->GetRoomPlayers(kStagingRoom, &list) == 3 && list != nullptr)
        for (const gs::PeerPlayer& player : *list) nicks.push_back(player.nick);
    }
  }
  // Counted after both locks are released, from copied nicks. A count of 1 gives no own-team
  // contact; 2 does.
  if (CountOnMyTeam(nicks) > 1) IMProvider::AddContact(MakeGameChatContact(this, false));
}

IMContact* IMGameInetProvider::CreateContact(const gs::PeerPlayer* record) {
  if (record == nullptr) return nullptr;
  const int32_t team = GetPlayerTeam(record->nickCopy.c_str());
  if (team == -1) return nullptr;
  // The contact must be marked before OnContactAdded below, so that the messenger first sees it
  // with its team.
  IMContact* contact = IMPeerProvider::CreateContact(record);
  if (contact == nullptr) return nullptr;
  MarkOwnTeam(*contact, team, GetMyTeam());
  if (m_pMessenger != nullptr) m_pMessenger->OnContactAdded(contact);
  return contact;
}
