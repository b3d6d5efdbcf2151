#pragma once
// UIInet_HostPage: the staging page of the player who hosts an Internet game (createMode: how the
// network page created the room), built from its screen file.
// Rules: main thread only.
#include <cstdint>

#include "zorez/XWin/XWinLua.h"

class UIInet_HostPage : public kv::XWinLua {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIHostClientPage.lua:InitUIHost";

  UIInet_HostPage(kv::XWin* parent, int32_t createMode);
};
