// The sample's screen (data/GUI/Sample/_init.lua with the sample's skin: a panel with a title bar,
// a picture, a label, a check box and a gauge in a container, a name field, a scrolling list of ten
// items, a combo box of four entries and two buttons) built by the
// toolkit from its Lua file and drawn by the engine's Direct3D 9 back end through the OpenGL executor
// (offscreen), then used with the mouse and the keyboard through the window layer, the engine's
// input and crv::InputHandler. The screen lies in the top-left 320 x 240 pixels of the smallest display
// mode (640 x 480); that part of the frame is compared with a golden image: every channel of
// every pixel within kTolerance, except at most kOutlierShare of them (the drivers' freedom in
// filtering and the font rasteriser's). On a failure the picture drawn and a difference image
// (each channel's difference times four) are written to the test's temporary folder.
//
// To make the golden image again after a deliberate change of the screen, the skin or the drawing,
// run
//     FIELDRUN_UPDATE_GOLDEN=1 build/test/bin/app_tests --gtest_filter='SampleScreenTest.*Golden*'
// look at Tests/app/Engine/Golden/sample_screen.dds and commit it; the test then reports itself
// skipped.
//
// Without an OpenGL context the tests are skipped, except when CI=true: a machine that cannot draw
// must not pass for one that can.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/Engine/GUI_Renderer.h"
#include "app/Engine/InputHandler.h"
#include "app/Hooks/AppHooks.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Facade/corvidEng.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/Input/InputDevice.h"
#include "platform/Input/KeyCodes.h"
#include "platform/Window/MainLoop.h"
#include "platform/Window/Mouse.h"
#include "tests/Platform/D3D9/GoldenImage.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/app/Engine/EngineGuiSupport.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XDialog.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XHTMLView.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XScrollBar.h"
#include "zorez/XWin/XScrollPane.h"
#include "zorez/XWin/XSkinManager.h"
#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/XWinServices.h"

namespace {

namespace d3d = platform::d3d9;
namespace fs = std::filesystem;

constexpr uint32_t kWidth = 640, kHeight = 480;        // the smallest display mode
constexpr uint32_t kScreenWidth = 320, kScreenHeight = 240;  // the sample screen's part of it
constexpr int kTolerance = 8;
constexpr double kOutlierShare = 0.005;
const fs::path kGolden = fs::path(FIELDRUN_GOLDEN_FOLDER) / "sample_screen.dds";

// The engine's files from the sample's data folder; screen and skin files name them with
// backslashes.
int32_t ServeFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  std::string path;
  for (const char16_t* c = name; *c != u'\0'; ++c) path.push_back(*c == u'\\' ? '/' : static_cast<char>(*c < 0x80 ? *c : u'?'));
  return test::ServeBytes(test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/../" + path), buffer, size);
}

// The application's side: the injected clock, the back buffer, the engine's GUI renderer and one
// interface script state.
struct ScreenServices : test::GuiTestServices {
  void ExecScriptFile(const kv::kvString& path) override {
    if (machine) machine->ExecFile(path);
  }
  void ExecScriptString(const kv::kvString& script) override {
    if (machine) machine->ExecString(script);
  }
  // Dialogs run the application's own nested loop, in which the engine steps its frames through
  // the framework.
  void RunModalLoop() override { AppRunModalLoop(); }
  void EndModalLoop() override { AppEndModalLoop(); }
  kv::kvLuaMachine* machine = nullptr;
};

struct Listener : kv::kvEventer {
  void Heard() { ++heard; }
  int heard = 0;
};

class SampleScreenTest : public test::GuiFixture {
 protected:
  void SetUp() override {
    FIELDRUN_REQUIRE_OPENGL();
    platform::ResetMouse();
    platform::KeyboardDevice::ResetSystemKeyboard();
    engine.Start(kWidth, kHeight, &ServeFile, "sample_screen_test", [this] { gui.emplace(); });
    if (HasFatalFailure()) return;

    GuiFixture::SetUp();
    m_handler = std::make_unique<crv::InputHandler>();
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    m_resources.SetInstance(&m_resources);
    kv::UICreator::OpenLua(m_machine.GetState());
    m_services.machine = &m_machine;
    m_services.renderer = &*gui;
    m_services.screen = kv::kvGUIRect{0, 0, static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)};
    m_services.now = 10.0f;
    kv::XWinServices::Install(&m_services);
    kv::UICreator::Instance();
    root->SetSize(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(root->CreateRenderers());
    ASSERT_GT(root->GetSkinManager()->ValueCount(), 0u) << "the sample's skin did not load";
    screen = new kv::XWinLua(root, kv::kvString(u"Sample"));
    kv::UICreator::Instance().InitUI(screen, u"Sample");
    ok = dynamic_cast<kv::XTextButton*>(screen->FindChildByName(kv::kvString(u"OK"), false));
    cancel = dynamic_cast<kv::XTextButton*>(screen->FindChildByName(kv::kvString(u"Cancel"), false));
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    // The screen's code fills its combo box, as screens do.
    choice = dynamic_cast<kv::XComboBox*>(screen->FindChildByName(kv::kvString(u"Choice"), false));
    ASSERT_NE(choice, nullptr);
    for (const char16_t* entry : {u"Infantry", u"Armour", u"Artillery", u"Aircraft"}) choice->AddItem(kv::kvString(entry), 0);
    kv::kvEventManager::Instance()->ProcessQueue(0);
    m_listener.SetName(&m_listener, kv::kvString(u"SampleScreen"));
    kv::kvEventManager::Instance()->AddListener(ok->GetEventerName() + u".OnClick", m_listener.GetEventerId(),
                                                &m_listener, &Listener::Heard, 0);
  }
  void TearDown() override {
    if (!engine.Started()) return;
    m_listener.Unregister();
    m_handler.reset();
    if (root != nullptr) GuiFixture::TearDown();
    m_resources.SetInstance(nullptr);
    engine.Stop();
    kv::XWinServices::Install(nullptr);
    gui.reset();
    platform::ResetMouse();
    platform::KeyboardDevice::ResetSystemKeyboard();
  }

