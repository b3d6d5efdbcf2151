// gs::PresenceWrapper: the buddy list, buddy requests and their answers, removal, the block list
// and buddy messages, with the kit's notices that keep them up to date.
#include "online/Online/gsPresenceWrapper.h"

#include "platform/GameSpy/Presence.h"

namespace gs {

namespace kit = platform::gamespy;

namespace {
// A null pointer becomes an empty string, so the handlers below can pass on the kit's texts
// without checking them first.
kv::kvString TextOf(const char16_t* text) { return text != nullptr ? kv::kvString(text) : kv::kvString(); }
}  // namespace

// ----- notices -----------------------------------------------------------------------------------

void PresenceWrapper::OnBuddyStatus(kit::PresenceKit*, const kit::PresenceNotice& notice, void* self) {
  auto* wrapper = static_cast<PresenceWrapper*>(self);
  LocableGuard hold(*wrapper);
  // Checked under the lock, as in the other notice handlers: a notice that arrives after the
  // connection has ended must not refill the tables.
  if (wrapper->m_state != kConnected) return;
  const int32_t profile = notice.profile;
  int32_t status = 0;
  // The kit finds the status by the notice's index, while the wrapper's table is keyed by profile
  // id; the two numbers are not interchangeable.
  const int32_t read = kit::PresenceGetBuddyStatus(wrapper->m_kit, notice.index, &status);
  auto known = wrapper->m_buddies.find(profile);
  if (known != wrapper->m_buddies.end()) {
    // For a buddy already in the table a failed read is no error: the old status stays and the
    // event is still posted. Only a profile not yet known takes the error step below.
    if (read == kit::kPresenceNoError) known->second.status = status;
    wrapper->Post(kBuddyChanged, profile);
    return;
  }
  if (read != kit::kPresenceNoError) {
    wrapper->Fail(CodeText(read));
    return;
  }
  // The entry must exist before the names are asked for, because OnBuddyInfo only fills an entry
  // it finds. A new buddy therefore gives two events: one now with empty nicks, and one when the
  // names arrive.
  BuddyInfo& buddy = wrapper->m_buddies[profile];
  buddy.profileId = profile;
  buddy.status = status;
  const int32_t asked = kit::PresenceGetInfo(wrapper->m_kit, profile, &OnBuddyInfo, wrapper);
  if (asked != kit::kPresenceNoError) {
    wrapper->Fail(CodeText(asked));
    return;
  }
  wrapper->Post(kBuddyChanged, profile);
}

void PresenceWrapper::OnBuddyInfo(kit::PresenceKit*, int32_t result, int32_t profile, const char16_t* nick,
                                  const char16_t* uniqueNick, void* self) {
  auto* wrapper = static_cast<PresenceWrapper*>(self);
  LocableGuard hold(*wrapper);
  // The state is tested first, so a late answer after the connection has ended is dropped without
  // its result being turned into an error.
  if (wrapper->m_state != kConnected || wrapper->Answer(result) != 3) return;
  auto known = wrapper->m_buddies.find(profile);
  // The buddy may have been removed while the names were on their way. Using find instead of
  // operator[] keeps the late answer from bringing the entry back.
  if (known == wrapper->m_buddies.end()) return;
  known->second.nick = TextOf(nick);
  known->second.uniqueNick = TextOf(uniqueNick);
  wrapper->Post(kBuddyChanged, profile);
}

// Nothing is stored yet: OnRequestInfo makes the entry and posts the event once the nicks are
// known, so a listener told of a request can find it with its names.
void PresenceWrapper::OnBuddyRequest(kit::PresenceKit*, const kit::PresenceNotice& notice, void* self) {
  auto* wrapper = static_cast<PresenceWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (wrapper->m_state != kConnected) return;
  const int32_t asked = kit::PresenceGetInfo(wrapper->m_kit, notice.profile, &OnRequestInfo, wrapper);
  if (asked != kit::kPresenceNoError) wrapper->Fail(CodeText(asked));
}

void PresenceWrapper::OnRequestInfo(kit::PresenceKit*, int32_t result, int32_t profile, const char16_t* nick,
                                    const char16_t* uniqueNick, void* self) {
  auto* wrapper = static_cast<PresenceWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (wrapper->m_state != kConnected || wrapper->Answer(result) != 3) return;
  // Assignment replaces an earlier entry, so a repeated request from one profile leaves one entry
  // but posts the event again.
  wrapper->m_requests[profile] =
      BuddyInfo{profile, TextOf(nick), TextOf(uniqueNick), 0};
  wrapper->Post(kBuddyRequest, profile);
}

void PresenceWrapper::OnBuddyAuth(kit::PresenceKit*, const kit::PresenceNotice& notice, void* self) {
  auto* wrapper = static_cast<PresenceWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (wrapper->m_state == kConnected) wrapper->Post(kBuddyAuth, notice.profile);
}

void PresenceWrapper::OnBuddyRevoked(kit::PresenceKit*, const kit::PresenceNotice& notice, void* self) {
  auto* wrapper = static_cast<PresenceWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (wrapper->m_state != kConnected || wrapper->m_buddies.count(notice.profile) == 0) return;
  // Posted while the entry is still in the table. RemoveBuddy then erases it and posts
  // kBuddyChanged, so one revocation gives two events in this order.
  wrapper->Post(kBuddyRevoke, notice.profile);
  // With both flags false no kit call is made; only the local entry goes.
  wrapper->RemoveBuddy(notice.profile, false, false);
}

void PresenceWrapper::OnBuddyMessage(kit::PresenceKit*, const kit::PresenceNotice& notice, void* self) {
  auto* wrapper = static_cast<PresenceWrapper*>(self);
  LocableGuard hold(*wrapper);
  if (wrapper->m_state != kConnected) return;
  const kv::kvString text = TextOf(notice.text);
  if (wrapper->m_messagesEnabled) {
    wrapper->PostMessage(notice.profile, text);
  } else {
    wrapper->m_messages.push_back({notice.profile, text});
  }
}

// The lock is held for the whole drain and the flag is set last, so a message arriving on the
// transport thread cannot overtake queued ones: with A and B queued, A and B are posted before a
// new C. Passing false leaves the queue as it is.
void PresenceWrapper::SetMessagesEnabled(bool enabled) {
  LocableGuard hold(*this);
  if (enabled) {
    while (!m_messages.empty()) {
      // Copied and popped before posting, so the text does not depend on the queue's storage and
      // no message is posted twice.
      const QueuedMessage message = m_messages.front();
      m_messages.pop_front();
      PostMessage(message.profileId, message.text);
    }
  }
  m_messagesEnabled = enabled;
}

// ----- operations --------------------------------------------------------------------------------

int32_t PresenceWrapper::Answer(int32_t result) {
  if (result == kit::kPresenceNoError) return 3;
  // Fail also moves the wrapper out of kConnected, so after one failed kit call the operations
  // below that require a connection answer 2.
  Fail(CodeText(result));
  return 2;
}

bool PresenceWrapper::IsBuddy(int32_t profileId) {
  LocableGuard hold(*this);
  // This asks the kit's own list, not m_buddies, which is filled by status notices; the two can
  // differ for a while. The state test comes before the kit call because m_kit is null until the
  // first account operation.
  return profileId != 0 && m_state == kConnected && kit::PresenceIsBuddy(m_kit, profileId);
}

int32_t PresenceWrapper::SendBuddyRequest(int32_t profileId) {
  LocableGuard hold(*this);
  if (profileId == 0 || m_state != kConnected) return 2;
  // IsBuddy takes the lock again while it is held here, so the lock has to be reentrant.
  if (IsBuddy(profileId)) return 3;
  return Answer(kit::PresenceSendBuddyRequest(m_kit, profileId, u""));
}

int32_t PresenceWrapper::SendBuddyMessage(int32_t profileId, const char16_t* text) {
  LocableGuard hold(*this);
  if (profileId == 0 || text == nullptr || m_state != kConnected) return 2;
  if (!IsBuddy(profileId)) return 3;
  return Answer(kit::PresenceSendBuddyMessage(m_kit, profileId, text));
}

int32_t PresenceWrapper::BlockPlayer(int32_t profileId) {
  LocableGuard hold(*this);
  if (profileId == 0 || m_state != kConnected) return 2;
  // Blocking a player twice is a success and sends nothing the second time; UnblockPlayer mirrors
  // this.
  if (kit::PresenceIsBlocked(m_kit, profileId)) return 3;
  return Answer(kit::PresenceAddToBlockedList(m_kit, profileId));
}

int32_t PresenceWrapper::UnblockPlayer(int32_t profileId) {
  LocableGuard hold(*this);
  if (profileId == 0 || m_state != kConnected) return 2;
  if (!kit::PresenceIsBlocked(m_kit, profileId)) return 3;
  return Answer(kit::PresenceRemoveFromBlockedList(m_kit, profileId));
}

int32_t PresenceWrapper::AuthorizeBuddyRequest(int32_t profileId) {
  LocableGuard hold(*this);
  if (profileId == 0 || m_state != kConnected) return 2;
  // The result is kept aside until the request is erased and the event posted. A failed call thus
  // still answers 2, but the request is gone from the table either way; DenyBuddyRequest works the
  // same.
  const int32_t result = kit::PresenceAuthorizeBuddy(m_kit, profileId);
  m_requests.erase(profileId);
  Post(kBuddyChanged, profileId);
  return Answer(result);
}

int32_t PresenceWrapper::DenyBuddyRequest(int32_t profileId) {
  LocableGuard hold(*this);
  if (profileId == 0 || m_state != kConnected) return 2;
  const int32_t result = kit::PresenceDenyBuddy(m_kit, profileId);
  m_requests.erase(profileId);
  Post(kBuddyChanged, profileId);
  return Answer(result);
}

// The flags choose the kit calls: remove deletes the profile from the kit's list, revoke withdraws
// the authorisation, and neither means a local removal only. The table changes last, so a failed
// kit call returns 2 with the entry still in place.
int32_t PresenceWrapper::RemoveBuddy(int32_t profileId, bool revoke, bool remove) {
  LocableGuard hold(*this);
  if (profileId == 0 || m_state != kConnected) return 2;
  if (remove) {
    // This early 3 also skips the revoke, the local erase and the event.
    if (!IsBuddy(profileId)) return 3;
    if (Answer(kit::PresenceDeleteBuddy(m_kit, profileId)) == 2) return 2;
  }
  if (revoke && Answer(kit::PresenceRevokeBuddy(m_kit, profileId)) == 2) return 2;
  m_buddies.erase(profileId);
  Post(kBuddyChanged, profileId);
  return 3;
}

// ----- tables ------------------------------------------------------------------------------------

int32_t PresenceWrapper::GetBuddies(const std::map<int32_t, BuddyInfo>** out) const {
  // The pointer leads into the live map, which the transport thread may change as soon as the lock
  // is free, so a caller without the lock is refused. On a refusal *out is left untouched.
  if (!IsLockedByCaller() || out == nullptr || m_state != kConnected) return 2;
  *out = &m_buddies;
  return 3;
}

int32_t PresenceWrapper::GetBuddyRequests(const std::map<int32_t, BuddyInfo>** out) const {
  if (!IsLockedByCaller() || out == nullptr || m_state != kConnected) return 2;
  *out = &m_requests;
  return 3;
}

int32_t PresenceWrapper::FindBuddy(int32_t profileId, const BuddyInfo** out) const {
  // Unlike GetBuddies this does not ask for a connection, so it answers from whatever the table
  // holds. The pointer stays good until that entry is erased, since adding others does not move
  // map nodes.
  if (!IsLockedByCaller() || out == nullptr) return 2;
  auto found = m_buddies.find(profileId);
  if (found == m_buddies.end()) return 2;
  *out = &found->second;
  return 3;
}

int32_t PresenceWrapper::FindBuddyRequest(int32_t profileId, const BuddyInfo** out) const {
  if (!IsLockedByCaller() || out == nullptr) return 2;
  auto found = m_requests.find(profileId);
  if (found == m_requests.end()) return 2;
  *out = &found->second;
  return 3;
}

}  // namespace gs
