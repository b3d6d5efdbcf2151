// The kit's presence part: the object with its queue of callbacks; without a service hub every
// connect, nick lookup and account creation answers "not available" and the rest does nothing,
// otherwise every call goes to the hub's presence face.
#include <atomic>

#include "platform/GameSpy/KitSupport.h"
#include "platform/GameSpy/PresenceHub.h"
#include "platform/GameSpy/PresenceKitObject.h"
#include "platform/GameSpy/ServiceHub.h"

namespace platform::gamespy {

namespace {
std::atomic<bool> g_missingSaid{false};

// The hub of a usable object, null for none (a missing object or the default backend).
PresenceHub* HubOf(const PresenceKit* kit) { return kit != nullptr ? kit->hub : nullptr; }

int32_t NotAvailable() {
  if (!g_missingSaid.exchange(true)) {
    detail::Log("Presence: there is no presence service; accounts and buddies are not available");
  }
  return kPresenceNotAvailable;
}
}  // namespace

int32_t PresenceInitialize(PresenceKit** kit, int32_t /*product*/, int32_t /*nameSpace*/, int32_t /*partner*/) {
  if (kit == nullptr) return kPresenceParameterError;
  ServiceHub* hub = InstalledServiceHub();
  *kit = detail::KitNew<PresenceKit>(hub != nullptr ? &hub->Presence() : nullptr);
  if (*kit == nullptr) return kPresenceMemoryError;
  if (PresenceHub* presence = HubOf(*kit)) presence->Attach(*kit);
  return kPresenceNoError;
}

void PresenceDestroy(PresenceKit* kit) {
  if (kit == nullptr) return;
  if (PresenceHub* presence = HubOf(kit)) presence->Detach(kit);
  detail::KitDelete(kit);
}

void PresenceSetCallback(PresenceKit* kit, int32_t index, PresenceNoticeCallback callback, void* context) {
  if (kit == nullptr || index < 0 || index >= kPresenceNoticeCount) return;
  kit->notices[index] = {callback, context};
}

void PresenceSetProfileCacheFile(PresenceKit* kit, const char16_t* path) {
  if (kit != nullptr) kit->cachePath = path != nullptr ? path : u"";
}

std::u16string PresenceGetProfileCacheFile(const PresenceKit* kit) {
  return kit != nullptr ? kit->cachePath : std::u16string();
}

void PresenceProcess(PresenceKit* kit) {
  if (kit == nullptr || kit->thinking) return;
  kit->thinking = true;
  kit->RunQueued();
  kit->thinking = false;
}

int32_t PresenceConnect(PresenceKit* kit, const char16_t* nick, const char16_t* email, const char16_t* password,
                        PresenceConnectCallback done, void* context) {
  PresenceHub* hub = HubOf(kit);
  if (kit == nullptr) return kPresenceParameterError;
  return hub != nullptr ? hub->Connect(kit, nick, nullptr, email, password, done, context) : NotAvailable();
}

int32_t PresenceConnectUniqueNick(PresenceKit* kit, const char16_t* uniqueNick, const char16_t* password,
                                  PresenceConnectCallback done, void* context) {
  PresenceHub* hub = HubOf(kit);
  if (kit == nullptr) return kPresenceParameterError;
  return hub != nullptr ? hub->Connect(kit, nullptr, uniqueNick != nullptr ? uniqueNick : u"", nullptr, password,
                                       done, context)
                        : NotAvailable();
}

int32_t PresenceGetLoginTicket(PresenceKit* kit, std::string* ticket) {
  PresenceHub* hub = HubOf(kit);
  return hub != nullptr ? hub->GetTicket(kit, ticket) : kPresenceNotAvailable;
}

int32_t PresenceGetUserNicks(PresenceKit* kit, const char16_t* email, const char16_t* password,
                             PresenceNicksCallback done, void* context) {
  PresenceHub* hub = HubOf(kit);
  if (kit == nullptr) return kPresenceParameterError;
  return hub != nullptr ? hub->GetNicks(kit, email, password, done, context) : NotAvailable();
}

int32_t PresenceNewUser(PresenceKit* kit, const char16_t* nick, const char16_t* uniqueNick, const char16_t* email,
                        const char16_t* password, const char16_t* /*extra*/, PresenceNewUserCallback done,
                        void* context) {
  PresenceHub* hub = HubOf(kit);
  if (kit == nullptr) return kPresenceParameterError;
  return hub != nullptr ? hub->NewUser(kit, nick, uniqueNick, email, password, done, context) : NotAvailable();
}

void PresenceDisconnect(PresenceKit* kit) {
  if (PresenceHub* hub = HubOf(kit)) hub->Disconnect(kit);
}

int32_t PresenceSetStatus(PresenceKit* kit, int32_t status, const char16_t* text, const char16_t* location) {
  PresenceHub* hub = HubOf(kit);
  return hub != nullptr ? hub->SetOwnStatus(kit, status, text, location) : kPresenceNotAvailable;
}

int32_t PresenceSendBuddyRequest(PresenceKit* kit, int32_t profile, const char16_t* /*reason*/) {
  PresenceHub* hub = HubOf(kit);
  return hub != nullptr ? hub->SendRequest(kit, profile) : kPresenceNotAvailable;
}

int32_t PresenceAuthorizeBuddy(PresenceKit* kit, int32_t profile) {
  PresenceHub* hub = HubOf(kit);
  return hub != nullptr ? hub->Answer(kit, profile, true) : kPresenceNotAvailable;
}

int32_t PresenceDenyBuddy(PresenceKit* kit, int32_t profile) {
  PresenceHub* hub = HubOf(kit);
  return hub != nullptr ? hub->Answer(kit, profile, false) : kPresenceNotAvailable;
}

int32_t PresenceDeleteBuddy(PresenceKit* kit, int32_t profile) {
  PresenceHub* hub = HubOf(kit);
  return hub != nullptr ? hub->DeleteBuddy(kit, profile) : kPresenceNotAvailable;
}

int32_t PresenceRevokeBuddy(PresenceKit* kit, int32_t profile) {
  PresenceHub* hub = HubOf(kit);
  return hub != nullptr ? hub->RevokeBuddy(kit, profile) : kPresenceNotAvailable;
}

int32_t PresenceSendBuddyMessage(PresenceKit* kit, int32_t profile, const char16_t* text) {
  PresenceHub* hub = HubOf(kit);
  return hub != nullptr ? hub->SendOwnMessage(kit, profile, text) : kPresenceNotAvailable;
}

int32_t PresenceGetBuddyStatus(PresenceKit* kit, int32_t index, int32_t* status) {
  PresenceHub* hub = HubOf(kit);
  return hub != nullptr ? hub->BuddyStatus(kit, index, status) : kPresenceNotAvailable;
}

int32_t PresenceGetInfo(PresenceKit* kit, int32_t profile, PresenceInfoCallback done, void* context) {
  PresenceHub* hub = HubOf(kit);
  return hub != nullptr ? hub->GetInfo(kit, profile, done, context) : kPresenceNotAvailable;
}

bool PresenceIsBuddy(PresenceKit* kit, int32_t profile) {
  PresenceHub* hub = HubOf(kit);
  return hub != nullptr && hub->IsBuddy(kit, profile);
}

bool PresenceIsBlocked(PresenceKit* kit, int32_t profile) {
  PresenceHub* hub = HubOf(kit);
  return hub != nullptr && hub->IsBlocked(kit, profile);
}

int32_t PresenceAddToBlockedList(PresenceKit* kit, int32_t profile) {
  PresenceHub* hub = HubOf(kit);
  return hub != nullptr ? hub->Block(kit, profile, true) : kPresenceNotAvailable;
}

int32_t PresenceRemoveFromBlockedList(PresenceKit* kit, int32_t profile) {
  PresenceHub* hub = HubOf(kit);
  return hub != nullptr ? hub->Block(kit, profile, false) : kPresenceNotAvailable;
}

}  // namespace platform::gamespy
