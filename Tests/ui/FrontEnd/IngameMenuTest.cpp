// The in-game menu over a battle fixture: the sample's main-menu screen (its in-game column and
// page area, which the menu borrows) with stand-in load, save and options pages, a game mode of
// the rule word a case gives, a game client that keeps what the menu sends, and questions answered
// from a script: the pause requests of opening and of each way of closing, Escape's half second,
// the items a mode forbids, declined questions and the surrender's command bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/Process/hrxLogicEntry.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Game/LGameBase.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "logic/Orders/WinLoseCmd.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "ui/FrontEnd/UIFrontPageBase.h"
#include "ui/FrontEnd/UIIngameMenu.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XWinLua.h"

namespace {

using kv::XWin;
using kv::kvString;

constexpr int32_t kYes = 6;
constexpr int32_t kNo = 7;

// A page of the main menu that raises the event of the given name (the load page "LoadGame").
class StandInPage : public UIFrontPageBase {
 public:
  // Without an event name nothing is registered and the id stays -1, as for the options page. With
  // one, a test can raise the event by its EventId through the main menu.
  StandInPage(UIMainMenu* menu, const char16_t* name, const char16_t* event) : UIFrontPageBase(menu, kvString(name)) {
    if (event != nullptr) {
      m_name = kvString(event);
      m_event = RegisterEvent(m_name);
    }
  }
  int32_t GetEventId(const kvString& eventName) const override { return eventName == m_name ? m_event : -1; }
  int32_t EventId() const { return m_event; }

