#pragma once
// UILAN_HostPage: the host's staging page of a LAN stage ("LANHostPage"). The settings go out as
// lobby keys ("MN" also as the reported map, "RI", "RQ"; no game type), the rows are a
// UILANSlotsContainerHost, the chat talks in room 2 to the lobby's clients. Once the switch to it
// has completed it announces "openwaiting" with the stage's id and asks the lobby for its state.
// It starts when every lobby client's "Ready" is set (neither empty nor "0") and the container
// allows it; the start sends "GStart" to every other client, announces "closedplaying" and posts
// the battle. Losing the lobby connection closes the stage and shows the network page.
// Rules: main thread; the lobby is reached under the online engine's lock, then the client's.
#include <cstdint>
#include <memory>

#include "ui/Multiplayer/LANCombatParamsWatcher.h"
#include "ui/Multiplayer/UIMultiplayer_HostPage.h"
#include "ui/Multiplayer/UIStartOnSwitch.h"
#include "zorez/XWin/UICreator.h"

class UILAN_HostPage : public UIMultiplayer_HostPage, public kv::UIProvider, public UIStartOnSwitch {
 public:
  static constexpr const char16_t* kName = u"LANHostPage";
  static constexpr int32_t kChatRoom = 2;

  // Under the parent (null: the game screen's page place).
  UILAN_HostPage(kv::XWin* parent, int32_t createMode);
  ~UILAN_HostPage() override;

  kv::kvString GetClassName() const override;
  void onGUICreate() override;
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;

  void startCombat() override;
  void closeStage() override;
  bool publishGameType(int32_t gameType) override;
  bool publishScenario(const kv::kvString& name) override;
  bool publishResourcesIncrease(int32_t value) override;
  bool publishResourcesQuantity(int32_t value) override;
  bool canStart() override;
  void OnStart() override;

  void OnClientsUpdated();
  void OnDisconnected();
  void OnStorageArrived();

  LANCombatParamsWatcher* GetWatcher() const { return m_Watcher.get(); }

 private:
  std::unique_ptr<LANCombatParamsWatcher> m_Watcher;
  bool m_bClosed = false;
};
