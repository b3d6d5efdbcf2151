#pragma once
// IMMessengerListPlayerItem: a row of the players list: the game chat entries (all players, own
// team) and the players. An ordinary player's row shows an add button (no friend yet) or the
// remove button (a friend) while the presence service is connected, neither otherwise.
// Rules: main thread only; the row's script runs under the online engine's lock.
#include "ui/Messenger/IMMessengerListItem.h"

class IMMessengerListPlayerItem : public IMMessengerListItem {
 public:
  IMMessengerListPlayerItem(IMMessengerContactList* list, const IMBuddy* buddy);

  void onGUICreate() override;
  bool Update(const IMBuddy* buddy) override;
  kv::XButton* GetAddButton() const { return m_pBtnAdd; }

 private:
  void OnAddClicked();

  kv::XButton* m_pBtnAdd = nullptr;
};
