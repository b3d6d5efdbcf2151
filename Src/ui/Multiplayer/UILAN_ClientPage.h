#pragma once
// UILAN_ClientPage: the staging page of a copy that joined a LAN stage ("LANClientPage"). It reads
// the host's settings from the lobby keys, declares readiness through its own per-client "Ready",
// chats in room 2 with the lobby's clients and leaves when the host is gone or the lobby drops
// it (showing the reason). Once the switch to it has completed it announces "client_waiting",
// publishes its nick and compares its version with the host's announced one: on a difference it
// tells every client once ("CntPl"), blocks its readiness and shows the warning once.
// "GStart" is taken only when the lobby server's "sender" (written from the connection) is the
// stage's host: the battle's address becomes the host's game address ("game_v1"), the page
// announces "client_playing" and posts the battle.
// Rules: main thread; the lobby is reached under the online engine's lock, then the client's.
#include <memory>

#include "ui/Multiplayer/LANCombatParamsWatcher.h"
#include "ui/Multiplayer/UIMultiplayer_ClientPage.h"
#include "zorez/XWin/UICreator.h"

class UILAN_ClientPage : public UIMultiplayer_ClientPage, public kv::UIProvider {
 public:
  static constexpr const char16_t* kName = u"LANClientPage";
  static constexpr const char16_t* kGameService = u"game_v1";
  static constexpr int32_t kChatRoom = 2;

  // Under the parent (null: the game screen's page place).
  explicit UILAN_ClientPage(kv::XWin* parent = nullptr);
  ~UILAN_ClientPage() override;

  kv::kvString GetClassName() const override;
  void onGUICreate() override;
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;

  bool isHostPresent() override;
  bool isInStage() override;
  void onCombatStart(const kv::kvString& sender) override;
  void leaveStage() override;
  bool sendReady(bool ready) override;
  void applyStageKeys() override;
  void onPageStarted() override;
  void OnStart() override;

  void OnClientsUpdated();
  void OnKeyUpdated();
  void OnStorageArrived();
  void OnDisconnected();

  LANCombatParamsWatcher* GetWatcher() const { return m_Watcher.get(); }

 private:
  std::unique_ptr<LANCombatParamsWatcher> m_Watcher;
};
