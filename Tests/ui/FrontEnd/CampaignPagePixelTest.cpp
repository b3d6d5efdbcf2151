// The sample's new-campaign page drawn: the engine with its Direct3D 9 back end on the OpenGL
// executor (offscreen), the main window showing the game's main menu over the sample's game data
// and settings, the page reached through its menu item. The "usa" panel shows the campaign's
// picture (the field's green and the crossroads' sand) and its caption; the "ger" panel, without a
// campaign, shows neither. The campaign screen, adopted by the menu, shows the sample mission's
// picture at its place, a won medal on the mission and achievements pages, and a bought upgrade
// level's icon on the mission page. Without an OpenGL context the test is skipped, except when CI=true.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/Engine/GUI_Renderer.h"
#include "app/Engine/InputHandler.h"
#include "app/Localization/Localization.h"
#include "app/Main/MainProcess.h"
#include "app/Profile/Profile.h"
#include "platform/D3D9/D3D9Resources.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/app/Engine/EngineGuiSupport.h"
#include "ui/FrontEnd/UICampaign.h"
#include "ui/FrontEnd/UIFlashButton.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/Screens/UIAppMain.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {

namespace fs = std::filesystem;
constexpr uint32_t kWidth = 640, kHeight = 480;

// The path below the folder whose names match the request's case-insensitively; empty when none.
std::string FindIgnoringCase(const fs::path& folder, const std::string& relative) {
  fs::path found = folder;
  size_t start = 0;
  while (start <= relative.size()) {
    const size_t end = std::min(relative.find('/', start), relative.size());
    const std::string part = relative.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    bool matched = false;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(found, error)) {
      if (test::LowerFileName(entry.path().filename().u16string().c_str()) == part) {
        found = entry.path();
        matched = true;
        break;
      }
    }
    if (!matched) return {};
  }
  return found.string();
}

// The sample's files ("data/..." below its package sources).
int32_t ServeFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  std::string narrow = test::LowerFileName(name);
  std::replace(narrow.begin(), narrow.end(), '\\', '/');
  const std::string path = FindIgnoringCase(fs::path(FIELDRUN_SAMPLE_DATA).parent_path(), narrow);
  return test::ServeBytes(path.empty() ? std::vector<uint8_t>() : test::ReadFileBytes(path), buffer, size);
}

struct PageServices : test::StillGuiServices {
  using StillGuiServices::StillGuiServices;
  void ExecScriptFile(const kv::kvString& path) override { machine.ExecFile(path); }
  void ExecScriptString(const kv::kvString& script) override { machine.ExecString(script); }
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
};

class CampaignPagePixelTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    FIELDRUN_REQUIRE_OPENGL();
    TempHomeTest::SetUp();
    test::BootEventManagerWithMainQueue();
    ASSERT_TRUE(data.Initialize());
    data.SetInstance(&data);
    data.SetResourceReader([](const kv::kvString& path, std::string& bytes) {
      if (path != u"main.xml") return false;
      const std::vector<uint8_t> file = test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/../../game/main.xml");
      bytes.assign(file.begin(), file.end());
      return !bytes.empty();
    });
    ASSERT_TRUE(data.LoadRoot(u"main.xml"));
    ASSERT_TRUE(profile.BuildTrees(data.GetNode(u"/root/default_settings"), kv::kvString::FromUtf8(InHome("settings"))));
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    resources.SetInstance(&resources);
    app::ResetLocalization();
    kv::UICreator::OpenLua(services.machine.GetState());
    kv::UICreator::Instance();
    kv::kvGUIRenderer::ResetScale();
    engine.Start(kWidth, kHeight, &ServeFile, "ui_campaign_page_pixel_test", [this] {
      gui.emplace();
      services.renderer = &*gui;
      kv::XWinServices::Install(&services);
    });
    process = std::make_unique<app::MainProcess>(u"Test.Maker", u"CampaignPagePixels");
    process->SetInstance(process.get());
    // The engine's input handler, before the main window that listens to it: injected clicks.
    input = std::make_unique<crv::InputHandler>();
    main = new UIAppMain(0);
    ASSERT_TRUE(main->CreateRenderers());
    // The pages' settings; not before the engine, which would take its display mode from them.
    profile.SetInstance(&profile);
  }
  void TearDown() override {
    if (main != nullptr) main->Destroy();
    main = nullptr;
    if (process) process->SetInstance(nullptr);
    process.reset();
    input.reset();
    kv::kvGUIRenderer::ResetScale();
    if (engine.Started()) {
      engine.Stop();
      kv::XWinServices::Install(nullptr);
      gui.reset();
    }
    resources.SetInstance(nullptr);
    profile.SetInstance(nullptr);
    data.SetInstance(nullptr);
    kv::SubsystemRegistry::DeactivateAll();
    if (!Home().empty()) TempHomeTest::TearDown();
  }
  // The main window's frame with the interface's events, then the engine's frame.
  void Frame() {
    main->Run();
    kv::kvEventManager::Instance()->ProcessQueue(0);
    m_last = engine.Frame(kWidth, kHeight);
  }
  uint32_t Pixel(int32_t x, int32_t y) const {
    if (!m_last || x < 0 || y < 0 || x >= static_cast<int32_t>(kWidth) || y >= static_cast<int32_t>(kHeight)) return 0;
    uint32_t pixel = 0;
    std::memcpy(&pixel, m_last->Bytes().data() + y * m_last->Pitch() + x * 4, sizeof pixel);
    return pixel & 0x00FFFFFFu;
  }
  // The window's rectangle in back-buffer pixels.
  kv::XRect Pixels(const char16_t* panel, const char16_t* name) {
    kv::XWin* owner = menu->FindChildByName(kv::kvString(panel), false);
    kv::XWin* window = owner != nullptr ? owner->FindChildByName(kv::kvString(name), false) : nullptr;
    EXPECT_NE(window, nullptr) << kv::kvString(name).ToUtf8();
    return window != nullptr ? kv::kvGUIRenderer::ScaleRect(window->GetRect()) : kv::XRect{0, 0, 0, 0};
  }
  // How many pixels differ between two rectangles of the same size, offset by offset.
  int32_t Differing(const kv::XRect& a, const kv::XRect& b) const {
    int32_t count = 0;
    for (int32_t y = 0; y < a.bottom - a.top; ++y)
      for (int32_t x = 0; x < a.right - a.left; ++x) count += Pixel(a.left + x, a.top + y) != Pixel(b.left + x, b.top + y) ? 1 : 0;
    return count;
  }
  static bool Near(uint32_t pixel, uint32_t r, uint32_t g, uint32_t b) {
    const auto close = [](uint32_t a, uint32_t e) { return a + 12 >= e && a <= e + 12; };
    return close((pixel >> 16) & 0xFF, r) && close((pixel >> 8) & 0xFF, g) && close(pixel & 0xFF, b);
  }

  kv::kvDataManager data;
  app::Profile profile;
  kv::kvResourceManager resources;
  test::EngineOnOpenGl engine;
  PageServices services{static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)};
  std::optional<crv::GUI_Renderer> gui;
  std::unique_ptr<app::MainProcess> process;
  std::unique_ptr<crv::InputHandler> input;
  UIAppMain* main = nullptr;
  UIMainMenu* menu = nullptr;
  std::shared_ptr<platform::d3d9::Surface> m_last;
};

TEST_F(CampaignPagePixelTest, TheUsaPanelShowsItsPictureAndCaptionAndTheGerPanelNeither) {
  menu = new UIMainMenu();
  main->AddChild(menu);
  main->ScheduleShow(menu, true);
  for (int i = 0; i < 3; ++i) Frame();
  menu->SelectPage(u"FrontNewCampaign");
  for (int i = 0; i < 8; ++i) Frame();
  ASSERT_TRUE(m_last);

  // The picture at its own size in the middle of its sprite: green field, sand roads crossing at
  // its centre; the ger panel's picture shows neither.
  const float scale = kv::kvGUIRenderer::GetScale();
  const auto at = [&](const kv::XRect& r, int32_t dx, int32_t dy) {
    const int32_t left = r.left + ((r.right - r.left) - static_cast<int32_t>(128 * scale)) / 2;
    const int32_t top = r.top + ((r.bottom - r.top) - static_cast<int32_t>(96 * scale)) / 2;
    return Pixel(left + static_cast<int32_t>(dx * scale), top + static_cast<int32_t>(dy * scale));
  };
  const kv::XRect usa = Pixels(u"camping_bk_usa", u"sprCampaignSprite");
  const kv::XRect ger = Pixels(u"camping_bk_ger", u"sprCampaignSprite");
  struct Probe {
    int32_t x, y;
    bool road;
  };
  for (const Probe& p : {Probe{20, 20, false}, Probe{64, 20, true}, Probe{100, 48, true}, Probe{110, 80, false}}) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    const uint32_t shown = at(usa, p.x, p.y);
    EXPECT_TRUE(p.road ? Near(shown, 200, 180, 120) : Near(shown, 70, 110, 60)) << std::hex << shown;
    const uint32_t empty = at(ger, p.x, p.y);
    EXPECT_FALSE(Near(empty, 200, 180, 120) || Near(empty, 70, 110, 60)) << std::hex << empty;
  }

  // The caption's letters: the two titles, on the same face, differ only where the usa one has
  // them.
  EXPECT_GT(Differing(Pixels(u"camping_bk_usa", u"btnCampingTitle"), Pixels(u"camping_bk_ger", u"btnCampingTitle")), 40);
}

