#pragma once
// IMGameLANProvider: the players of the LAN game the copy sits in ("ProvGameLAN"): the browsed
// copies that host, wait or play (any status but "browse") and hold a slot of the lobby, marked
// with their team when it is the local player's; then the all-players contact and, when more than
// one browsed copy is on the local player's team, the own-team contact.
// - Available while the lobby names a scenario; rebuilt on new browsed lists, new client tables
//   and team size changes.
// Rules: main thread only; the services are read under the online engine's lock, then theirs.
#include "ui/Messenger/IMSBProvider.h"
#include "ui/Messenger/TeamFinderLAN.h"

class IMGameLANProvider : public IMSBProvider, public TeamFinderLAN {
 public:
  static constexpr const char16_t* kName = u"ProvGameLAN";

  explicit IMGameLANProvider(IMMessenger* messenger);

  bool IsAvailable() override { return IsActive(); }
  void OnAvailable() override;
  void OnUnavailable() override;
  // Stored without telling the messenger: CreateContact tells it once the team mark is set.
  IMContact* AddContact(const IMContact& contact) override { return StoreContact(contact); }
  void ResetContacts() override;
  // Null for a copy without a slot in the game.
  IMContact* CreateContact(const kv::kvString& key, const gs::SBServerInfo& entry) override;
  bool AcceptsStatus(int32_t status) override { return status != 0; }
  void OnTeamSizeChanged() override { ResetContacts(); }

 private:
  void OnClientsUpdated() { ResetContacts(); }
};
