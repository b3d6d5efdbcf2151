#pragma once
// UIInet_FullProfile: a player's full profile, laid over a page's "controls_place" (replaced), built
// from its screen file.
// Rules: main thread only.
#include <cstdint>

#include "zorez/XWin/XWinLua.h"

class UIInet_FullProfile : public kv::XWinLua {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIInetFullProfile.lua";

  UIInet_FullProfile(int32_t profileId, kv::XWin* parent, kv::XWin* replaced);
};
