#pragma once
// The LAN player list: every copy of the game the server browser lists, of this very application
// version, in the browsed table's order. The list also chooses who hears the LAN page's chat:
// each refill gives the live LAN page's UILANChat the listed copies that only browse (host status
// 0); a copy that hosts or sits in a lobby is listed but hears nothing of the page's chat.
// - UILANPlayerInfo: the row ("InitLANPlayerInfo" of the network page's Lua file): the entry's
//   nick ("-" when empty).
// Rules: main thread only; the browser is read under the online engine's lock, then its own.
#include "ui/Multiplayer/UIMultiplayerPlayersList.h"

class UILANPlayerInfo : public UIMultiplayerPlayerInfo {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UINetworkPage.lua:InitLANPlayerInfo";

  explicit UILANPlayerInfo(kv::XScrollPane* list);

  kv::kvString GetClassName() const override;
  bool Update() override;
};

class UILANPlayersList : public UIMultiplayerPlayersList {
 public:
  UILANPlayersList(kv::XWin* parent, const kv::kvString& name);

  kv::kvString GetClassName() const override;
  bool Refill() override;
};
