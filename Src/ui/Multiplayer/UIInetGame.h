#pragma once
// UIInetGame: the Internet multiplayer screen, which the logic's multiplayer game mode makes
// through the screen factory; without its pages yet (UIPagelessGame). It makes the Internet
// pages' own control types (InetControls.h) and shows typed hints in its hint windows
// (InetHintWindows.h). A player's full profile (UIInet_FullProfile) is laid over the current
// page in place of its "controls_place". The main page, the leaderboard and the way back to the
// lobby are not there yet: asking for them logs that and shows nothing.
// Rules: main thread only.
#include <cstdint>

#include "ui/Multiplayer/UIPagelessGame.h"

class UIInetGame : public UIPagelessGame {
 public:
  explicit UIInetGame(int32_t kind);

  kv::kvString GetClassName() const override;
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;
  int32_t ShowHint(const char16_t* text, kv::XPoint point) override;
  virtual void ShowMainPage();
  virtual void ShowFullProfilePage(int32_t profileId);
  virtual void ShowLeaderboardPage();
  virtual void BackToLobby();
};
