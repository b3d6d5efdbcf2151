/*
 * Fills the players list and keeps its two game chat entries on top. Accepts filters the buddies,
 * CreateItem makes their rows and InsertItem moves the entries up. The getters look an entry up by
 * contact id at each call, so no row pointer is kept that could go stale.
 */
#include "ui/Messenger/IMMessengerPlayerList.h"

#include "ui/Messenger/IMBuddy.h"
#include "ui/Messenger/IMListRules.h"
#include "ui/Messenger/IMMessenger.h"
#include "ui/Messenger/IMMessengerListPlayerItem.h"

IMMessengerPlayerList::IMMessengerPlayerList(kv::XWin* parent, const kv::kvString& name)
    : IMMessengerContactList(parent, name) {
  m_SelectedId = kIMAllPlayersId;
  m_bHasSelection = true;
}

IMMessengerListItem* IMMessengerPlayerList::CreateItem(const IMBuddy* buddy) {
  return new IMMessengerListPlayerItem(this, buddy);
}

bool IMMessengerPlayerList::Accepts(const IMBuddy* buddy) {
  return buddy != nullptr && AcceptsPlayer(*buddy, IMMessenger::GetInstance(), m_sLocalUserName);
}

void IMMessengerPlayerList::InsertItem(const IMBuddy* buddy, IMMessengerListItem* item) {
  IMMessengerContactList::InsertItem(buddy, item);
  const bool all = buddy->FindContact(kIMAllPlayersId) != nullptr;
  const bool team = !all && buddy->FindContact(kIMOwnTeamId) != nullptr;
  if (!all && !team) return;
  // The new row is taken to be the last one. With rows P1, P2 the team entry moves from 2 to 0;
  // the all-players entry then moves from 3 to 0, giving all, team, P1, P2. If the all-players
  // entry came first, the team entry moves to 1 instead.
  const int32_t last = GetCount() - 1;
  MoveItem(last, all || GetAllItem() == nullptr ? 0 : 1);
}

IMMessengerListPlayerItem* IMMessengerPlayerList::GetTeamItem() const {
  return dynamic_cast<IMMessengerListPlayerItem*>(FindItemByContact(kIMOwnTeamId));
}

IMMessengerListPlayerItem* IMMessengerPlayerList::GetAllItem() const {
  return dynamic_cast<IMMessengerListPlayerItem*>(FindItemByContact(kIMAllPlayersId));
}

uint32_t IMMessengerPlayerList::GetTeamKey() const {
  const IMMessengerListPlayerItem* item = GetTeamItem();
  return item != nullptr ? item->GetBuddyKey() : IMMessenger::kNoBuddy;
}

uint32_t IMMessengerPlayerList::GetAllKey() const {
  const IMMessengerListPlayerItem* item = GetAllItem();
  return item != nullptr ? item->GetBuddyKey() : IMMessenger::kNoBuddy;
}
