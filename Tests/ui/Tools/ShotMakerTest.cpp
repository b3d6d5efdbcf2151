// Screenshots of the console command "tools": the engine's Direct3D 9 back end drawing through
// the OpenGL executor (offscreen) saves the frame into the minute's folder of the "screenshots"
// mount; one shot or one per frame; shots never replace a file; a folder that cannot be made
// takes no shot; without the display dispatcher nothing happens. Print Screen is bound to it by
// the sample's system.cfg, and the key pressed at the window takes the frame.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "app/Camera/ShortcutManager.h"
#include "app/Engine/InputHandler.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Facade/corvidEng.h"
#include "platform/Input/InputDevice.h"
#include "platform/Input/KeyCodes.h"
#include "platform/System/Clock.h"
#include "platform/System/Files.h"
#include "platform/Window/SdlInput.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/app/Engine/EngineGuiSupport.h"
#include "ui/Tools/UISShotMaker.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XWinMain.h"

namespace {

constexpr uint32_t kWidth = 640, kHeight = 480;
constexpr const char* kMinute = "shots/26.12.31 16.45";

int32_t NoFiles(const char16_t*, uint8_t**, int32_t*) { return 0; }

// The display dispatcher as the command asks for it: registered and active.
struct ActiveDispatcher : kv::SubsystemImpl<ActiveDispatcher>, dsp::CmdDispatcherBase {
  static constexpr const char* kTypeName = "dsp::CmdDispatcher";
  void DestroyEntities() override {}
  void AttachGraphics() override {}
  bool IsEmpty() const override { return true; }
};

// Local time 2026-12-31 16:45, milliseconds that move on at each read.
struct MinuteClock : platform::Clock {
  std::atomic<uint64_t> ms{1000};
  uint64_t Milliseconds() override { return ++ms; }
  uint64_t Microseconds() override { return ++ms * 1000; }
  platform::LocalTime Now() override {
    platform::LocalTime t;
    t.year = 2026, t.month = 12, t.day = 31, t.hour = 16, t.minute = 45, t.second = 7;
    return t;
  }
  int64_t UnixTime() override { return 1798735507; }
};

class ShotMakerTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    FIELDRUN_REQUIRE_OPENGL();
    platform::SetClock(&clock);
    engine.Start(kWidth, kHeight, &NoFiles, "ui_shot_maker_test", {});
    corvidEngSetClearColor(0xFF00C000u);
    ASSERT_TRUE(platform::CreateDirectories(InHome("shots")));
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"screenshots", u"file", kv::kvString::FromUtf8(InHome("shots"))));
    resources.SetInstance(&resources);
    dispatcher = new ActiveDispatcher();
    kv::SubsystemRegistry::RegisterSubsystem(dispatcher);
    ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(dispatcher));
    RegisterToolsConsoleCommand();
    UISShotMaker::ResetFolder();
    root = new kv::XWinMain(0);
    frame = engine.Frame(kWidth, kHeight);
  }
  void TearDown() override {
    if (UISShotMaker* maker = UISShotMaker::Current()) maker->Destroy();
    if (root != nullptr) root->Destroy();
    if (dispatcher != nullptr) kv::SubsystemRegistry::ShutdownSubsystem(dispatcher);
    resources.SetInstance(nullptr);
    engine.Stop();
    platform::SetClock(nullptr);
    TempHomeTest::TearDown();
  }
  static bool Run(const char16_t* line) { return kv::kvConsole::getInstance()->Execute(line); }
  std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    for (const platform::DirectoryEntry& entry : platform::ListDirectory(InHome(folder))) names.push_back(entry.name);
    return names;
  }
  // The centre pixel (0xRRGGBB) of a TGA of the back buffer's size; 0 for anything else.
  static uint32_t ShotCentre(const std::string& tga) {
    if (tga.size() < 18) return 0;
    const auto byte = [&tga](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(tga[i])); };
    const size_t bytesPerPixel = byte(16) / 8;
    if (byte(12) + (byte(13) << 8) != kWidth || bytesPerPixel < 3 || tga.size() < 18 + kWidth * kHeight * bytesPerPixel)
      return 0;
    const size_t centre = 18 + ((kHeight / 2) * kWidth + kWidth / 2) * bytesPerPixel;
    return byte(centre) | byte(centre + 1) << 8 | byte(centre + 2) << 16;
  }
  // One engine frame, then the root's per-frame walk (where a running maker shoots).
  void Frame() {
    engine.Frame(kWidth, kHeight);
    root->Run();
  }

  MinuteClock clock;
  test::EngineOnOpenGl engine;
  kv::kvResourceManager resources;
  ActiveDispatcher* dispatcher = nullptr;
  kv::XWinMain* root = nullptr;
  std::shared_ptr<platform::d3d9::Surface> frame;
};

