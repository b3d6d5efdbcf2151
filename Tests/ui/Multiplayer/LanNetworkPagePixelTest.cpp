// LAN for real, as the player sees it: two copies of the program as online engines in one process
// on 127.0.0.1 (their GT2 sockets, reports and browsers), each hosting a game, and the LAN network
// page from the sample's file drawn on the drawing engine (its Direct3D 9 back end on the OpenGL
// executor, offscreen) for each copy in turn: its stage list shows the other's game, whose row
// draws the other's nick in the row's text colour over the page, where the empty rows below draw
// nothing of it. Without an OpenGL context the test is skipped, except when CI=true.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Engine/GUI_Renderer.h"
#include "app/Localization/Localization.h"
#include "engine/Facade/corvidEng.h"
#include "online/Online/gsQRWrapper.h"
#include "platform/D3D9/D3D9Resources.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/app/Engine/EngineGuiSupport.h"
#include "tests/online/Online/LanServicesFixture.h"
#include "ui/Multiplayer/UILANChat.h"
#include "ui/Multiplayer/UILANStagesList.h"
#include "ui/Multiplayer/UILAN_NetworkPage.h"
#include "ui/Multiplayer/UIPagelessGame.h"
#include "ui/Screens/UIAppMain.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {

using kv::kvString;

constexpr uint32_t kWidth = 1280, kHeight = 1024;  // a display mode at the interface's scale 1

// The sample's interface files and shaders (their folders' case on disk).
int32_t ServeFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  std::string narrow = test::LowerFileName(name);
  std::replace(narrow.begin(), narrow.end(), '\\', '/');
  const std::string common = "data/gui/common/";
  if (narrow.starts_with(common)) {
    return test::ServeBytes(test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/GUI/common/" + narrow.substr(common.size())),
                            buffer, size);
  }
  return test::ServeBytes(test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/../" + narrow), buffer, size);
}

struct ScriptedStillServices : test::StillGuiServices {
  using test::StillGuiServices::StillGuiServices;
  void ExecScriptFile(const kvString& path) override { machine.ExecFile(path); }
  void ExecScriptString(const kvString& script) override { machine.ExecString(script); }
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
};

// The LAN screen's part the page needs: its chat control.
class ChatScreen : public UIPagelessGame {
 public:
  ChatScreen() : UIPagelessGame(kvString(u"ChatScreen")) {}
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kvString& controlName) override {
    return std::strcmp(typeName, "ctrlChat") == 0 ? new UILANChat(parent, controlName) : nullptr;
  }
};

class LanNetworkPagePixelTest : public test::LanServicesTest {
 protected:
  void SetUp() override {
    FIELDRUN_REQUIRE_OPENGL();
    LanServicesTest::SetUp();
    app::ResetLocalization();
    kv::kvGUIRenderer::ResetScale();
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    m_resources.SetInstance(&m_resources);
    kv::UICreator::OpenLua(services.machine.GetState());
    engine.Start(kWidth, kHeight, &ServeFile, "ui_lan_network_page_pixel_test", [this] {
      gui.emplace();
      services.renderer = &*gui;
      kv::XWinServices::Install(&services);
    });
    kv::UICreator::Instance();
    main = new UIAppMain(0);
    ASSERT_TRUE(main->CreateRenderers());
    screen = new ChatScreen();
    main->AddChild(screen);
    screen->InitValue("child_align", kv::variant::FromNarrow("screen"));
    screen->ModifyFlags(kv::XWin::kVisible, 0);
    screen->onGUICreate();
  }
  void TearDown() override {
    if (main != nullptr) main->Destroy();
    main = nullptr;
    kv::kvGUIRenderer::ResetScale();
    if (engine.Started()) engine.Stop();
    kv::XWinServices::Install(nullptr);
    gui.reset();
    m_resources.SetInstance(nullptr);
    if (m_current != nullptr) m_current->SetInstance(nullptr);
    app::ResetLocalization();
    LanServicesTest::TearDown();
  }

