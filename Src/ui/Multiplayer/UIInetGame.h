#pragma once
// UIInetGame: the Internet multiplayer screen, which the logic's multiplayer game mode makes
// through the screen factory. Built from "Data/GUI/Outgame/Multiplayer/UIInetGame.lua" (its page
// area "gui_place"), it
// - joins the main menu on its first frame (the menu's main-page area), where it is created and
//   opens on the main page;
// - switches between its pages (main, network, host and client staging pages, leaderboard) and
//   lays a player's full profile over the current page; asking for the page already current does
//   nothing;
// - keeps the own tactical skill published as the group-room player key "TS" (PublishTacticalSkill);
// - runs the keep-connection jobs of a staging room in the online engine (SetKeepConnection) and
//   leaves the staging room: a host removes the others ("$MSG_LOBBY_SHUTDOWN") and withdraws the
//   room's description keys from the group room;
// - starts the battle with the players' display nicks ("-gs" trimmed) as the slot names;
// - ends the game when the peer connection is lost outside a battle;
// - makes the Internet pages' own control types and shows their typed hints in its hint windows.
// Going back to the lobby (ShowNetworkPage) leaves the staging room and shows the network page
// while the peer connection holds, else ends the game.
// Rules: main thread only; the online engine's lock is taken before any service's.
#include <cstdint>

#include "ui/Multiplayer/UIMultiplayerGame.h"

class UIInetGame : public UIMultiplayerGame {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIInetGame.lua";
  static constexpr const char16_t* kDisconnectedEvent = u"PeerWrapper.Disconnected";

  explicit UIInetGame(int32_t kind);
  ~UIInetGame() override;

  kv::kvString GetClassName() const override;
  // The base's creation, then the main page.
  void onGUICreate() override;
  // The hand-over to the main menu and the creation step on the first frame, the skill key,
  // then the screen's work.
  bool Run() override;
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;
  int32_t ShowHint(const char16_t* text, kv::XPoint point) override;

  virtual void ShowMainPage();
  void ShowClientPage() override;
  void ShowHostPage(int32_t createMode) override;
  virtual void ShowLeaderboardPage();
  // Lays the profile over the current page's "controls_place".
  virtual void ShowFullProfilePage(int32_t profileId);
  // Back to the lobby: the staging room left, the parameters reset, then the network page while
  // the peer connection holds, else no page and the game's end.
  void ShowNetworkPage() override;
  // Fills the slot names with the staging room's display nicks, then starts as the base does.
  void StartCombat() override;
  // Leaves the staging room: both keep-connection jobs stopped, the game stopped, a host's guests
  // kicked, the room left and the own description keys cleared.
  void LeaveSession() override;
  // Asks the main menu to close this screen and come back.
  void GoBack();

  // Starts or stops the host's ("KeepConnHost") or the client's ("KeepConnClient") job.
  static void SetKeepConnection(bool start, bool host);
  // Writes "TS" when forced or when the own profile record changed; withdraws it once when the
  // record is no longer ready. True when the key was written.
  static bool PublishTacticalSkill(bool force);
  // Forgets the last published record (tests start from a fresh process's state).
  static void ResetPublishedSkill();

 private:
  void OnDisconnected();

  bool m_bForceSkill = true;
  bool m_bFirstRun = true;
  int32_t m_nDisconnectedEvent = -1;
};
