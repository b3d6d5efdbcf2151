#pragma once
// UILANGame: the LAN multiplayer screen, which the logic's multiplayer game mode makes through the
// screen factory ("Data/GUI/Outgame/Multiplayer/UILANGame.lua"). The main menu shows it among its
// main pages on its first frame and takes it back when it closes. It shows the LAN network page
// while the online engine browses and announces on the LAN (otherwise it ends the game mode), and
// the LAN host or client staging page once a stage is created or joined. Leaving a stage closes
// the lobby client, stops the lobby server and announces "browse" again with the stage's report
// rows emptied. Before the battle's start the players' nicks are taken from the LAN server list.
// It makes the LAN chat panel ("ctrlChat") of its pages.
// Rules: main thread only.
#include <cstdint>

#include "ui/Multiplayer/UIMultiplayerGame.h"

class UILANGame : public UIMultiplayerGame {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UILANGame.lua";
  // The window flag: the main menu has not shown the screen yet.
  static constexpr uint32_t kNotShownYet = 0x100000;

  explicit UILANGame(int32_t kind);

  kv::kvString GetClassName() const override;
  void onGUICreate() override;
  bool Run() override;
  void OnClose(int32_t value) override;
  void ShowClientPage() override;
  void ShowHostPage(int32_t createMode) override;
  void ShowNetworkPage() override;
  void StartCombat() override;
  void LeaveSession() override;
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;
};

// The live multiplayer screen when it is the LAN one; null otherwise.
UILANGame* GetLANGame();
