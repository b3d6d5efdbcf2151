/*
 * Lists the browsed copies that have a team in the LAN lobby, followed by the group contacts. New
 * client tables and team size changes rebuild the whole list through ResetContacts. CreateContact
 * filters by team, lets the base store the contact, marks it and then tells the messenger.
 */
#include "ui/Messenger/IMGameLANProvider.h"

#include <vector>

#include "online/Online/gsEngine.h"
#include "online/Online/gsSBWrapper.h"
#include "ui/Messenger/IMGameChat.h"
#include "ui/Messenger/IMMessenger.h"
#include "zorez/Events/kvEventManager.h"

IMGameLANProvider::IMGameLANProvider(IMMessenger* messenger) : IMSBProvider(messenger, kv::kvString(kName)) {}

void IMGameLANProvider::OnAvailable() {
  // The finder starts first because ResetContacts and CreateContact ask it for teams;
  // OnUnavailable stops it last.
  TeamFinderLAN::Start();
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->AddListener(kv::kvString(u"LobbyClient.ClientsUpdated"), IMSBProvider::GetEventerId(), this,
                        &IMGameLANProvider::OnClientsUpdated, IMSBProvider::GetEventQueue());
  IMSBProvider::OnAvailable();
}

void IMGameLANProvider::OnUnavailable() {
  IMSBProvider::OnUnavailable();
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->RemoveListenerBindings(IMSBProvider::GetEventerId());
  TeamFinderLAN::Stop();
}

void IMGameLANProvider::ResetContacts() {
  IMSBProvider::ResetContacts();
  // Called on IMProvider directly, since this class's own AddContact stores without telling the
  // messenger.
  IMProvider::AddContact(MakeGameChatContact(this, true));
  std::vector<kv::kvString> keys;
  if (gs::Engine* engine = gs::Engine::Instance()) {
    const gs::LocableGuard hold(*engine);
    gs::SBWrapper* browser = engine->GetSBWrapper();
    if (browser != nullptr) {
      const gs::LocableGuard listing(*browser);
      const gs::SBWrapper::ServerTable* table = nullptr;
      if (browser->GetServerList(&table) == 3 && table != nullptr)
        for (const auto& entry : *table) keys.push_back(entry.first);
    }
  }
  // The keys are copies, so counting needs no lock. With only one browsed copy on the team there
  // is no own-team contact.
  if (CountOnMyTeam(keys) > 1) IMProvider::AddContact(MakeGameChatContact(this, false));
}

IMContact* IMGameLANProvider::CreateContact(const kv::kvString& key, const gs::SBServerInfo& entry) {
  // The browser's key is also the id the team is looked up by; -1 means the copy holds no slot.
  const int32_t team = GetPlayerTeam(key.c_str());
  if (team == -1) return nullptr;
  IMContact* contact = IMSBProvider::CreateContact(key, entry);
  if (contact == nullptr) return nullptr;
  // Marked before the messenger is told, so it never gets the contact without its team.
  MarkOwnTeam(*contact, team, GetMyTeam());
  if (m_pMessenger != nullptr) m_pMessenger->OnContactAdded(contact);
  return contact;
}
