// The main window's screens drawn: the engine with its Direct3D 9 back end drawing through the
// OpenGL executor (offscreen), the game's main window as the interface's root and two flat-colour
// screens of the test's own; the centre pixel of each frame shows the current screen.
// Without an OpenGL context the test is skipped, except when CI=true: a machine that cannot draw
// must not pass for one that can.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/Engine/GUI_Renderer.h"
#include "app/Hooks/PauseRequests.h"
#include "engine/Facade/corvidEng.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/System/MonotonicClock.h"
#include "tests/app/Engine/EngineGuiSupport.h"
#include "ui/Hud/UIFlashControl.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UICommon.h"
#include "ui/Screens/UIFader.h"
#include "ui/Screens/UIGamePauser.h"
#include "ui/Screens/UIOperationStatus.h"
#include "ui/Screens/UIScreenHider.h"
#include "ui/Screens/XVideoWnd.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {

constexpr uint32_t kWidth = 640, kHeight = 480;  // the smallest display mode
constexpr uint32_t kRed = 0xFF0000u, kBlue = 0x0000FFu;

// A 16 x 16 opaque TGA of one colour (0xRRGGBB; 32 bits, top row first).
std::vector<uint8_t> FlatTga(uint32_t rgb) {
  std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 16, 0, 32, 0x28};
  for (int i = 0; i < 16 * 16; ++i) {
    bytes.insert(bytes.end(), {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16), 0xFF});
  }
  return bytes;
}

// The engine's files: the two flat pictures, everything else (the interface's effect) from the
// sample's data folder.
int32_t ServeFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  const std::string narrow = test::LowerFileName(name);
  if (narrow == "gui/red16.tga") return test::ServeBytes(FlatTga(kRed), buffer, size);
  if (narrow == "gui/blue16.tga") return test::ServeBytes(FlatTga(kBlue), buffer, size);
  // The sample keeps its folder's capitals; the names come lowered.
  if (narrow == "data/gui/white.dds") {
    return test::ServeBytes(test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/GUI/white.dds"), buffer, size);
  }
  // The mission HUD's pictures as well.
  const std::string game = "data/gui/game/";
  if (narrow.starts_with(game)) {
    return test::ServeBytes(test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/GUI/game/" + narrow.substr(game.size())),
                            buffer, size);
  }
  // The loading screen's pictures keep the case of their folders on disk.
  const std::string loading = "data/gui/scenarious/loading/";
  if (narrow.starts_with(loading)) {
    return test::ServeBytes(test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/GUI/Scenarious/loading/" + narrow.substr(loading.size())),
                            buffer, size);
  }
  return test::ServeBytes(test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/../" + narrow), buffer, size);
}

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFu); }
bool Near(uint32_t pixel, uint32_t rgb) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(Channel(pixel, shift) - Channel(rgb, shift)) > 8) return false;
  }
  return true;
}

// The still clock, and the interface's scripts run in a Lua state when a test gives one.
struct ScriptedStillServices : test::StillGuiServices {
  using test::StillGuiServices::StillGuiServices;
  void ExecScriptFile(const kv::kvString& path) override {
    if (machine != nullptr) machine->ExecFile(path);
  }
  void ExecScriptString(const kv::kvString& script) override {
    if (machine != nullptr) machine->ExecString(script);
  }
  kv::kvLuaMachine* machine = nullptr;
};

class ScreensPixelTest : public testing::Test {
 protected:
  void SetUp() override {
    FIELDRUN_REQUIRE_OPENGL();
    kv::kvGUIRenderer::ResetScale();
    engine.Start(kWidth, kHeight, &ServeFile, "ui_screens_pixel_test", [this] {
      gui.emplace();
      services.renderer = &*gui;
      kv::XWinServices::Install(&services);
    });
    main = new UIAppMain(0);
    ASSERT_TRUE(main->CreateRenderers());
  }
  void TearDown() override {
    if (main != nullptr) main->Destroy();
    main = nullptr;
    kv::kvGUIRenderer::ResetScale();
    if (!engine.Started()) return;
    engine.Stop();
    kv::XWinServices::Install(nullptr);
    gui.reset();
  }

