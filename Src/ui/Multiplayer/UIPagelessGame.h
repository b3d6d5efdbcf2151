#pragma once
// UIPagelessGame: a multiplayer screen whose pages and screen file are not there yet: hidden
// until the switching shows it, with an empty "gui_place" over its client area, no pages to show,
// no session to leave and no controls of its own. It still registers "StartCombat", starts a
// battle from complete parameters and follows the game client's state (UIMultiplayerGame).
// Rules: main thread only.
#include "ui/Multiplayer/UIMultiplayerGame.h"

class UIPagelessGame : public UIMultiplayerGame {
 public:
  explicit UIPagelessGame(const kv::kvString& name);

  void ShowClientPage() override {}
  void ShowHostPage(int32_t /*createMode*/) override {}
  void LeaveSession() override {}
  kv::XWinLua* CreateControl(kv::XWinLua* /*parent*/, const char* /*typeName*/,
                             const kv::kvString& /*controlName*/) override {
    return nullptr;
  }
};
