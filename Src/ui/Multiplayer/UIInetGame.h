#pragma once
// UIInetGame: the Internet multiplayer screen, which the logic's multiplayer game mode makes
// through the screen factory; without its pages yet (UIPagelessGame). Its main page and a
// player's full profile page are not there yet either: asking for them logs that and shows
// nothing.
// Rules: main thread only.
#include <cstdint>

#include "ui/Multiplayer/UIPagelessGame.h"

class UIInetGame : public UIPagelessGame {
 public:
  explicit UIInetGame(int32_t kind);

  kv::kvString GetClassName() const override;
  virtual void ShowMainPage();
  virtual void ShowFullProfilePage(int32_t profileId);
};
