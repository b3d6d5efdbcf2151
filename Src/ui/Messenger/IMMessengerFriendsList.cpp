/*
 * Narrows the general contact list to presence friends by supplying the row type and the
 * acceptance rule that the base's add and update paths call. Whether a request is pending is
 * worked out from the rows' buddies on each call, so there is no flag to keep in step.
 */
#include "ui/Messenger/IMMessengerFriendsList.h"

#include "ui/Messenger/IMBuddy.h"
#include "ui/Messenger/IMListRules.h"
#include "ui/Messenger/IMMessenger.h"
#include "ui/Messenger/IMMessengerListFriendItem.h"

IMMessengerFriendsList::IMMessengerFriendsList(kv::XWin* parent, const kv::kvString& name)
    : IMMessengerContactList(parent, name) {}

IMMessengerListItem* IMMessengerFriendsList::CreateItem(const IMBuddy* buddy) {
  return new IMMessengerListFriendItem(this, buddy);
}

bool IMMessengerFriendsList::Accepts(const IMBuddy* buddy) {
  return buddy != nullptr && AcceptsFriend(*buddy, IMMessenger::GetInstance(), m_sLocalUserName);
}

bool IMMessengerFriendsList::HasPendingRequest() const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    const IMMessengerListItem* item = GetItemOf(i);
    const IMBuddy* buddy = item != nullptr ? item->GetBuddy() : nullptr;
    if (buddy != nullptr && HasFriendRequest(*buddy)) return true;
  }
  return false;
}