  // A screen over the whole back buffer filled with the picture.
  UICommon* FlatScreen(const char16_t* name, const char* picture) {
    auto* screen = new UICommon(main, kv::kvString(name));
    screen->InitValue("child_align", kv::variant::FromNarrow("screen"));
    auto* fill = new kv::XSprite(screen, kv::kvString(u"fill"));
    fill->InitValue("child_align", kv::variant::FromNarrow("client"));
    fill->InitValue("sprite", kv::variant::FromNarrow(picture));
    screen->onGUICreate();
    return screen;
  }
  // The main window's frame, then the engine's (which draws the interface), then the pixel at
  // the centre of the back buffer.
  uint32_t CentreAfterFrame() {
    main->Run();
    const std::shared_ptr<platform::d3d9::Surface> copy = engine.Frame(kWidth, kHeight);
    if (!copy) return 0;
    uint32_t pixel = 0;
    std::memcpy(&pixel, copy->Bytes().data() + (kHeight / 2) * copy->Pitch() + (kWidth / 2) * 4, sizeof pixel);
    return pixel & 0x00FFFFFFu;
  }

  // The pixels of the back buffer after one frame at least this bright in some channel, within
  // the rectangle (back-buffer pixels).
  int LitPixelsAfterFrame(kv::XRect area) {
    main->Run();
    const std::shared_ptr<platform::d3d9::Surface> copy = engine.Frame(kWidth, kHeight);
    if (!copy) return -1;
    int lit = 0;
    for (int32_t y = std::max(area.top, 0); y < std::min<int32_t>(area.bottom, kHeight); ++y) {
      for (int32_t x = std::max(area.left, 0); x < std::min<int32_t>(area.right, kWidth); ++x) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, copy->Bytes().data() + y * copy->Pitch() + x * 4, sizeof pixel);
        if (Channel(pixel, 0) > 96 || Channel(pixel, 8) > 96 || Channel(pixel, 16) > 96) ++lit;
      }
    }
    return lit;
  }

  // "Start: sample_field" (no picture of its own: one of the flat "common_*" pictures), frames
  // until the main window's cross-fade has brought the screen in (held transparent for three
  // drawn frames, then faded in over a quarter of a second of the toolkit's clock), then the
  // centre shows the chosen picture's colour.
  void ExpectTheLoadingPicture(UIOperationStatus* screen, kv::XSprite* art) {
    kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Start: sample_field");
    int frames = 0;
    uint32_t centre = CentreAfterFrame();
    while ((UIFader::GetRunning() != nullptr || frames < 2) && frames < 12) {
      services.now += 0.1f;
      centre = CentreAfterFrame();
      ++frames;
    }
    EXPECT_EQ(UIFader::GetRunning(), nullptr) << "the fade-in ended";
    EXPECT_EQ(main->GetCurrentScreen(), screen);
    const kv::kvSpriteLayer* layer = art->GetSprite().FirstNamedLayer();
    ASSERT_NE(layer, nullptr);
    const std::string file = kv::kvString(layer->textureName).ToUtf8();
    const std::pair<const char*, uint32_t> pictures[] = {{"common_sample_field.dds", 0x466E3Cu},
                                                         {"common_sample_field_large.dds", 0x785A32u},
                                                         {"common_sample_field_huge.dds", 0x3C5078u},
                                                         {"common_sample_mission.dds", 0x6E3C3Cu}};
    bool known = false;
    for (const auto& [name, rgb] : pictures) {
      if (!file.ends_with(std::string("/") + name)) continue;
      known = true;
      EXPECT_TRUE(Near(centre, rgb)) << std::hex << centre << " for " << file;
    }
    EXPECT_TRUE(known) << file;
  }

  test::EngineOnOpenGl engine;
  ScriptedStillServices services{static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)};
  std::optional<crv::GUI_Renderer> gui;
  UIAppMain* main = nullptr;
};

