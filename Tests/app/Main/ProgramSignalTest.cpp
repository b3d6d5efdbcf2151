// The real program, started headless on a small game folder of its own: termination signals
// at any stage of a run, refused second copies, and a profile carried from one run to the
// next.
#include "tests/app/Main/ProgramRun.h"

namespace {

using test::Lines;
using test::kBootOrder;
using test::kShutdownOrder;
namespace fs = std::filesystem;

class ProgramSignalTest : public test::ProgramRun {};

TEST_F(ProgramSignalTest, AProfileSavedInOneRunIsWhatTheNextRunStartsFrom) {
  // First run: the defaults, one value changed and saved from the console.
  Write("autoexec.cfg", "profile set settings/sound/channels 100\nprofile save\nquit\n");
  ASSERT_EQ(Run({"-cheats=1"}), 0);
  const std::string file = InHome("Documents/IRONVALE/settings");
  EXPECT_EQ(StoredChannels(file), u"100");

  // Second run: the stored value is laid over the defaults, so saving again keeps it.
  Write("autoexec.cfg", "profile save\nquit\n");
  ASSERT_EQ(Run({"-cheats=1"}), 0);
  EXPECT_EQ(StoredChannels(file), u"100");

  // Without the switch the command does nothing (and the refused lines are the script's failure).
  Write("autoexec.cfg", "profile set settings/sound/channels 5\nprofile save\nquit\n");
  ASSERT_EQ(Run(), 1);
  EXPECT_EQ(StoredChannels(file), u"100");
}

TEST_F(ProgramSignalTest, WithoutAutoexecTheProgramRunsUntilATerminationSignalClosesIt) {
  // No autoexec.cfg: the console reports the missing file and the run goes on until stopped.
  const std::unique_ptr<test::ChildProcess> program = Start({});
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(WaitForLogLine("[Boot] logic::ReplayManager - Ok"));
  program->Terminate();
  ASSERT_EQ(program->Wait(kProgramLimit), 0);
  EXPECT_EQ(LogLines("[Shutdown]"), kShutdownOrder);
  EXPECT_TRUE(LogHas("Error: can't open file: '" + m_folder + "/autoexec.cfg'"));
}

// The handlers are installed before the first record: a signal during start-up is kept, and the
// loop, once it starts, closes the program as a closed window does.
TEST_F(ProgramSignalTest, ATerminationSignalDuringStartUpShutsDownOnceTheLoopStarts) {
  const std::unique_ptr<test::ChildProcess> program = Start({});
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(WaitForLogLine("Started: "));
  program->Interrupt();
  ASSERT_EQ(program->Wait(kProgramLimit), 0);
  EXPECT_EQ(LogLines("[Boot]"), kBootOrder);
  EXPECT_EQ(LogLines("[Shutdown]"), kShutdownOrder);
}

// Two copies refused while the first runs: the running copy's log is neither turned into the
// backup nor deleted, and goes on; the refused copies write theirs beside it.
TEST_F(ProgramSignalTest, RefusedCopiesLeaveTheRunningCopysLogAlone) {
  Write("fieldrun.log", "the run before\r\n");
  const std::unique_ptr<test::ChildProcess> program = Start({});
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(WaitForLogLine("[Boot] logic::ReplayManager - Ok"));
  ASSERT_EQ(Run(), -1);
  ASSERT_EQ(Run(), -1);
  EXPECT_EQ(LogLines("[Boot]"), kBootOrder);
  EXPECT_EQ(LogLines("MessageBox"), Lines{});
  EXPECT_EQ(ReadFile(m_folder + "/fieldrun.log.bak"), "the run before\r\n");
  const std::string second = ReadFile(m_folder + "/fieldrun.second.log");
  EXPECT_NE(second.find(m_folder + "/fieldrun.log is written by a running copy"), std::string::npos) << second;
  EXPECT_NE(second.find("MessageBox (warning) [Warning] The game runs already."), std::string::npos) << second;
  program->Terminate();
  ASSERT_EQ(program->Wait(kProgramLimit), 0);
  EXPECT_EQ(LogLines("[Shutdown]"), kShutdownOrder);
}

// Closing the terminal hangs the program up: it shuts down as on Ctrl-C or SIGTERM.
TEST_F(ProgramSignalTest, EveryTerminationSignalShutsTheRunningProgramDownWithZero) {
  const struct {
    const char* name;
    void (test::ChildProcess::*send)();
  } signals[] = {{"SIGTERM", &test::ChildProcess::Terminate},
                 {"SIGINT", &test::ChildProcess::Interrupt},
                 {"SIGHUP", &test::ChildProcess::HangUp}};
  for (const auto& signal : signals) {
    fs::remove(m_folder + "/fieldrun.log");  // the wait below must see this run's boot
    const std::unique_ptr<test::ChildProcess> program = Start({});
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(WaitForLogLine("[Boot] logic::ReplayManager - Ok")) << signal.name;
    ((*program).*signal.send)();
    EXPECT_EQ(program->Wait(kProgramLimit), 0) << signal.name;
    EXPECT_EQ(LogLines("[Shutdown]"), kShutdownOrder) << signal.name;
  }
}

}  // namespace
