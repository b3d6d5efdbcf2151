// The sample's skirmish page drawn: the game's main window with the sample's main menu over the
// sample's game data, drawn by the engine's Direct3D 9 back end through the OpenGL executor
// (offscreen) at 1280 x 1024, where one GUI pixel is one back-buffer pixel. After its
// item is clicked, the picture of the frame shows the selected mission row's back, the mission's
// picture and the row's two flags, probed inside their rectangles. The clicks go through the
// window layer and the engine's input handler, as the program's do; the start button's click
// raises the start. The single scenario page, its sample mission opened, shows the big map come to
// rest with the mission's marker on the crossroads of the picture, inside the mask's rounded
// window. The Internet page's item shows the page on its account sub-page, whose log-in draws the
// text that online play is not available in its notification line; with a saved account its login
// page's start, where no online service answers, draws the same text in its notification line. The credits item shows the credits
// rising into their window, the heading in its style's colour.
// Without an OpenGL context the test is skipped, except when CI=true.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Engine/GUI_Renderer.h"
#include "app/Engine/InputHandler.h"
#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Game/CombatParams.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/Window/Mouse.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/app/Engine/EngineGuiSupport.h"
#include "tests/ui/FrontEnd/InetOnlineStage.h"
#include "ui/FrontEnd/UIFrontCredits.h"
#include "ui/FrontEnd/UIFrontDeathmatch.h"
#include "ui/FrontEnd/UIFrontNetGames.h"
#include "ui/FrontEnd/UIFrontNewCampaign.h"
#include "ui/FrontEnd/UIBigMap.h"
#include "ui/FrontEnd/UIFrontPageBase.h"
#include "ui/FrontEnd/UIFrontSingleScenario.h"
#include "ui/FrontEnd/UIInetSubPages.h"
#include "ui/FrontEnd/UIInet_LoginPage.h"
#include "ui/FrontEnd/ProfileManager.h"
#include "app/Transport/OnlineSession.h"
#include "app/Transport/hrxTransport.h"
#include "online/Online/gsEngine.h"
#include "platform/GameSpy/GameSpy.h"
#include "platform/GameSpy/ServiceHub.h"
#include "platform/GameSpy/Services.h"
#include "platform/Steam/FakeSteam.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/FrontEnd/UIRunningStringCtrl.h"
#include "ui/Screens/UIAppMain.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {

namespace fs = std::filesystem;
using kv::kvString;

constexpr uint32_t kWidth = 1280, kHeight = 1024;  // a display mode at the interface's scale 1

// The sample file of a lowered name: each part of the path matched without regard to case.
std::string SampleFile(const std::string& lowered) {
  fs::path at = fs::path(FIELDRUN_SAMPLE_DATA).parent_path();
  std::stringstream parts(lowered);
  std::string part;
  while (std::getline(parts, part, '/')) {
    std::error_code error;
    bool found = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(at, error)) {
      std::string name = entry.path().filename().string();
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (name != part) continue;
      at = entry.path();
      found = true;
      break;
    }
    if (!found) return {};
  }
  return at.string();
}

int32_t ServeFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  std::string lowered = test::LowerFileName(name);
  for (char& c : lowered)
    if (c == '\\') c = '/';
  const std::string path = SampleFile(lowered);
  return path.empty() ? 0 : test::ServeBytes(test::ReadFileBytes(path), buffer, size);
}

struct ScriptedStillServices : test::StillGuiServices {
  using test::StillGuiServices::StillGuiServices;
  void ExecScriptFile(const kvString& path) override {
    if (machine != nullptr) machine->ExecFile(path);
  }
  void ExecScriptString(const kvString& script) override {
    if (machine != nullptr) machine->ExecString(script);
  }
  kv::kvLuaMachine* machine = nullptr;
};

struct Listener : kv::kvEventer {
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    payloads.emplace_back(event->payload, event->size);
  }
  std::vector<kv::kvDataStorage> payloads;
};

struct Home : test::TempHomeTest {
  void TestBody() override {}
  void Enter() { SetUp(); }
  void Leave() { TearDown(); }
};

