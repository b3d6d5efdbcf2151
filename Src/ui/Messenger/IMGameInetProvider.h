#pragma once
// IMGameInetProvider: the players of the Internet game the player sits in ("ProvGameInet", eventer
// "ProvPeerST"): the staging room's players that hold a slot, marked with their team when it is
// the local player's; then the all-players contact and, when more than one room player is on the
// local player's team, the own-team contact.
// - Available while the player is in a staging room that names a scenario; rebuilt on the room's
//   player changes and team size changes.
// Rules: main thread only; the services are read under the online engine's lock, then theirs.
#include "ui/Messenger/IMPeerProvider.h"
#include "ui/Messenger/TeamFinderInet.h"

class IMGameInetProvider : public IMPeerProvider, public TeamFinderInet {
 public:
  static constexpr const char16_t* kName = u"ProvGameInet";

  explicit IMGameInetProvider(IMMessenger* messenger);

  bool IsAvailable() override { return IMPeerProvider::IsAvailable() && IsActive(); }
  void OnAvailable() override;
  void OnUnavailable() override;
  // Stored without telling the messenger: CreateContact tells it once the team mark is set.
  IMContact* AddContact(const IMContact& contact) override { return StoreContact(contact); }
  void ResetContacts() override;
  // Null for a player without a slot in the game.
  IMContact* CreateContact(const gs::PeerPlayer* record) override;
  void OnTeamSizeChanged() override { ResetContacts(); }
};
