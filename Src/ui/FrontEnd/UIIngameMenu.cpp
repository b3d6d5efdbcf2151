/*
 * Runs the menu laid over a battle: it borrows the main menu's button column and pages, asks
 * before drastic choices and turns clicks into commands for the logic thread. Opening requests a
 * pause if the rule word asks for one; the destructor undoes it, choosing between release and
 * clear by kStateLeaving, so a handler that leaves the battle has to set that bit before the menu
 * goes. Handlers close through CloseSoon, which queues an event instead of destroying the menu.
 * Rules are read under the current-game lock, and what later code needs without the lock is cached
 * in members.
 */
#include "ui/FrontEnd/UIIngameMenu.h"

#include <memory>
#include <mutex>
#include <utility>

#include "app/Main/MainProcess.h"
#include "app/Process/LogicProcess.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Game/LGameBase.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"
#include "logic/Orders/WinLoseCmd.h"
#include "ui/FrontEnd/UIFrontPageBase.h"
#include "ui/FrontEnd/UIInfoPageStatistics.h"
#include "ui/FrontEnd/UIIngameMenuCommands.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/Hud/UICombat.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIAppMessageBox.h"
#include "ui/Screens/UIScreenHider.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace {

// The open menu's window id (-1: none): a menu the tree destroyed is never touched again.
int32_t g_menuId = -1;  // main thread

UIIngameMenu::Question g_question;  // main thread; empty: the application message box

constexpr int32_t kYes = 6;
constexpr int32_t kQuestionStyle = 0x24;
// The names have to match the windows of the screen file, since every button is found by name.
constexpr const char16_t* kItems = u"ingame_menu_items_container";
constexpr const char16_t* kContinue = u"btn_OnIngameContinue";
constexpr const char16_t* kStatistics = u"btn_OnIngameStatistics";
constexpr const char16_t* kLoad = u"btn_OnIngameLoadGame";
constexpr const char16_t* kSave = u"btn_OnIngameSaveGame";
constexpr const char16_t* kOptions = u"btn_OnIngameOptions";
constexpr const char16_t* kRestart = u"btn_OnIngameRestartGame";
constexpr const char16_t* kEndGame = u"btn_OnIngameEndGame";
constexpr const char16_t* kSurrender = u"btn_OnIngameSurrender";
constexpr const char16_t* kExit = u"btn_OnIngameExitToOS";

float Now() { return kv::XWinServices::Get().GetTimeSeconds(true); }

// The current game mode's rule word; 0 without a game. The caller holds the current-game lock.
uint32_t RuleWord() {
  const logic::LGameBase* game = logic::GetCurrentGame();
  return game != nullptr ? game->m_ruleFlags : 0u;
}
// Compares the whole word, not a bit: a word with one more rule set does not count as multiplayer.
bool IsMultiplayer(uint32_t rules) { return rules == logic::kRuleFlagsMultiplayer; }

// ModifyFlags takes the bits to set, then the bits to clear. Null is accepted here and in
// SetEnabled, so a failed lookup can be passed straight in.
void SetVisible(kv::XWin* window, bool visible) {
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}
void SetEnabled(kv::XWin* window, bool enabled) {
  if (window != nullptr) window->ModifyFlags(enabled ? 0u : kv::XWin::kDisabled, enabled ? kv::XWin::kDisabled : 0u);
}
bool IsShown(const kv::XWin* window) { return window != nullptr && window->HasFlag(kv::XWin::kVisible); }

// Changes kSelected alone and keeps the other state bits. Null, or a window that is no XWinLua,
// fails the cast and is left as it is.
void Latch(kv::XWin* window, bool on) {
  if (auto* lua = dynamic_cast<kv::XWinLua*>(window))
    lua->SetState(on ? (lua->GetState() | kv::XButton::kSelected) : (lua->GetState() & ~kv::XButton::kSelected));
}
// Walks the whole subtree, so buttons nested in inner containers are released too.
void ReleaseAll(kv::XWin* window) {
  if (window == nullptr) return;
  Latch(window, false);
  for (kv::XWin* child : window->GetChildren()) ReleaseAll(child);
}

// A window of the main menu by name: while the in-game menu borrows it, it is found through the
// borrowing menu's sponger, otherwise in the main menu's tree.
kv::XWin* MainMenuWindow(kv::XWin* borrower, const char16_t* name) {
  const kv::kvString wanted(name);
  if (kv::XWin* found = borrower != nullptr ? borrower->FindChildByName(wanted, false) : nullptr) return found;
  UIMainMenu* menu = UIMainMenu::GetInstance();
  return menu != nullptr ? menu->FindChildByName(wanted, false) : nullptr;
}

}  // namespace

