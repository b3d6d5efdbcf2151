/*
 * Moves the LAN screen between the network page, a staging page and no page, using SwitchTo with
 * the shared kSwitchFlags. The network page needs both the browser and the report to be started;
 * the staging pages are built on request. StartCombat completes the combat parameters before the
 * base class starts the battle, and LeaveSession undoes what a stage left in the lobby and in the
 * report. The engine's lock is taken first and the browser's lock inside it.
 */
#include "ui/Multiplayer/UILANGame.h"

#include <cstring>

#include "online/Online/gsEngine.h"
#include "online/Online/gsHostingKeys.h"
#include "online/Online/gsLobbyClient.h"
#include "online/Online/gsLobbyServer.h"
#include "online/Services/gsPosts.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/Multiplayer/LanStageSupport.h"
#include "ui/Multiplayer/UILANChat.h"
#include "ui/Multiplayer/UILAN_ClientPage.h"
#include "ui/Multiplayer/UILAN_HostPage.h"
#include "ui/Multiplayer/UILAN_NetworkPage.h"
#include "zorez/XWin/UICreator.h"

UILANGame::UILANGame(int32_t /*kind*/) : UIMultiplayerGame(kv::kvString(u"UILANGame")) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
  // The first argument sets flags and the second clears them, so this arms the one-time branch in
  // Run.
  ModifyFlags(kNotShownYet, 0);
}

UILANGame* GetLANGame() { return dynamic_cast<UILANGame*>(UIMultiplayerGame::GetInstance()); }

kv::kvString UILANGame::GetClassName() const { return kv::kvString(u"UILANGame"); }

void UILANGame::onGUICreate() {
  UIMultiplayerGame::onGUICreate();
  if (GetGuiPlace() != nullptr) ShowNetworkPage();
}

bool UILANGame::Run() {
  if ((GetFlags() & kNotShownYet) != 0) {
    // Cleared before the menu is asked, so the branch runs once even if there is no main menu to
    // show the screen.
    ModifyFlags(0, kNotShownYet);
    if (UIMainMenu* menu = UIMainMenu::GetInstance()) menu->ShowMainPage(this);
  }
  return UICommon::Run();
}

void UILANGame::OnClose(int32_t /*value*/) {
  if (UIMainMenu* menu = UIMainMenu::GetInstance()) {
    menu->CloseMainPage(this);
  } else {
    // With no menu to take the screen back, it has to end itself.
    Destroy();
  }
}

void UILANGame::ShowClientPage() {
  // A repeated request keeps the current page, and with it whatever the player has already set
  // there.
  if (dynamic_cast<UILAN_ClientPage*>(GetCurrentPage()) != nullptr) return;
  SwitchTo(new UILAN_ClientPage(), kSwitchFlags);
}

void UILANGame::ShowHostPage(int32_t createMode) {
  if (dynamic_cast<UILAN_HostPage*>(GetCurrentPage()) != nullptr) return;
  SwitchTo(new UILAN_HostPage(nullptr, createMode), kSwitchFlags);
}

void UILANGame::ShowNetworkPage() {
  UIMultiplayerGame::ShowNetworkPage();
  bool lanRuns = false;
  if (gs::Engine* engine = gs::Engine::Instance()) {
    gs::LocableGuard hold(*engine);
    gs::SBWrapper* browser = engine->GetSBWrapper();
    gs::QRWrapper* report = engine->GetQRWrapper();
    // Stays false without an engine, so a missing service and a stopped one end the same way.
    lanRuns = browser != nullptr && browser->IsStarted() && report != nullptr && report->IsStarted();
  }
  // The engine's guard has ended here, so the page is built and switched without this function
  // holding the lock.
  if (lanRuns) {
    if (dynamic_cast<UILAN_NetworkPage*>(GetCurrentPage()) == nullptr)
      SwitchTo(new UILAN_NetworkPage(GetGuiPlace()), kSwitchFlags);
    return;
  }
  // Without browsing and announcing on the LAN there is no LAN game to prepare.
  SwitchTo(nullptr, kSwitchFlags);
  PostDestroyCurrentGame();
}

void UILANGame::StartCombat() {
  if (gs::Engine* engine = gs::Engine::Instance()) {
    gs::LocableGuard hold(*engine);
    gs::SBWrapper* browser = engine->GetSBWrapper();
    if (browser != nullptr) {
      gs::LocableGuard listing(*browser);
      m_CombatParams.nicks.clear();
      for (const auto& [slot, uid] : m_CombatParams.combatants) {
        const gs::SBServerInfo* entry = nullptr;
        // Only the result 3 with an entry counts as found. A combatant who is not listed gets no
        // nick: with slots 0 and 1 taken and only slot 0's uid listed, nicks holds slot 0 alone.
        if (browser->FindServer(uid, &entry) == 3 && entry != nullptr) m_CombatParams.nicks[slot] = entry->nick;
      }
    }
  }
  // Comes last, so that the base start finds the nicks filled in, and runs even when the engine or
  // the browser is missing.
  UIMultiplayerGame::StartCombat();
}

void UILANGame::LeaveSession() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  if (gs::LobbyClient* lobby = engine->FindLobbyClient()) lobby->Disconnect();
  if (gs::LobbyServer* server = engine->FindLobbyServer()) server->Stop();
  gs::QRWrapper* report = engine->GetQRWrapper();
  // The lobby is already closed at this point; without a report there is only nothing to announce.
  if (report == nullptr) return;
  AnnounceLANHostStatus(kLanBrowse);
  for (int32_t row : {gs::kQRRowHostId, gs::kQRRowStageId, gs::kQRRowGameName, gs::kQRRowMap, gs::kQRRowPlayers,
                      gs::kQRRowMaxPlayers})
    report->SetKey(row, kv::kvString());
}

kv::XWinLua* UILANGame::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  if (typeName != nullptr && std::strcmp(typeName, "ctrlChat") == 0) return new UILANChat(parent, controlName);
  return nullptr;
}
