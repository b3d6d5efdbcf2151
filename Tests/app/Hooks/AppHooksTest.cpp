// The application hooks: nested modal loops over the engine's frames, quit messages, script hooks,
// the screen, interface sounds and resource checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/Engine/EngineLogRouting.h"
#include "app/Engine/GUI_Renderer.h"
#include "app/Hooks/AppHooks.h"
#include "app/Hooks/Diagnostics.h"
#include "app/Hooks/GuiSoundPlayer.h"
#include "app/Main/MainProcess.h"
#include "engine/Main/crvEngineInitParams.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/Window/MainLoop.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XWinMain.h"

namespace {

using Trace = std::vector<std::string>;

// The main loop over a main process whose frames run a script: frame n calls script[n] (when
// there is one). Frame 0 opens the outer dialog.
class ModalLoopTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    platform::ClearWindowMessages();
    // The program's frames: the engine raises its frame-move event, on which the GUI renderer
    // steps the main process, then draws the interface.
    test::ResetEngineFacade();
    m_renderer = std::make_unique<crv::GUI_Renderer>();
    corvidEngCreateMain();
    ASSERT_TRUE(corvidEngInit(crvEngineInitParams()));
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
    m_renderer.reset();
    test::ResetEngineFacade();
    if (m_process) m_process->SetInstance(nullptr);
    m_process.reset();
    platform::ClearWindowMessages();
    TempHomeTest::TearDown();
  }

  // Runs the main loop until a quit over the engine's frames, as the program does.
  void RunMainLoop(uint32_t maxFramesPerSecond = 0) {
    platform::RunMainLoop([] { platform::d3d9::RenderOneFrame(); }, maxFramesPerSecond);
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

  // Counts the interface draws of the engine's frames; the root window for the fixture's life.
  struct CountingRoot : kv::XWinMain {
    CountingRoot() : kv::XWinMain(0) {}
    void Refresh() override {}
    void onDraw() override { ++drawn; }
    int drawn = 0;
  };

  std::vector<std::function<void()>> script;
  Trace trace;
  CountingRoot root;
  size_t FramesStepped() const { return m_frame; }

 private:
  std::unique_ptr<crv::GUI_Renderer> m_renderer;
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

TEST_F(ModalLoopTest, ADialogKeepsTheEngineRenderingWholeFramesWhileItIsOpen) {
  script.resize(6);
  OpenOuterDialog();
  script[5] = [&] {
    trace.push_back("dialog frame drawn " + std::to_string(root.drawn));
    AppEndModalLoop();
  };
  RunMainLoop();
  // Frames 1 to 5 ran inside the dialog; each frame move was followed by its interface draw.
  EXPECT_EQ(trace, (Trace{"dialog frame drawn 4", "outer returned at depth 0", "main loop ended"}));
  EXPECT_EQ(static_cast<size_t>(root.drawn), FramesStepped());
}

TEST_F(ModalLoopTest, ADialogKeepsThePaceOfThePacedMainLoop) {
  script.resize(11);
  OpenOuterDialog();
  script[10] = [&] { AppEndModalLoop(); };
  const auto start = std::chrono::steady_clock::now();
  RunMainLoop(100);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Frames 1 to 10 ran inside the dialog, each in a 10 ms slot of its own.
  EXPECT_EQ(FramesStepped(), 11u);
  EXPECT_GE(elapsed, std::chrono::milliseconds(90));
}

TEST_F(ModalLoopTest, TheMainLoopStepsFramesUntilTheProgramQuits) {
  script.resize(1);
  script[0] = [&] { app::MainProcess::Instance()->QuitAfterFrames(3); };
  RunMainLoop();
  EXPECT_EQ(app::MainProcess::Instance()->GetFrameCount(), 3u);
}

TEST_F(ModalLoopTest, AFrameCountQuitSavesTheScreenshotAskedForAndStillQuitsWhenItFails) {
  test::LogCapture log;
  script.resize(1);
  app::MainProcess::Instance()->SetScreenshotAtQuit(u"last.jpg");
  script[0] = [&] { app::MainProcess::Instance()->QuitAfterFrames(3); };
  RunMainLoop();
  EXPECT_EQ(app::MainProcess::Instance()->GetFrameCount(), 3u);
  // The headless engine's renderer saves no picture; the run ends all the same.
  const std::vector<std::u16string> lines = log.Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::u16string& line) {
    return line.find(u"app::MainProcess: -screenshot: could not save the last frame") != std::u16string::npos;
  })) << lines.size() << " lines";
}

