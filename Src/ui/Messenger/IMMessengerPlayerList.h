#pragma once
// IMMessengerPlayerList: the players list ("lstPlayers"): the all-players entry first, the
// own-team entry next, then everybody the game and chat services show, in the order they came (a
// presence friend alone is no player). It selects the all-players row while nothing else was
// chosen.
// Rules: main thread only.
#include "ui/Messenger/IMMessengerContactList.h"

class IMMessengerListPlayerItem;

class IMMessengerPlayerList : public IMMessengerContactList {
 public:
  IMMessengerPlayerList(kv::XWin* parent, const kv::kvString& name);

  IMMessengerListItem* CreateItem(const IMBuddy* buddy) override;
  bool Accepts(const IMBuddy* buddy) override;
  void InsertItem(const IMBuddy* buddy, IMMessengerListItem* item) override;

  IMMessengerListPlayerItem* GetTeamItem() const;
  IMMessengerListPlayerItem* GetAllItem() const;
  // The entries' buddy keys, IMMessenger::kNoBuddy without the entry.
  uint32_t GetTeamKey() const;
  uint32_t GetAllKey() const;
};
