#pragma once
// UIMultiplayerGame: the base of the LAN and Internet multiplayer screens, which the logic's
// multiplayer game mode makes and listens to ("StartCombat"). The screen
// - shows one page at a time inside its child "gui_place" and moves between pages with fading
//   switches queued one after another (SwitchTo, UIJob_SwitchUI): a page asked for is current at
//   once and active when its switch has completed;
// - keeps the battle parameters being prepared (m_CombatParams), which the staging pages and
//   their watchers fill, and sends them to the logic (StartCombat) once they are complete;
// - follows the game client's state event, whose id the game mode hands it (the screen event
//   kEventClientStateEvent): when the client leaves its running state the session is left and the
//   messenger closed and suspended, once;
// - is the UI provider of its pages' own controls (each network's screen supplies them).
// The one live screen is reachable through GetInstance. Pages are held by id as well as by
// pointer, so a page destroyed by someone else reads as none.
// Rules: main thread only (made there through the screen factory).
#include <cstdint>

#include "logic/Game/CombatParams.h"
#include "ui/Screens/UICommon.h"
#include "zorez/XWin/UICreator.h"

namespace kv {
class XWinLua;
}

class UIMultiplayerGame : public UICommon, public kv::UIProvider {
 public:
  static constexpr const char16_t* kGuiPlace = u"gui_place";
  static constexpr const char16_t* kStartCombat = u"StartCombat";
  // What every switch passes: the old page is destroyed once it has faded out.
  static constexpr int32_t kSwitchFlags = 0x101;
  // The screen event that hands the screen the id of the game client's state event (the value).
  static constexpr int32_t kEventClientStateEvent = app::FrontEndScreen::kEventClientStateEvent;
  // The client's running state: leaving it ends the battle.
  static constexpr int32_t kClientRunning = 5;
  // The victory condition of fresh parameters.
  static constexpr int32_t kDefaultVictory = 3;

  explicit UIMultiplayerGame(const kv::kvString& name);
  ~UIMultiplayerGame() override;

  // The live screen, null when there is none.
  static UIMultiplayerGame* GetInstance();

  kv::kvString GetClassName() const override;
  // Finds "gui_place" (logged once and not created without it), then the toolkit's creation step.
  void onGUICreate() override;
  // After a battle (code 3): the messenger taken back over the pages, the network page again.
  void OnUpdateContent(int32_t value) override;
  // kEventClientStateEvent: ListenToClientState with the value.
  void OnEvent(const app::ScreenEvent& event) override;
  // "main_menu".
  bool GetMusicName(kv::kvString& name) override;

  virtual void ShowClientPage() = 0;
  virtual void ShowHostPage(int32_t createMode) = 0;
  // Leaves the session and resets the parameters; the derived screens then make their network
  // page and switch to it.
  virtual void ShowNetworkPage();
  // Sends the battle when the parameters are complete; the derived screens fill their players'
  // nicks first.
  virtual void StartCombat();
  // Leaves the lobby or rooms and stops announcing the game.
  virtual void LeaveSession() = 0;
  // kv::UIProvider: the pages' own controls, by each network's screen.
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override = 0;

  // Queues the switch from the current page to the page (null: to no page); the page is current
  // at once.
  void SwitchTo(kv::XWinLua* page, int32_t flags);
  // The parent of every page; null without "gui_place".
  kv::XWin* GetGuiPlace() const;
  kv::XWinLua* GetCurrentPage() const;
  kv::XWinLua* GetActivePage() const;
  void SetActivePage(kv::XWinLua* page);

  // Fresh parameters with victory 3, no slot players.
  void ResetCombatParams();
  // Follows the game client's state event (OnClientStateChanged).
  void ListenToClientState(int32_t eventId);
  int32_t GetClientStateListener() const { return m_nClientStateListener; }
  // The id of the screen's "StartCombat" event.
  int32_t GetStartCombatEvent() const { return m_nStartCombatEvent; }

  // The battle being prepared: the staging pages and watchers fill it.
  logic::COMBAT_PARAMS m_CombatParams;
  // The player nick of each occupied slot (from the players' "Cbt" keys in Internet play).
  logic::COMBAT_PARAMS::SlotTexts m_SlotPlayers;

 protected:
  void OnClientStateChanged();

 private:
  struct PageRef {
    kv::XWinLua* page = nullptr;
    int32_t id = -1;
  };
  static PageRef RefOf(kv::XWinLua* page);
  static kv::XWinLua* Live(const PageRef& ref);

  int32_t m_nClientStateListener = -1;
  PageRef m_pActivePage;
  PageRef m_pCurrentPage;
  kv::XWin* m_pGuiPlace = nullptr;
  int32_t m_zGuiPlaceId = -1;
  int32_t m_nStartCombatEvent = -1;
  bool m_bPlaceMissingLogged = false;
  // The messenger window this screen made (-1: none, one existed already).
  int32_t m_nMessengerId = -1;
};