  // One engine frame at the time (it draws the tree on its interface notification), then the
  // screen's part of the back buffer as an opaque A8R8G8B8 surface.
  std::shared_ptr<d3d::Surface> Frame(float now) {
    m_services.now = now;
    return Crop(engine.Frame(kWidth, kHeight));
  }
  // The screen's part of a copy of the back buffer.
  std::shared_ptr<d3d::Surface> Crop(const std::shared_ptr<d3d::Surface>& copy) {
    std::shared_ptr<d3d::Surface> shot;
    if (!copy) return nullptr;
    EXPECT_EQ(engine.Device().CreateOffscreenPlainSurface(kScreenWidth, kScreenHeight, d3d::Format::A8R8G8B8,
                                                         d3d::Pool::SystemMemory, shot),
              d3d::Result::Ok);
    if (!shot) return nullptr;
    for (uint32_t y = 0; y < kScreenHeight; ++y) {
      for (uint32_t x = 0; x < kScreenWidth; ++x) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, copy->Bytes().data() + y * copy->Pitch() + x * 4, 4);
        pixel |= 0xFF000000u;  // an X8R8G8B8 back buffer leaves the alpha undefined: opaque, as shown
        std::memcpy(shot->MutableBytes().data() + y * shot->Pitch() + x * 4, &pixel, 4);
      }
    }
    return shot;
  }
  static uint32_t At(const d3d::Surface& shot, int32_t x, int32_t y) {
    uint32_t pixel = 0;
    std::memcpy(&pixel, shot.Bytes().data() + static_cast<size_t>(y) * shot.Pitch() + static_cast<size_t>(x) * 4, 4);
    return pixel;
  }
  // The summed red, green and blue of a rectangle of the shot.
  static int64_t Brightness(const d3d::Surface& shot, const kv::XRect& r) {
    int64_t sum = 0;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      for (int32_t x = r.left; x < r.right; ++x) {
        const uint32_t p = At(shot, x, y);
        sum += (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF);
      }
    }
    return sum;
  }
  static void Mouse(int32_t x, int32_t y, bool left) {
    test::InjectMouse(x, y, left);
    kv::kvEventManager::Instance()->ProcessQueue(0);
    kv::kvEventManager::Instance()->ProcessQueue(0);  // what the first run posted (clicks)
  }
  static kv::XPoint Centre(const kv::XWin& window) {
    const kv::XRect& r = window.GetRect();
    return kv::XPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  int Clicks() const { return m_listener.heard; }

  test::EngineOnOpenGl engine;
  std::optional<crv::GUI_Renderer> gui;
  kv::XWinLua* screen = nullptr;
  kv::XTextButton* ok = nullptr;
  kv::XTextButton* cancel = nullptr;
  kv::XComboBox* choice = nullptr;

 private:
  ScreenServices m_services;
  kv::kvResourceManager m_resources;
  kv::kvLuaMachine m_machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  std::unique_ptr<crv::InputHandler> m_handler;
  Listener m_listener;
};

