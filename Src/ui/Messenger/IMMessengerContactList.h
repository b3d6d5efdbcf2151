#pragma once
// IMMessengerContactList: a list of the messenger's body with one row per accepted buddy, kept in
// step with the buddies by the messenger (add, update, remove by buddy key; the row value is the
// key). The list remembers the identity of the first contact of the buddy last selected and
// selects that buddy's row again when it comes back (with the list's "OnChange") while nothing
// else is selected. It also learns the local user's display name from the local user's buddy,
// which never gets a row.
// Rules: main thread only; reaches the buddies through the messenger's instance pointer.
#include <cstdint>

#include "ui/Messenger/IMContactId.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/XListBox.h"

class IMBuddy;
class IMMessengerListItem;

class IMMessengerContactList : public kv::XCustomListBox {
 public:
  IMMessengerContactList(kv::XWin* parent, const kv::kvString& name);

  virtual IMMessengerListItem* CreateItem(const IMBuddy* buddy) = 0;
  // The buddy has a contact (and is not the local user, whose name the list keeps).
  virtual bool Accepts(const IMBuddy* buddy);
  // Appends the row.
  virtual void InsertItem(const IMBuddy* buddy, IMMessengerListItem* item);

  void AddBuddyItem(const IMBuddy* buddy);
  void RemoveBuddyItem(uint32_t key);
  void UpdateBuddyItem(const IMBuddy* buddy);
  void RememberSelection(const IMBuddy* buddy);
  bool FindItemIndex(uint32_t key, int32_t& index) const;
  IMMessengerListItem* FindItemByKey(uint32_t key) const;
  IMMessengerListItem* FindItemByContact(const IMContactId& id) const;
  bool HasItemForContact(const IMContactId& id) const { return FindItemByContact(id) != nullptr; }
  IMMessengerListItem* GetItemOf(int32_t index) const;
  const kv::kvString& GetLocalUserName() const { return m_sLocalUserName; }

 protected:
  kv::kvString m_sLocalUserName;
  bool m_bHasSelection = false;
  IMContactId m_SelectedId;

 private:
  void SelectIfRemembered(const IMBuddy* buddy);
  void RestoreSelection();
  // The identity of the row's buddy's first contact, null without one.
  static const IMContactId* FirstContactId(const IMBuddy* buddy);
};
