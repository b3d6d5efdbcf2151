/*
 * Judges a buddy from its contacts and their attributes alone and keeps no state between calls.
 * Both row tests look for the local user first, so asking about a row is also how a list receives
 * the local user's name, through the reference parameter. The row colours come from tests in order
 * of precedence, where the first match wins.
 */
#include "ui/Messenger/IMListRules.h"

#include "ui/Messenger/IMBuddy.h"
#include "ui/Messenger/IMMessenger.h"
#include "ui/Messenger/IMProvider.h"

namespace {

constexpr int32_t kTeamColor = 0x5479A5;
constexpr int32_t kAllColor = 0xFFFFFF;
constexpr int32_t kSelectedColor = 0xFFDCA4;
constexpr int32_t kOfflineColor = 0x4D4D4D;

bool FromPresence(const IMContact& contact) {
  const IMProvider* provider = contact.GetProvider();
  return provider != nullptr && provider->GetName() == IMProvider::kPresenceName;
}

}  // namespace

// `localName` is written only on a match, so a name learned earlier survives the questions about
// other buddies.
bool IsLocalUserBuddy(const IMBuddy& buddy, const IMMessenger* messenger, kv::kvString& localName) {
  for (const IMContact* contact : buddy.GetContacts()) {
    const kv::kvString* mark = nullptr;
    if (contact->GetAttribute(IMContact::kAttrLocalUser, mark)) {
      localName = messenger != nullptr ? messenger->GetBuddyDisplayName(&buddy) : kv::kvString();
      return true;
    }
  }
  return false;
}

bool AcceptsPlayer(const IMBuddy& buddy, const IMMessenger* messenger, kv::kvString& localName) {
  if (!buddy.HasContacts() || IsLocalUserBuddy(buddy, messenger, localName)) return false;
  // A single contact from presence gives false, while presence plus a game contact makes size 2
  // and passes. A contact without a provider does not count as presence.
  return !(buddy.GetContacts().size() == 1 && FromPresence(*buddy.GetContacts().front()));
}

bool AcceptsFriend(const IMBuddy& buddy, const IMMessenger* messenger, kv::kvString& localName) {
  if (!buddy.HasContacts() || IsLocalUserBuddy(buddy, messenger, localName)) return false;
  return IsPresenceFriend(buddy);
}

bool HasFriendRequest(const IMBuddy& buddy) { return buddy.FindAttribute(IMContact::kAttrFriendRequest) != nullptr; }

bool IsPresenceFriend(const IMBuddy& buddy) {
  for (const IMContact* contact : buddy.GetContacts()) {
    if (FromPresence(*contact)) return true;
  }
  return false;
}

IMRowColors PlayerRowColors(const IMBuddy& buddy) {
  // The two pseudo-entries are tested before the team attribute. They repeat one colour, so
  // selecting such a row leaves its text colour unchanged.
  if (buddy.FindContact(kIMOwnTeamId) != nullptr) return {kTeamColor, kTeamColor};
  if (buddy.FindContact(kIMAllPlayersId) != nullptr) return {kAllColor, kAllColor};
  if (buddy.FindAttribute(IMContact::kAttrTeam) != nullptr) return {kTeamColor, kSelectedColor};
  return {kAllColor, kSelectedColor};
}

bool IsOnlineFriend(const IMBuddy& buddy) {
  const kv::kvString* status = buddy.FindAttribute(IMContact::kAttrStatus);
  // A missing status counts as offline, as does any text other than exactly "0".
  return status != nullptr && *status == u"0";
}

IMRowColors FriendRowColors(const IMBuddy& buddy) {
  return IsOnlineFriend(buddy) ? IMRowColors{kAllColor, kSelectedColor} : IMRowColors{kOfflineColor, kSelectedColor};
}