void UIIngameMenu::SetQuestion(Question question) { g_question = std::move(question); }

UIIngameMenu::UIIngameMenu(kv::XWin* parent, int32_t hudWindowId)
    : UICommon(parent, kv::kvString(u"UIIngameMenu")), m_hudWindowId(hudWindowId) {
  g_menuId = GetId();
  // Over the battle's windows, also those made while it is open (an objective's title flying in):
  // they link before it; message boxes, hints and drop lists stay topmost over it.
  ModifyFlags(kRaised, 0);
  // The main menu shows its in-game column and page frame while they are still its own windows
  // (it finds them by name in its tree); the screen function then borrows them.
  if (UIMainMenu* menu = UIMainMenu::GetInstance()) menu->ShowIngameItems();
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScreen), false);
  {
    logic::CurrentGameLock hold;
    // Read once and kept, so that a pause added here is matched by a release in the destructor
    // even if the mode has changed since. The lock's scope ends before the request is sent.
    m_pauses = (RuleWord() & logic::kRulePauseRequests) != 0;
  }
  if (m_pauses) RequestPause(kPauseAdd);
  if (kv::XWin* owner = MainMenuWindow(this, UIMainMenu::kPagesOwner)) {
    // The page is made under the page owner, not under this menu, so the destructor destroys it by
    // its id. It needs the window name because ShowPage searches by name, and it starts hidden
    // because ShowPage takes a visible child for the current page.
    if (kv::XWin* page = CreateBattleStatisticsPage(owner, kv::kvString(kStatisticsPage))) {
      page->SetWindowName(kv::kvString(kStatisticsPage));
      SetVisible(page, false);
      m_statisticsPage = page->GetId();
    }
  }
  // Makes the first Run arrange the column even though no button has been swapped.
  SetState(GetState() | kStateArrange);
  SetFocus();
  if (kv::kvEnvironmentVariables::getInstance()->GetInt(u"dev_gui", 0) == 0)
    ShowPage(kv::kvString(kStatisticsPage), Button(kStatistics));
  // Taken last, so the Escape delay counts from the finished opening, not from its start.
  m_openTime = Now();
  kv::kvLog::Message(u"UIIngameMenu: open%s", m_pauses ? u", the battle paused" : u"");
}

UIIngameMenu::~UIIngameMenu() {
  // Looked up again by id, because the page may already have gone together with its owner.
  if (kv::XWin* page = m_statisticsPage >= 0 ? kv::XWin::FindById(m_statisticsPage) : nullptr) page->Destroy();
  // The mode read at opening decides: the menu may close while the logic thread saves the game
  // under the current-game lock and waits for this thread.
  if ((GetState() & kStateLeaving) != 0) {
    // Leaving wins over m_pauses: after a restart, end, surrender or load the pauses go even if
    // this menu never added one.
    RequestPause(kPauseClear);
    kv::kvLog::Message(u"UIIngameMenu: closed, every pause cleared");
  } else if (m_pauses) {
    RequestPause(kPauseRelease);
    kv::kvLog::Message(u"UIIngameMenu: closed, its pause released");
  } else {
    kv::kvLog::Message(u"UIIngameMenu: closed");
  }
  // The buttons are borrowed and outlive this menu, so a latch left on would go back to the main
  // menu with them.
  ReleaseAll(MainMenuWindow(this, kItems));
  // The spongers give the borrowed windows back first, so that the main menu finds them to hide.
  DestroyChildren();
  if (UIMainMenu* menu = UIMainMenu::GetInstance()) menu->HideIngameItems();
  // Cleared only while it is still this menu's id, so a late destructor cannot forget a newer
  // menu.
  if (g_menuId == GetId()) g_menuId = -1;
}

kv::kvString UIIngameMenu::GetClassName() const { return kv::kvString(u"UIIngameMenu"); }

// The new window becomes a child of the main window. With a menu already open the passed HUD id is
// ignored and the earlier one stays.
UIIngameMenu* UIIngameMenu::Open(int32_t hudWindowId) {
  if (UIIngameMenu* open = GetInstance()) return open;
  kv::XWinMain* root = kv::XWinMain::GetRoot();
  if (root == nullptr) return nullptr;
  return new UIIngameMenu(root, hudWindowId);
}