TEST(AppHooks, OutsideAMainLoopAModalLoopStepsNoFrameAndEndsOnAQuit) {
  platform::ClearWindowMessages();
  platform::PostWindowMessage(platform::WindowMessage::Quit);
  AppRunModalLoop();
  EXPECT_EQ(AppGetModalLoopDepth(), 0);
  platform::ClearWindowMessages();
}

TEST(AppHooks, ScriptHooksRunInTheEngineScriptEngineAndReportTheMissingEngine) {
  test::ResetEngineFacade();
  // The engine's texts reach the log once the engine start routed its log output.
  crv::RouteEngineLogOutputs();
  test::LogCapture log;
  AppExecScriptString(u"x = 1");
  AppExecScriptFile(u"game/x.lua");
  EXPECT_EQ(log.Lines(),
            (std::vector<std::u16string>{
                u"enginePtr&&\"NULL poiner for \"\"scriptEngineExecString(string)\"\" \"",
                u"enginePtr&&\"NULL poiner for \"\"scriptEngineExecFile(file)\"\" \""}));

  log.Clear();
  corvidEngCreateMain();
  ASSERT_TRUE(corvidEngInit(crvEngineInitParams()));
  AppExecScriptString(u"answer = 6 * 7");
  AppExecScriptString(u"this is not lua");
  kv::kvLuaMachine* machine = test::EngineScriptMachine();
  ASSERT_NE(machine, nullptr);
  EXPECT_TRUE(machine->ExecString(u"assert(answer == 42)")) << "the hook ran in the engine's script engine";
  // The script engine's assertion text, then the parser's message.
  EXPECT_EQ(log.Lines().size(), 2u) << "the syntax error was reported";
  test::ResetEngineFacade();
}

TEST(AppHooks, TheScreenIsTheBackBufferOfTheRunningEngineAndUntouchedWithoutOne) {
  test::ResetEngineFacade();
  const auto fields = [](const AppRect& r) { return std::vector<int32_t>{r.left, r.top, r.right, r.bottom}; };
  AppRect rect{1, 2, 3, 4};
  AppGetScreenRect(rect);
  EXPECT_EQ(fields(rect), (std::vector<int32_t>{1, 2, 3, 4})) << "no engine";
  corvidEngCreateMain();
  AppGetScreenRect(rect);
  EXPECT_EQ(fields(rect), (std::vector<int32_t>{0, 0, 0, 0})) << "an engine not started has no back buffer";

  crvEngineInitParams params;
  params.width = 1280;
  params.height = 720;
  ASSERT_TRUE(corvidEngInit(params));
  AppGetScreenRect(rect);
  EXPECT_EQ(fields(rect), (std::vector<int32_t>{0, 0, 1280, 720}));

  corvidEngCleanUpScene2();
  AppRect after{5, 6, 7, 8};
  AppGetScreenRect(after);
  EXPECT_EQ(fields(after), (std::vector<int32_t>{5, 6, 7, 8}));
  test::ResetEngineFacade();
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

// A sound system that records the interface sounds it is asked to play.
struct RecordingSound : kv::SubsystemImpl<RecordingSound>, app::GuiSoundPlayer {
  static constexpr const char* kTypeName = app::GuiSoundPlayer::kTypeName;
  void PlayGuiSound(const char16_t* name) override { played.push_back(name); }
  std::vector<std::u16string> played;
};

TEST(AppHooks, InterfaceSoundsGoToTheRegisteredSoundSystemAndANullNameGoesNowhere) {
  AppPlayGuiSound(u"click");  // no sound system: nothing happens
  auto* sound = static_cast<RecordingSound*>(kv::SubsystemRegistry::RegisterSubsystem(new RecordingSound()));
  AppPlayGuiSound(u"click");
  AppPlayGuiSound(nullptr);
  AppPlayGuiSound(u"open");
  EXPECT_EQ(sound->played, (std::vector<std::u16string>{u"click", u"open"}));
  kv::SubsystemRegistry::ShutdownSubsystem(sound);
}

TEST(Diagnostics, MeminfoPrintsTheAllocatorFiguresAndKeepsRegionLinesOutOfTheConsole) {
  app::RegisterDiagnosticCommands();
  test::LogCapture console(kv::kLogChannelConsole, u"test://console");
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  ASSERT_TRUE(kv::kvConsole::getInstance()->Execute(u"meminfo"));
  EXPECT_FALSE(console.Lines().empty());
  EXPECT_GE(file.Lines().size(), console.Lines().size());
  for (const std::u16string& line : console.Lines()) EXPECT_EQ(line.find(u"[Region#"), std::u16string::npos);
  // Without a display dispatcher that is all: no heap report.
  for (const std::u16string& line : file.Lines()) EXPECT_EQ(line.find(u"Process heaps"), std::u16string::npos);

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
