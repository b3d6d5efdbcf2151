#pragma once
// UIInet_Leaderboard: the Internet screen's leaderboard page, built from its screen file.
// Rules: main thread only.
#include <cstdint>

#include "zorez/XWin/XWinLua.h"

class UIInet_Leaderboard : public kv::XWinLua {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UILeaderboard.lua";

  explicit UIInet_Leaderboard(kv::XWin* parent);
};
