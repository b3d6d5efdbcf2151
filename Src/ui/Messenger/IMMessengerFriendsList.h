#pragma once
// IMMessengerFriendsList: the friends list ("lstFriends"): the presence buddies with their status
// and pending requests.
// Rules: main thread only.
#include "ui/Messenger/IMMessengerContactList.h"

class IMMessengerFriendsList : public IMMessengerContactList {
 public:
  IMMessengerFriendsList(kv::XWin* parent, const kv::kvString& name);

  IMMessengerListItem* CreateItem(const IMBuddy* buddy) override;
  bool Accepts(const IMBuddy* buddy) override;
  // Some row's buddy has asked to become a friend.
  bool HasPendingRequest() const;
};
