/*
 * Mirrors the presence wrapper's buddy and request tables as messenger contacts. Becoming
 * available rebuilds the whole list and then binds three buddy events; a change or request event
 * rebuilds just the contact of its profile, and a request or revocation also adds a system line.
 * Both the full and the single rebuild end in CreateContact, which turns one record into one
 * contact. Event handlers get their profile through EventProfile, where 0 means there is nothing
 * to do.
 */
#include "ui/Messenger/IMGPProvider.h"

#include <map>
#include <set>

#include "app/Localization/Localization.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsPresenceWrapper.h"
#include "ui/Messenger/IMBuddy.h"
#include "ui/Messenger/IMContactId.h"
#include "ui/Messenger/IMEventPayload.h"
#include "ui/Messenger/IMGPProtocol.h"
#include "ui/Messenger/IMMessenger.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/Placeholder.h"
#include "zorez/Text/kvDataStorage.h"

namespace {

constexpr const char16_t* kBuddyChangedEvent = u"GPWrapper.BuddyChanged";
constexpr const char16_t* kBuddyRequestEvent = u"GPWrapper.BuddyRequest";
constexpr const char16_t* kBuddyRevokeEvent = u"GPWrapper.BuddyRevoke";

}  // namespace

IMGPProvider::IMGPProvider(IMMessenger* messenger) : IMProvider(messenger, kv::kvString(kPresenceName)) {
  SetName(this, kv::kvString(kPresenceName));
}

IMGPProvider::~IMGPProvider() { Unregister(); }

bool IMGPProvider::IsAvailable() { return IsPresenceUsable(); }

void IMGPProvider::OnAvailable() {
  ResetContacts();
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events == nullptr) return;
  events->AddListener(kv::kvString(kBuddyChangedEvent), GetEventerId(), this, &IMGPProvider::OnBuddyChanged, GetEventQueue());
  events->AddListener(kv::kvString(kBuddyRequestEvent), GetEventerId(), this, &IMGPProvider::OnBuddyRequest, GetEventQueue());
  events->AddListener(kv::kvString(kBuddyRevokeEvent), GetEventerId(), this, &IMGPProvider::OnBuddyRevoke, GetEventQueue());
}

void IMGPProvider::OnUnavailable() {
  // The bindings go first, so no buddy event can add a contact again after the list is emptied.
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->RemoveListenerBindings(GetEventerId());
  RemoveAllContacts();
}

void IMGPProvider::ResetContacts() {
  RemoveAllContacts();
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  const gs::LocableGuard hold(*engine);
  gs::PresenceWrapper* presence = engine->GetPresenceWrapper();
  if (presence == nullptr) return;
  // Held until the last contact is made, because the table pointers and the records passed on
  // belong to the wrapper. CreateContact takes the engine's lock again on this thread, so that
  // lock must be re-entrant.
  const gs::LocableGuard tables(*presence);
  const std::map<int32_t, gs::BuddyInfo>* buddies = nullptr;
  const std::map<int32_t, gs::BuddyInfo>* requests = nullptr;
  // Both tables are fetched before any contact is made, so a failure of either leaves the list
  // empty instead of half filled.
  if (presence->GetBuddies(&buddies) != 3 || buddies == nullptr) return;
  if (presence->GetBuddyRequests(&requests) != 3 || requests == nullptr) return;
  // With buddies 5 and 7 and requests from 7 and 9, the first loop makes 5 with kind 0 and 7 with
  // kind 2. The second skips 7 as listed and makes 9 with kind 1.
  std::set<int32_t> listed;
  for (const auto& [profile, buddy] : *buddies) {
    CreateContact(&buddy, requests->count(profile) != 0 ? kRequestFromBuddy : kNoRequest);
    listed.insert(profile);
  }
  for (const auto& [profile, request] : *requests) {
    if (listed.count(profile) == 0) CreateContact(&request, kRequestFromOther);
  }
}

