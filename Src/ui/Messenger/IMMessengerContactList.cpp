/*
 * Translates buddy changes into row changes, with the buddy's key stored as the row value to link
 * the two. An update may add, refresh or drop a row, depending on what the virtual Accepts says at
 * that moment. The selection is remembered by contact identity instead of key, because a buddy
 * that leaves and returns gets a new key; the add, update and remove paths each try to restore it.
 */
#include "ui/Messenger/IMMessengerContactList.h"

#include "ui/Messenger/IMBuddy.h"
#include "ui/Messenger/IMListRules.h"
#include "ui/Messenger/IMMessenger.h"
#include "ui/Messenger/IMMessengerListItem.h"

IMMessengerContactList::IMMessengerContactList(kv::XWin* parent, const kv::kvString& name)
    : kv::XCustomListBox(parent, name) {}

// This is more than a test: it stores the local user's name when it meets that buddy, which is why
// it is not const.
bool IMMessengerContactList::Accepts(const IMBuddy* buddy) {
  return buddy != nullptr && buddy->HasContacts() &&
         !IsLocalUserBuddy(*buddy, IMMessenger::GetInstance(), m_sLocalUserName);
}

void IMMessengerContactList::InsertItem(const IMBuddy* buddy, IMMessengerListItem* item) {
  // The key is stored as a signed number and cast back in FindItemIndex, so the round trip keeps
  // every bit even above 0x7FFFFFFF.
  AddItem(item, static_cast<int32_t>(buddy->GetKey()));
}

IMMessengerListItem* IMMessengerContactList::GetItemOf(int32_t index) const {
  return dynamic_cast<IMMessengerListItem*>(GetItem(index));
}

bool IMMessengerContactList::FindItemIndex(uint32_t key, int32_t& index) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    // A value of -1 reads as 0xFFFFFFFF here, which equals kNoBuddy.
    if (static_cast<uint32_t>(GetItemData(i, -1)) == key && GetItem(i) != nullptr) {
      index = i;
      return true;
    }
  }
  return false;
}

IMMessengerListItem* IMMessengerContactList::FindItemByKey(uint32_t key) const {
  int32_t index = -1;
  return FindItemIndex(key, index) ? GetItemOf(index) : nullptr;
}

// Any contact of the row's buddy may match, not just the first. Rows whose buddy can no longer be
// found are passed over.
IMMessengerListItem* IMMessengerContactList::FindItemByContact(const IMContactId& id) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    IMMessengerListItem* item = GetItemOf(i);
    const IMBuddy* buddy = item != nullptr ? item->GetBuddy() : nullptr;
    if (buddy != nullptr && buddy->FindContact(id) != nullptr) return item;
  }
  return nullptr;
}

void IMMessengerContactList::AddBuddyItem(const IMBuddy* buddy) {
  if (!Accepts(buddy)) return;
  int32_t index = -1;
  // A second add for the same key changes nothing, so a buddy has at most one row.
  if (FindItemIndex(buddy->GetKey(), index)) return;
  if (IMMessengerListItem* item = CreateItem(buddy)) {
    InsertItem(buddy, item);
    SelectIfRemembered(buddy);
  }
}

void IMMessengerContactList::RemoveBuddyItem(uint32_t key) {
  int32_t index = -1;
  if (!FindItemIndex(key, index)) return;
  RemoveItem(index);
  RestoreSelection();
}

void IMMessengerContactList::UpdateBuddyItem(const IMBuddy* buddy) {
  if (buddy == nullptr) return;
  int32_t index = -1;
  if (!FindItemIndex(buddy->GetKey(), index)) {
    // A buddy refused earlier may qualify by now, for example after gaining a contact;
    // AddBuddyItem repeats the test itself.
    AddBuddyItem(buddy);
    return;
  }
  if (Accepts(buddy)) {
    if (IMMessengerListItem* item = GetItemOf(index)) item->Update(buddy);
    SelectIfRemembered(buddy);
    return;
  }
  // The buddy still exists but no longer qualifies, so its row goes just as in RemoveBuddyItem.
  RemoveItem(index);
  RestoreSelection();
}

// The pointer leads into the contact and is good only while that contact lives, so
// RememberSelection copies the identity.
const IMContactId* IMMessengerContactList::FirstContactId(const IMBuddy* buddy) {
  if (buddy == nullptr || buddy->GetContacts().empty()) return nullptr;
  return &buddy->GetContacts().front()->GetId();
}

void IMMessengerContactList::RememberSelection(const IMBuddy* buddy) {
  // A null buddy or one without contacts leaves the earlier remembered identity in place.
  if (const IMContactId* id = FirstContactId(buddy)) {
    m_SelectedId = *id;
    m_bHasSelection = true;
  }
}

void IMMessengerContactList::SelectIfRemembered(const IMBuddy* buddy) {
  if (!m_bHasSelection || GetSelected() > 0) return;
  const IMContactId* id = FirstContactId(buddy);
  if (id == nullptr || !(*id == m_SelectedId)) return;
  int32_t index = -1;
  if (FindItemIndex(buddy->GetKey(), index)) SetSelected(index, true);
}

void IMMessengerContactList::RestoreSelection() {
  if (!m_bHasSelection || GetSelected() > 0) return;
  // The first match in row order is selected and ends the search.
  for (int32_t i = 0; i < GetCount(); ++i) {
    const IMMessengerListItem* item = GetItemOf(i);
    const IMContactId* id = FirstContactId(item != nullptr ? item->GetBuddy() : nullptr);
    if (id != nullptr && *id == m_SelectedId) {
      SetSelected(i, true);
      return;
    }
  }
}
