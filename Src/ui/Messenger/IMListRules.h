#pragma once
// The rules by which the messenger's two contact lists show buddies, apart from the list windows:
// which buddy gets a row in the players list and in the friends list (the local user never does,
// but the list learns the local user's name from that buddy), whether a friend request is
// pending, and the rows' text colours (normal, selected; 0xRRGGBB).
// Rules: main thread only; a buddy "has" an attribute when any of its contacts has it.
#include <cstdint>

#include "zorez/Text/kvString.h"

class IMBuddy;
class IMMessenger;

struct IMRowColors {
  int32_t normal = 0xFFFFFF;
  int32_t selected = 0xFFDCA4;
  bool operator==(const IMRowColors&) const = default;
};

// Some contact carries the local-user attribute; then `localName` becomes the buddy's display name
// (the messenger's, or "" without a messenger).
bool IsLocalUserBuddy(const IMBuddy& buddy, const IMMessenger* messenger, kv::kvString& localName);
// A row in the players list: contacts, not the local user, and not a presence buddy alone.
bool AcceptsPlayer(const IMBuddy& buddy, const IMMessenger* messenger, kv::kvString& localName);
// A row in the friends list: contacts, not the local user, and one contact from presence.
bool AcceptsFriend(const IMBuddy& buddy, const IMMessenger* messenger, kv::kvString& localName);
// The buddy has asked to become a friend (or asked again).
bool HasFriendRequest(const IMBuddy& buddy);
// Some contact comes from the presence provider.
bool IsPresenceFriend(const IMBuddy& buddy);
// Team entry, all-players entry, a player of the own team, any other player.
IMRowColors PlayerRowColors(const IMBuddy& buddy);
// Online ("0" status) or offline.
IMRowColors FriendRowColors(const IMBuddy& buddy);
// The presence status says online.
bool IsOnlineFriend(const IMBuddy& buddy);