 private:
  kvString m_name;
  int32_t m_event = -1;
};

class RuleMode : public logic::LGameBase {
 public:
  // The word goes straight into the base class's field, so a test can run any mix of rules, not
  // just a ready-made set.
  RuleMode(hrxLogicEntry* parent, uint32_t rules) : LGameBase(parent, u"RuleMode") { m_ruleFlags = rules; }
  bool FillSaveInfo(logic::GAME_INFO&) override { return false; }
};

constexpr uint32_t kSinglePlayer = logic::LGameBase::kDefaultRuleFlags;
constexpr uint32_t kMultiplayer = logic::kRuleFlagsMultiplayer;

// Puts the in-game menu over a small battle and drives it by clicks, keys and scripted answers. A
// test calls Battle, then Open, then steps with Click, Escape or Frame, and reads the outcome from
// window flags and from what the client has queued. Before a second Battle the first has to be
// taken down, since the call overwrites the pointers.
class IngameMenuTest : public test::GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    resources.SetInstance(&resources);
    kv::UICreator::OpenLua(machine.GetState());
    scripts.machine = &machine;
    // Installed before the main menu is built, in place of the base fixture's services, which
    // TearDown puts back.
    kv::XWinServices::Install(&scripts);
    kv::UICreator::Instance();
    main = new UIMainMenu(kvString(UIMainMenu::kScript));
    ASSERT_TRUE(main->IsBuilt());
    root->InsertChild(main, true);
    load = new StandInPage(main, u"FrontLoad", u"LoadGame");
    save = new StandInPage(main, u"FrontSave", u"SaveGame");
    main->AddPage(load);
    main->AddPage(save);
    main->AddPage(new StandInPage(main, u"FrontOptions", nullptr));
    main->onGUICreate();
    for (int i = 0; i < 3; ++i) main->Run();  // the menu's first content update
    UIIngameMenu::SetQuestion([this](const char16_t* text, const char16_t*, int32_t style) {
      questions.push_back(kvString(text).ToUtf8());
      EXPECT_EQ(style, 0x24);
      // A question the script did not foresee is declined, so it can't close the menu unnoticed;
      // its text in questions shows that it was asked.
      if (answers.empty()) return kNo;
      const int32_t answer = answers.front();
      answers.pop_front();
      return answer;
    });
  }
  void TearDown() override {
    // The menu goes first, while the main menu whose column it borrows and the client it sends
    // through still exist. The scope goes before the client it was given. A test that stopped
    // half-way leaves these set and one that tidied up leaves them null; both cases are handled.
    UIIngameMenu::DestroyInstance();
    UIIngameMenu::SetQuestion(nullptr);
    scope.reset();
    client.reset();
    if (logicRoot != nullptr) logicRoot->Destroy();
    // The variables are one shared instance, so a value left at 1 would carry over into the next
    // test.
    kv::kvEnvironmentVariables::getInstance()->Set(u"dev_gui", u"0");
    kv::XWinServices::Install(&services);
    resources.SetInstance(nullptr);
    GuiFixture::TearDown();
  }

  // A battle of the rule word with a running client whose local combatant is 3.
  void Battle(uint32_t rules) {
    logicRoot = new hrxLogicEntryMain(0);
    new RuleMode(logicRoot, rules);
    client = std::make_unique<logic::GameClient>();
    // The scope is given the client's bare pointer, so it is made after the client and has to be
    // reset before it.
    scope = std::make_unique<logic::CurrentGameClientScope>(client.get());
    client->SetState(logic::ClientPhase::Running);
    client->SetLocalCombatantID(3);
  }
  UIIngameMenu* Open() {
    UIIngameMenu* menu = UIIngameMenu::Open(-1);
    EXPECT_NE(menu, nullptr);
    return menu;
  }
  // One frame of the interface: the queued events, then every window's run.
  void Frame() {
    kv::kvEventManager::Instance()->ProcessQueue(0);
    root->Run();
    // A second pass handles in the same frame what the windows posted while they ran.
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  void Click(const char16_t* name) {
    XWin* button = Control(name);
    ASSERT_NE(button, nullptr) << kvString(name).ToUtf8();
    // The event is posted under the button's own event name, without a mouse position, so a hidden
    // item can be clicked too, as the tests do with Surrender. A missing button ends this method
    // but not the calling test.
    kv::kvEventManager::Instance()->PostEventByName(
        kvString::Format(u"%s.%s", button->GetEventerName().c_str(), u"OnClick"), button->GetEventerId(), nullptr, 0);
    Frame();
  }
  void Escape(float at) {
    // The menu takes the time, in seconds, from the scripted services, so it is set before the key
    // arrives.
    scripts.now = at;
    UIIngameMenu* menu = UIIngameMenu::GetInstance();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->onKeyDown(UIIngameMenu::kKeyEscape, 0), 0);
    Frame();
  }
  XWin* Control(const char16_t* name) const {
    UIIngameMenu* menu = UIIngameMenu::GetInstance();
    XWin* found = menu != nullptr ? menu->FindChildByName(kvString(name), false) : nullptr;
    // While the menu is open it holds the borrowed column; after closing, the column is back in
    // the main menu. Searching one and then the other finds an item by the same name in both
    // states.
    return found != nullptr ? found : main->FindChildByName(kvString(name), false);
  }
  std::vector<uint32_t> PauseKinds() const {
    std::vector<uint32_t> kinds;
    // Lists the pause kinds in the order they were queued and skips other commands. The tests
    // never clear the list, so the result also holds the request made on opening.
    for (const auto& command : client->GetOutgoing())
      if (const auto* pause = dynamic_cast<const logic::cmd::protocol::GamePauseRequest*>(command.get()))
        kinds.push_back(pause->m_kind);
    return kinds;
  }
  static bool Has(const XWin* window, uint32_t flag) { return window != nullptr && (window->GetFlags() & flag) != 0; }
  // The in-game items latched (the pressed look).
  int LatchedItems() const {
    int count = 0;
    XWin* column = Control(u"ingame_menu_buttons");
    // A missing column gives -1, so that it can't pass for "none latched"; ShownPages does the
    // same for a missing page area.
    if (column == nullptr) return -1;
    for (XWin* child : column->GetChildren()) {
      auto* lua = dynamic_cast<kv::XWinLua*>(child);
      if (lua != nullptr && (lua->GetState() & kv::XButton::kSelected) != 0) ++count;
    }
    return count;
  }
  // Pages of the page area shown.
  int ShownPages() const {
    int count = 0;
    XWin* owner = Control(UIMainMenu::kPagesOwner);
    if (owner == nullptr) return -1;
    for (XWin* page : owner->GetChildren())
      count += Has(page, XWin::kVisible) ? 1 : 0;
    return count;
  }

  kv::kvResourceManager resources;
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  test::ScriptedGuiServices scripts;
  UIMainMenu* main = nullptr;
  StandInPage* load = nullptr;
  StandInPage* save = nullptr;
  hrxLogicEntryMain* logicRoot = nullptr;
  std::unique_ptr<logic::GameClient> client;
  std::unique_ptr<logic::CurrentGameClientScope> scope;
  std::deque<int32_t> answers;
  std::vector<std::string> questions;
};

