// The console window without its Lua screen: the test builds the controls the screen's Lua makes,
// then writes on the console channel, types and presses keys. The history lives in a profile
// file of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>

#include "app/Main/ConsoleHistory.h"
#include "app/Main/TerminalConsole.h"
#include "app/Process/hrxProcess.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "tests/ui/Screens/MainWindowFixture.h"
#include "ui/Screens/UIConsole.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XLabel.h"

namespace {

constexpr int32_t kShift = 1;

// The history and the window's values live in the profile: in a home of the test's own, so that
// tests run side by side (one process each) never share the user's profile file.
class ConsoleWindowTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    home.SetUp();
    MainWindowFixture::SetUp();
    for (int i = 0; i < app::ConsoleHistory::kItems; ++i) Profile().WriteString(u"UIConsole\\History", kv::kvString::FormatA("Item%d", i), u"");
    Profile().WriteInt(u"UIConsole\\History", u"LastItem", 0);
    Profile().WriteString(u"UIConsole", u"Filter", u"");
    Profile().WriteInt(u"UIConsole", u"Height", 100);
    console = new UIConsole(main);
    edit = new UIConsoleCommandEdit(console, kv::kvString(u"edCmdLine"));
    edit->SetMaxChars(200);
    filter = new kv::XEdit(console, kv::kvString(u"edFilter"));
    filter->SetMaxChars(200);
    new kv::XLabel(console, kv::kvString(u"log"));
    console->onGUICreate();
    console->Clear();
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    home.TearDown();
  }
  struct Home : test::TempHomeTest {
    void TestBody() override {}
    using TempHomeTest::SetUp;
    using TempHomeTest::TearDown;
  } home;
  static const kv::kvProfile& Profile() { return kv::kvProfile::Instance(); }
  static void Say(const std::string& line) { kv::kvLog::MessageOn(kv::kLogChannelConsole, u"%s", kv::kvString::FromUtf8(line).c_str()); }
  void Type(const std::u16string& text) {
    for (char16_t c : text) edit->onChar(c);
  }
  void Events() { kv::kvEventManager::Instance()->ProcessQueue(0); }

  UIConsole* console = nullptr;
  UIConsoleCommandEdit* edit = nullptr;
  kv::XEdit* filter = nullptr;
};

// The output shows the newest lines that fit its label, wrapped lines counting as many as they
// take, oldest first and without the last line end (the newest line stands on the bottom edge);
// on the fixed-metric font a line is 20 high and a character 10 wide.
TEST(ConsoleWindowOutput, TheNewestLinesThatFitTheLabelShowOldestFirst) {
  test::RecordingRenderer renderer;
  const int32_t font = renderer.FontCreate(kv::kvString(u"face:F, height:20"));
  ASSERT_GE(font, 0);
  const std::deque<kv::kvString> lines = {u"one\r\n", u"two\r\n", u"three\r\n", u"four four four\r\n", u"five\r\n"};
  struct Case {
    int32_t width, height;
    const char16_t* shown;
  };
  for (const Case& c : {Case{200, 100, u"one\r\ntwo\r\nthree\r\nfour four four\r\nfive"},
                        Case{200, 60, u"three\r\nfour four four\r\nfive"},
                        // "four four four" wraps to two lines in 100 units: it takes two of the three.
                        Case{100, 60, u"four four four\r\nfive"}, Case{200, 20, u"five"},
                        Case{200, 10, u""}}) {
    SCOPED_TRACE(c.height);
    EXPECT_EQ(UIConsole::FittingText(lines, &renderer, font, c.width, c.height), kv::kvString(c.shown));
  }
  // A record of several lines gives way line by line.
  const std::deque<kv::kvString> listing = {u"old\r\n", u"a\nb\nc\nd\n"};
  EXPECT_EQ(UIConsole::FittingText(listing, &renderer, font, 200, 60), kv::kvString(u"b\nc\nd"));
  EXPECT_EQ(UIConsole::FittingText(lines, nullptr, -1, 10, 10), kv::kvString(u"one\r\ntwo\r\nthree\r\nfour four four\r\nfive"))
      << "nothing to measure with: every line";
  renderer.FontRelease(font);
}

TEST_F(ConsoleWindowTest, ThirtyLinesKeepTheLastTwentyFive) {
  for (int i = 0; i < 30; ++i) Say("line " + std::to_string(i));
  Frame();
  ASSERT_EQ(console->GetLines().size(), 25u);
  EXPECT_EQ(console->GetLines().front(), u"line 5\r\n");
  EXPECT_EQ(console->GetLines().back(), u"line 29\r\n");
}

TEST_F(ConsoleWindowTest, TheFilterSparesLinesWrittenDuringACommand) {
  filter->SetText(kv::kvString(u"keep"), true);
  Events();
  ASSERT_EQ(console->GetFilterText(), u"keep");
  Say("drop me");
  Say("keep me");
  Frame();
  console->Clear();
  kv::kvConsole::getInstance()->RegisterCommand(kv::kvString(u"ui_test_say"), kv::kvString(), [this](const kv::kvConsoleArgs&) {
    console->AddLine(kv::kvString(u"said in a command\n"));
    return true;
  });
  Say("drop me");
  Frame();
  kv::kvConsole::getInstance()->Execute(u"ui_test_say");
  ASSERT_EQ(console->GetLines().size(), 1u);
  EXPECT_EQ(console->GetLines().front(), u"said in a command\n");
  kv::kvConsole::getInstance()->Unregister(kv::kvString(u"ui_test_say"));
  filter->SetText(kv::kvString(), true);
  Events();
}