class DeathmatchPagePixelTest : public testing::Test {
 protected:
  void SetUp() override {
    FIELDRUN_REQUIRE_OPENGL();
    platform::ResetMouse();
    m_home.Enter();
    app::ResetLocalization();
    test::BootEventManagerWithMainQueue();
    kv::kvGUIRenderer::ResetScale();
    m_data.Initialize();
    m_data.SetInstance(&m_data);
    m_data.SetResourceReader([](const kvString& path, std::string& bytes) {
      if (path != u"main.xml") return false;
      std::ostringstream text;
      text << std::ifstream(std::string(FIELDRUN_SAMPLE_DATA) + "/../../game/main.xml", std::ios::binary).rdbuf();
      bytes = text.str();
      return true;
    });
    ASSERT_TRUE(m_data.LoadRoot(u"main.xml"));
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    m_resources.SetInstance(&m_resources);
    kv::UICreator::OpenLua(m_machine.GetState());
    services.machine = &m_machine;
    engine.Start(kWidth, kHeight, &ServeFile, "ui_deathmatch_pixel_test", [this] {
      gui.emplace();
      services.renderer = &*gui;
      kv::XWinServices::Install(&services);
    });
    kv::UICreator::Instance();
    m_input = std::make_unique<crv::InputHandler>();
    main = new UIAppMain(0);
    ASSERT_TRUE(main->CreateRenderers());
    // The pictures are of the menu after its intro; in a process of its own the first menu would
    // play it first.
    UIMainMenu::SkipIntro();
    menu = new UIMainMenu();
    main->InsertChild(menu, true);
    menu->ModifyFlags(kv::XWin::kVisible, 0);
    menu->onGUICreate();
  }
  void TearDown() override {
    if (main != nullptr) main->Destroy();
    main = nullptr;
    m_input.reset();
    kv::kvGUIRenderer::ResetScale();
    if (engine.Started()) engine.Stop();
    kv::XWinServices::Install(nullptr);
    gui.reset();
    m_resources.SetInstance(nullptr);
    m_data.SetInstance(nullptr);
    kv::SubsystemRegistry::DeactivateAll();
    app::ResetLocalization();
    platform::ResetMouse();
    m_home.Leave();
  }

  // One frame of the interface (its jobs and events) and of the engine; the back buffer's copy.
  std::shared_ptr<platform::d3d9::Surface> Frame() {
    services.now += 0.1f;
    main->Run();
    kv::kvEventManager::Instance()->ProcessQueue(0);
    return engine.Frame(kWidth, kHeight);
  }
  // A left click in the middle of the window through the window layer, as the event pump reports
  // the mouse; the engine's input handler posts it to the interface.
  static void Click(const kv::XWin* window) {
    ASSERT_NE(window, nullptr);
    const kv::XRect& r = window->GetRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    for (bool left : {false, true, false}) {
      test::InjectMouse(x, y, left);
      kv::kvEventManager::Instance()->ProcessQueue(0);
      kv::kvEventManager::Instance()->ProcessQueue(0);  // what the first run posted (clicks)
    }
  }
  // The page's item clicked, the mouse moved off it (no hover face), then the frames; the last
  // frame's copy.
  std::shared_ptr<platform::d3d9::Surface> OpenByItem(const UIFrontPageBase* page, int frames) {
    Click(page->GetMenuButton());
    test::InjectMouse(1, 1, false);
    kv::kvEventManager::Instance()->ProcessQueue(0);
    std::shared_ptr<platform::d3d9::Surface> copy;
    for (int i = 0; i < frames; ++i) copy = Frame();
    return copy;
  }
  static uint32_t Pixel(const platform::d3d9::Surface& copy, int32_t x, int32_t y) {
    uint32_t pixel = 0;
    std::memcpy(&pixel, copy.Bytes().data() + y * copy.Pitch() + x * 4, sizeof pixel);
    return pixel & 0x00FFFFFFu;
  }
  static bool Near(uint32_t pixel, uint32_t rgb) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > 12) return false;
    return true;
  }
  // The pixel at the fractions of the window's rectangle.
  static uint32_t At(const platform::d3d9::Surface& copy, const kv::XWin* window, float fx, float fy) {
    const kv::XRect& r = window->GetRect();
    return Pixel(copy, r.left + static_cast<int32_t>(static_cast<float>(r.right - r.left) * fx),
                 r.top + static_cast<int32_t>(static_cast<float>(r.bottom - r.top) * fy));
  }

  kv::kvDataManager& Data() { return m_data; }

  test::EngineOnOpenGl engine;
  ScriptedStillServices services{static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)};
  std::optional<crv::GUI_Renderer> gui;
  UIAppMain* main = nullptr;
  UIMainMenu* menu = nullptr;

 private:
  Home m_home;
  kv::kvDataManager m_data;
  kv::kvResourceManager m_resources;
  kv::kvLuaMachine m_machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  std::unique_ptr<crv::InputHandler> m_input;
};

