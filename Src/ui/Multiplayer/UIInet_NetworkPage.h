#pragma once
// UIInet_NetworkPage: the Internet network page ("InetNetworkPage", built by "InitUINetworkInet" of
// the network page's Lua file). The player picks a group room in "cbRoomList" (the rooms of the
// last listing, "<room prefix><n>" in listing order), and sees its players and staging rooms;
// creating needs a group room. Creating from the placeholder makes an unranked game without a
// password named after the own display nick at once; the button asks for name and options first
// (UIInet_CreateStagePage). Joining a passworded game asks for the password first
// (UIInet_JoinStagePage); "btnAutomatch" looks for a game itself. All of them run in the waiting
// dialog and end on the screen's host or client page, or a warning.
// When the own player has joined a group room its id is kept as "RoomId" (the page's settings) and
// selected in the room list, the staging-room listing restarts and the room keys are asked for
// again. "btnBack" leaves the group room for the screen's main page.
// The lists follow the peer service: "PeerWrapper.PlayersUpdated" for the group room (the
// players, then the stages), "PeerWrapper.StagesUpdated", "PeerWrapper.RoomsUpdated".
// Rules: main thread only; the services are read under the online engine's lock, then their own.
#include <cstdint>

#include "ui/Multiplayer/UIMultiplayer_NetworkPage.h"
#include "ui/Multiplayer/UIStartOnSwitch.h"
#include "zorez/XWin/UICreator.h"

namespace kv {
class XComboBox;
}

class UIInet_NetworkPage : public UIMultiplayer_NetworkPage, public kv::UIProvider, public UIStartOnSwitch {
 public:
  static constexpr const char16_t* kName = u"InetNetworkPage";
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UINetworkPage.lua:InitUINetworkInet";
  // The staging-room listing's filter value: the game's own version.
  static constexpr const char16_t* kGameVersion = u"1.02";

  explicit UIInet_NetworkPage(kv::XWin* parent);
  ~UIInet_NetworkPage() override;

  kv::kvString GetClassName() const override;
  // The base's creation, then the chat in the group room, the room list and its buttons, and the
  // lists filled.
  void onGUICreate() override;
  // "ctrlInetStagesList" and "ctrlInetPlayersList"; null for any other type.
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;
  void OnStart() override;

  void CreateStage() override;
  void JoinStage() override;
  // In a group room.
  bool CanCreateStage() override;
  void AutomatchStage();

  void OnPlayersUpdated();
  void OnStagesUpdated();
  void OnRoomsUpdated();
  void onPeerPlayerJoined();
  void OnRoomSelected();
  void OnBackClicked();
  void OnJoinStageFinished();
  void OnAutomatchFinished();
  void OnCreateStageFinished();
  void FillRoomList();
  void RequestRoomKeys();

  kv::XComboBox* GetRoomList() const { return m_pRoomList; }
  int32_t GetJoinFinishedEvent() const { return m_nJoinFinishedEvent; }
  int32_t GetAutomatchFinishedEvent() const { return m_nAutomatchFinishedEvent; }
  int32_t GetCreateFinishedEvent() const { return m_nCreateFinishedEvent; }

 private:
  void JoinRoom(int32_t roomId);
  void ClearLists();

  kv::XComboBox* m_pRoomList = nullptr;
  int32_t m_nJoinFinishedEvent = -1;
  int32_t m_nAutomatchFinishedEvent = -1;
  int32_t m_nCreateFinishedEvent = -1;
};