TEST_F(ShotMakerTest, MakeWritesTheFrameAsTgaIntoTheMinutesFolderAndNumbersOn) {
  ASSERT_TRUE(Run(u"tools sshot make"));
  ASSERT_EQ(Files(kMinute), std::vector<std::string>{"scr00000000.tga"});
  ASSERT_TRUE(frame);
  uint32_t framePixel = 0;
  std::memcpy(&framePixel, frame->Bytes().data() + (kHeight / 2) * frame->Pitch() + (kWidth / 2) * 4, 4);
  const std::optional<std::string> tga = platform::ReadWholeFile(InHome(kMinute) + "/scr00000000.tga");
  ASSERT_TRUE(tga.has_value());
  EXPECT_EQ((*tga)[2], 2) << "uncompressed true colour";
  EXPECT_EQ(ShotCentre(*tga), framePixel & 0x00FFFFFFu);
  EXPECT_EQ(ShotCentre(*tga), 0x00C000u) << "the frame's clear colour";

  ASSERT_TRUE(Run(u"tools sshot make PNG"));
  EXPECT_EQ(Files(kMinute), (std::vector<std::string>{"scr00000000.tga", "scr00000001.png"}));
  const std::optional<std::string> png = platform::ReadWholeFile(InHome(kMinute) + "/scr00000001.png");
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->substr(0, 3), tga->substr(0, 3)) << "TGA data under the name it was given";
  EXPECT_EQ(UISShotMaker::Current(), nullptr);
  EXPECT_EQ(engine.Renderer()->screenshotFolder(), "") << "the renderer's own folder is kept";
}

TEST_F(ShotMakerTest, AutoShootsEveryFrameUntilStoppedAndMakeAddsNothingMeanwhile) {
  ASSERT_TRUE(Run(u"tools sshot auto 1 jpg"));
  ASSERT_NE(UISShotMaker::Current(), nullptr);
  EXPECT_EQ(UISShotMaker::Current()->GetFormatCode(), 1);
  Frame();
  Frame();
  ASSERT_TRUE(Run(u"tools sshot make png"));
  Frame();
  EXPECT_TRUE(Run(u"tools sshot auto"));
  EXPECT_EQ(UISShotMaker::Current(), nullptr) << "no number reads as 0";
  Frame();
  EXPECT_EQ(Files(kMinute), (std::vector<std::string>{"scr00000000.jpg", "scr00000001.jpg", "scr00000002.jpg"}));

  // A second series in the same minute numbers on past the first one's files.
  ASSERT_TRUE(Run(u"tools sshot auto 1"));
  Frame();
  ASSERT_TRUE(Run(u"tools sshot auto 0"));
  UISShotMaker::ResetFolder();  // as after a restart of the program in the same minute
  ASSERT_TRUE(Run(u"tools sshot make"));
  EXPECT_EQ(Files(kMinute), (std::vector<std::string>{"scr00000000.jpg", "scr00000001.jpg", "scr00000002.jpg",
                                                      "scr00000003.tga", "scr00000004.tga"}));
}

TEST_F(ShotMakerTest, BadArgumentsAFolderThatCannotBeMadeAndNoDispatcherWriteNothing) {
  for (const char16_t* line : {u"tools", u"tools shot make", u"tools sshot take", u"tools sshot make ../x",
                               u"tools sshot make a/b", u"tools sshot auto 1 x.y"}) {
    test::LogCapture log(kv::kLogChannelConsole);
    EXPECT_FALSE(Run(line)) << kv::kvString(line).ToUtf8();
    // The console's own echo and verdict around the command's one line.
    EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u">" + std::u16string(line),
                                                        u"Error: Parameters format not correct", u"failed"}))
        << kv::kvString(line).ToUtf8();
  }
  EXPECT_TRUE(Files("shots").empty());
  {
    test::LogCapture log(kv::kLogChannelConsole);
    EXPECT_TRUE(Run(u"help tools"));
    EXPECT_EQ(log.Lines().at(1), u"tools - RTS game tools here\n\tSyntax:\t\n\t\t\ttools sshot auto <0|1> [tga|dds|jpg]\n"
                                 u"\t\t\ttools sshot make [tga|dds|jpg]\n");
  }

  // A file where the minute's folder should be: said once, and the series writes nowhere.
  { std::ofstream(InHome(kMinute)) << "x"; }
  {
    test::LogCapture log;
    ASSERT_TRUE(Run(u"tools sshot auto 1"));
    Frame();
    Frame();
    ASSERT_TRUE(Run(u"tools sshot auto 0"));
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"Can not create directory \"screenshots/26.12.31 16.45/\""});
  }
  EXPECT_EQ(Files("shots"), std::vector<std::string>{"26.12.31 16.45"});
  EXPECT_FALSE(platform::FileExists(platform::JoinPath(platform::CurrentDirectory(), "scr00000000.tga")));
  std::remove(InHome(kMinute).c_str());

  kv::SubsystemRegistry::ShutdownSubsystem(dispatcher);
  dispatcher = nullptr;
  test::LogCapture log(kv::kLogChannelFile | kv::kLogChannelConsole);
  EXPECT_FALSE(Run(u"tools sshot make"));
  EXPECT_TRUE(Files("shots").empty());
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u">tools sshot make", u"failed"})) << "silently";
}

