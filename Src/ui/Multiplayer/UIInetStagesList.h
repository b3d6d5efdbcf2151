#pragma once
// The Internet stage list: the staging rooms the peer service lists in the group room, those
// still staging before those whose game runs, the player's own room never among them.
// - UIInetStageInfo: a row of one staging room ("InitInetStageInfo" of the network page's Lua
//   file), filled from the keys its host publishes in the group room: the decoded game name "GN",
//   the password and ranked marks ("GP", "GR" read as 1), the running mark, the scenario "MN" with
//   its game type, "NPl / MPl" and the ping (the room's, else the host's; "-" when neither is
//   known). Only a room of a host of this very version whose keys "NPl" and "MPl" are both known
//   is shown; joinable while the two differ (not full).
// - UIInetStagesList: refilled from the listing, a listing still running as far as it goes.
// Rules: main thread only; the peer wrapper is read under the online engine's lock, then its own.
#include "ui/Multiplayer/UIMultiplayerStagesList.h"

class UIInetStageInfo : public UIMultiplayerStageInfo {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UINetworkPage.lua:InitInetStageInfo";

  explicit UIInetStageInfo(kv::XScrollPane* list);

  kv::kvString GetClassName() const override;
  bool CanJoin() override;
  bool Update() override;
  kv::XSprite* GetPasswordedSprite() const { return m_pPassworded; }
  kv::XSprite* GetRankedSprite() const { return m_pRanked; }

 protected:
  bool BindOwnControls() override;

 private:
  kv::XSprite* m_pPassworded = nullptr;
  kv::XSprite* m_pRanked = nullptr;
};

class UIInetStagesList : public UIMultiplayerStagesList {
 public:
  UIInetStagesList(kv::XWin* parent, const kv::kvString& name);

  kv::kvString GetClassName() const override;
  bool Refill() override;
  void AddPlaceholderItem() override;
};
