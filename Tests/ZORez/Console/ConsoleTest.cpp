/*
 * Executes lines on the process-wide console and compares the captured output, return values and
 * run counts. It covers echo, registration, aliases, help, the limits on runaway lines, the shell
 * command and the record of failed script lines. The console outlives every test, so commands are
 * registered under "t_" names and settings such as the shell switch are put back. Plain cases use
 * the shared fixture, while those that need files or start programs use one with a temporary home.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/ZORez/Console/ConsoleFixture.h"
#include "platform/System/Files.h"
#include "tests/Support/TempHome.h"

namespace {

using Console = test::ConsoleFixture;
using Texts = std::vector<std::u16string>;

TEST_F(Console, EchoesTheLineAndRunsTheCommand) {
  EXPECT_TRUE(m_console->Execute(u"t_count a \"b c\""));
  EXPECT_EQ(m_runs, 1);
  // The command's own name is word 0, so two arguments make three words; the quotes are gone from
  // the word but stay in the echo.
  ASSERT_EQ(m_lastWords.size(), 3u);
  EXPECT_EQ(m_lastWords[2], u"b c");
  EXPECT_EQ(Lines(), (Texts{u">t_count a \"b c\""}));
}

TEST_F(Console, AtSignRunsWithoutEchoAndCommentsDoNothing) {
  EXPECT_TRUE(m_console->Execute(u"@beep"));
  EXPECT_EQ(Lines(), (Texts{u"Beep: 1000 Hz, 50 ms"}));
  // Removes the beep line, so the final check covers just the lines that do nothing.
  m_log.Clear();
  for (const char16_t* line : {u"# beep", u";beep", u":beep", u"", u"   "}) {
    // False here means that nothing ran; unlike a failing command, such a line leaves no "failed"
    // in the log.
    EXPECT_FALSE(m_console->Execute(line)) << kv::kvString(line).ToUtf8();
  }
  EXPECT_FALSE(m_console->Execute(static_cast<const char16_t*>(nullptr)));
  EXPECT_TRUE(Lines().empty());
}

TEST_F(Console, BeepTakesFrequencyAndDurationOnlyWithBoth) {
  EXPECT_TRUE(m_console->Execute(u"@beep 440 120"));
  // A frequency without a duration is ignored as a whole, so both defaults apply.
  EXPECT_TRUE(m_console->Execute(u"@beep 440"));
  EXPECT_EQ(Lines(), (Texts{u"Beep: 440 Hz, 120 ms", u"Beep: 1000 Hz, 50 ms"}));
}

TEST_F(Console, UnknownAndFailingCommandsSaySoAndReturnFalse) {
  EXPECT_FALSE(m_console->Execute(u"@no_such_command 1"));
  m_console->RegisterCommand(u"t_fail", u"Fails", [](const kv::kvConsoleArgs&) { return false; });
  EXPECT_FALSE(m_console->Execute(u"@t_fail"));
  m_console->Unregister(u"t_fail");
  // The unknown command writes two lines, its message and "failed"; the command that returned
  // false writes "failed" alone.
  EXPECT_EQ(Lines(), (Texts{u"'no_such_command' is not recognized as a command", u"failed", u"failed"}));
}

TEST_F(Console, FirstRegistrationOfANameWins) {
  // This handler would return false and leave m_runs at 0, so the checks below show that the
  // fixture's handler is still the one called.
  m_console->RegisterCommand(u"t_count", u"Another", [](const kv::kvConsoleArgs&) { return false; });
  EXPECT_TRUE(m_console->Execute(u"@t_count"));
  EXPECT_EQ(m_runs, 1);
}

TEST_F(Console, ProvidersThatHandleNothingFailAndTakeTheirCommandsAlongWhenDestroyed) {
  {
    // The inner block ends the provider's life early. The console keeps a pointer to it, so its
    // variables have to vanish with it.
    kv::kvConsoleCommandProvider provider;
    m_console->RegisterVariable(u"t_provider_a", u"A", &provider);
    m_console->RegisterVariable(u"t_provider_b", u"B", &provider);
    EXPECT_FALSE(m_console->Execute(u"@t_provider_a"));
    EXPECT_EQ(Lines(), (Texts{u"Not implemented", u"failed"}));
  }
  EXPECT_FALSE(m_console->HasCommand(u"t_provider_a"));
  EXPECT_FALSE(m_console->HasCommand(u"t_provider_b"));
}

TEST_F(Console, AliasRunsEachCommandOfItsListAndIgnoresExtraWords) {
  // The semicolon splits the list when the alias is defined by a typed line, and the blanks around
  // it are dropped.
  EXPECT_TRUE(m_console->Execute(u"alias t_twice t_count one ; t_count two"));
  EXPECT_TRUE(m_console->Execute(u"@t_twice 5"));
  EXPECT_EQ(m_runs, 2);
  // Just "t_count" and "two" arrive; the 5 typed behind the alias is not passed on.
  ASSERT_EQ(m_lastWords.size(), 2u);
  EXPECT_EQ(m_lastWords[1], u"two");
}

TEST_F(Console, AliasNeedsANameAndACommandList) {
  ASSERT_TRUE(m_console->Execute(u"alias t_kept t_count"));
  // A definition without commands is refused and does not erase the existing one.
  EXPECT_FALSE(m_console->Execute(u"alias t_kept"));
  EXPECT_FALSE(m_console->Execute(u"alias"));
  ASSERT_NE(m_console->GetAlias(u"t_kept"), nullptr);
  EXPECT_EQ(*m_console->GetAlias(u"t_kept"), u"t_count");
}

TEST_F(Console, AnAliasThatCallsItselfStopsAtTheNestingLimit) {
  // Each level counts once and then calls the alias again, so m_runs follows the nesting depth.
  ASSERT_TRUE(m_console->Execute(u"alias t_loop t_count;t_loop"));
  // Being cut off at the limit does not count as a failure of the line.
  EXPECT_TRUE(m_console->Execute(u"@t_loop"));
  EXPECT_GT(m_runs, 90);
  EXPECT_LE(m_runs, kv::kvConsole::kMaxNesting);
  // The count came back down: a plain line runs again.
  const int before = m_runs;
  EXPECT_TRUE(m_console->Execute(u"@t_count"));
  EXPECT_EQ(m_runs, before + 1);
}

// Nesting bounds the depth, not the fan-out: "a" running itself twice would run 2^100 lines.
TEST_F(Console, OneLineRunsAtMostTheCommandLimit) {
  // Every pass counts once and starts two more. The alias calls use up the budget as well, so
  // m_runs stays clearly below kMaxCommandsPerLine.
  ASSERT_TRUE(m_console->Execute(u"alias t_fan @t_count;@t_fan;@t_fan"));
  EXPECT_TRUE(m_console->Execute(u"@t_fan"));
  EXPECT_GT(m_runs, 1000);
  EXPECT_LT(m_runs, kv::kvConsole::kMaxCommandsPerLine);
  const std::u16string limit = u"ERROR: kv::kvConsole::Execute: one line runs at most 10000 commands; the rest is skipped";
  auto lines = Lines();
  // Many pending branches are cut off, yet the message must appear once for the whole line.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), limit), 1);
  // The next line has its own budget.
  const int before = m_runs;
  EXPECT_TRUE(m_console->Execute(u"@t_count"));
  EXPECT_EQ(m_runs, before + 1);
  // The reproducer as typed: "alias a a;a", then "a".
  ASSERT_TRUE(m_console->Execute(u"alias t_a t_a;t_a"));
  EXPECT_TRUE(m_console->Execute(u"t_a"));
  lines = Lines();
  // The log was not cleared, so this is one message from t_fan and one from t_a.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), limit), 2);
}

TEST_F(Console, HelpShowsOneCommandOrListsCommandsWithoutVariables) {
  kv::kvConsoleCommandProvider variable;
  m_console->RegisterVariable(u"t_help_variable", u" T variable. Syntax: t_help_variable [new value]", &variable);

  EXPECT_TRUE(m_console->Execute(u"@help load"));
  EXPECT_EQ(Lines(), (Texts{u"load - Load commands from file\nSyntax: load filename"}));

  m_log.Clear();
  EXPECT_TRUE(m_console->Execute(u"@help"));
  std::u16string listed = m_log.Text();
  // Searching backwards from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(listed.rfind(u"The syntax of this command is: help <command>\nCommands available are:\r\n", 0), 0u);
  // Names are padded into columns: "alias" gets four blanks and "beep" five, which brings both to
  // nine characters.
  EXPECT_NE(listed.find(u"alias    beep     "), std::u16string::npos);
  EXPECT_NE(listed.find(u"t_count  "), std::u16string::npos);
  EXPECT_EQ(listed.find(u"t_help_variable"), std::u16string::npos);

  m_log.Clear();
  EXPECT_TRUE(m_console->Execute(u"@help -a"));
  EXPECT_NE(m_log.Text().find(u"t_help_variable "), std::u16string::npos);
}

TEST_F(Console, HelpWrapsItsListAfterAHundredCharacters) {
  // Thirty names of nine characters add at least 270 to the list, enough to force several rows.
  for (int i = 0; i < 30; ++i) {
    m_console->RegisterCommand(kv::kvString::Format(u"t_wrap_%02d", i), u"x", [](const kv::kvConsoleArgs&) { return true; });
  }
  EXPECT_TRUE(m_console->Execute(u"@help"));
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 4u);
  // Leaves out the first line, which is the heading, and the last row, which may be short. A row
  // breaks once it has passed 100 characters, so full rows end somewhat beyond that.
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    EXPECT_GT(lines[i].size(), 100u);
    EXPECT_LE(lines[i].size(), 140u);
  }
  for (int i = 0; i < 30; ++i) m_console->Unregister(kv::kvString::Format(u"t_wrap_%02d", i));
}

class ConsoleShell : public test::TempHomeTest {
 protected:
  kv::kvConsole* m_console = kv::kvConsole::getInstance();
  test::LogCapture m_log{kv::kLogChannelConsole, u"test://shell"};
  void TearDown() override {
    m_console->SetShellAllowed(false);
    test::TempHomeTest::TearDown();
  }
  // The started program may still be running when the command returns, so this polls for up to 500
  // times 10 ms, about five seconds, and then reports the final state.
  static bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 500 && !platform::FileExists(path); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return platform::FileExists(path);
  }
};

TEST_F(ConsoleShell, StartsTheProgramWithItsWordsAsArgumentsNeverThroughAShell) {
  m_console->SetShellAllowed(true);
  // Through a shell this would touch "made" and then run a second command.
  const std::string target = InHome("made;touch injected");
  // The quotes keep the path, with its semicolon and blank, together as one argument, so touch
  // creates a single file of that full name.
  EXPECT_TRUE(m_console->ExecuteInteractive(kv::kvString::FromUtf8("@shell touch \"" + target + "\"")));
  EXPECT_TRUE(WaitForFile(target));
  EXPECT_FALSE(platform::FileExists(InHome("made")));
  EXPECT_NE(m_log.Text().find(u"Shell: started 'touch'"), std::u16string::npos);
}

TEST_F(ConsoleShell, IsRefusedFromScriptsAliasesAndWithoutTheCheatsSwitch) {
  const std::string target = InHome("never");
  const kv::kvString line = kv::kvString::FromUtf8("@shell touch " + target);
  EXPECT_FALSE(m_console->ExecuteInteractive(line));  // switch off

  // From here on the switch is on, so a refusal can come only from where the line was issued.
  m_console->SetShellAllowed(true);
  EXPECT_FALSE(m_console->Execute(line));  // not typed at the console
  ASSERT_TRUE(m_console->Execute(kv::kvString::FromUtf8("alias t_shell_alias shell touch " + target)));
  EXPECT_TRUE(m_console->ExecuteInteractive(u"@t_shell_alias"));  // the alias runs, its shell line is refused

  ASSERT_TRUE(platform::WriteFileAtomically(InHome("script.cfg"), "shell touch " + target + "\n"));
  m_console->ExecuteFile(kv::kvString::FromUtf8(InHome("script.cfg")), false);

  // Gives a program started by mistake time to create the file, since checking at once could miss
  // it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(platform::FileExists(target));
  EXPECT_EQ(m_log.Text().find(u"Shell: started"), std::u16string::npos);
}

// The first failed line of a script the program runs by itself is kept with why it failed (the last
// error or console record written while it ran); typed lines, the scripts they load and a pass
// that does not report unknown commands keep nothing.
TEST_F(ConsoleShell, TheFirstFailedLineOfAScriptIsKeptWithItsReason) {
  // The record belongs to the class, not to a test, so an earlier script's failure could otherwise
  // be taken for this one's.
  kv::kvConsole::ClearScriptFailure();
  m_console->RegisterCommand(u"t_refuse", u"Refuses", [](const kv::kvConsoleArgs&) {
    kv::kvLog::Error(u"t_refuse: the thing is not there");
    return false;
  });
  // The first line succeeds and the last two fail, so the record has to name the second line and
  // not the third.
  ASSERT_TRUE(platform::WriteFileAtomically(InHome("script.cfg"), "@beep\nt_refuse now\nno_such_command\n"));
  const kv::kvString script = kv::kvString::FromUtf8(InHome("script.cfg"));

  m_console->SetReportsUnknownCommands(false);
  m_console->ExecuteFile(script, false);
  m_console->SetReportsUnknownCommands(true);
  m_console->ExecuteInteractive(u"@load " + script);
  EXPECT_FALSE(kv::kvConsole::FirstScriptFailure().has_value()) << "a first pass and a typed load keep nothing";

  // The same script now runs by itself with reporting on, which is the combination that keeps a
  // failure.
  m_console->ExecuteFile(script, false);
  const auto failure = kv::kvConsole::FirstScriptFailure();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->line, u"t_refuse now");
  EXPECT_EQ(failure->reason, u"t_refuse: the thing is not there");
  EXPECT_FALSE(m_console->RunsScriptLine()) << "only while the script runs";
  m_console->Unregister(u"t_refuse");
  // Without clearing, the earlier record would stay, because only the first failure is kept.
  kv::kvConsole::ClearScriptFailure();
  m_console->ExecuteFile(script, false);
  // The same line fails again, but with its command gone the reason is now the console's own
  // message.
  EXPECT_EQ(kv::kvConsole::FirstScriptFailure()->reason, u"'t_refuse' is not recognized as a command");
  kv::kvConsole::ClearScriptFailure();
}

// The first pass of the start-up scripts runs before the services its lines need: a line that fails
// then says nothing (the cursors' lines before the renderer), the second pass says "failed".
TEST_F(ConsoleShell, AFirstPassSaysNothingOfItsFailedLines) {
  kv::kvConsole::ClearScriptFailure();
  m_console->RegisterCommand(u"t_not_yet", u"Fails until its service is up", [](const kv::kvConsoleArgs&) { return false; });
  ASSERT_TRUE(platform::WriteFileAtomically(InHome("script.cfg"), "t_not_yet 1\nno_such_command\n"));
  const kv::kvString script = kv::kvString::FromUtf8(InHome("script.cfg"));

  // Silences both kinds of failure: the command that returns false and the name that is not known.
  m_console->SetReportsUnknownCommands(false);
  m_console->ExecuteFile(script, false);
  m_console->SetReportsUnknownCommands(true);
  EXPECT_EQ(m_log.Text().find(u"failed"), std::u16string::npos) << kv::kvString(m_log.Text()).ToUtf8();

  m_console->ExecuteFile(script, false);
  const std::u16string text = m_log.Text();
  const size_t first = text.find(u"failed");
  ASSERT_NE(first, std::u16string::npos);
  // The first pass left no "failed" in the log, so both matches belong to the second pass, one for
  // each line.
  EXPECT_NE(text.find(u"failed", first + 1), std::u16string::npos) << "both lines of the second pass";
  m_console->Unregister(u"t_not_yet");
  kv::kvConsole::ClearScriptFailure();
}

TEST_F(ConsoleShell, ReportsAProgramThatCannotStart) {
  // With the switch on, the false below stems from the failed start and not from a refusal.
  m_console->SetShellAllowed(true);
  EXPECT_FALSE(m_console->ExecuteInteractive(u"@shell /nonexistent/fieldrun-no-such-program"));
}

}  // namespace
