// The real program, started headless on a small game folder of its own: console scripts and
// the terminal (cfg scripts, typed lines, game commands on the logic thread, a failed script
// line).
#include "tests/app/Main/ProgramRun.h"
#include "app/Main/ConsoleHistory.h"

namespace {

using test::Lines;
using test::kShutdownOrder;

class ProgramConsoleTest : public test::ProgramRun {};

TEST_F(ProgramConsoleTest, TheScriptOfTheSwitchCfgRunsAfterAutoexec) {
  Write("autoexec.cfg", "# nothing to do\n");
  Write("extra.cfg", "quit 2\n");
  ASSERT_EQ(Run({"-cfg=" + m_folder + "/extra.cfg"}), 0);
  EXPECT_EQ(LogLines("[Shutdown]").size(), kShutdownOrder.size());
}

// The developer's profile command says why it refuses without the switch, not just "failed".
TEST_F(ProgramConsoleTest, TheProfileCommandWithoutCheatsSaysWhichSwitchItNeeds) {
  Write("autoexec.cfg", "profile save\nquit\n");
  ASSERT_EQ(Run(), 1) << "the refused line is the script's failure";
  EXPECT_TRUE(LogHas("Error: Parameters format not correct: 'profile' needs the switch -cheats=1"));
}

// Without the console window the console channel goes to the log and, on a terminal, to the user.
TEST_F(ProgramConsoleTest, ConsoleOutputReachesTheLogAndATerminalButNoOtherStandardOutput) {
  Write("autoexec.cfg", "help\nnosuchcommand\nquit\n");
  Redirects toFile;
  toFile.standardOutput = InHome("stdout.txt");
  ASSERT_EQ(Run({}, toFile), 1) << "the script's unknown command is its failure";
  EXPECT_TRUE(LogHas(">help"));
  EXPECT_TRUE(LogHas("'nosuchcommand' is not recognized as a command"));
  EXPECT_EQ(ReadFile(InHome("stdout.txt")), "");

  test::PseudoTerminal terminal;
  ASSERT_TRUE(terminal.Opened());
  Redirects onTerminal;
  onTerminal.terminal = terminal.Terminal();
  const std::unique_ptr<test::ChildProcess> program = Start({}, onTerminal);
  terminal.CloseTerminal();
  ASSERT_TRUE(program->Started());
  const std::string shown = terminal.ReadAll();
  ASSERT_EQ(program->Wait(kProgramLimit), 1);
  EXPECT_NE(shown.find(">help"), std::string::npos) << shown;
  EXPECT_NE(shown.find("'nosuchcommand' is not recognized as a command"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("[Boot]"), std::string::npos) << "only the console channel";
}

// A line typed at the terminal is shown once, as the terminal echoes it, after the prompt; the
// log file keeps the console's echo of it.
TEST_F(ProgramConsoleTest, ALineTypedAtTheTerminalIsShownOnceAfterThePrompt) {
  Write("autoexec.cfg", "# typed lines only\n");
  test::PseudoTerminal terminal;
  ASSERT_TRUE(terminal.Opened());
  Redirects onTerminal;
  onTerminal.terminal = terminal.Terminal();
  onTerminal.terminalInput = true;
  const std::unique_ptr<test::ChildProcess> program = Start({}, onTerminal);
  terminal.CloseTerminal();
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(WaitForLogLine("[Boot] logic::ReplayManager - Ok"));
  terminal.Type("game fps show\nquit\n");
  const std::string shown = terminal.ReadAll();
  ASSERT_EQ(program->Wait(kProgramLimit), 0);
  EXPECT_TRUE(LogHas(">game fps show"));
  EXPECT_NE(shown.find("> "), std::string::npos) << "the prompt: " << shown;
  EXPECT_EQ(shown.find(">game fps show"), std::string::npos) << "no second echo: " << shown;
  size_t echoes = 0;
  for (size_t at = shown.find("game fps show"); at != std::string::npos; at = shown.find("game fps show", at + 1))
    ++echoes;
  EXPECT_EQ(echoes, 1u) << shown;
}

// The logic's console commands reach the logic thread once it runs; a developer's form without
// the switch is answered there with the format error and what the form needs.
// The refused line is the script's failure: the run shuts down cleanly and ends with 1, and the
// console and stderr name the line and why it failed.
TEST_F(ProgramConsoleTest, GameCommandsAreCarriedOutOnTheRunningLogicThread) {
  Write("autoexec.cfg", "game start sample_field\nquit 30\n");
  Redirects streams;
  streams.standardError = InHome("stderr.txt");
  ASSERT_EQ(Run({}, streams), 1);
  const Lines refused = LogLines("Error: Parameters format not correct");
  EXPECT_EQ(refused, Lines{"Error: Parameters format not correct: 'game start' needs the switch -cheats=1"})
      << "the first run of the scripts comes before the logic starts";
  const std::string why =
      "'game start sample_field' failed: Error: Parameters format not correct: 'game start' "
      "needs the switch -cheats=1";
  EXPECT_TRUE(LogHas("ERROR: " + why));
  EXPECT_EQ(LogLines("[Shutdown]"), kShutdownOrder) << "a clean shutdown first";
  EXPECT_EQ(ReadProgramErrors(InHome("stderr.txt")),
            "fieldrun: the console script's line 'game start sample_field' failed: "
            "Error: Parameters format not correct: 'game start' needs the switch "
            "-cheats=1\n");
}

// Every kind of failed script line ends the run with 1 after its clean shutdown; a clean script 0.
TEST_F(ProgramConsoleTest, AFailedScriptLineEndsTheRunWithOneNamingTheLine) {
  UseTheSampleGameData();
  const struct {
    const char* script;
    int exitCode;
    const char* line;
  } cases[] = {
      {"quit 5\n", 0, nullptr},
      {"nosuchcommand\nquit 5\n", 1, "'nosuchcommand' failed: 'nosuchcommand' is not recognized as a command"},
      {"game start no_such_field\nquit 30\n", 1, "'game start no_such_field' failed: "},
      {"game start no_such_replay.rep\nquit 30\n", 1, "'game start no_such_replay.rep' failed: "},
  };
  for (const auto& c : cases) {
    Write("autoexec.cfg", c.script);
    Redirects streams;
    streams.standardError = InHome("stderr.txt");
    EXPECT_EQ(Run({"-cheats=1"}, streams), c.exitCode) << c.script;
    EXPECT_EQ(LogLines("[Shutdown]"), kShutdownOrder) << c.script;
    const std::string shown = ReadProgramErrors(InHome("stderr.txt"));
    if (c.line == nullptr) {
      EXPECT_EQ(shown, "") << c.script;
    } else {
      EXPECT_NE(shown.find(std::string("fieldrun: the console script's line ") + c.line), std::string::npos)
          << c.script << shown;
    }
  }
}

// Started from a terminal, the program shows where its log is and runs the lines typed there as
// the console window would, keeping them in the console's history.
TEST_F(ProgramConsoleTest, LinesTypedAtTheTerminalRunAsConsoleLinesAndQuitEndsTheProgram) {
  test::PseudoTerminal terminal;
  ASSERT_TRUE(terminal.Opened());
  Redirects onTerminal;
  onTerminal.terminal = terminal.Terminal();
  onTerminal.terminalInput = true;
  const std::unique_ptr<test::ChildProcess> program = Start({}, onTerminal);
  terminal.CloseTerminal();
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(WaitForLogLine("[Boot] logic::ReplayManager - Ok"));
  terminal.Type("alias greet \"help quit\"\n\ngreet\nquit\n");
  const std::string shown = terminal.ReadAll();
  ASSERT_EQ(program->Wait(kProgramLimit), 0);
  EXPECT_EQ(shown.rfind("log: " + m_folder + "/fieldrun.log\r\n", 0), 0u) << shown;
  EXPECT_NE(shown.find("Ends the program"), std::string::npos) << "the help of quit:\n" << shown;
  EXPECT_TRUE(LogHas(">greet"));
  EXPECT_EQ(LogLines("[Shutdown]"), kShutdownOrder);
  const std::vector<kv::kvString> history = app::ConsoleHistory::Entries();
  ASSERT_EQ(history.size(), 20u);
  EXPECT_EQ(std::vector<kv::kvString>(history.end() - 3, history.end()),
            (std::vector<kv::kvString>{u"alias greet \"help quit\"", u"greet", u"quit"}));
}

}  // namespace