TEST_F(DeathmatchPagePixelTest, TheShownPageDrawsTheSelectedRowTheMissionPictureAndBothFlagsAndItsStartButtonStarts) {
  for (int i = 0; i < 3; ++i) Frame();
  auto* page = dynamic_cast<UIFrontDeathmatch*>(menu->FindChildByName(kvString(UIFrontDeathmatch::kWindowName), false));
  ASSERT_NE(page, nullptr);
  Click(page->GetMenuButton());
  std::shared_ptr<platform::d3d9::Surface> copy;
  // The page switch's video job takes its second before the page shows.
  for (int i = 0; i < 20; ++i) copy = Frame();
  ASSERT_TRUE(copy);
  ASSERT_TRUE(page->IsVisibleChain());
  auto* list = dynamic_cast<kv::XCustomListBox*>(page->FindChildByName(kvString(u"Deathmatch_lbMissions"), false));
  ASSERT_NE(list, nullptr);
  kv::XWin* row = list->GetItem(0);
  ASSERT_NE(row, nullptr);
  kv::XWin* picture = page->FindChildByName(kvString(u"sprMissionSprite"), false);
  kv::XWin* first = row->FindChildByName(kvString(u"sprIcon_1"), true);
  kv::XWin* second = row->FindChildByName(kvString(u"sprIcon_2"), true);
  ASSERT_TRUE(picture && first && second);

  // The selected row's back (the skin's list face) beside its flags, right of the text's end.
  EXPECT_TRUE(Near(At(*copy, row, 0.9f, 0.75f), 0x465A78u)) << std::hex << At(*copy, row, 0.9f, 0.75f);
  // The picture: sky above, the road across, the field below.
  EXPECT_TRUE(Near(At(*copy, picture, 0.5f, 0.15f), 0x3C6EBEu)) << std::hex << At(*copy, picture, 0.5f, 0.15f);
  EXPECT_TRUE(Near(At(*copy, picture, 0.5f, 0.5f), 0x96825Au)) << std::hex << At(*copy, picture, 0.5f, 0.5f);
  EXPECT_TRUE(Near(At(*copy, picture, 0.5f, 0.85f), 0x3C8C32u)) << std::hex << At(*copy, picture, 0.5f, 0.85f);
  // The allies' flag, then the axis' flag: each in its two halves.
  EXPECT_TRUE(Near(At(*copy, first, 0.5f, 0.25f), 0x283CAAu)) << std::hex << At(*copy, first, 0.5f, 0.25f);
  EXPECT_TRUE(Near(At(*copy, first, 0.5f, 0.75f), 0xC82828u)) << std::hex << At(*copy, first, 0.5f, 0.75f);
  EXPECT_TRUE(Near(At(*copy, second, 0.5f, 0.25f), 0x1E1E1Eu)) << std::hex << At(*copy, second, 0.5f, 0.25f);
  EXPECT_TRUE(Near(At(*copy, second, 0.5f, 0.75f), 0xC8C8C8u)) << std::hex << At(*copy, second, 0.5f, 0.75f);

  // The start button clicked: the allies (the first side) for the player, the axis the computer's.
  Listener listener;
  listener.SetName(&listener, kvString(u"DeathmatchPixelListener"));
  kv::kvEventManager::Instance()->AddListener(menu->FindEvent(u"StartDeathmatch"), listener.GetEventerId(), &listener,
                                              &Listener::Heard, 0);
  Click(page->FindChildByName(kvString(u"btnStartDeathmatch"), false));
  for (int i = 0; i < 12; ++i) Frame();
  ASSERT_EQ(listener.payloads.size(), 1u);
  const logic::COMBAT_PARAMS params(listener.payloads[0]);
  EXPECT_EQ(params.scenario, u"sample_skirmish");
  EXPECT_EQ(params.combatants, (logic::COMBAT_PARAMS::SlotTexts{{0, u"usa"}}));
  EXPECT_EQ(params.modes, (logic::COMBAT_PARAMS::SlotTexts{{1, u"ai"}}));
  listener.Unregister();
}

