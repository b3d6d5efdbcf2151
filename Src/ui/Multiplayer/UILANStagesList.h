#pragma once
// The LAN stage list: the hosted games the server browser lists (host status 1, open and waiting,
// or 3, closed and playing), the player's own game never among them.
// - UILANStageInfo: a row of one browsed host ("InitLANStageInfo" of the network page's Lua file):
//   the host's nick, the scenario's caption, "<players> / <maximum>", the game type of the
//   scenario ("-" when none fits) and the ping ("-" when not measured). Only a game of this very
//   application version is shown (Update answers false otherwise, and for a host that is gone or
//   publishes no nick or map). Joinable while open and not full.
// - UILANStagesList: refilled from the browsed table, in its order, under a LAN placeholder.
// Rules: main thread only; the browser is read under the online engine's lock, then its own.
#include "ui/Multiplayer/UIMultiplayerStagesList.h"

class UILANStageInfo : public UIMultiplayerStageInfo {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UINetworkPage.lua:InitLANStageInfo";

  explicit UILANStageInfo(kv::XScrollPane* list);

  kv::kvString GetClassName() const override;
  bool CanJoin() override;
  bool Update() override;
};

class UILANStagesList : public UIMultiplayerStagesList {
 public:
  UILANStagesList(kv::XWin* parent, const kv::kvString& name);

  kv::kvString GetClassName() const override;
  bool Refill() override;
  void AddPlaceholderItem() override;
};