UIIngameMenu* UIIngameMenu::GetInstance() {
  return g_menuId == -1 ? nullptr : dynamic_cast<UIIngameMenu*>(kv::XWin::FindById(g_menuId));
}

// Does not go through the queued close, so the menu's own handlers use CloseSoon instead.
void UIIngameMenu::DestroyInstance() {
  if (UIIngameMenu* open = GetInstance()) open->Destroy();
}

void UIIngameMenu::RequestPause(uint32_t kind) {
  // With a logic thread the request is queued there (see InterprocessCmdPause); without one (the
  // tests' battles) at once.
  if (kv::SubsystemRegistry::Find<app::LogicProcess>() != nullptr) {
    PostToLogic(std::make_unique<InterprocessCmdPause>(kind));
  } else {
    InterprocessCmdPause::Send(kind);
  }
}

kv::XWin* UIIngameMenu::Button(const char16_t* name) { return FindChildByName(kv::kvString(name), false); }

void UIIngameMenu::Bind(const char16_t* name, void (UIIngameMenu::*method)()) {
  kv::XWin* button = Button(name);
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  // A missing button is logged and skipped, so the remaining ones still get bound.
  if (button == nullptr || events == nullptr) {
    kv::kvLog::Error(u"UI control not found - %s", name);
    return;
  }
  // The event is named after the button's eventer: one called "A" is heard as "A.OnClick". The
  // call arrives through this menu's own event queue.
  events->AddListener(kv::kvString::Format(u"%s.%s", button->GetEventerName().c_str(), u"OnClick"), GetEventerId(),
                      this, method, GetEventQueue());
}

void UIIngameMenu::onGUICreate() {
  Bind(kContinue, &UIIngameMenu::onContinue);
  Bind(kStatistics, &UIIngameMenu::onStatistics);
  Bind(kLoad, &UIIngameMenu::onLoadGame);
  Bind(kSave, &UIIngameMenu::onSaveGame);
  Bind(kOptions, &UIIngameMenu::onOptions);
  Bind(kRestart, &UIIngameMenu::onRestart);
  Bind(kEndGame, &UIIngameMenu::onEndGame);
  Bind(kSurrender, &UIIngameMenu::onSurrender);
  Bind(kExit, &UIIngameMenu::onExitToOS);
  // A finished load leaves the battle (every pause goes); a finished save comes back to it.
  UIMainMenu* main = UIMainMenu::GetInstance();
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (main != nullptr && events != nullptr) {
    // A negative id means the main menu has no such event, and then no listener is added.
    const int32_t loaded = main->FindEvent(kv::kvString(u"LoadGame"));
    const int32_t saved = main->FindEvent(kv::kvString(u"SaveGame"));
    if (loaded >= 0) events->AddListener(loaded, GetEventerId(), this, &UIIngameMenu::onGameLoaded, GetEventQueue());
    if (saved >= 0) events->AddListener(saved, GetEventerId(), this, &UIIngameMenu::onGameSaved, GetEventQueue());
  }
  kv::XWin* endGame = Button(kEndGame);
  kv::XWin* surrender = Button(kSurrender);
  for (const auto& [window, name] : {std::pair{endGame, kEndGame}, std::pair{surrender, kSurrender}}) {
    if (window == nullptr) {
      kv::kvLog::Error(u"UIInit: control not found - %s", name);
      return;
    }
  }
  // Stored once both buttons are known to exist, so Run meets either two ids or -1 twice.
  m_endGameButton = endGame->GetId();
  m_surrenderButton = surrender->GetId();
  {
    logic::CurrentGameLock hold;
    // One read serves all the buttons, so they cannot disagree about the mode.
    const uint32_t rules = RuleWord();
    SetEnabled(Button(kLoad), (rules & logic::kRuleSaveLoad) != 0);
    SetEnabled(Button(kSave), (rules & logic::kRuleSaveLoad) != 0);
    SetEnabled(Button(kRestart), (rules & logic::kRuleRestart) != 0);
    // Cached so that Run can test the mode on each pass without taking the lock.
    m_multiplayer = IsMultiplayer(rules);
    SetVisible(endGame, !m_multiplayer);
    SetVisible(surrender, m_multiplayer);
  }
  // The borrowed windows may still carry a visible page or a latched item from earlier use; both
  // are reset.
  ShowPage(kv::kvString(), nullptr);
  UICommon::onGUICreate();
}

