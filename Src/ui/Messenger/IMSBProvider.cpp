/*
 * Lists the copies found by the LAN server browser as messenger contacts. OnAvailable builds the
 * list and binds one listener, and each list event handled while available rebuilds everything
 * through ResetContacts, as there is no path for a single entry. ResetContacts copies the entries
 * that AcceptsStatus takes while it holds the engine's and browser's locks, then hands them to
 * CreateContact once both are released. OnUnavailable unbinds the listener and clears the
 * contacts.
 */
#include "ui/Messenger/IMSBProvider.h"

#include <utility>
#include <vector>

#include "app/Transport/TransportURI.h"
#include "app/Version/AppVersion.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsLobbyClient.h"
#include "online/Online/gsSBWrapper.h"
#include "ui/Messenger/IMContactId.h"
#include "ui/Multiplayer/Catalogue/HostAddress.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"

IMSBProvider::IMSBProvider(IMMessenger* messenger) : IMSBProvider(messenger, kv::kvString(kName)) {}

IMSBProvider::IMSBProvider(IMMessenger* messenger, const kv::kvString& name) : IMProvider(messenger, name) {
  SetName(this, name);
}

IMSBProvider::~IMSBProvider() { Unregister(); }

bool IMSBProvider::IsAvailable() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  const gs::LocableGuard hold(*engine);
  gs::SBWrapper* browser = engine->GetSBWrapper();
  if (browser == nullptr || !browser->IsStarted()) return false;
  gs::LobbyClient* lobby = engine->FindLobbyClient();
  // A missing lobby client counts as sitting in no lobby, so it does not make the provider
  // unavailable.
  return lobby == nullptr || !lobby->IsJoined();
}

void IMSBProvider::OnAvailable() {
  ResetContacts();
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->AddListener(kv::kvString(u"SBWrapper.ListUpdated"), GetEventerId(), this, &IMSBProvider::OnListUpdated,
                        GetEventQueue());
}

void IMSBProvider::OnUnavailable() {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->RemoveListenerBindings(GetEventerId());
  RemoveAllContacts();
}

void IMSBProvider::OnListUpdated() {
  // The frame update may not have noticed yet that browsing stopped or a lobby was joined, so a
  // list event is checked against the present state.
  if (IsAvailable()) ResetContacts();
}

void IMSBProvider::ResetContacts() {
  // Comes before the early returns, so a failed listing leaves no contacts of the previous one.
  RemoveAllContacts();
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  // The entries are copied under the locks: making a contact takes them again (the address).
  std::vector<std::pair<kv::kvString, gs::SBServerInfo>> kept;
  {
    const gs::LocableGuard hold(*engine);
    gs::SBWrapper* browser = engine->GetSBWrapper();
    if (browser == nullptr) return;
    const gs::LocableGuard listing(*browser);
    const gs::SBWrapper::ServerTable* table = nullptr;
    if (browser->GetServerList(&table) != 3 || table == nullptr) return;
    for (const auto& [key, entry] : *table)
      if (AcceptsStatus(entry.status)) kept.emplace_back(key, entry);
  }
  for (const auto& [key, entry] : kept) CreateContact(key, entry);
}

IMContact* IMSBProvider::CreateContact(const kv::kvString& key, const gs::SBServerInfo& entry) {
  if (key.empty() || entry.version != GetAppVersionString() || entry.nick.empty()) return nullptr;
  // The table key serves three purposes: it makes the identity, is compared with the local unique
  // id, and is resolved to the address.
  IMContact contact(this, MakeServerContactId(key));
  contact.SetAttribute(IMContact::kAttrNick, entry.nick);
  gs::Engine* engine = gs::Engine::Instance();
  if (engine != nullptr && key == engine->GetUniqueId()) contact.SetAttribute(IMContact::kAttrLocalUser, u"1");
  contact.SetAttribute(IMContact::kAttrStatus, u"0");
  TransportURI address;
  if (ResolveHostURI(key.c_str(), &address) == 3) {
    kv::kvDataStorage text;
    address.ToDataStorage(text);
    contact.SetAttribute(IMContact::kAttrAddress, text.Text());
  }
  return AddContact(contact);
}
