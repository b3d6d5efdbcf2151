// The game's message box drawn: the engine with its Direct3D 9 back end on the OpenGL executor
// (offscreen), the main window with a red screen current and the box built from the sample's
// screen file; while the box waits its frame covers the centre of the back buffer and the screen
// still shows around it. Without an OpenGL context the test is skipped, except when CI=true.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Engine/GUI_Renderer.h"
#include "app/Main/MainProcess.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/Window/GlWindow.h"
#include "tests/app/Engine/EngineGuiSupport.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIAppMessageBox.h"
#include "ui/Screens/UICommon.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {

constexpr uint32_t kWidth = 640, kHeight = 480;

// A 16 x 16 opaque red TGA (32 bits, top row first).
std::vector<uint8_t> RedTga() {
  std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 16, 0, 32, 0x28};
  for (int i = 0; i < 16 * 16; ++i) bytes.insert(bytes.end(), {0x00, 0x00, 0xFF, 0xFF});
  return bytes;
}

// The red picture, and the sample's files under the case of their folders on disk.
int32_t ServeFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  std::string narrow = test::LowerFileName(name);
  std::replace(narrow.begin(), narrow.end(), '\\', '/');
  if (narrow == "gui/red16.tga") return test::ServeBytes(RedTga(), buffer, size);
  const std::string common = "data/gui/common/";
  if (narrow.starts_with(common)) {
    return test::ServeBytes(test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/GUI/common/" + narrow.substr(common.size())),
                            buffer, size);
  }
  if (narrow == "data/gui/white.dds") {
    return test::ServeBytes(test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/GUI/white.dds"), buffer, size);
  }
  return test::ServeBytes(test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/../" + narrow), buffer, size);
}

// The toolkit's services over the engine, with the screens' scripts in a sandboxed state of the
// test's own and the modal loop in turns.
struct BoxServices : test::StillGuiServices {
  using StillGuiServices::StillGuiServices;
  void ExecScriptFile(const kv::kvString& path) override { machine.ExecFile(path); }
  void ExecScriptString(const kv::kvString& script) override { machine.ExecString(script); }
  void RunModalLoop() override {
    running = true;
    for (int turn = 0; running && turn < 10; ++turn) onTurn(turn);
  }
  void EndModalLoop() override { running = false; }
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  std::function<void(int)> onTurn;
  bool running = false;
};

class MessageBoxPixelTest : public testing::Test {
 protected:
  void SetUp() override {
    FIELDRUN_REQUIRE_OPENGL();
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    resources.SetInstance(&resources);
    kv::UICreator::OpenLua(services.machine.GetState());
    kv::UICreator::Instance();
    kv::kvGUIRenderer::ResetScale();
    engine.Start(kWidth, kHeight, &ServeFile, "ui_message_box_pixel_test", [this] {
      gui.emplace();
      services.renderer = &*gui;
      kv::XWinServices::Install(&services);
    });
    process = std::make_unique<app::MainProcess>(u"Test.Maker", u"MessageBoxPixels");
    process->SetInstance(process.get());
    main = new UIAppMain(0);
    ASSERT_TRUE(main->CreateRenderers());
    platform::SetInputInjected(true);
    // Each engine frame is a second of the engine's clock, which the pop-up runs on.
    corvidEngSetTimeMode(4, 1.0f);
  }
  void TearDown() override {
    corvidEngSetTimeMode(0, 1.0f);
    corvidEngResetTimer();
    platform::SetInputInjected(false);
    if (main != nullptr) main->Destroy();
    main = nullptr;
    if (process) process->SetInstance(nullptr);
    process.reset();
    kv::kvGUIRenderer::ResetScale();
    if (engine.Started()) {
      engine.Stop();
      kv::XWinServices::Install(nullptr);
      gui.reset();
    }
    resources.SetInstance(nullptr);
  }
  // The main window's frame, then the engine's, then the pixel at (x, y) of the back buffer.
  uint32_t PixelAfterFrame(uint32_t x, uint32_t y) {
    main->Run();
    const std::shared_ptr<platform::d3d9::Surface> copy = engine.Frame(kWidth, kHeight);
    if (!copy) return 0;
    uint32_t pixel = 0;
    std::memcpy(&pixel, copy->Bytes().data() + y * copy->Pitch() + x * 4, sizeof pixel);
    return pixel & 0x00FFFFFFu;
  }
  static bool Reddish(uint32_t pixel) {
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r > 40 && r > 2 * g && r > 2 * b;
  }

  kv::kvResourceManager resources;
  test::EngineOnOpenGl engine;
  BoxServices services{static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)};
  std::optional<crv::GUI_Renderer> gui;
  std::unique_ptr<app::MainProcess> process;
  UIAppMain* main = nullptr;
};

TEST_F(MessageBoxPixelTest, AnOpenBoxShowsItsFrameAtTheCentreOverTheCurrentScreen) {
  auto* screen = new UICommon(main, kv::kvString(u"Red"));
  screen->InitValue("child_align", kv::variant::FromNarrow("screen"));
  auto* fill = new kv::XSprite(screen, kv::kvString(u"fill"));
  fill->InitValue("child_align", kv::variant::FromNarrow("client"));
  fill->InitValue("sprite", kv::variant::FromNarrow("texture:gui/red16.tga"));
  screen->onGUICreate();
  main->ScheduleShow(screen, true);
  ASSERT_TRUE(Reddish(PixelAfterFrame(kWidth / 2, kHeight / 2)));

  uint32_t centre = 0, side = 0;
  services.onTurn = [&](int turn) {
    // The pop-up is over after its quarter second.
    PixelAfterFrame(kWidth / 2, kHeight / 2);
    if (turn < 2) return;
    centre = PixelAfterFrame(kWidth / 2, kHeight / 2);
    side = PixelAfterFrame(20, kHeight / 2);
    for (kv::XWin* child : main->GetChildren()) {
      if (auto* box = dynamic_cast<XAppMessageBox*>(child)) box->EndDialog(kv::XDialog::kResultOk);
    }
  };
  EXPECT_EQ(ShowAppMessageBox(u"", u"", 0), 1);
  EXPECT_FALSE(Reddish(centre)) << std::hex << centre << ": the frame covers the centre";
  EXPECT_NE(centre, 0u) << "and is drawn";
  EXPECT_TRUE(Reddish(side)) << std::hex << side << ": the screen shows beside the frame";
  EXPECT_TRUE(Reddish(PixelAfterFrame(kWidth / 2, kHeight / 2))) << "the box is gone";
}

}  // namespace