TEST_F(ConsoleWindowTest, AGraveTypedIntoTheFilterClosesTheWindowAndLeavesTheFilter) {
  console->Show();
  ASSERT_TRUE(console->HasFlag(kv::XWin::kVisible));
  filter->SetText(kv::kvString(u"ab`"), true);
  Events();
  EXPECT_FALSE(console->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(filter->GetText(), u"ab");
  EXPECT_EQ(console->GetFilterText(), u"ab");
  EXPECT_EQ(Profile().ReadString(u"UIConsole", u"Filter", u"?"), u"ab");
  filter->SetText(kv::kvString(), true);
  Events();
}

TEST_F(ConsoleWindowTest, HelpThenUpGivesHelpAndTheTwentyFirstCommandDropsTheOldest) {
  console->Show();
  Type(u"help\r");
  Events();
  EXPECT_EQ(edit->GetText(), u"");
  edit->onKeyDown(200, 0);
  EXPECT_EQ(edit->GetText(), u"help");
  const std::vector<kv::kvString> once = app::ConsoleHistory::Entries();
  edit->SetText(kv::kvString(), false);
  Type(u"help\r");
  Events();
  EXPECT_EQ(app::ConsoleHistory::Entries(), once) << "entering it again changes nothing";
  for (int i = 0; i < 20; ++i) {
    Type(u"set ui_test_" + kv::kvString::FromUtf8(std::to_string(i)) + u"\r");
    Events();
  }
  const std::vector<kv::kvString> entries = app::ConsoleHistory::Entries();
  EXPECT_EQ(std::count(entries.begin(), entries.end(), kv::kvString(u"help")), 0) << "pushed out";
  EXPECT_EQ(entries.front(), u"set ui_test_0");
  Type(u"set ui_test_3\r");
  Events();
  EXPECT_EQ(app::ConsoleHistory::Entries().back(), u"set ui_test_3");
  EXPECT_EQ(app::ConsoleHistory::Entries().front(), u"set ui_test_0") << "its older copy went instead";
}

TEST_F(ConsoleWindowTest, HeightBelowTheMinimumOpensAtOneHundredAndIsLimitedByTheScreen) {
  for (auto [stored, shown] : {std::pair{50, 100}, std::pair{300, 300}, std::pair{5000, 800}}) {
    Profile().WriteInt(u"UIConsole", u"Height", stored);
    console->Show();
    EXPECT_EQ(console->GetRect().bottom - console->GetRect().top, shown) << stored;
    EXPECT_EQ(console->GetRect().right - console->GetRect().left, 1280);
    console->Hide();
  }
}

TEST_F(ConsoleWindowTest, TheConsoleKeyToggles) {
  EXPECT_EQ(console->onKeyDown(UIConsole::kKeyGrave, kShift), 1) << "shift and grave do not toggle";
  EXPECT_FALSE(console->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(console->onKeyDown(UIConsole::kKeyGrave, 0), 0);
  EXPECT_TRUE(console->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(console->onKeyDown(UIConsole::kKeyKanji, kShift), 0);
  EXPECT_FALSE(console->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(main->onKeyDown(UIConsole::kKeyKanji, 0), 1) << "the main window's console is not made yet";
  // The main window's own console: kanji always, grave only with "console" or "cheats".
  ASSERT_TRUE(main->CreateRenderers());
  UIConsole* own = main->GetConsole();
  ASSERT_NE(own, nullptr);
  ASSERT_NE(main->GetOperationStatus(), nullptr);
  EXPECT_EQ(main->onKeyDown(UIConsole::kKeyGrave, 0), 1) << "without console or cheats";
  EXPECT_FALSE(own->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(main->onKeyDown(UIConsole::kKeyKanji, 0), 0);
  EXPECT_TRUE(own->HasFlag(kv::XWin::kVisible));
  own->Destroy();
  EXPECT_EQ(main->onKeyDown(UIConsole::kKeyKanji, 0), 1) << "a console gone is not used";
}

// A process that runs what is posted to it when the test says so.
class TestProcess : public hrxProcess {};

TEST_F(ConsoleWindowTest, ALineTypedAtTheTerminalIsRecalledInTheWindow) {
  TestProcess process;
  app::TerminalConsole::Post(process, "help");
  process.Tick();
  console->Show();
  edit->onKeyDown(200, 0);
  EXPECT_EQ(edit->GetText(), u"help");
}

TEST_F(ConsoleWindowTest, ShellTypedInTheWindowIsInteractiveAndFromABoundLineRefused) {
  kv::kvConsole* shell = kv::kvConsole::getInstance();
  const bool allowed = shell->IsShellAllowed();
  shell->SetShellAllowed(true);
  test::LogCapture log(kv::kLogChannelConsole);
  Type(u"shell true\r");
  Events();
  shell->Execute(u"shell true");  // as a bound key runs its line
  shell->SetShellAllowed(allowed);
  const std::vector<std::u16string> lines = log.Lines();
  const std::u16string refused = u"Error: shell runs only lines typed at the console, with the switch cheats set to 1";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), refused), 1) << "only the bound line is refused";
}

}  // namespace
