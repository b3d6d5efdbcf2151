#pragma once
// UIInet_ClientPage: the staging page of a player who joined an Internet game, built from its screen
// file.
// Rules: main thread only.
#include <cstdint>

#include "zorez/XWin/XWinLua.h"

class UIInet_ClientPage : public kv::XWinLua {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIHostClientPage.lua:InitUIClient";

  explicit UIInet_ClientPage(kv::XWin* parent);
};