  gs::Engine& HostingCopy(const char16_t* uid, const char16_t* nick) {
    gs::Engine& copy = LanEngine();
    copy.SetUniqueId(kvString(uid));
    gs::LocableGuard hold(copy);
    gs::QRWrapper* report = copy.GetQRWrapper();
    report->SetKey(5, copy.GetUniqueId());
    report->SetKey(0, kvString(nick));
    report->SetKey(2, kvString(u"openwaiting"));
    report->SetKey(3, kvString(u"mp_field"));
    report->SetKey(8, kvString(u"1"));
    report->SetKey(9, kvString(u"2"));
    EXPECT_TRUE(copy.GetSBWrapper()->Start());
    return copy;
  }
  static bool Lists(gs::Engine& browsing, gs::Engine& other) {
    gs::LocableGuard hold(browsing);
    gs::SBWrapper* sb = browsing.GetSBWrapper();
    gs::LocableGuard browsed(*sb);
    const gs::SBServerInfo* entry = nullptr;
    return sb->FindServer(other.GetUniqueId(), &entry) == 3 && entry->status == 1;
  }
  std::shared_ptr<platform::d3d9::Surface> Frame() {
    services.now += 0.1f;
    main->Run();
    Process();
    return engine.Frame(kWidth, kHeight);
  }
  static uint32_t Pixel(const std::shared_ptr<platform::d3d9::Surface>& copy, int32_t x, int32_t y) {
    if (!copy) return 0xDEAD;
    uint32_t pixel = 0;
    std::memcpy(&pixel, copy->Bytes().data() + y * copy->Pitch() + x * 4, sizeof pixel);
    return pixel & 0x00FFFFFFu;
  }
  // Pixels of the rectangle that are near white (the rows' text colour).
  static int WhitePixels(const std::shared_ptr<platform::d3d9::Surface>& copy, const kv::XRect& rect) {
    int count = 0;
    for (int32_t y = std::max(0, rect.top); y < std::min<int32_t>(kHeight, rect.bottom); ++y)
      for (int32_t x = std::max(0, rect.left); x < std::min<int32_t>(kWidth, rect.right); ++x) {
        const uint32_t p = Pixel(copy, x, y);
        if ((p & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && ((p >> 16) & 0xFF) > 200) ++count;
      }
    return count;
  }
  // The page of the copy drawn: the other's nick as its stage list shows it, and the white pixels
  // of that row's name and of the same place one row lower.
  void Look(gs::Engine& copy, std::u16string& nick, int& inRow, int& below) {
    copy.SetInstance(&copy);
    m_current = &copy;
    auto* page = new UILAN_NetworkPage(screen->GetGuiPlace());
    page->onGUICreate();
    auto* stages = dynamic_cast<UILANStagesList*>(page->GetStagesList());
    ASSERT_NE(stages, nullptr);
    std::shared_ptr<platform::d3d9::Surface> picture;
    for (int i = 0; i < 4; ++i) picture = Frame();
    ASSERT_EQ(stages->GetCount(), 2) << "the placeholder and the other's game";
    kv::XLabel* name = stages->GetStage(1)->GetNameLabel();
    nick = name->GetText();
    kv::XRect rect = name->GetRect();
    inRow = WhitePixels(picture, rect);
    const int32_t step = rect.bottom - rect.top + 4;
    rect.top += step;
    rect.bottom += step;
    below = WhitePixels(picture, rect);
    page->Destroy();
    Frame();
  }

  test::EngineOnOpenGl engine;
  ScriptedStillServices services{static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)};
  std::optional<crv::GUI_Renderer> gui;
  UIAppMain* main = nullptr;
  ChatScreen* screen = nullptr;

 private:
  kv::kvResourceManager m_resources;
  gs::Engine* m_current = nullptr;
};

TEST_F(LanNetworkPagePixelTest, EachCopysPageListsTheOthersGameUnderItsNick) {
  gs::Engine& anna = HostingCopy(u"a-anna", u"Anna");
  gs::Engine& bert = HostingCopy(u"b-bert", u"Bert");
  // Bounded by wall time: the datagrams take their time on a loaded machine.
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       !(Lists(anna, bert) && Lists(bert, anna)) && std::chrono::steady_clock::now() < end;) {
    Tick();
    Process();
  }
  ASSERT_TRUE(Lists(anna, bert) && Lists(bert, anna)) << "each browser lists the other's game";
  ASSERT_NE(screen->GetGuiPlace(), nullptr);
  for (auto [copy, other] : {std::pair{&anna, u"Bert"}, std::pair{&bert, u"Anna"}}) {
    std::u16string nick;
    int inRow = 0, below = 0;
    Look(*copy, nick, inRow, below);
    EXPECT_EQ(nick, other);
    EXPECT_GT(inRow, 8) << "the nick is drawn";
    EXPECT_EQ(below, 0) << "no row below it";
  }
}

}  // namespace