TEST_F(ScreensPixelTest, TheCentreShowsTheScreenScheduledLast) {
  UICommon* red = FlatScreen(u"A", "texture:gui/red16.tga");
  UICommon* blue = FlatScreen(u"B", "texture:gui/blue16.tga");
  main->ScheduleShow(red, true);
  const uint32_t first = CentreAfterFrame();
  EXPECT_TRUE(Near(first, kRed)) << std::hex << first;
  main->ScheduleShow(blue, true);
  const uint32_t second = CentreAfterFrame();
  EXPECT_TRUE(Near(second, kBlue)) << std::hex << second;
  main->ScheduleBack(blue, true);
  const uint32_t back = CentreAfterFrame();
  EXPECT_TRUE(Near(back, kRed)) << std::hex << back << ": back to the screen below";
}

TEST_F(ScreensPixelTest, ALongHintIsWrappedAtTwoHundredPixels) {
  // At the design size, where GUI and screen pixels are one.
  services.screen = kv::kvGUIRect{0, 0, 1280, 800};
  main->Refresh();
  const char16_t* text = u"Hold the crossroads until the reinforcements arrive from the north road at dawn";
  ASSERT_GE(main->ShowHint(text, kv::XPoint{}), 0);
  auto* label = static_cast<kv::XLabel*>(main->GetHintLabel());
  ASSERT_NE(label, nullptr);
  EXPECT_NE(label->GetText().find(u'\n'), std::u16string::npos) << "one line: " << label->GetText().ToUtf8();
  const kv::XRect rect = label->GetRect();
  EXPECT_GT(rect.right - rect.left, 0);
  EXPECT_LE(rect.right - rect.left, UIAppMain::kHintWidth);
  const kv::XRect panel = main->GetHintPanel()->GetRect();
  EXPECT_GE(panel.bottom - panel.top, rect.bottom - rect.top) << "the panel holds the label";
}

TEST_F(ScreensPixelTest, APausedFrameShowsThePauseLabelInTheMiddle) {
  ASSERT_NE(UIGamePauser::Get(), nullptr) << "made with the renderers";
  // The middle of the back buffer, where the label is centred.
  const kv::XRect middle{static_cast<int32_t>(kWidth) / 2 - 120, static_cast<int32_t>(kHeight) / 2 - 40,
                         static_cast<int32_t>(kWidth) / 2 + 120, static_cast<int32_t>(kHeight) / 2 + 40};
  EXPECT_EQ(LitPixelsAfterFrame(middle), 0) << "running: no label";
  app::PauseRequests::RequestPause(1, true);
  EXPECT_GT(LitPixelsAfterFrame(middle), 20) << "paused: the label's glyphs";
  const kv::XWin* label = UIGamePauser::Get()->GetLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->HasFlag(kv::XWin::kVisible));
  app::PauseRequests::RequestPause(2, true);
  EXPECT_EQ(LitPixelsAfterFrame(middle), 0) << "running again";
  EXPECT_FALSE(corvidEngIsTimerPaused());
}

TEST_F(ScreensPixelTest, AScreenHiderIsBlackOnceFadedInAndGoneAfterItsTime) {
  UICommon* red = FlatScreen(u"A", "texture:gui/red16.tga");
  main->ScheduleShow(red, true);
  ASSERT_TRUE(Near(CentreAfterFrame(), kRed));
  // Quarter-second frames of the engine's real time; the toolkit's clock moved by the test.
  corvidEngSetTimeMode(4, 1.0f);
  auto* hider = new UIScreenHider(main, 0.0f, 0.3f, false, false);
  const int32_t id = hider->GetId();
  services.now += 0.3f;
  const uint32_t covered = CentreAfterFrame();
  EXPECT_TRUE(Near(covered, 0x000000u)) << std::hex << covered << ": faded in at 0.3 s";
  services.now += 0.3f;
  int frames = 1;
  while (kv::XWin::FindById(id) != nullptr && frames < 8) {
    CentreAfterFrame();
    ++frames;
  }
  corvidEngSetTimeMode(0, 1.0f);
  // The first frame after the switch to fixed frames still runs on the real clock (short).
  EXPECT_LE(frames, 4) << "0.6 s of quarter-second frames";
  const uint32_t after = CentreAfterFrame();
  EXPECT_TRUE(Near(after, kRed)) << std::hex << after << ": the cover is gone";
}

