/*
 * Mirrors the players of one peer chat room into the messenger's contacts. Becoming available
 * builds the list and then binds three room event listeners; becoming unavailable unbinds them and
 * empties the list. Each handler first goes through ReadRoomEvent, which drops events of the other
 * room; a list update rebuilds, a join looks up one record, a leave matches the room nick kept on
 * the contact. Rebuild and join copy records under the engine's and wrapper's locks and release
 * both before CreateContact filters and stores them.
 */
#include "ui/Messenger/IMPeerProvider.h"

#include <vector>

#include "app/Transport/TransportURI.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"
#include "ui/Messenger/IMContactId.h"
#include "ui/Messenger/IMEventPayload.h"
#include "ui/Multiplayer/Catalogue/HostAddress.h"
#include "ui/Multiplayer/Catalogue/SameVersionPlayer.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/kvDataStorage.h"

namespace {

// Equals neither room kind, so an event that names no room fails the comparison in ReadRoomEvent
// instead of passing as room 1 or 2.
constexpr int32_t kNoRoom = 3;  // what an event without a "room" reads as

}  // namespace

const char16_t* IMPeerProvider::NameOfRoom(int32_t roomKind) {
  switch (roomKind) {
    case kGroupRoom: return u"ProvPeerGR";
    case kStagingRoom: return u"ProvPeerST";
    default: return u"Invalid";
  }
}

IMPeerProvider::IMPeerProvider(IMMessenger* messenger, int32_t roomKind)
    : IMPeerProvider(messenger, kv::kvString(NameOfRoom(roomKind)), roomKind) {}

IMPeerProvider::IMPeerProvider(IMMessenger* messenger, const kv::kvString& name, int32_t roomKind)
    : IMProvider(messenger, name), m_nRoomKind(roomKind) {
  SetName(this, kv::kvString(NameOfRoom(roomKind)));
}

IMPeerProvider::~IMPeerProvider() { Unregister(); }

bool IMPeerProvider::IsAvailable() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return false;
  const gs::LocableGuard hold(*engine);
  gs::PeerWrapper* peer = engine->FindPeerWrapper();
  if (peer == nullptr) return false;
  switch (m_nRoomKind) {
    // With the player in both rooms, the provider of kind 1 answers false and the one of kind 2
    // answers true.
    case kGroupRoom: return peer->IsInRoom(gs::PeerWrapper::kGroupRoom) && !peer->IsInRoom(gs::PeerWrapper::kStagingRoom);
    case kStagingRoom: return peer->IsInRoom(gs::PeerWrapper::kStagingRoom);
    default: return false;
  }
}

void IMPeerProvider::OnAvailable() {
  // Runs before the event manager is looked up, so the list is filled even when there is none to
  // bind listeners to.
  ResetContacts();
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events == nullptr) return;
  events->AddListener(kv::kvString(u"PeerWrapper.PlayersUpdated"), GetEventerId(), this, &IMPeerProvider::OnPlayersUpdated,
                      GetEventQueue());
  events->AddListener(kv::kvString(u"PeerWrapper.PlayerJoined"), GetEventerId(), this, &IMPeerProvider::OnPlayerJoined,
                      GetEventQueue());
  events->AddListener(kv::kvString(u"PeerWrapper.PlayerLeft"), GetEventerId(), this, &IMPeerProvider::OnPlayerLeft,
                      GetEventQueue());
}

void IMPeerProvider::OnUnavailable() {
  // OnAvailable adds the bindings again on each return to the room, so this removal has to be
  // paired with it.
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->RemoveListenerBindings(GetEventerId());
  RemoveAllContacts();
}

void IMPeerProvider::ResetContacts() {
  // Emptied ahead of the early returns: without an engine, a wrapper or an answer of 3, the list
  // ends up empty and not stale.
  RemoveAllContacts();
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  // The records are copied under the locks: making a contact takes them again (version, address).
  std::vector<gs::PeerPlayer> kept;
  {
    const gs::LocableGuard hold(*engine);
    gs::PeerWrapper* peer = engine->FindPeerWrapper();
    if (peer == nullptr) return;
    const gs::LocableGuard players(*peer);
    const std::vector<gs::PeerPlayer>* list = nullptr;
    if (peer->GetRoomPlayers(m_nRoomKind, &list) != 3 || list == nullptr) return;
    for (const gs::PeerPlayer& player : *list) {
      // The same flags select differently per room: a record with flag0 set and flag2 clear is
      // dropped for kind 1 and kept for kind 2.
      const bool keep = m_nRoomKind == kGroupRoom ? !player.flag0 && !player.flag2 : player.flag0;
      if (keep) kept.push_back(player);
    }
  }
  for (const gs::PeerPlayer& player : kept) CreateContact(&player);
}

