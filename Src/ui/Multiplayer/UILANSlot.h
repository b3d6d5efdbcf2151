#pragma once
// UILANSlot: a row of a LAN stage ("Data/GUI/Outgame/Multiplayer/UIStaging.lua:InitLANClientInfo").
// It answers from the lobby: the lobby keys "SlSt<row>" (5 when absent) and "Race<row>", the
// occupant's per-client "Ready" (exactly "1" is ready) and "Nick"; the own uid decides the own row
// and the host's view. Its requests go to the current slots container, which owns the seating.
// Rules: main thread; the lobby is read under the online engine's lock, then the client's.
#include "ui/Multiplayer/UISlotInfo.h"

class UILANSlot : public UISlotInfo {
 public:
  static constexpr const char16_t* kScreenFunction = u"Data/GUI/Outgame/Multiplayer/UIStaging.lua:InitLANClientInfo";

  UILANSlot(kv::XWin* parent, const kv::kvString& name);

  void kickPlayer(const kv::kvString& playerId, const kv::kvString& reason) override;
  void requestPosition(int32_t position) override;
  void requestRace(int32_t position, const kv::kvString& race) override;
  bool requestStatus(int32_t position, int32_t status) override;
  bool isHostView() override;
  bool isOwnSlot() override;
  bool isReady() override;
  int32_t getRemoteStatus() override;
  kv::kvString getRemoteRace() override;
  kv::kvString getRemoteNick() override;

 private:
  // The lobby key "<word><row>"; empty when absent or without a lobby client.
  kv::kvString RowKey(const char16_t* word);
  // The occupant's per-client key; empty when absent.
  kv::kvString PlayerKey(const char16_t* key);
};
