#pragma once
// UIInet_MainPage: the Internet screen's main page (the own profile, the way to the games room and
// automatch), built from its screen file.
// Rules: main thread only.
#include <cstdint>

#include "zorez/XWin/XWinLua.h"

class UIInet_MainPage : public kv::XWinLua {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIInetMainPage.lua";

  explicit UIInet_MainPage(kv::XWin* parent);
};