// The loading screen over the sample's pictures: "Start: sample_field" has no picture of its own,
// so one of the flat "common_*" pictures fills the screen.
TEST_F(ScreensPixelTest, TheLoadingScreenShowsItsPicture) {
  kv::kvResourceManager resources;
  ASSERT_TRUE(resources.CreateProviders());
  ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
  resources.SetInstance(&resources);
  UIOperationStatus* screen = main->GetOperationStatus();
  ASSERT_NE(screen, nullptr);
  screen->InitValue("child_align", kv::variant::FromNarrow("screen"));
  screen->InitValue("screen_art_specifier", kv::variant::FromNarrow("texture:%s, mode:stretch"));
  auto* presentation = new kv::XWinLua(screen, kv::kvString(u"presentation_gui"));
  presentation->InitValue("child_align", kv::variant::FromNarrow("client"));
  auto* art = new kv::XSprite(presentation, kv::kvString(u"sptScreenArt"));
  art->InitValue("child_align", kv::variant::FromNarrow("client"));
  for (const char16_t* name : {u"wait_splash", u"races_place"}) new kv::XWinLua(screen, kv::kvString(name));
  new kv::XGauge(screen, kv::kvString(u"progress_gauge"));
  new kv::XLabel(screen, kv::kvString(u"txtPromptMessage"));
  new kv::XLabel(screen, kv::kvString(u"log"));
  screen->onGUICreate();
  ExpectTheLoadingPicture(screen, art);
  resources.SetInstance(nullptr);
}

// The same with the screen the sample's Lua makes ("data/GUI/Outgame/Loading/WaitSplash.lua"), as
// the program shows it: the picture fills the screen, whatever the main window's own rectangle.
TEST_F(ScreensPixelTest, TheSamplesLoadingScreenShowsItsPicture) {
  kv::kvResourceManager resources;
  ASSERT_TRUE(resources.CreateProviders());
  ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
  resources.SetInstance(&resources);
  UIOperationStatus* screen = main->GetOperationStatus();
  ASSERT_NE(screen, nullptr);
  // Made with the renderers, before the test's files and scripts were there: started again.
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  kv::UICreator::OpenLua(machine.GetState());
  services.machine = &machine;
  kv::UICreator::Instance().InitUI(screen, kv::kvString(UIOperationStatus::kScript));
  screen->onGUICreate();
  auto* art = dynamic_cast<kv::XSprite*>(screen->FindChildByName(kv::kvString(u"sptScreenArt"), false));
  ASSERT_NE(art, nullptr);
  ASSERT_NE(screen->GetGauge(), nullptr);
  ExpectTheLoadingPicture(screen, art);
  services.machine = nullptr;
  resources.SetInstance(nullptr);
}

// The sample's movie (data/video/intro.bik: 160 x 90, one flat colour a second: red, green, blue,
// yellow) in a video window over the whole 640 x 480 back buffer, read through the resource
// manager, on a clock the test moves.
// A screen that draws the flash frames over a control of it after drawing itself, as the mission
// HUD does.
class FlashingScreen : public UICommon {
 public:
  using UICommon::UICommon;
  void onDraw() override {
    UICommon::onDraw();
    if (auto* frame = dynamic_cast<UIFlashControl*>(kv::XWin::FindById(frameId))) frame->DrawFlash();
  }
  int32_t frameId = -1;
};

