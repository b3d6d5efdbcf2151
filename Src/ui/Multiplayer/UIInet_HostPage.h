#pragma once
// UIInet_HostPage: the host's staging page of an Internet game ("InetHostPage"), on the peer
// wrapper's staging room. The settings go out as room keys ("MN", also as the host's own
// group-room key "MN", "RI", "RQ"; every game type is taken), the rows are a
// UIInetSlotsContainerHost, the chat talks in the staging room, and its icons show whether the
// game is ranked ("GR") or passworded ("GP"). It keeps the average tactical skill of the room's
// players ("TS" in the group room, summed in 64 bits) published as the own "TSA", for other
// players' automatch; an unchanged average is not written again, none is the empty text.
// Start is possible once the room is ready (IsGameReady), a ranked game has a human player in
// every row, and the rows allow it. The start starts the room's game and runs the host's
// pre-match queue in the waiting dialog "GameHostStart"; its end starts the battle or stops the
// game, empties the match players list and, unless cancelled, shows "MSG_GAME_CANT_START" with
// the engine's error text.
// Once the switch to it has completed it runs the host's keep-connection job.
// Rules: main thread; the online engine's lock is taken before the peer wrapper's.
#include <cstdint>
#include <memory>

#include "ui/Multiplayer/InetCombatParamsWatcher.h"
#include "ui/Multiplayer/InetStagingSupport.h"
#include "ui/Multiplayer/UIMultiplayer_HostPage.h"
#include "ui/Multiplayer/UIStartOnSwitch.h"
#include "zorez/XWin/UICreator.h"

class UIInet_HostPage : public UIMultiplayer_HostPage, public kv::UIProvider, public UIStartOnSwitch {
 public:
  static constexpr const char16_t* kName = u"InetHostPage";
  static constexpr const char16_t* kWaitingName = u"GameHostStart";
  static constexpr int32_t kNoAverage = -1;

  // Under the parent (null: the game screen's page place).
  UIInet_HostPage(kv::XWin* parent, int32_t createMode);
  ~UIInet_HostPage() override;

  kv::kvString GetClassName() const override;
  void onGUICreate() override;
  // "ctrlSlotsContainer" below this page only.
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;

  void startCombat() override;
  void closeStage() override;
  bool publishGameType(int32_t gameType) override;
  bool publishScenario(const kv::kvString& name) override;
  bool publishResourcesIncrease(int32_t value) override;
  bool publishResourcesQuantity(int32_t value) override;
  bool canStart() override;
  void OnStart() override;

  void OnCombatPrepared();
  void OnPeerCommand();
  void OnRoomKeyUpdated();
  void OnPlayersUpdated();
  // Writes "TSA" when the average of the staging room's players' "TS" changed.
  void UpdateAverageSkill();

  InetCombatParamsWatcher* GetWatcher() const { return m_Watcher.get(); }
  const StageGameIcons& GetIcons() const { return m_Icons; }
  int32_t GetLastAverageSkill() const { return m_nLastAverageSkill; }
  int32_t GetCombatPreparedEvent() const { return m_nCombatPreparedEvent; }

 private:
  std::unique_ptr<InetCombatParamsWatcher> m_Watcher;
  int32_t m_nCombatPreparedEvent = -1;
  int32_t m_nLastAverageSkill = kNoAverage;
  StageGameIcons m_Icons;
};
