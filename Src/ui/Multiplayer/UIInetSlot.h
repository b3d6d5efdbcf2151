#pragma once
// UIInetSlot: one row of the Internet slots, read from the container's staging room: its status
// and race are the room keys "SlSt<row>" and "Race<row>", its nick the player's display nick,
// its ready state the player's flag. Its requests go to the container, which writes keys on the
// host and sends commands to the host elsewhere. A ranked room ("GR" 1) keeps every row open:
// closing a row or seating a computer is refused with a warning. The row also shows the player's
// profile: the nick label takes the profile number and "btnShowProfile" opens the full profile,
// shown only while the number is known.
// Rules: main thread only; built from the sample's slot function at construction.
#include <cstdint>

#include "ui/Multiplayer/UISlotInfo.h"

namespace kv {
class XButton;
}

class UIInetSlotsContainer;

class UIInetSlot : public UISlotInfo {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIStaging.lua:InitInetClientInfo";
  static constexpr const char16_t* kRankedRefusal = u"$MSG_OPEN_SLOTS_FOR_RANKED";

  UIInetSlot(UIInetSlotsContainer* container, const kv::kvString& name);

  void onGUICreate() override;

  void setPlayer(const kv::kvString& playerId) override;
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

  // The player's profile number from the group room, else the staging room; 0 when unknown.
  int32_t GetProfileId(const kv::kvString& nick);
  void ShowPlayerProfile();
  kv::XButton* GetProfileButton() const { return m_btnShowProfile; }

 private:
  // The staging-room key's value; empty when missing or without a peer wrapper.
  kv::kvString RoomKey(const kv::kvString& key) const;

  kv::XButton* m_btnShowProfile = nullptr;
  UIInetSlotsContainer* m_pContainer;
};