// The sample's frame picture (an edge round a clear middle) drawn around a red button on a blue
// screen, in the frame's colour: the edge lies the border size (24) outside the button, the
// button shows through the middle and the screen outside the frame.
TEST_F(ScreensPixelTest, AFlashFrameDrawsItsEdgeAroundTheFlashedButton) {
  auto* screen = new FlashingScreen(main, kv::kvString(u"Flashing"));
  screen->InitValue("child_align", kv::variant::FromNarrow("screen"));
  auto* fill = new kv::XSprite(screen, kv::kvString(u"fill"));
  fill->InitValue("child_align", kv::variant::FromNarrow("client"));
  fill->InitValue("sprite", kv::variant::FromNarrow("texture:gui/blue16.tga"));
  auto* button = new kv::XSprite(screen, kv::kvString(u"button"));
  for (const auto& [key, value] : {std::pair{"left", 270}, {"top", 220}, {"width", 100}, {"height", 40}})
    button->InitValue(key, kv::variant::FromInt(value));
  button->InitValue("sprite", kv::variant::FromNarrow("texture:gui/red16.tga"));
  screen->onGUICreate();
  auto* frame = new UIFlashControl(button, nullptr);
  frame->InitValue("border_sprite", kv::variant::FromNarrow("texture:data/GUI/game/flash_border.dds, mode:border, border:2"));
  frame->InitValue("border_mode", kv::variant::FromNarrow("flash"));
  frame->InitValue("border_size", kv::variant::FromInt(24));
  frame->InitValue("border_color", kv::variant::FromInt(0x00FF00));
  frame->onGUICreate();
  screen->frameId = frame->GetId();
  main->ScheduleShow(screen, true);
  main->Run();
  const std::shared_ptr<platform::d3d9::Surface> copy = engine.Frame(kWidth, kHeight);
  ASSERT_TRUE(copy);
  ASSERT_EQ(frame->GetLastDrawn().size(), 1u) << "the steady frame, fully opaque at first";
  EXPECT_EQ(frame->GetLastDrawn()[0].rect, (kv::XRect{246, 196, 394, 284}));
  EXPECT_EQ(frame->GetLastDrawn()[0].colour, 0xFF00FF00u);
  // The toolkit's rectangles reach the back buffer scaled.
  const auto at = [&](int32_t x, int32_t y) {
    uint32_t pixel = 0;
    const size_t bx = static_cast<size_t>(kv::kvGUIRenderer::ScaleValue(x));
    const size_t by = static_cast<size_t>(kv::kvGUIRenderer::ScaleValue(y));
    std::memcpy(&pixel, copy->Bytes().data() + by * copy->Pitch() + bx * 4, sizeof pixel);
    return pixel & 0x00FFFFFFu;
  };
  constexpr uint32_t kGreen = 0x00FF00u;
  const int32_t midX = 320, midY = 240;
  for (const auto& [x, y] : {std::pair{248, midY}, {392, midY}, {midX, 198}, {midX, 282}}) {
    EXPECT_TRUE(Near(at(x, y), kGreen)) << std::hex << at(x, y) << std::dec << ": the edge at " << x << ", " << y;
  }
  for (const auto& [x, y] : {std::pair{236, midY}, {404, midY}, {midX, 186}, {midX, 294}}) {
    EXPECT_TRUE(Near(at(x, y), kBlue)) << std::hex << at(x, y) << std::dec << ": the screen outside at " << x << ", " << y;
  }
  EXPECT_TRUE(Near(at(midX, midY), kRed)) << std::hex << at(midX, midY) << ": the button shows through";
}

class VideoPixelTest : public ScreensPixelTest {
 protected:
  class ManualClock : public platform::MonotonicClock {
   public:
    uint64_t Milliseconds() override { return micros / 1000; }
    uint64_t Microseconds() override { return micros; }
    uint64_t micros = 1'000'000;
  };

  void SetUp() override {
    ScreensPixelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    resources.SetInstance(&resources);
    platform::SetMonotonicClock(&clock);
    // A screen test that ended while its jobs held the videos suspended must not freeze these.
    XVideoWnd::SetVideosSuspended(false);
  }
  void TearDown() override {
    if (video != nullptr) video->Destroy();
    video = nullptr;
    platform::SetMonotonicClock(nullptr);
    if (kv::kvResourceManager::Instance() == &resources) resources.SetInstance(nullptr);
    ScreensPixelTest::TearDown();
  }
  void Play(const char* resizeMode) {
    video = new XVideoWnd(main, kv::kvString(u"video"));
    video->InitValue("child_align", kv::variant::FromNarrow("screen"));
    video->InitValue("movie", kv::variant::FromNarrow("data/video/intro.bik"));
    if (resizeMode != nullptr) video->InitValue("resize_mode", kv::variant::FromNarrow(resizeMode));
    video->onGUICreate();
  }
  // The movie's clock at the second (from the first draw, which opens it); two frames (the texture is filled at the frame after its
  // request), then the back buffer's pixel.
  uint32_t PixelAt(double second, int32_t x, int32_t y) {
    clock.micros = start + static_cast<uint64_t>(second * 1e6);
    Pixel(x, y);
    return Pixel(x, y);
  }
  uint32_t Pixel(int32_t x, int32_t y) {
    main->Run();
    const std::shared_ptr<platform::d3d9::Surface> copy = engine.Frame(kWidth, kHeight);
    if (!copy) return 0;
    uint32_t pixel = 0;
    std::memcpy(&pixel, copy->Bytes().data() + y * copy->Pitch() + x * 4, sizeof pixel);
    return pixel & 0x00FFFFFFu;
  }

