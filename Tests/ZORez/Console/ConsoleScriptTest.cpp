/*
 * Runs script files through the console, both from the file system and through the mounted
 * resources, and checks what they execute and report. The fixture mounts a temporary "game"
 * directory and registers a command that appends its first argument to m_words, so that string
 * records which lines ran and in what order. Console output is captured to check the errors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/ZORez/Resource/ResourceFixture.h"
#include "zorez/Console/kvConsole.h"
#include "tests/Support/LogCapture.h"
#include "platform/System/Files.h"

namespace {

class ConsoleScript : public test::ResourceFixture {
 protected:
  void SetUp() override {
    test::ResourceFixture::SetUp();
    // Makes this manager the current one, so that the load command resolves paths such as
    // "game/self.cfg" through the mount below.
    m_rm.SetInstance(&m_rm);
    ASSERT_TRUE(platform::CreateDirectories(InHome("game")));
    ASSERT_TRUE(m_rm.AddMount(u"game", u"file", Wide(InHome("game"))));
    m_console->RegisterCommand(u"t_script_count", u"Counts", [this](const kv::kvConsoleArgs& arguments) {
      m_words += arguments.Word(1);
      return true;
    });
  }
  // The command captures this fixture and the console outlives it, so it is unregistered first.
  // The manager is withdrawn before the base class cleans up.
  void TearDown() override {
    m_console->Unregister(u"t_script_count");
    m_rm.SetInstance(nullptr);
    test::ResourceFixture::TearDown();
  }

  kv::kvConsole* m_console = kv::kvConsole::getInstance();
  kv::kvString m_words;
  test::LogCapture m_log{kv::kLogChannelConsole, u"test://script"};
};

TEST_F(ConsoleScript, AFailingLineDoesNotStopTheLinesAfterIt) {
  // Mixes both line endings, an empty line, surrounding blanks, a comment and a last line without
  // an ending; "123" shows that none of them disturbs the count.
  Put("game/start.cfg", "t_script_count 1\r\nno_such_command\n\n   t_script_count 2  \n# t_script_count x\n"
                        "t_script_count 3");
  m_console->ExecuteFile(Wide(InHome("game/start.cfg")), false);
  EXPECT_EQ(m_words, u"123");
  EXPECT_NE(m_log.Text().find(u"'no_such_command' is not recognized as a command"), std::u16string::npos);
}

TEST_F(ConsoleScript, LoadReadsThroughTheResourcesAndTakesAQuotedPathAsOneWord) {
  Put("game/my scripts/start up.cfg", "@t_script_count A\n@t_script_count B\n");
  EXPECT_TRUE(m_console->Execute(u"@load \"game/my scripts/start up.cfg\""));
  EXPECT_EQ(m_words, u"AB");
}

// A script that cannot be opened does not make load return false; the console text is the sole
// sign of it.
TEST_F(ConsoleScript, MissingFilesAndMissingPathsAreReportedOnTheConsole) {
  EXPECT_TRUE(m_console->Execute(u"@load \"game/no such file.cfg\""));
  EXPECT_TRUE(m_console->Execute(u"@load"));
  m_console->ExecuteFile(Wide(InHome("absent.cfg")), false);
  const auto lines = m_log.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], u"Error: can't open file: 'game/no such file.cfg'");
  EXPECT_EQ(lines[1], u"Syntax error");
  EXPECT_EQ(lines[2], u"Error: can't open file: '" + Wide(InHome("absent.cfg")) + u"'");
}

// Each level adds one character before loading again, so the length of m_words shows how deep the
// loading went before the nesting limit cut it off.
TEST_F(ConsoleScript, AScriptThatLoadsItselfStops) {
  Put("game/self.cfg", "@t_script_count x\n@load game/self.cfg\n");
  EXPECT_TRUE(m_console->Execute(u"@load game/self.cfg"));
  EXPECT_GT(m_words.size(), 10u);
  EXPECT_LT(m_words.size(), 100u);
}

// Two loads per level double the work each time, so the total number of commands stops it. The
// loads count too, which keeps the number of x below the limit.
TEST_F(ConsoleScript, AScriptThatLoadsItselfTwiceStopsAtTheCommandLimit) {
  Put("game/twice.cfg", "@t_script_count x\n@load game/twice.cfg\n@load game/twice.cfg\n");
  EXPECT_TRUE(m_console->Execute(u"@load game/twice.cfg"));
  EXPECT_GT(m_words.size(), 1000u);
  EXPECT_LT(m_words.size(), static_cast<size_t>(kv::kvConsole::kMaxCommandsPerLine));
  const auto lines = m_log.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       u"ERROR: kv::kvConsole::Execute: one line runs at most 10000 commands; the rest is skipped"),
            1);
}

TEST_F(ConsoleScript, ScriptTextIsReadInTheProcessCodePage) {
  // The file holds the single byte E9, which is not valid UTF-8 on its own; the process code page
  // turns it into U+00E9.
  Put("game/cp.cfg", "t_script_count caf\xe9\n");
  m_console->ExecuteFile(u"game/cp.cfg", true);
  EXPECT_EQ(m_words, u"caf\u00e9");
}

}  // namespace