// The sample's line in its start-up script (system.cfg) that binds Print Screen; "" without one.
std::string SamplePrintScreenBinding() {
  std::ifstream config(std::string(FIELDRUN_SAMPLE_GAME) + "/system.cfg");
  std::string line, binding;
  while (std::getline(config, line)) {
    if (line.rfind("bind DIK_SYSRQ ", 0) == 0) binding = line;
  }
  return binding;
}

// The sample's Print Screen binding runs the command: the shot is the frame.
TEST_F(ShotMakerTest, PrintScreenOfTheSampleTakesAShot) {
  const std::string binding = SamplePrintScreenBinding();
  ASSERT_EQ(binding, "bind DIK_SYSRQ tools sshot make");
  std::vector<kv::kvString> words;
  std::istringstream split(binding);
  for (std::string word; split >> word;) words.push_back(kv::kvString::FromUtf8(word));
  app::ShortcutManager shortcuts;
  ASSERT_TRUE(shortcuts.OnConsoleCommand(kv::kvConsoleArgs(words)));
  uint8_t keys[256] = {};
  keys[platform::DIK_SYSRQ] = 0x80;
  EXPECT_TRUE(shortcuts.RunShortcut(platform::DIK_SYSRQ, keys));
  ASSERT_EQ(Files(kMinute), std::vector<std::string>{"scr00000000.tga"});
  EXPECT_EQ(ShotCentre(platform::ReadWholeFile(InHome(kMinute) + "/scr00000000.tga").value_or("")), 0x00C000u);
}

// Print Screen as the player presses it: the window's key event (SDL's scancode) reaches the
// system keyboard, the engine's input reads it in its frame, the input handler posts the key to
// the main thread's queue and the key-binding table runs the sample's line. The shot holds the
// frame the engine drew, and only the press takes one.
class PrintScreenAtTheWindow : public ShotMakerTest {
 protected:
  static constexpr int32_t kScanPrintScreen = 70;

  void SetUp() override {
    ShotMakerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ResetInput();
    test::BootEventManagerWithMainQueue();
    input = std::make_unique<crv::InputHandler>();
    // The key-binding table's prerequisite, started without the engine's camera service.
    camera = new app::CameraHandler();
    kv::SubsystemRegistry::RegisterSubsystem(camera);
    camera->SetState(kv::Subsystem::State::Active);
    camera->Start();
    shortcuts = new app::ShortcutManager();
    kv::SubsystemRegistry::RegisterSubsystem(shortcuts);
    ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(shortcuts));
    ASSERT_TRUE(Run(kv::kvString::FromUtf8(SamplePrintScreenBinding()).c_str()));
    EngineFrame();  // the engine's first read takes the whole key state
  }
  void TearDown() override {
    input.reset();
    if (shortcuts != nullptr) kv::SubsystemRegistry::ShutdownSubsystem(shortcuts);
    if (camera != nullptr) kv::SubsystemRegistry::ShutdownSubsystem(camera);
    if (kv::kvEventManager* events = kv::kvEventManager::Instance()) kv::SubsystemRegistry::ShutdownSubsystem(events);
    ResetInput();
    ShotMakerTest::TearDown();
  }
  static void ResetInput() {
    platform::ResetSdlInput();
    platform::KeyboardDevice::ResetSystemKeyboard();
  }
  // The engine's per-frame step, where its input reads the keyboard, then the main thread's queue.
  static void EngineFrame() {
    corvidEngInvokeEvent(crv::EngineEvent::kFrameMove, 0, nullptr);
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  static void Key(bool down) { platform::DeliverWindowEvent(platform::WindowEvent::Key(kScanPrintScreen, down)); }

  std::unique_ptr<crv::InputHandler> input;
  app::CameraHandler* camera = nullptr;
  app::ShortcutManager* shortcuts = nullptr;
};

TEST_F(PrintScreenAtTheWindow, ThePressedKeyWritesTheDrawnFrameAsAShot) {
  corvidEngSetClearColor(0xFF3060A0u);
  frame = engine.Frame(kWidth, kHeight);
  ASSERT_TRUE(frame);
  uint32_t framePixel = 0;
  std::memcpy(&framePixel, frame->Bytes().data() + (kHeight / 2) * frame->Pitch() + (kWidth / 2) * 4, 4);
  ASSERT_EQ(framePixel & 0x00FFFFFFu, 0x3060A0u);
  EngineFrame();
  EXPECT_TRUE(Files("shots").empty()) << "no key, no shot";

  Key(true);
  EngineFrame();
  ASSERT_EQ(Files(kMinute), std::vector<std::string>{"scr00000000.tga"});
  EXPECT_EQ(ShotCentre(platform::ReadWholeFile(InHome(kMinute) + "/scr00000000.tga").value_or("")), 0x3060A0u);
  EngineFrame();
  Key(false);
  EngineFrame();
  EXPECT_EQ(Files(kMinute), std::vector<std::string>{"scr00000000.tga"}) << "a held key and its release take none";

  Key(true);
  EngineFrame();
  EXPECT_EQ(Files(kMinute), (std::vector<std::string>{"scr00000000.tga", "scr00000001.tga"}));
}

}  // namespace