// What opening and each way of closing ask of the server's pause counters.
TEST_F(IngameMenuTest, OpeningPausesWhereTheModePausesAndEachCloseReleasesWhatItTook) {
  enum class Close { Continue, Escape, Load, Save, EndGame, Surrender };
  struct Row {
    const char* name;
    uint32_t rules;
    Close close;
    std::vector<uint32_t> kinds;
  };
  // Kind 1 goes out on opening where the rules ask for pauses. A close that returns to the battle
  // then sends 2, and one that leaves it sends 4. In multiplayer, opening sends nothing, so
  // Continue has nothing to release, yet leaving still sends 4. The last row clears the pause rule
  // and expects no request at all.
  const std::vector<Row> rows = {
      {"continue", kSinglePlayer, Close::Continue, {1, 2}},
      {"escape", kSinglePlayer, Close::Escape, {1, 2}},
      {"multiplayer continue", kMultiplayer, Close::Continue, {}},
      {"multiplayer end game", kMultiplayer, Close::EndGame, {4}},
      {"multiplayer surrender", kMultiplayer, Close::Surrender, {4}},
      {"load", kSinglePlayer, Close::Load, {1, 4}},
      {"save", kSinglePlayer, Close::Save, {1, 2}},
      {"save without pauses", kSinglePlayer & ~logic::kRulePauseRequests, Close::Save, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Battle(row.rules);
    // Opening at 10 puts the Escape row's press at 11 a whole second later, past the half second
    // in which Escape does not close the menu.
    scripts.now = 10.0f;
    Open();
    Frame();
    const bool pauses = !row.kinds.empty() && row.kinds.front() == 1;
    EXPECT_EQ(PauseKinds().size(), pauses ? 1u : 0u) << "the pause of opening";
    switch (row.close) {
      case Close::Continue: Click(u"btn_OnIngameContinue"); break;
      case Close::Escape: Escape(11.0f); break;
      case Close::Load: main->InvokeEvent(load->EventId(), nullptr, 0); break;
      case Close::Save: main->InvokeEvent(save->EventId(), nullptr, 0); break;
      case Close::EndGame:
        answers = {kYes};
        Click(u"btn_OnIngameEndGame");
        break;
      case Close::Surrender:
        answers = {kYes};
        // The battle's HUD is absent: the menu offers End game; surrender is asked for directly.
        Click(u"btn_OnIngameSurrender");
        break;
    }
    // The close may take effect in a later frame than the click, so two more run before the check.
    Frame();
    Frame();
    EXPECT_EQ(UIIngameMenu::GetInstance(), nullptr) << "closed";
    EXPECT_EQ(PauseKinds(), row.kinds);
    EXPECT_FALSE(Has(main->FindChildByName(kvString(u"ingame_menu_items_container"), false), XWin::kVisible))
        << "the borrowed column goes back hidden";
    // The order is that of TearDown: the scope before its client, and both before the logic tree.
    // The pointer is cleared so that TearDown does not destroy the tree a second time.
    scope.reset();
    client.reset();
    logicRoot->Destroy();
    logicRoot = nullptr;
    answers.clear();
  }
}

TEST_F(IngameMenuTest, EscapeTwiceWithinHalfASecondKeepsTheMenuOpenAndALaterThirdClosesIt) {
  Battle(kSinglePlayer);
  scripts.now = 20.0f;
  Open();
  Frame();
  // Each press that comes too early restarts the half second. With the menu opened at 20.0, the
  // press at 20.3 is 0.3 s after it and moves the mark to 20.3. The one at 20.7 is 0.7 s after
  // opening but 0.4 s after the mark, so the menu stays and the mark moves to 20.7. At 21.3 the
  // gap is 0.6 s and the menu closes.
  Escape(20.3f);
  ASSERT_NE(UIIngameMenu::GetInstance(), nullptr) << "too early after opening";
  Escape(20.7f);
  ASSERT_NE(UIIngameMenu::GetInstance(), nullptr) << "the early press moved the open time";
  Escape(21.3f);
  EXPECT_EQ(UIIngameMenu::GetInstance(), nullptr) << "over half a second after the second press";
  UIIngameMenu* again = Open();
  scripts.now = 30.0f;
  EXPECT_EQ(again->onKeyDown(UIIngameMenu::kKeyEscape, 1), 0) << "with a modifier: consumed, nothing done";
  EXPECT_EQ(again->onKeyDown(0x1C, 0), 0);
  EXPECT_EQ(again->onKeyUp(UIIngameMenu::kKeyEscape, 0), 0);
  Frame();
  EXPECT_EQ(UIIngameMenu::GetInstance(), again);
}

TEST_F(IngameMenuTest, SaveLoadAndRestartAreDisabledNotHiddenWhereTheModeForbidsThem) {
  struct Row {
    uint32_t rules;
    bool saveLoad;
    bool restart;
  };
  // The second word is built from two rules alone and lacks the restart rule, so all three items
  // are disabled. The third clears just the restart rule and leaves saving and loading on.
  for (const Row& row : {Row{kSinglePlayer, true, true}, Row{logic::kRuleTutorial | logic::kRulePauseRequests, false, false},
                         Row{kSinglePlayer & ~logic::kRuleRestart, true, false}}) {
    SCOPED_TRACE(row.rules);
    Battle(row.rules);
    Open();
    for (const char16_t* name : {u"btn_OnIngameLoadGame", u"btn_OnIngameSaveGame", u"btn_OnIngameRestartGame"}) {
      const bool allowed = std::u16string_view(name) == u"btn_OnIngameRestartGame" ? row.restart : row.saveLoad;
      EXPECT_TRUE(Has(Control(name), XWin::kVisible)) << kvString(name).ToUtf8();
      EXPECT_EQ(Has(Control(name), XWin::kDisabled), !allowed) << kvString(name).ToUtf8();
    }
    EXPECT_TRUE(Has(Control(u"btn_OnIngameEndGame"), XWin::kVisible));
    EXPECT_FALSE(Has(Control(u"btn_OnIngameSurrender"), XWin::kVisible)) << "single player ends the game";
    UIIngameMenu::DestroyInstance();
    scope.reset();
    client.reset();
    logicRoot->Destroy();
    logicRoot = nullptr;
  }
}

TEST_F(IngameMenuTest, APageButtonShowsItsPageAndLatchesItsItemButDevGuiOpensWithNone) {
  Battle(kSinglePlayer);
  Open();
  Frame();
  EXPECT_TRUE(Control(u"btn_OnIngameSaveGame")->IsVisibleChain()) << "the borrowed items show over the battle";
  EXPECT_EQ(LatchedItems(), 1) << "the statistics item";
  Click(u"btn_OnIngameSaveGame");
  EXPECT_TRUE(Has(save, XWin::kVisible));
  EXPECT_TRUE(Has(Control(u"frontpages"), XWin::kVisible));
  EXPECT_EQ(LatchedItems(), 1);
  Click(u"btn_OnIngameOptions");
  EXPECT_FALSE(Has(save, XWin::kVisible)) << "one page at a time";
  EXPECT_EQ(ShownPages(), 1);
  UIIngameMenu::DestroyInstance();
  EXPECT_EQ(LatchedItems(), 0) << "the column goes back released";
  EXPECT_FALSE(Has(Control(u"ingame_menu_items_container"), XWin::kVisible)) << "and hidden, in the main menu";
  EXPECT_EQ(Control(u"ingame_menu_items_container")->GetParent()->GetWindowName(), kvString(u"main_menu_items_grid"));
  // Set before opening, as that is when the menu shows its first page and latches an item.
  kv::kvEnvironmentVariables::getInstance()->Set(u"dev_gui", u"1");
  Open();
  EXPECT_EQ(LatchedItems(), 0);
  EXPECT_FALSE(Has(Control(u"frontpages"), XWin::kVisible));
}

TEST_F(IngameMenuTest, DecliningAnyQuestionLeavesTheMenuOpenWithNoPageNoItemAndNothingSent) {
  for (const uint32_t rules : {kSinglePlayer, kMultiplayer}) {
    Battle(rules);
    Open();
    Frame();
    // In single player, opening has already queued its pause request, so the checks below compare
    // with this count and not with 0.
    const size_t sentOnOpening = client->GetOutgoing().size();
    std::vector<const char16_t*> buttons = {u"btn_OnIngameRestartGame", u"btn_OnIngameSurrender", u"btn_OnIngameExitToOS"};
    // The last entry is the mode's own way of leaving, so the check after the loop knows whose
    // question was asked last. Surrender is clicked in single player too, although it is hidden
    // there.
    buttons.push_back(rules == kMultiplayer ? u"btn_OnIngameSurrender" : u"btn_OnIngameEndGame");
    for (const char16_t* name : buttons) {
      SCOPED_TRACE(kvString(name).ToUtf8());
      // Gives the declined question a page and a latched item to clear; without them the checks
      // for none would prove less.
      Click(u"btn_OnIngameSaveGame");
      questions.clear();
      answers = {kNo};
      Click(name);
      Frame();
      EXPECT_EQ(questions.size(), 1u);
      ASSERT_NE(UIIngameMenu::GetInstance(), nullptr);
      EXPECT_EQ(ShownPages(), 0);
      EXPECT_FALSE(Has(Control(u"frontpages"), XWin::kVisible));
      EXPECT_EQ(LatchedItems(), 0);
      EXPECT_EQ(client->GetOutgoing().size(), sentOnOpening);
      EXPECT_TRUE(client->GetOutgoingControls().empty());
    }
    EXPECT_EQ(questions, std::vector<std::string>{rules == kMultiplayer ? "$MSG_SURRENDER_CONFIRMATION_TEXT"
                                                                         : "$MSG_END_GAME_CONFIRMATION_TEXT"});
    UIIngameMenu::DestroyInstance();
    scope.reset();
    client.reset();
    logicRoot->Destroy();
    logicRoot = nullptr;
  }
}

// The surrender is the local combatant's own defeat as the server admits it from a player's slot.
TEST_F(IngameMenuTest, SurrenderSendsTheLocalCombatantsDefeatAsItsExactCommandBytes) {
  Battle(kMultiplayer);
  Open();
  answers = {kYes};
  Click(u"btn_OnIngameSurrender");
  EXPECT_EQ(questions, std::vector<std::string>{"$MSG_SURRENDER_CONFIRMATION_TEXT"});
  ASSERT_EQ(client->GetOutgoingControls().size(), 1u);
  // Encoded as the client encodes each queued order for the server (which relays it byte for byte);
  // the encoder takes the list's own pointer and leaves it as it is.
  auto& queued = const_cast<std::unique_ptr<logic::cmd::control::ControlBase>&>(client->GetOutgoingControls().front());
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(logic::cmd::protocol::EncodeControl(queued, logic::cmd::protocol::kControlSimpleArchive, bytes));
  std::vector<uint8_t> expected;
  {
    // The reference goes through the same encoder, so equal bytes show equal fields but not a
    // fixed layout; the literal tail further down pins that.
    auto reference = std::make_unique<logic::cmd::control::WinLoseCmd>();
    reference->m_combatantID = 3;
    reference->m_isSurrender = true;
    std::unique_ptr<logic::cmd::control::ControlBase> base = std::move(reference);
    ASSERT_TRUE(logic::cmd::protocol::EncodeControl(base, logic::cmd::protocol::kControlSimpleArchive, expected));
  }
  EXPECT_EQ(bytes, expected);
  // Archive order: victory, combatant, statistics, delay, surrender, survival.
  const std::vector<uint8_t> tail = {0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(tail.size()), bytes.end()), tail);
  Frame();
  EXPECT_EQ(UIIngameMenu::GetInstance(), nullptr);
}

}  // namespace