IMContact* IMGPProvider::CreateContact(const gs::BuddyInfo* record, int32_t requestKind) {
  // Such a record could not be identified or shown by name, so it gets no contact; callers must
  // expect null.
  if (record == nullptr || record->profileId == 0 || (record->nick.empty() && record->uniqueNick.empty())) return nullptr;
  IMContact contact(this, MakeProfileContactId(record->profileId));
  contact.SetAttribute(IMContact::kAttrNick, (record->uniqueNick.empty() ? record->nick : record->uniqueNick).c_str());
  int32_t ownProfile = 0;
  if (gs::Engine* engine = gs::Engine::Instance()) {
    const gs::LocableGuard hold(*engine);
    if (gs::PresenceWrapper* presence = engine->GetPresenceWrapper()) ownProfile = presence->GetProfileId();
  }
  if (record->profileId == ownProfile) contact.SetAttribute(IMContact::kAttrLocalUser, u"1");
  // The attribute is an offline flag, the reverse of the status number: status 0 gives "1", any
  // other status gives "0".
  contact.SetAttribute(IMContact::kAttrStatus, record->status == 0 ? u"1" : u"0");
  // For kind 0 the attribute stays unset; it is not written as "0".
  if (requestKind != kNoRequest)
    contact.SetAttribute(IMContact::kAttrFriendRequest, kv::kvString::Format(u"%d", requestKind).c_str());
  return AddContact(contact);
}

IMContact* IMGPProvider::RefreshBuddy(int32_t profile) {
  // Removed before the lookup, so a profile that has left both tables loses its contact and one
  // still listed is not added twice.
  RemoveContact(MakeProfileContactId(profile));
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return nullptr;
  const gs::LocableGuard hold(*engine);
  gs::PresenceWrapper* presence = engine->GetPresenceWrapper();
  if (presence == nullptr) return nullptr;
  const gs::LocableGuard tables(*presence);
  const gs::BuddyInfo* request = nullptr;
  const gs::BuddyInfo* buddy = nullptr;
  // Looked up before the buddy because the result decides the kind: a buddy with a request gets 2,
  // a request alone gets 1, neither gives null.
  const bool asked = presence->FindBuddyRequest(profile, &request) == 3 && request != nullptr;
  if (presence->FindBuddy(profile, &buddy) == 3 && buddy != nullptr)
    return CreateContact(buddy, asked ? kRequestFromBuddy : kNoRequest);
  return asked ? CreateContact(request, kRequestFromOther) : nullptr;
}

int32_t IMGPProvider::EventProfile() {
  // Events that arrive while presence is unusable are dropped here, since 0 makes all three
  // handlers return at once.
  if (!IsAvailable()) return 0;
  kv::kvDataStorage payload;
  return ReadCurrentPayload(GetEventQueue(), payload) ? payload.GetInt(u"profile", 0) : 0;
}

void IMGPProvider::Announce(int32_t profile, const char16_t* key) {
  IMMessenger* messenger = IMMessenger::GetInstance();
  if (messenger == nullptr) return;
  // The name comes from the messenger's buddy, not from the event, so the contact must already be
  // known to the messenger when this runs.
  const IMBuddy* buddy = messenger->FindBuddyByContact(MakeProfileContactId(profile));
  if (buddy == nullptr) return;
  messenger->AddSystemLine(kv::FillFirstPlaceholder(app::Localize(kv::kvString(key)), messenger->GetBuddyDisplayName(buddy)));
}

void IMGPProvider::OnBuddyChanged() {
  if (const int32_t profile = EventProfile(); profile != 0) RefreshBuddy(profile);
}

void IMGPProvider::OnBuddyRequest() {
  const int32_t profile = EventProfile();
  if (profile == 0) return;
  // The contact is rebuilt first because Announce finds the buddy through it; without a contact
  // there is no line.
  if (RefreshBuddy(profile) != nullptr) Announce(profile, u"MESSENGER_BUDDY_REQUEST_NOTIFICATION");
}

void IMGPProvider::OnBuddyRevoke() {
  // Only the line is added; this handler leaves the contact as it is.
  if (const int32_t profile = EventProfile(); profile != 0) Announce(profile, u"MESSENGER_BUDDY_REVOKE_NOTIFICATION");
}
