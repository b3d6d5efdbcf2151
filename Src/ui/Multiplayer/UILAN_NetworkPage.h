#pragma once
// UILAN_NetworkPage: the LAN network page ("LANNetworkPage", built by "InitUINetworkLAN" of the
// network page's Lua file). Its lists follow the server browser ("SBWrapper.ListUpdated": the
// players, then the stages), its LAN chat talks in room 1 to the copies the player list chooses.
// Creating runs the host's lobby and sets the host's own "Ready" key to "1"; joining connects to
// the selected game's lobby; both inside the waiting dialog, ending on the host or the client page
// of the screen (UIMultiplayerGame::ShowHostPage with the create mode, ShowClientPage). While the
// online engine has no running server browser the page does nothing at all, children included.
// The live page is reachable through GetInstance (the player list finds the chat that way).
// Rules: main thread only; the online services are read under the engine's lock, then their own.
#include <cstdint>

#include "ui/Multiplayer/UIMultiplayer_NetworkPage.h"
#include "zorez/XWin/UICreator.h"

class UILAN_NetworkPage : public UIMultiplayer_NetworkPage, public kv::UIProvider {
 public:
  static constexpr const char16_t* kName = u"LANNetworkPage";
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UINetworkPage.lua:InitUINetworkLAN";
  // The chat room of the page's LAN chat.
  static constexpr int32_t kChatRoom = 1;

  // Under the screen's page place.
  explicit UILAN_NetworkPage(kv::XWin* parent);
  ~UILAN_NetworkPage() override;

  // The live page, null when there is none.
  static UILAN_NetworkPage* GetInstance();

  kv::kvString GetClassName() const override;
  // The base's creation, then room 1 for a LAN chat and the lists refilled (players, stages).
  void onGUICreate() override;
  bool Run() override;
  // "ctrlLANStagesList" and "ctrlLANPlayersList"; null for any other type.
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;

  void CreateStage() override;
  void JoinStage() override;
  bool CanCreateStage() override { return true; }

  void OnServerListUpdated();
  void OnJoinStageFinished();
  void OnCreateStageFinished();

  int32_t GetJoinFinishedEvent() const { return m_nJoinFinishedEvent; }
  int32_t GetCreateFinishedEvent() const { return m_nCreateFinishedEvent; }

 private:
  void RefillLists();

  int32_t m_nJoinFinishedEvent = -1;
  int32_t m_nCreateFinishedEvent = -1;
};