// The single scenario page with the sample mission open: its item shows the page, the map glides
// (a step a frame) and rests with the marker's yellow dot on the mission's point, the crossroads
// of the picture inside its brick-red town; the mask keeps the window's corner clear.
TEST_F(DeathmatchPagePixelTest, TheSingleScenarioMapRestsWithTheMarkerOnTheMissionsPoint) {
  app::Profile profile;
  ASSERT_TRUE(profile.BuildTrees(kv::kvDataManager::Instance()->GetNode(u"/root/default_settings"),
                                 kvString::FromUtf8(std::string(std::getenv("HOME")) + "/settings")));
  ASSERT_TRUE(profile.SetValue(UIFrontSingleScenario::kOpenMissionsSetting, Variant::fromWString(u"sample_mission")));
  profile.SetInstance(&profile);
  for (int i = 0; i < 3; ++i) Frame();
  auto* page = dynamic_cast<UIFrontSingleScenario*>(menu->FindChildByName(kvString(UIFrontSingleScenario::kWindowName), false));
  ASSERT_NE(page, nullptr);
  auto* map = dynamic_cast<UIBigMap*>(page->FindChildByName(kvString(u"BigMap"), false));
  ASSERT_NE(map, nullptr);
  std::shared_ptr<platform::d3d9::Surface> copy = OpenByItem(page, 20);
  for (int i = 0; i < 200 && map->IsMoving(); ++i) copy = Frame();
  profile.SetInstance(nullptr);
  ASSERT_TRUE(copy);
  ASSERT_TRUE(page->IsVisibleChain());
  ASSERT_FALSE(map->IsMoving());
  EXPECT_EQ(map->GetMapPoint(), (kv::XPoint{200, 150}));
  const kv::XRect& r = map->GetRect();
  const int32_t x = r.left + 200 - static_cast<int32_t>(map->GetView().left);
  const int32_t y = r.top + 150 - static_cast<int32_t>(map->GetView().top);
  ASSERT_GT(x, r.left + 20);
  ASSERT_LT(x, r.right - 20);
  EXPECT_TRUE(Near(Pixel(*copy, x, y), 0xF0D228u)) << std::hex << Pixel(*copy, x, y) << " the marker's dot";
  EXPECT_TRUE(Near(Pixel(*copy, x + 20, y + 20), 0xAA4632u)) << std::hex << Pixel(*copy, x + 20, y + 20) << " the town";
  EXPECT_TRUE(Near(Pixel(*copy, x - 20, y - 20), 0xAA4632u)) << std::hex << Pixel(*copy, x - 20, y - 20);
  // The map's own pixels where the mask is opaque; none at its clear corner.
  const uint32_t corner = Pixel(*copy, r.left + 1, r.top + 1);
  EXPECT_FALSE(Near(corner, Pixel(*copy, r.left + 40, r.top + 40))) << std::hex << corner;
}

// The menu's item clicked as a person clicks it: the new-campaign page shows, and its item keeps the
// pressed look of the selected state while its neighbours keep their plain face.
TEST_F(DeathmatchPagePixelTest, AClickOnTheNewCampaignItemShowsItsPageWithTheItemLatched) {
  for (int i = 0; i < 3; ++i) Frame();
  const auto itemOf = [&](const char16_t* name) {
    auto* page = dynamic_cast<UIFrontPageBase*>(menu->FindChildByName(kvString(name), false));
    return page != nullptr ? page->GetMenuButton() : nullptr;
  };
  kv::XWin* item = itemOf(UIFrontNewCampaign::kWindowName);
  kv::XWin* neighbour = itemOf(UIFrontDeathmatch::kWindowName);
  ASSERT_TRUE(item && neighbour);
  EXPECT_EQ(item->GetWindowName(), kvString(u"btn_OnFrontNewCampaign"));
  std::shared_ptr<platform::d3d9::Surface> before;
  for (int i = 0; i < 2; ++i) before = Frame();
  ASSERT_TRUE(before);
  // Left of the caption, inside the skin's frame: the face's own colour.
  const uint32_t plain = At(*before, item, 0.06f, 0.5f);
  EXPECT_EQ(plain, At(*before, neighbour, 0.06f, 0.5f)) << std::hex << plain;
  Click(item);
  // The mouse leaves the item, which would otherwise show its hover face.
  test::InjectMouse(1, 1, false);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  std::shared_ptr<platform::d3d9::Surface> after;
  for (int i = 0; i < 8; ++i) after = Frame();
  ASSERT_TRUE(after);
  kv::XWin* page = menu->FindChildByName(kvString(UIFrontNewCampaign::kWindowName), false);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->IsVisibleChain());
  const uint32_t latched = At(*after, item, 0.06f, 0.5f);
  EXPECT_FALSE(Near(latched, plain)) << std::hex << latched << " against " << plain;
  // The skin's fifth face (the sample's button picture: the selected state's brass).
  EXPECT_TRUE(Near(latched, 0x786E46u)) << std::hex << latched;
  EXPECT_EQ(At(*after, neighbour, 0.06f, 0.5f), plain) << "the other items keep their face";
}