TEST_F(SampleScreenTest, TheScreenMatchesItsGoldenImage) {
  // The first frames load what the screen asks for (the interface effect, textures, fonts).
  for (int i = 0; i < 3; ++i) Frame(10.0f);
  const std::shared_ptr<d3d::Surface> shot = Frame(10.0f);
  ASSERT_NE(shot, nullptr);
  if (tests::d3d9::CompareWithGolden(engine.Device(), *shot, kGolden, kTolerance, kOutlierShare,
                                     "fieldrun_sample_screen") == tests::d3d9::GoldenOutcome::Updated) {
    GTEST_SKIP() << "FIELDRUN_UPDATE_GOLDEN is set: the golden image was written to " << kGolden.string()
                 << "; look at it and commit it";
  }
}

TEST_F(SampleScreenTest, TheMouseOverOkBrightensItWithinTheFadeAndAClickOnItIsHeardOnce) {
  Frame(10.0f);
  // Beside the caption, inside the face's border.
  const kv::XRect& r = ok->GetRect();
  const kv::XRect face{r.left + 9, r.top + 9, r.left + 20, r.bottom - 9};
  const int64_t before = Brightness(*Frame(10.0f), face);
  const kv::XPoint centre = Centre(*ok);
  Mouse(centre.x, centre.y, false);
  EXPECT_EQ(ok->GetState() & kv::XButton::kOver, kv::XButton::kOver);
  const int64_t during = Brightness(*Frame(10.1f), face);
  const int64_t after = Brightness(*Frame(10.25f), face);
  EXPECT_GT(during, before) << "fading in";
  EXPECT_GT(after, during) << "the over face at full alpha";
  EXPECT_EQ(Brightness(*Frame(11.0f), face), after) << "and it stays";

  Mouse(centre.x, centre.y, true);
  EXPECT_EQ(Clicks(), 0);
  Mouse(centre.x, centre.y, false);
  EXPECT_EQ(Clicks(), 1) << "<OK>.OnClick";
  Mouse(centre.x, centre.y, false);
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(SampleScreenTest, APressOnOkReleasedOverCancelClicksNothing) {
  Frame(10.0f);
  const kv::XPoint onOk = Centre(*ok);
  const kv::XPoint onCancel = Centre(*cancel);
  Mouse(onOk.x, onOk.y, false);
  Mouse(onOk.x, onOk.y, true);
  Mouse(onCancel.x, onCancel.y, true);
  Mouse(onCancel.x, onCancel.y, false);
  EXPECT_EQ(Clicks(), 0);
  EXPECT_EQ(ok->GetState() & kv::XButton::kPressed, 0u);
}

TEST_F(SampleScreenTest, ALabelInTheFixedMetricFaceLightsExactlyItsFiveCells) {
  // Above the window, on the cleared screen: 8 x 16 cells, each glyph a block less a one-pixel
  // border.
  auto* label = new kv::XLabel(screen, kv::kvString(u"Hello"));
  label->InitValue("text_font", kv::variant::FromNarrow("face:Fixed Metric, height:16"));
  label->InitValue("text_color", kv::variant::FromNarrow("0xFFFFFFFF"));
  label->InitValue("left", kv::variant::FromDouble(2));
  label->InitValue("top", kv::variant::FromDouble(2));
  label->InitValue("text", kv::variant::FromNarrow("Hello"));
  for (int i = 0; i < 2; ++i) Frame(10.0f);
  const std::shared_ptr<d3d::Surface> shot = Frame(10.0f);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(label->GetRect(), (kv::XRect{2, 2, 42, 18}));
  int wrong = 0;
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 60; ++x) {
      const int32_t cell = (x - 2) / 8;
      const int32_t inCell = (x - 2) % 8;
      const bool block = x >= 2 && cell < 5 && inCell >= 1 && inCell < 7 && y >= 3 && y < 17;
      const uint32_t p = At(*shot, x, y);
      const bool lit = ((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) > 0x80 && (p & 0xFF) > 0x80;
      if (lit != block && ++wrong <= 5) ADD_FAILURE() << (lit ? "lit" : "dark") << " at " << x << "," << y;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(SampleScreenTest, AnHtmlViewLightsItsRedGlyphCellsOnlyInsideItselfAndAClickOnItsLinkShowsTheTarget) {
  // The pages in a folder of their own, which becomes the program's folder for the test (one per
  // run: two builds' tests may run at once on one machine).
  const fs::path before = fs::current_path();
  const fs::path folder = fs::path(testing::TempDir()) / ("html_view_pixels_" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  const std::string body = "<html><body style=\"font-family:'Fixed Metric'; font-size:10pt\">";
  std::ofstream(folder / "page.htm") << body
                                     << "<p><font color='#ff0000'>red <a href='next.htm'>go</a> more more</font></p>"
                                        "<p><font color='#ff0000'>below the view</font></p></body></html>";
  std::ofstream(folder / "next.htm") << body << "<p><font color='#00ff00'>green</font></p></body></html>";
  fs::current_path(folder);
  // Back to the folder before, and the pages' folder removed, however the test ends.
  struct Back {
    fs::path to;
    fs::path made;
    ~Back() {
      std::error_code error;
      fs::current_path(to, error);
      fs::remove_all(made, error);
    }
  } back{before, folder};

  auto* view = new kv::XHTMLView(root, kv::kvString(u"Help"));
  view->InitValue("scroll", kv::variant::FromNarrow("none"));
  view->InitValue("left", kv::variant::FromDouble(200));
  view->InitValue("top", kv::variant::FromDouble(150));
  view->InitValue("width", kv::variant::FromDouble(110));
  view->InitValue("height", kv::variant::FromDouble(40));
  view->InitValue("html_file", kv::variant::FromNarrow("page.htm"));
  view->onGUICreate();
  const auto text = [view](const char* wanted) -> kv::XHTMLTextElement* {
    for (kv::XWin* child : view->GetScrollArea()->GetChildren()) {
      auto* t = dynamic_cast<kv::XHTMLTextElement*>(child);
      if (t != nullptr && t->GetText().ToUtf8() == wanted) return t;
    }
    return nullptr;
  };
  kv::XHTMLTextElement* red = text("red ");
  kv::XHTMLTextElement* go = text("go");
  ASSERT_NE(red, nullptr);
  ASSERT_NE(go, nullptr);
  for (int i = 0; i < 2; ++i) Frame(10.0f);
  std::shared_ptr<d3d::Surface> shot = Frame(10.0f);
  ASSERT_NE(shot, nullptr);
  const auto isRed = [](uint32_t p) { return ((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40; };
  const auto isGreen = [](uint32_t p) { return ((p >> 8) & 0xFF) > 0x80 && ((p >> 16) & 0xFF) < 0x40 && (p & 0xFF) < 0x40; };
  // "red " and "go": a block of each glyph's 8 x 16 cell less a one-pixel border, the blank dark.
  const auto cells = [&](const kv::XRect& r, int32_t glyphs, const std::function<bool(uint32_t)>& lit) {
    int wrong = 0;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      for (int32_t x = r.left; x < r.left + 8 * glyphs; ++x) {
        const int32_t inCell = (x - r.left) % 8;
        const bool block = inCell >= 1 && inCell < 7 && y > r.top && y < r.bottom - 1;
        if (lit(At(*shot, x, y)) != block && ++wrong <= 5) ADD_FAILURE() << "at " << x << "," << y;
      }
    }
    return wrong;
  };
  EXPECT_EQ(cells(red->GetRect(), 3, isRed), 0);
  EXPECT_EQ(cells(go->GetRect(), 2, isRed), 0);
  // Nothing red outside the view: the second paragraph lies below it.
  const kv::XRect& v = view->GetRect();
  int outside = 0;
  for (int32_t y = 0; y < static_cast<int32_t>(kScreenHeight); ++y) {
    for (int32_t x = 0; x < static_cast<int32_t>(kScreenWidth); ++x) {
      const bool in = x >= v.left && x < v.right && y >= v.top && y < v.bottom;
      if (!in && isRed(At(*shot, x, y))) ++outside;
    }
  }
  EXPECT_EQ(outside, 0);

  const kv::XPoint at = Centre(*go);
  Mouse(at.x, at.y, false);
  Mouse(at.x, at.y, true);
  Mouse(at.x, at.y, false);
  kv::XHTMLTextElement* green = text("green");
  ASSERT_NE(green, nullptr) << "the target page is shown";
  for (int i = 0; i < 2; ++i) Frame(10.0f);
  shot = Frame(10.0f);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(cells(green->GetRect(), 5, isGreen), 0);
  view->Destroy();
}

TEST_F(SampleScreenTest, ACheckBoxClickedWithTheMouseShowsItsCheckMark) {
  auto* box = dynamic_cast<kv::XCheckBox*>(screen->FindChildByName(kv::kvString(u"Music"), false));
  ASSERT_NE(box, nullptr);
  Frame(10.0f);
  const kv::XPoint centre = Centre(*box);
  // Pixels of the box that show the skin's tick (checkbox.dds, the second frame: 250, 214, 90)
  // where its strokes cover them whole; sprites blend by their alpha, so the strokes' edges mix
  // with the box's dark grey and are not counted.
  const auto tickPixels = [&](const d3d::Surface& shot) {
    const auto channel = [](uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); };
    const kv::XRect& r = box->GetRect();
    int count = 0;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      for (int32_t x = r.left; x < r.right; ++x) {
        const uint32_t p = At(shot, x, y);
        if (std::abs(channel(p, 16) - 250) < 24 && std::abs(channel(p, 8) - 214) < 24 &&
            std::abs(channel(p, 0) - 90) < 24) {
          ++count;
        }
      }
    }
    return count;
  };
  EXPECT_EQ(tickPixels(*Frame(10.0f)), 0) << "unchecked: no tick";
  Mouse(centre.x, centre.y, false);
  Mouse(centre.x, centre.y, true);
  Mouse(centre.x, centre.y, false);
  EXPECT_TRUE(box->IsChecked());
  Mouse(5, 5, false);  // off the box: no over face
  // The first frames compose the check mark's texture.
  for (int i = 0; i < 2; ++i) Frame(10.0f);
  EXPECT_GE(tickPixels(*Frame(10.0f)), 4) << "checked: the tick's strokes show in its own colour";
}

TEST_F(SampleScreenTest, OkAsksItsConfirmationWhichRunsModallyOverTheScreenUntilItsOwnOkIsClicked) {
  for (int i = 0; i < 3; ++i) Frame(10.0f);
  const std::shared_ptr<d3d::Surface> before = Frame(10.0f);
  ASSERT_NE(before, nullptr);

  // The screen's answer to its OK, as a screen class gives it: the confirmation, run modally.
  struct Asker : kv::kvEventer {
    void Ask() {
      dialog = new kv::XDialog(nullptr, kv::kvString(u"data/GUI/Sample/Confirm.lua:InitConfirm"),
                               kv::kvString(u"Confirm"));
      result = dialog->DoModal();
      dialog->Destroy();
      dialog = nullptr;
    }
    kv::XDialog* dialog = nullptr;
    int32_t result = -1;
  } asker;
  asker.SetName(&asker, kv::kvString(u"SampleConfirm"));
  kv::kvEventManager::Instance()->AddListener(ok->GetEventerName() + u".OnClick", asker.GetEventerId(), &asker,
                                              &Asker::Ask, 0);
  // The engine's frames while the dialog is up: a picture, then a click on the dialog's OK, as
  // the user gives it; a loop that goes on regardless is ended by the quit message.
  struct FrameHook : crvEventHandler {
    void handleEvent(int32_t kind, int32_t, void*) override {
      if (kind == 20 && counting) ++drawn;
      if (kind == 4 && onMove) onMove();
    }
    std::function<void()> onMove;
    bool counting = false;
    int moved = 0;
    int drawn = 0;
  } hook;
  std::shared_ptr<d3d::Surface> during;
  kv::XRect dialogRect{};
  hook.onMove = [&] {
    if (asker.dialog == nullptr) return;
    hook.counting = true;
    const int frame = ++hook.moved;
    kv::XWin* button = asker.dialog->FindChildByName(kv::kvString(u"btnOk"), false);
    ASSERT_NE(button, nullptr);
    const kv::XPoint centre = Centre(*button);
    if (frame == 3) {
      dialogRect = asker.dialog->GetRect();
      during = Crop(engine.BackBuffer(kWidth, kHeight));
    }
    if (frame >= 4 && frame <= 6) Mouse(centre.x, centre.y, frame == 5);
    if (frame == 100) {
      ADD_FAILURE() << "the dialog did not end";
      platform::PostWindowMessage(platform::WindowMessage::Quit);
    }
  };

  const kv::XPoint onOk = Centre(*ok);
  Mouse(onOk.x, onOk.y, false);
  Mouse(onOk.x, onOk.y, true);
  Mouse(onOk.x, onOk.y, false);
  platform::ClearWindowMessages();
  hook.onMove = nullptr;
  EXPECT_EQ(asker.result, 1) << "the dialog's OK";
  EXPECT_GE(hook.moved, 6) << "the engine stepped its frames meanwhile";
  EXPECT_GE(hook.drawn, 5) << "and drew the interface in them";
  EXPECT_EQ(dialogRect, (kv::XRect{60, 60, 260, 180}));
  ASSERT_NE(during, nullptr);
  // The dialog's picture over the screen: most of its pixels differ from the screen's own.
  int64_t changed = 0;
  for (int32_t y = dialogRect.top; y < dialogRect.bottom; ++y) {
    for (int32_t x = dialogRect.left; x < dialogRect.right; ++x) {
      const uint32_t a = At(*before, x, y);
      const uint32_t b = At(*during, x, y);
      bool differs = false;
      for (int shift : {0, 8, 16}) differs |= std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24;
      changed += differs ? 1 : 0;
    }
  }
  const int64_t area = int64_t{dialogRect.right - dialogRect.left} * (dialogRect.bottom - dialogRect.top);
  EXPECT_GT(changed * 2, area) << changed << " of " << area << " pixels changed";
  asker.Unregister();
}

TEST_F(SampleScreenTest, KeysTypedThroughTheEngineShowInTheNameFieldAndTheWheelScrollsTheList) {
  auto* name = dynamic_cast<kv::XEdit*>(screen->FindChildByName(kv::kvString(u"Name"), false));
  auto* list = dynamic_cast<kv::XScrollPane*>(screen->FindChildByName(kv::kvString(u"List"), false));
  ASSERT_NE(name, nullptr);
  ASSERT_NE(list, nullptr);
  Listener changes;
  changes.SetName(&changes, kv::kvString(u"NameField"));
  kv::kvEventManager::Instance()->AddListener(name->GetEventerName() + u".OnChange", changes.GetEventerId(), &changes,
                                              &Listener::Heard, 0);
  // Pixels lit like the text colour (light grey), which the field's dark face never is.
  const auto lit = [](const d3d::Surface& shot, const kv::XRect& r) {
    int count = 0;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      for (int32_t x = r.left; x < r.right; ++x) {
        const uint32_t p = At(shot, x, y);
        if (((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) > 0x80 && (p & 0xFF) > 0x80) ++count;
      }
    }
    return count;
  };
  // One engine frame reads the keyboard; the main thread's queue then delivers what it posted.
  const auto keyFrame = [] {
    corvidEngInvokeEvent(4, 0, nullptr);
    kv::kvEventManager::Instance()->ProcessQueue(0);
    kv::kvEventManager::Instance()->ProcessQueue(0);
  };
  Frame(10.0f);
  const kv::XRect& box = name->GetRect();
  const kv::XRect textArea{box.left + name->GetTextLeft(), box.top + name->GetTextTop(), box.right - name->GetTextLeft(),
                           box.top + name->GetTextTop() + name->GetLineHeight()};
  const std::shared_ptr<d3d::Surface> before = Frame(10.0f);
  ASSERT_NE(before, nullptr);

  const kv::XPoint centre = Centre(*name);
  Mouse(centre.x, centre.y, false);
  Mouse(centre.x, centre.y, true);
  Mouse(centre.x, centre.y, false);
  EXPECT_EQ(root->GetFocusWindow(), name);
  keyFrame();  // the engine's first read takes the whole state
  for (const platform::KeyCode key : {platform::DIK_H, platform::DIK_I, platform::DIK_BACK, platform::DIK_O}) {
    platform::KeyboardDevice::ReportKey(key, true);
    keyFrame();
    platform::KeyboardDevice::ReportKey(key, false);
    keyFrame();
  }
  EXPECT_EQ(name->GetText(), u"ho");
  EXPECT_EQ(changes.heard, 4) << "one OnChange per key";
  const std::shared_ptr<d3d::Surface> after = Frame(10.0f);
  ASSERT_NE(after, nullptr);
  // The glyphs lie before the caret, which is left out.
  const kv::XRect glyphs{textArea.left, textArea.top, textArea.left + name->GetCaretRect().left, textArea.bottom};
  EXPECT_EQ(lit(*before, textArea), 0) << "plain before";
  EXPECT_GE(lit(*after, glyphs), 10) << "the text's glyphs";

  // One notch down over the list: 120 / 16 steps of 16 pixels each.
  const kv::XRect areaBefore = list->GetScrollArea()->GetRect();
  const kv::XPoint onList = Centre(*list);
  platform::MouseNotification wheel;
  wheel.x = onList.x;
  wheel.y = onList.y;
  wheel.wheelDelta = -120;
  platform::InjectMouse(wheel);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  EXPECT_EQ(list->GetVerticalBar()->GetValue(), 7.0f);
  EXPECT_EQ(list->GetScrollArea()->GetRect().top, areaBefore.top - 7 * list->GetStepY());
  changes.Unregister();
}

TEST_F(SampleScreenTest, AClickOnTheComboBoxOpensItsListAndAClickOnTheThirdRowChoosesThatEntry) {
  Listener changes;
  changes.SetName(&changes, kv::kvString(u"SampleChoice"));
  kv::kvEventManager::Instance()->AddListener(choice->GetEventerName() + u".OnChange", changes.GetEventerId(), &changes,
                                              &Listener::Heard, 0);
  Frame(10.0f);
  const kv::XRect field = choice->GetRect();
  // Under the field, where the open list's rows lie.
  const kv::XRect under{field.left + 4, field.bottom + 4, field.right - 4, field.bottom + 40};
  const int64_t closed = Brightness(*Frame(10.0f), under);
  const kv::XPoint centre = Centre(*choice->GetEdit());
  Mouse(centre.x, centre.y, true);
  Mouse(centre.x, centre.y, false);
  ASSERT_TRUE(choice->IsDropped());
  const int64_t open = Brightness(*Frame(10.1f), under);
  EXPECT_NE(open, closed) << "the list's rows show under the field";

  const kv::XRect list = choice->GetList()->GetContentRect();
  const int32_t step = choice->GetList()->GetStepY();
  const kv::XPoint third{list.left + 10, list.top + 2 * step + step / 2};
  Mouse(third.x, third.y, true);
  Mouse(third.x, third.y, false);
  Frame(10.2f);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  EXPECT_FALSE(choice->IsDropped());
  EXPECT_EQ(choice->GetText(), u"Artillery");
  EXPECT_EQ(changes.heard, 1);
  changes.Unregister();
}

}  // namespace