// The campaign screen over the menu, as the campaign mode has it attached: its mission page shows
// the sample mission's picture at the picture's rectangle (sky, field and the house at its centre).
TEST_F(CampaignPagePixelTest, TheCampaignScreenShowsTheMissionsPictureAtItsPlace) {
  ASSERT_TRUE(profile.SetValue(u"settings/campaigns/current", Variant::fromWString(u"usa")));
  menu = new UIMainMenu();
  main->AddChild(menu);
  main->ScheduleShow(menu, true);
  for (int i = 0; i < 3; ++i) Frame();
  auto* screen = new UICampaign();
  main->AddChild(screen);
  for (int i = 0; i < 8; ++i) Frame();
  // The main-page area fades in on the interface's clock, which stands still here: the fade is
  // ended, and the next frame draws the area as the fade leaves it.
  kv::XWin* area = menu->FindChildByName(kv::kvString(UIMainMenu::kMainPagesFrame), false);
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(screen->GetParent(), menu->FindChildByName(kv::kvString(UIMainMenu::kMainPagesOwner), false));
  area->SetEffect(nullptr);
  Frame();
  ASSERT_TRUE(m_last);
  kv::XWin* picture = screen->FindChildByName(kv::kvString(u"sprMissionPicture"), false);
  ASSERT_NE(picture, nullptr);
  // The 128 x 96 picture fills the sprite's rectangle, whatever size the layout gives it.
  const kv::XRect r = kv::kvGUIRenderer::ScaleRect(picture->GetRect());
  const auto at = [&](int32_t dx, int32_t dy) {
    return Pixel(r.left + (r.right - r.left) * dx / 128, r.top + (r.bottom - r.top) * dy / 96);
  };
  EXPECT_TRUE(Near(at(10, 10), 70, 120, 200)) << std::hex << at(10, 10);
  EXPECT_TRUE(Near(at(10, 80), 60, 130, 50)) << std::hex << at(10, 80);
  EXPECT_TRUE(Near(at(64, 52), 190, 40, 40)) << std::hex << at(64, 52);
  EXPECT_TRUE(Near(at(110, 52), 60, 130, 50)) << std::hex << at(110, 52);
}

// After the sample mission's victory: the won medal's icon on the mission page, and on the
// achievements page, reached by an injected click on its button, the medal in the panel (its
// selected look) and its large picture with its name.
TEST_F(CampaignPagePixelTest, TheWonMedalShowsOnTheMissionPageAndOnTheAchievementsPage) {
  ASSERT_TRUE(profile.SetValue(u"settings/campaigns/current", Variant::fromWString(u"usa")));
  ASSERT_TRUE(profile.SetValue(u"$CURRENT_CAMPAIGN/progress/mission", Variant::fromInt(1)));
  ASSERT_TRUE(profile.SetValue(u"$CURRENT_CAMPAIGN/medals", Variant::fromWString(u"MEDAL_SAMPLE_CROSSROADS")));
  menu = new UIMainMenu();
  main->AddChild(menu);
  main->ScheduleShow(menu, true);
  for (int i = 0; i < 3; ++i) Frame();
  auto* screen = new UICampaign();
  main->AddChild(screen);
  // The interface's clock moves on, so that the fades end.
  const auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      services.now += 0.2f;
      Frame();
    }
  };
  frames(12);
  ASSERT_TRUE(m_last);
  const auto centre = [&](const kv::XWin* window) {
    const kv::XRect r = kv::kvGUIRenderer::ScaleRect(window->GetRect());
    return Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  ASSERT_EQ(screen->GetMedals().size(), 2u);
  const kv::XWin* icon = kv::XWin::FindById(screen->GetMedals()[0].missionId);
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(Near(centre(icon), 240, 190, 30)) << std::hex << centre(icon);
  EXPECT_EQ(kv::XWin::FindById(screen->GetMedals()[1].missionId), nullptr) << "not won";

  kv::XWin* button = screen->FindChildByName(kv::kvString(u"btnAchievments"), false);
  ASSERT_NE(button, nullptr);
  // The window layer reports the mouse in back-buffer pixels.
  const kv::XRect r = kv::kvGUIRenderer::ScaleRect(button->GetRect());
  for (bool left : {false, true, false}) {
    test::InjectMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2, left);
    frames(1);
  }
  frames(8);
  const kv::XWin* medal = kv::XWin::FindById(screen->GetMedals()[0].spriteId);
  ASSERT_NE(medal, nullptr);
  // The selected look, the third of the small texture's, is the brightest.
  EXPECT_TRUE(Near(centre(medal), 255, 255, 110)) << std::hex << centre(medal);
  const kv::XWin* large = screen->FindChildByName(kv::kvString(u"spMedalSprite"), false);
  ASSERT_NE(large, nullptr);
  EXPECT_TRUE(Near(centre(large), 240, 190, 30)) << std::hex << centre(large);
  auto* name = dynamic_cast<kv::XStaticText*>(screen->FindChildByName(kv::kvString(u"txtMedalName"), false));
  auto* description = dynamic_cast<kv::XStaticText*>(screen->FindChildByName(kv::kvString(u"txtMedalDescription"), false));
  ASSERT_TRUE(name != nullptr && description != nullptr);
  EXPECT_EQ(name->GetText(), u"Crossroads Cross");
  EXPECT_EQ(description->GetText(), u"For taking the crossroads of the sample field.");
}