  kv::kvResourceManager resources;
  ManualClock clock;
  uint64_t start = 1'000'000;
  XVideoWnd* video = nullptr;
};

TEST_F(VideoPixelTest, TheWindowsCentreShowsTheColourOfTheCurrentSecond) {
  Play("stretch");
  const uint32_t colours[] = {kRed, 0x00FF00u, kBlue, 0xFFFF00u};
  for (int second = 0; second < 4; ++second) {
    const uint32_t centre = PixelAt(second + 0.5, kWidth / 2, kHeight / 2);
    EXPECT_TRUE(Near(centre, colours[second])) << "second " << second << ": " << std::hex << centre;
  }
  EXPECT_EQ(video->GetTextureWidth(), 160) << "the whole frame";
  EXPECT_EQ(video->GetTextureHeight(), 90);
}

TEST_F(VideoPixelTest, ClipFillsTheWindowAndStretchLeavesBandsAboveAndBelow) {
  Play("clip");
  for (int32_t x : {1, static_cast<int32_t>(kWidth) - 2}) {
    const uint32_t edge = PixelAt(0.5, x, kHeight / 2);
    EXPECT_TRUE(Near(edge, kRed)) << "x " << x << ": " << std::hex << edge;
  }
  EXPECT_TRUE(Near(PixelAt(0.5, kWidth / 2, 2), kRed)) << "no band at the top";
  EXPECT_EQ(video->GetTextureWidth(), 120) << "the cut-out";
  EXPECT_EQ(video->GetTextureHeight(), 90);
  video->Destroy();
  Play("stretch");
  const uint32_t band = PixelAt(0.5, kWidth / 2, 20);
  EXPECT_TRUE(Near(band, 0x000000u)) << std::hex << band << ": the band above";
  EXPECT_TRUE(Near(PixelAt(0.5, kWidth / 2, kHeight - 20), 0x000000u)) << "the band below";
  EXPECT_TRUE(Near(PixelAt(0.5, 1, kHeight / 2), kRed)) << "the whole width";
}

// The frame that opens the movie already shows its first picture, not an empty texture.
TEST_F(VideoPixelTest, TheFirstDrawShowsTheFirstPicture) {
  Play("stretch");
  clock.micros = start;
  const uint32_t first = Pixel(kWidth / 2, kHeight / 2);
  EXPECT_TRUE(Near(first, kRed)) << std::hex << first;
  EXPECT_GE(video->GetTextureId(), 0);
}

TEST_F(VideoPixelTest, ALostDeviceReleasesTheTextureAndTheNextDrawBuildsItAgain) {
  Play(nullptr);
  // The movie opens at its first draw: its first second from there.
  ASSERT_TRUE(Near(PixelAt(0.0, kWidth / 2, kHeight / 2), kRed));
  ASSERT_TRUE(Near(PixelAt(1.5, kWidth / 2, kHeight / 2), 0x00FF00u));
  ASSERT_GE(video->GetTextureId(), 0);
  gui->OnDeviceLost();
  EXPECT_EQ(video->GetTextureId(), -1);
  // The clock stands: no new frame is due, the picture decoded last is drawn again.
  const uint32_t again = PixelAt(1.5, kWidth / 2, kHeight / 2);
  EXPECT_GE(video->GetTextureId(), 0);
  EXPECT_TRUE(Near(again, 0x00FF00u)) << std::hex << again;
}

}  // namespace