// The Internet item clicked: the page fades in on its account sub-page; an existing account's
// log-in, where no online service answers (the real online engine, no service hub), draws that
// online play is not available in the section's notification line (its pixels differ from the
// shown line drawn without its text); then a switch to the login sub-page while the page is shown starts a
// cross-fade between them.
TEST_F(DeathmatchPagePixelTest, TheInternetItemShowsTheAccountSubPageWhoseLogInDrawsThatOnlinePlayIsNotAvailable) {
  test::OfflineStage offline;
  for (int i = 0; i < 3; ++i) Frame();
  auto* page = dynamic_cast<UIFrontInetGame*>(menu->FindChildByName(kvString(UIFrontInetGame::kWindowName), false));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(OpenByItem(page, 16));
  auto* sub = dynamic_cast<UIInet_ProfilePage*>(page->FindChildByName(kvString(UIFrontInetGame::kProfilePage), false));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(page->GetCurrentSubPage(), sub);
  EXPECT_TRUE(sub->IsVisibleChain());
  auto* note = dynamic_cast<kv::XLabel*>(sub->FindChildByName(kvString(u"lblExistNotification"), false));
  kv::XWin* noteSprite = sub->FindChildByName(kvString(u"sprExistNotification"), false);
  ASSERT_NE(note, nullptr);
  ASSERT_NE(noteSprite, nullptr);
  EXPECT_FALSE(noteSprite->IsVisibleChain()) << "no notification yet";
  dynamic_cast<kv::XEdit*>(sub->FindChildByName(kvString(u"edExistEMail"), false))->SetText(kvString(u"ann@example.test"), true);
  dynamic_cast<kv::XEdit*>(sub->FindChildByName(kvString(u"edExistPassword"), false))->SetText(kvString(u"annpw"), true);
  Frame();
  Click(sub->FindChildByName(kvString(u"btnExistLogin"), false));
  for (int i = 0; i < 50 && sub->IsWaiting(); ++i) {
    offline.online.Think();
    Frame();
  }
  std::shared_ptr<platform::d3d9::Surface> shown;
  for (int i = 0; i < 3; ++i) shown = Frame();
  ASSERT_TRUE(shown);
  EXPECT_EQ(note->GetText(), u"Online play is not available.");
  EXPECT_TRUE(noteSprite->IsVisibleChain());
  EXPECT_EQ(offline.online.GetMode(), app::OnlineSession::kModeOff);
  // The same line without its text (the notification's frame still shown): only the glyphs differ.
  note->SetText(kvString());
  std::shared_ptr<platform::d3d9::Surface> blank;
  for (int i = 0; i < 2; ++i) blank = Frame();
  ASSERT_TRUE(blank);
  const kv::XRect& r = note->GetRect();
  int32_t inked = 0;
  for (int32_t y = r.top; y < std::min(r.bottom, r.top + 20); ++y)
    for (int32_t x = r.left; x < std::min(r.right, r.left + 200); ++x)
      inked += Near(Pixel(*shown, x, y), Pixel(*blank, x, y)) ? 0 : 1;
  EXPECT_GT(inked, 100) << "the text's glyphs";
  // The password box draws its mask only.
  const std::u16string shownPassword =
      dynamic_cast<kv::XEdit*>(sub->FindChildByName(kvString(u"edExistPassword"), false))->GetShownText();
  EXPECT_EQ(shownPassword.find(u"annpw"), std::u16string::npos);

  // The switch while the page is shown is a cross-fade: both sub-pages show while it runs.
  kv::XWin* login = page->FindChildByName(kvString(UIFrontInetGame::kLoginPage), false);
  ASSERT_NE(login, nullptr);
  page->ShowLoginPage();
  EXPECT_EQ(page->GetCurrentSubPage(), login);
  EXPECT_TRUE(login->IsVisibleChain());
  EXPECT_TRUE(sub->IsVisibleChain());
  EXPECT_NE(login->GetEffect(), nullptr) << "held transparent until the fade-in starts";
}

