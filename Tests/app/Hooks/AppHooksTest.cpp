// The application hooks: nested modal loops over the main process's frames, quit messages, script
// hooks and resource checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Hooks/AppHooks.h"
#include "Hooks/Diagnostics.h"
#include "LogCapture.h"
#include "Main/MainProcess.h"
#include "Script/kvLuaMachine.h"
#include "TempHome.h"
#include "Window/MainLoop.h"

namespace {

using Trace = std::vector<std::string>;

// The main loop over a main process whose frames run a script: frame n calls script[n] (when
// there is one). Frame 0 opens the outer dialog.
class ModalLoopTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    platform::ClearWindowMessages();
    m_process = std::make_unique<app::MainProcess>(u"Test.Maker", u"ModalLoops");
    m_process->SetInstance(m_process.get());
    m_process->GetFrameSteps().Set(app::FrameSlot::Interface, [this] {
      const size_t frame = m_frame++;
      if (frame < script.size() && script[frame]) script[frame]();
      // A loop that never ends would hang the test: end everything after enough frames.
      if (frame > 100) platform::PostWindowMessage(platform::WindowMessage::Quit);
    });
  }
  void TearDown() override {
    m_process->SetInstance(nullptr);
    m_process.reset();
    platform::ClearWindowMessages();
    TempHomeTest::TearDown();
  }

  // Runs the main loop until a quit; the frame steps are the main process's, as the program's.
  void RunMainLoop() {
    platform::RunMainLoop([] { app::MainProcess::Instance()->Step(); }, 0);
    trace.push_back("main loop ended");
  }
  // Frame 0: the outer dialog; when it returns, the program quits.
  void OpenOuterDialog() {
    script[0] = [this] {
      AppRunModalLoop();
      trace.push_back("outer returned at depth " + std::to_string(AppGetModalLoopDepth()));
      app::MainProcess::Quit();
    };
  }

  std::vector<std::function<void()>> script;
  Trace trace;

 private:
  std::unique_ptr<app::MainProcess> m_process;
  size_t m_frame = 0;
};

TEST_F(ModalLoopTest, EndingTheInnerOfTwoDialogsReturnsToTheOuterLoopWhichRunsOnUntilEnded) {
  script.resize(7);
  OpenOuterDialog();
  script[2] = [&] {
    trace.push_back("inner opens");
    AppRunModalLoop();
    trace.push_back("inner returned at depth " + std::to_string(AppGetModalLoopDepth()));
  };
  script[4] = [&] { AppEndModalLoop(); };  // ends the inner loop
  script[6] = [&] {
    trace.push_back("outer still runs");
    AppEndModalLoop();
  };
  RunMainLoop();
  EXPECT_EQ(trace, (Trace{"inner opens", "inner returned at depth 1", "outer still runs", "outer returned at depth 0",
                          "main loop ended"}));
}

TEST_F(ModalLoopTest, AQuitEndsEveryModalLoopAtOnceAndThenTheMainLoop) {
  script.resize(4);
  OpenOuterDialog();
  script[2] = [&] {
    AppRunModalLoop();
    trace.push_back("inner returned at depth " + std::to_string(AppGetModalLoopDepth()));
  };
  script[3] = [&] { platform::PostWindowMessage(platform::WindowMessage::Close); };
  RunMainLoop();
  EXPECT_EQ(trace, (Trace{"inner returned at depth 0", "outer returned at depth 0", "main loop ended"}));
}

TEST_F(ModalLoopTest, TheMainLoopStepsFramesUntilTheProgramQuits) {
  script.resize(1);
  script[0] = [&] { app::MainProcess::Instance()->QuitAfterFrames(3); };
  RunMainLoop();
  EXPECT_EQ(app::MainProcess::Instance()->GetFrameCount(), 3u);
}

TEST(AppHooks, OutsideAMainLoopAModalLoopStepsNoFrameAndEndsOnAQuit) {
  platform::ClearWindowMessages();
  platform::PostWindowMessage(platform::WindowMessage::Quit);
  AppRunModalLoop();
  EXPECT_EQ(AppGetModalLoopDepth(), 0);
  platform::ClearWindowMessages();
}

TEST(AppHooks, ScriptHooksRunInTheCurrentMachineAndReportWithoutOne) {
  test::LogCapture log;
  AppExecScriptString(u"x = 1");
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: AppExecScriptString: no script machine"});

  kv::kvLuaMachine machine;
  kv::kvLuaMachine::SetCurrent(&machine);
  AppExecScriptString(u"answer = 6 * 7");
  AppExecScriptString(u"this is not lua");
  ASSERT_TRUE(machine.ExecString(u"assert(answer == 42)"));
  kv::kvLuaMachine::SetCurrent(nullptr);
  EXPECT_EQ(log.Lines().size(), 2u) << "the syntax error was reported";
}

TEST(AppHooks, WithoutAnEngineTheScreenIsLeftAloneAndTimeStillRuns) {
  AppRect rect{1, 2, 3, 4};
  AppGetScreenRect(rect);
  EXPECT_EQ(rect.right, 3);
  EXPECT_EQ(AppGetMainWindow(), nullptr);
  EXPECT_EQ(AppGetGUIRenderer(), nullptr);
  const float before = GetTimeSeconds(true);
  EXPECT_GE(GetTimeSeconds(false), before);
  EXPECT_FALSE(ResourceExists(u"game/anything.xml")) << "no resource manager";
  AppPlayGuiSound(nullptr);
  AppPlayGuiSound(u"click");
}

TEST(Diagnostics, MeminfoPrintsTheAllocatorFiguresAndKeepsRegionLinesOutOfTheConsole) {
  app::RegisterDiagnosticCommands();
  test::LogCapture console(kv::kLogChannelConsole, u"test://console");
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  ASSERT_TRUE(kv::kvConsole::getInstance()->Execute(u"meminfo"));
  EXPECT_FALSE(console.Lines().empty());
  EXPECT_GE(file.Lines().size(), console.Lines().size());
  for (const std::u16string& line : console.Lines()) EXPECT_EQ(line.find(u"[Region#"), std::u16string::npos);

  console.Clear();
  ASSERT_TRUE(kv::kvConsole::getInstance()->Execute(u"process_var"));
  EXPECT_FALSE(console.Lines().empty());
}

TEST(Diagnostics, TheTimingDumpWritesNothingForAnEmptyTableAndCountsInHundredthsOfTheSmallest) {
  test::LogCapture log;
  _DbgTimeClerk::DumpInfo(true);
  EXPECT_TRUE(log.Lines().empty());
  _DbgTimeClerk::Add("fast", 400);
  _DbgTimeClerk::Add("slow", 1000);
  _DbgTimeClerk::Add("slow", 1000);
  _DbgTimeClerk::DumpInfo(true);
  const std::vector<std::u16string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], u"\n_DbgTimeClerk::DumpInfo begin\n\t   Time\t  Count\tID");
  EXPECT_EQ(lines[1], u"\t     100\t      1\tfast");
  EXPECT_EQ(lines[2], u"\t     500\t      2\tslow");
  EXPECT_EQ(lines[3], u"_DbgTimeClerk::DumpInfo end\n");
  log.Clear();
  _DbgTimeClerk::DumpInfo(false);
  EXPECT_TRUE(log.Lines().empty()) << "the reset emptied the table";
}

}  // namespace
