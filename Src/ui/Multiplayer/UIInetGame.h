#pragma once
// UIInetGame: the Internet multiplayer screen, which the logic's
// multiplayer game mode makes through the screen factory. Until its pages are built it is a
// hidden screen with an empty page place: it registers "StartCombat", follows the game client's
// state and has no pages, no session to leave and no controls of its own.
#include <cstdint>

#include "ui/Multiplayer/UIMultiplayerGame.h"

class UIInetGame : public UIMultiplayerGame {
 public:
  explicit UIInetGame(int32_t kind);

  kv::kvString GetClassName() const override;
  void ShowClientPage() override {}
  void ShowHostPage(int32_t /*createMode*/) override {}
  void LeaveSession() override {}
  kv::XWinLua* CreateControl(kv::XWinLua* /*parent*/, const char* /*typeName*/,
                             const kv::kvString& /*controlName*/) override {
    return nullptr;
  }
};