// Call it without holding the wrapper's lock. The contact built here is a local one; AddContact
// stores a copy, and the returned pointer refers to that copy in the list.
IMContact* IMPeerProvider::CreateContact(const gs::PeerPlayer* record) {
  if (record == nullptr || record->profileId == 0 || record->nick.empty() || record->displayNick.empty()) return nullptr;
  if (!IsSameVersionPlayer(record->nick)) return nullptr;
  // The identity comes from the profile and not the nick, so records sharing a profile share an
  // identity and RemoveContact drops them together.
  IMContact contact(this, MakePeerContactId(static_cast<uint32_t>(record->profileId)));
  contact.SetAttribute(IMContact::kAttrNick, record->displayNick);
  // OnPlayerLeft depends on this attribute, since the leave event is matched by room nick and not
  // by profile.
  contact.SetAttribute(IMContact::kAttrRoomNick, record->nick);
  if (gs::Engine* engine = gs::Engine::Instance()) {
    const gs::LocableGuard hold(*engine);
    gs::PeerWrapper* peer = engine->FindPeerWrapper();
    if (peer != nullptr && record->nick == peer->GetNick()) contact.SetAttribute(IMContact::kAttrLocalUser, u"1");
  }
  contact.SetAttribute(IMContact::kAttrStatus, u"0");
  TransportURI address;
  // A nick that does not resolve still gives a contact, only without the address attribute.
  if (ResolveHostURI(record->nick.c_str(), &address) == 3) {
    kv::kvDataStorage text;
    address.ToDataStorage(text);
    contact.SetAttribute(IMContact::kAttrAddress, text.Text());
  }
  return AddContact(contact);
}

bool IMPeerProvider::ReadRoomEvent(kv::kvString* nick) {
  // Asked afresh, because the processor's own answer is renewed only in its frame update and may
  // lag behind the room.
  if (!IsAvailable()) return false;
  kv::kvDataStorage payload;
  if (!ReadCurrentPayload(GetEventQueue(), payload)) return false;
  if (payload.GetInt(u"room", kNoRoom) != m_nRoomKind) return false;
  if (nick != nullptr) *nick = payload.Get(u"nick", u"");
  return true;
}

void IMPeerProvider::OnPlayersUpdated() {
  if (ReadRoomEvent(nullptr)) ResetContacts();
}

void IMPeerProvider::OnPlayerJoined() {
  kv::kvString nick;
  if (!ReadRoomEvent(&nick)) return;
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::PeerPlayer joined;
  {
    const gs::LocableGuard hold(*engine);
    gs::PeerWrapper* peer = engine->FindPeerWrapper();
    if (peer == nullptr) return;
    const gs::LocableGuard players(*peer);
    const gs::PeerPlayer* record = nullptr;
    if (peer->FindPlayer(m_nRoomKind, nick.c_str(), &record) != 3 || record == nullptr) return;
    // Copied while both locks are held; the pointer is not used past this block.
    joined = *record;
  }
  CreateContact(&joined);
}

void IMPeerProvider::OnPlayerLeft() {
  kv::kvString nick;
  if (!ReadRoomEvent(&nick)) return;
  // Identities are gathered first, because RemoveContact erases from the very list the loop walks
  // and would invalidate its iterator.
  std::vector<IMContactId> leaving;
  for (const IMContact& contact : GetContacts()) {
    const kv::kvString* roomNick = nullptr;
    if (contact.GetAttribute(IMContact::kAttrRoomNick, roomNick) && *roomNick == nick) leaving.push_back(contact.GetId());
  }
  for (const IMContactId& id : leaving) RemoveContact(id);
}