// Latches the item, finds the visible page and the wanted one among the owner's children, then
// swaps them. An empty or unknown name leaves target null, which hides the page area as well. From
// FrontStatistics to FrontLoad both are found and they fade; from FrontStatistics to an empty name
// the page is just hidden.
void UIIngameMenu::ShowPage(const kv::kvString& name, kv::XWin* item) {
  ReleaseAll(MainMenuWindow(this, kItems));
  Latch(item, true);
  kv::XWin* shown = nullptr;
  kv::XWin* target = nullptr;
  if (kv::XWin* owner = MainMenuWindow(this, UIMainMenu::kPagesOwner)) {
    for (kv::XWin* child : owner->GetChildren()) {
      if (IsShown(child)) shown = child;
      if (!name.empty() && child->GetWindowName() == name) target = child;
    }
  }
  SetVisible(FindChildByName(kv::kvString(kPagesWindow), true), target != nullptr);
  // The same page again, or none before and none now: the item is already latched, and the page is
  // neither updated nor faded.
  if (target == shown) return;
  // Updated before it is made visible, so it does not come up with old content.
  if (auto* page = dynamic_cast<UIFrontPageBase*>(target)) page->UpdatePage();
  UIAppMain* app = UIAppMain::Get();
  // A fade needs two pages and the application window. Otherwise the switch is immediate, and
  // SetVisible ignores a null on either side.
  if (shown != nullptr && target != nullptr && app != nullptr) {
    app->FadeBetween(shown, target, 1);
  } else {
    SetVisible(shown, false);
    SetVisible(target, true);
  }
}

bool UIIngameMenu::Run() {
  // Looked up on each run, so a button destroyed meanwhile gives null and the swap below is
  // skipped.
  kv::XWin* endGame = m_endGameButton >= 0 ? kv::XWin::FindById(m_endGameButton) : nullptr;
  kv::XWin* surrender = m_surrenderButton >= 0 ? kv::XWin::FindById(m_surrenderButton) : nullptr;
  bool changed = false;
  // In multiplayer the HUD's connection indicator decides: while it is drawn (a player is lost or
  // the HUD is gone) the game can only be ended, otherwise the player surrenders.
  if (m_multiplayer && endGame != nullptr && surrender != nullptr) {
    auto* hud = dynamic_cast<UICombat*>(kv::XWin::FindById(m_hudWindowId));
    const bool end = hud == nullptr || !hud->IsConnectionIndicatorHidden();
    // True when either button differs from the wanted state. With end true, End game hidden and
    // Surrender shown, the first test is false != true and the column is arranged; on the next run
    // both tests fail and it is left alone.
    changed = IsShown(endGame) != end || IsShown(surrender) == end;
    SetVisible(endGame, end);
    SetVisible(surrender, !end);
  }
  if (changed || (GetState() & kStateArrange) != 0) {
    if (auto* column = dynamic_cast<kv::XContainer*>(endGame != nullptr ? endGame->GetParent() : nullptr))
      column->Arrange();
  }
  // Cleared whether or not a column was found, so one request gives one attempt.
  SetState(GetState() & ~kStateArrange);
  return UICommon::Run();
}

int32_t UIIngameMenu::onKeyDown(int32_t key, int32_t modifiers) {
  if (key == kKeyEscape && modifiers == 0) {
    const float now = Now();
    // Opened at 10.0, a press at 10.3 is early and moves the mark to 10.3; one at 10.7 is 0.4
    // later and moves it again; one at 11.3 is 0.6 later and closes the menu.
    if (now - m_openTime > kEscapeSeconds) {
      CloseSoon();
    } else {
      m_openTime = now;
    }
  }
  return 0;
}

int32_t UIIngameMenu::onKeyUp(int32_t /*key*/, int32_t /*modifiers*/) { return 0; }

void UIIngameMenu::CloseSoon() {
  // The flag is not reset, so a second call, say Escape after a Yes, queues no second close event.
  if (m_closing) return;
  m_closing = true;
  QueueEvent(kEventClose, 0);
}

// Waits for the answer, so callers take their locks after it: a lock held during the question
// would block the logic thread for as long as the player thinks.
bool UIIngameMenu::Confirm(const char16_t* button, const char16_t* text, const char16_t* caption) {
  ShowPage(kv::kvString(), Button(button));
  const int32_t answer = g_question ? g_question(text, caption, kQuestionStyle) : ShowAppMessageBox(text, caption, kQuestionStyle);
  if (answer == kYes) return true;
  ShowPage(kv::kvString(), nullptr);
  return false;
}