// With 500 points: the flash over the upgrades button shows; an injected click through it opens
// the upgrades page with the sample's group, a click on the first level's buy button lowers the
// points, and the level's icon shows on the mission page.
TEST_F(CampaignPagePixelTest, ABoughtLevelLowersThePointsAndShowsItsIconOnTheMissionPage) {
  ASSERT_TRUE(profile.SetValue(u"settings/campaigns/current", Variant::fromWString(u"usa")));
  ASSERT_TRUE(profile.SetValue(u"$CURRENT_CAMPAIGN/progress/points", Variant::fromInt(500)));
  menu = new UIMainMenu();
  main->AddChild(menu);
  main->ScheduleShow(menu, true);
  for (int i = 0; i < 3; ++i) Frame();
  auto* screen = new UICampaign();
  main->AddChild(screen);
  const auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      services.now += 0.2f;
      Frame();
    }
  };
  const auto click = [&](const kv::XWin* window) {
    ASSERT_NE(window, nullptr);
    const kv::XRect r = kv::kvGUIRenderer::ScaleRect(window->GetRect());
    for (bool left : {false, true, false}) {
      test::InjectMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2, left);
      frames(1);
    }
  };
  frames(12);
  const auto find = [&](const char16_t* name) { return screen->FindChildByName(kv::kvString(name), false); };
  auto* flash = dynamic_cast<UIFlashButton*>(find(u"upgradeFlashButton"));
  ASSERT_NE(flash, nullptr);
  ASSERT_TRUE(flash->HasFlag(kv::XWin::kVisible));
  EXPECT_EQ(flash->GetParent(), find(u"btnUpgrades"));
  // Its pulse, stepped on the interface's clock, stays within its bounds (the clock stands still
  // here: the steps are the test's).
  for (float t : {1.0f, 1.1f, 1.2f, 1.3f, 1.4f}) {
    flash->Step(t);
    EXPECT_GE(flash->GetValue(), UIFlashButton::kLowest);
  }
  EXPECT_EQ(screen->GetUpgrades().size(), 3u);
  auto* points = dynamic_cast<kv::XStaticText*>(find(u"lbMoney"));
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->GetText(), u"500");

  click(find(u"btnUpgrades"));
  EXPECT_FALSE(flash->HasFlag(kv::XWin::kVisible));
  frames(4);
  const auto& record = screen->GetUpgrades().at(kv::kvString(u"SAMPLE_AMMO_1"));
  click(kv::XWin::FindById(record.buyButtonId));
  frames(2);
  EXPECT_EQ(points->GetText(), u"400");
  const kv::XWin* icon = kv::XWin::FindById(screen->GetUpgrades().at(kv::kvString(u"SAMPLE_AMMO_1")).missionIconId);
  ASSERT_NE(icon, nullptr);
  click(find(u"btnUpgradesBack"));
  frames(6);
  const kv::XRect r = kv::kvGUIRenderer::ScaleRect(icon->GetRect());
  const uint32_t shown = Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_TRUE(Near(shown, 60, 150, 60)) << std::hex << shown;
}

}  // namespace