// The login page over a saved account with its remembered password, started where no online
// service answers (the real online engine, no service hub): the notification line draws that
// online play is not available (its pixels differ from the line drawn empty before the start), and
// the engine is off again.
TEST_F(DeathmatchPagePixelTest, TheLoginPagesStartWithoutTheServiceHubDrawsThatOnlinePlayIsNotAvailable) {
  app::Profile settings;
  ASSERT_TRUE(settings.BuildTrees(Data().GetNode(u"/root/default_settings"),
                                  kvString::FromUtf8(std::string(std::getenv("HOME")) + "/settings")));
  settings.SetInstance(&settings);
  ProfileManager::ForgetInstance();
  ProfileManager::Instance().AddProfile({kvString(u"ann@example.test"), kvString(), kvString(u"Annie"), {}});
  ProfileManager::Instance().RememberPassword({kvString(u"ann@example.test"), kvString(u"annpw"), kvString(u"Annie"), {}});
  test::OfflineStage offline;
  gs::Engine& online = offline.online;

  for (int i = 0; i < 3; ++i) Frame();
  auto* page = dynamic_cast<UIFrontInetGame*>(menu->FindChildByName(kvString(UIFrontInetGame::kWindowName), false));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(OpenByItem(page, 16));
  auto* login = dynamic_cast<UIInet_LoginPage*>(page->GetCurrentSubPage());
  ASSERT_NE(login, nullptr) << "a saved account shows the login page";
  ASSERT_EQ(login->GetPasswordBox()->GetText(), u"annpw");
  std::shared_ptr<platform::d3d9::Surface> blank = Frame();
  ASSERT_TRUE(blank);
  Click(login->GetStartButton());
  for (int i = 0; i < 50 && login->IsLoginRunning(); ++i) {
    online.Think();
    Frame();
  }
  std::shared_ptr<platform::d3d9::Surface> shown;
  for (int i = 0; i < 3; ++i) shown = Frame();
  ASSERT_TRUE(shown);
  EXPECT_EQ(login->GetNotification()->GetText(), u"Online play is not available.");
  EXPECT_EQ(online.GetMode(), app::OnlineSession::kModeOff);
  const kv::XRect& r = login->GetNotification()->GetRect();
  int32_t inked = 0;
  for (int32_t y = r.top; y < std::min(r.bottom, r.top + 20); ++y)
    for (int32_t x = r.left; x < std::min(r.right, r.left + 200); ++x)
      inked += Near(Pixel(*shown, x, y), Pixel(*blank, x, y)) ? 0 : 1;
  EXPECT_GT(inked, 100) << "the text's glyphs";

  ProfileManager::ForgetInstance();
  settings.SetInstance(nullptr);
}

// The credits item clicked: the text rises from below its window at its speed; after two seconds
// the first line stands inside the window, drawn in the heading style's colour.
TEST_F(DeathmatchPagePixelTest, TheCreditsRiseIntoTheirWindowInTheirStylesColours) {
  for (int i = 0; i < 3; ++i) Frame();
  auto* page = dynamic_cast<UIFrontCredits*>(menu->FindChildByName(kvString(UIFrontCredits::kWindowName), false));
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->GetControl(), nullptr);
  std::shared_ptr<platform::d3d9::Surface> copy = OpenByItem(page, 20);
  ASSERT_TRUE(copy);
  const kv::XRect r = page->GetControl()->GetRect();
  const UIRunningStringCtrl::Line& title = page->GetControl()->GetLines()[0];
  ASSERT_GT(title.rect.bottom, r.top);
  ASSERT_LT(title.rect.bottom, r.bottom) << "risen into the window";
  int32_t heading = 0;
  for (int32_t y = std::max(r.top, title.rect.top); y < title.rect.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) heading += Near(Pixel(*copy, x, y), 0xE8C850u) ? 1 : 0;
  EXPECT_GT(heading, 20) << "the title's strokes in the heading colour";
}

}  // namespace