void UIIngameMenu::CoverScreen() {
  kv::XWin* main = kv::XWinMain::GetRoot();
  if (main == nullptr) return;
  // Both covers are children of the main window, not of this menu, so closing the menu does not
  // take them away.
  new UIScreenHider(main, 4.0f, 0.3f, true, false);
  new UIScreenHider(main, 1.5f, 0.3f, false, true);
}

void UIIngameMenu::onContinue() { CloseSoon(); }
void UIIngameMenu::onStatistics() { ShowPage(kv::kvString(kStatisticsPage), Button(kStatistics)); }
// The name has to equal the window name of a child of the page owner, otherwise ShowPage shows no
// page.
void UIIngameMenu::onLoadGame() { ShowPage(kv::kvString(u"FrontLoad"), Button(kLoad)); }
void UIIngameMenu::onSaveGame() { ShowPage(kv::kvString(u"FrontSave"), Button(kSave)); }
void UIIngameMenu::onOptions() { ShowPage(kv::kvString(u"FrontOptions"), Button(kOptions)); }

void UIIngameMenu::onRestart() {
  if (!Confirm(kRestart, u"$MSG_RESTART_CONFIRMATION_TEXT", u"$MSG_RESTART_CONFIRMATION_CAPTION")) return;
  // Made before the command is posted, so the covers exist before the logic thread can start the
  // restart.
  CoverScreen();
  PostToLogic(std::make_unique<InterprocessCmdRestart>());
  // Makes the destructor clear every pause. Without the bit it would release at most this menu's
  // own.
  SetState(GetState() | kStateLeaving);
  CloseSoon();
}

void UIIngameMenu::onEndGame() {
  if (!Confirm(kEndGame, u"$MSG_END_GAME_CONFIRMATION_TEXT", u"$MSG_END_GAME_CONFIRMATION_CAPTION")) return;
  logic::CurrentGameLock hold;
  // Read again after the answer instead of taken from m_multiplayer, since the game may have gone
  // while the question was open; the word is then 0.
  const bool multiplayer = IsMultiplayer(RuleWord());
  if (!multiplayer) CoverScreen();
  PostToLogic(std::make_unique<InterprocessCmdEndGame>(multiplayer));
  SetState(GetState() | kStateLeaving);
  CloseSoon();
}

void UIIngameMenu::onSurrender() {
  if (!Confirm(kSurrender, u"$MSG_SURRENDER_CONFIRMATION_TEXT", u"$MSG_SURRENDER_CONFIRMATION_CAPTION")) return;
  logic::CurrentGameLock hold;
  // Taken after the current-game lock. Code that holds both has to keep this order, or two threads
  // could wait for each other; InterprocessCmdEndGame drops the client lock before it takes the
  // other.
  std::lock_guard client(logic::GameClientLock());
  logic::GameClient* game = logic::GetCurrentGameClient();
  // Without a client nothing is sent and the menu stays open.
  if (game == nullptr) return;
  // The local combatant's own defeat, as any control command: the server admits it only from the
  // slot that commands that combatant.
  auto command = std::make_unique<logic::cmd::control::WinLoseCmd>();
  // Read under the client lock, so the id belongs to the same client that sends the command.
  command->m_combatantID = game->GetLocalCombatantID();
  command->m_isVictory = false;
  command->m_isStatistic = false;
  command->m_isSurrender = true;
  command->m_isSurvival = false;
  command->m_delaySeconds = 0.0f;
  game->SendControl(std::move(command));
  SetState(GetState() | kStateLeaving);
  CloseSoon();
}

void UIIngameMenu::onExitToOS() {
  if (!Confirm(kExit, u"$MSG_EXIT_TO_OS_CONFIRMATION_TEXT", u"$MSG_EXIT_TO_OS_CONFIRMATION_CAPTION")) return;
  kv::kvLog::Message(u"UIIngameMenu: quit from the in-game menu");
  // The whole process is asked to quit, so neither kStateLeaving nor CloseSoon is used here.
  app::MainProcess::Quit();
}

void UIIngameMenu::onGameLoaded() {
  SetState(GetState() | kStateLeaving);
  CloseSoon();
}

// kStateLeaving stays clear, so the destructor releases this menu's own pause and leaves other
// pauses standing.
void UIIngameMenu::onGameSaved() { CloseSoon(); }
