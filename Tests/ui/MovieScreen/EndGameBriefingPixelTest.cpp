// The end-of-mission briefing drawn from the sample's screens and pictures: the engine with its
// Direct3D 9 back end on the OpenGL executor (offscreen), a won mission of side "allies" with one
// medal (the sample's) and rating 1. The band rises to its place with the victory title, the
// reward page shows the medal, and a click on "btnNext" brings the congratulation page with the
// excellent rating's eagle cell. Pushed as the end of the battle onto the movie screen (the
// sample's screen), the briefing shows its band inside the screen, and its "Quit" stops the game
// through the logic process. Without an OpenGL context the test is skipped, except when CI=true.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/Engine/GUI_Renderer.h"
#include "app/Engine/InputHandler.h"
#include "app/Localization/Localization.h"
#include "app/Main/MainProcess.h"
#include "app/Process/MovieScreen.h"
#include "logic/Units/Prototypes.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/Window/Mouse.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/app/Engine/EngineGuiSupport.h"
#include "tests/ui/MovieScreen/MovieScreenFakes.h"
#include "ui/MovieScreen/UIEndGameBriefing.h"
#include "ui/MovieScreen/UIPlayMovie.h"
#include "ui/ScreenFactory/UIInGameScreens.h"
#include "ui/Screens/UIAppMain.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {

constexpr uint32_t kWidth = 640, kHeight = 480;

std::string SampleData() { return FIELDRUN_SAMPLE_DATA; }

// The sample's files as the engine asks for them (lower-case names; the engine's own files below
// the package sources' folder).
int32_t ServeFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  std::string narrow = test::LowerFileName(name);
  std::replace(narrow.begin(), narrow.end(), '\\', '/');
  const std::string prefix = "data/gui/";
  if (!narrow.starts_with(prefix))
    return test::ServeBytes(test::ReadFileBytes(SampleData() + "/../" + narrow), buffer, size);
  std::string rest = narrow.substr(prefix.size());
  // The folders on disk keep their case.
  for (const char* folder : {"game/EndGame/", "common/"}) {
    std::string lower = folder;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (rest.starts_with(lower)) rest = folder + rest.substr(lower.size());
  }
  return test::ServeBytes(test::ReadFileBytes(SampleData() + "/GUI/" + rest), buffer, size);
}

struct ScriptServices : test::StillGuiServices {
  using StillGuiServices::StillGuiServices;
  void ExecScriptFile(const kv::kvString& path) override { machine.ExecFile(path); }
  void ExecScriptString(const kv::kvString& script) override { machine.ExecString(script); }
  kv::kvString TranslateText(const char* key) override { return app::LocalizeNarrow(key); }
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
};

class EndGameBriefingPixelTest : public testing::Test {
 protected:
  void SetUp() override {
    FIELDRUN_REQUIRE_OPENGL();
    platform::ResetMouse();
    test::BootEventManagerWithMainQueue();
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(SampleData())));
    resources.SetInstance(&resources);
    data.Initialize();
    data.SetInstance(&data);
    data.SetResourceReader([](const kv::kvString& path, std::string& bytes) {
      if (path != u"main.xml") return false;
      const std::vector<uint8_t> file = test::ReadFileBytes(SampleData() + "/../../game/main.xml");
      bytes.assign(file.begin(), file.end());
      return !bytes.empty();
    });
    ASSERT_TRUE(data.LoadRoot(u"main.xml"));
    auto race = std::make_unique<logic::RacePrototype>();
    race->name = u"allies";
    allies = logic::RegisterRacePrototype(std::move(race))->prototypeID;
    app::ResetLocalization();
    kv::UICreator::OpenLua(services.machine.GetState());
    kv::UICreator::Instance();
    kv::kvGUIRenderer::ResetScale();
    engine.Start(kWidth, kHeight, &ServeFile, "ui_end_game_briefing_pixel_test", [this] {
      gui.emplace();
      services.renderer = &*gui;
      kv::XWinServices::Install(&services);
    });
    if (HasFatalFailure()) return;
    handler = std::make_unique<crv::InputHandler>();
    process = std::make_unique<app::MainProcess>(u"Test.Maker", u"EndGameBriefingPixels");
    process->SetInstance(process.get());
    main = new UIAppMain(0);
    ASSERT_TRUE(main->CreateRenderers());
  }
  void TearDown() override {
    if (logic::LGameBase* game = logic::GetCurrentGame()) game->Destroy();
    if (main != nullptr) main->Destroy();
    main = nullptr;
    if (process) process->SetInstance(nullptr);
    process.reset();
    handler.reset();
    kv::kvGUIRenderer::ResetScale();
    if (engine.Started()) {
      engine.Stop();
      kv::XWinServices::Install(nullptr);
      gui.reset();
    }
    platform::ResetMouse();
    app::ResetLocalization();
    logic::ResetPrototypeStoreForTests();
    data.SetInstance(nullptr);
    resources.SetInstance(nullptr);
    kv::SubsystemRegistry::DeactivateAll();
  }
  // Frames of a tenth of a second each: the main window and its screens, then the engine's.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      services.now += 0.1f;
      main->Run();
      kv::kvEventManager::Instance()->ProcessQueue(0);
      shot = engine.Frame(kWidth, kHeight);
    }
  }
  uint32_t Pixel(uint32_t x, uint32_t y) const {
    if (!shot) return 0;
    uint32_t pixel = 0;
    std::memcpy(&pixel, shot->Bytes().data() + y * shot->Pitch() + x * 4, sizeof pixel);
    return pixel & 0x00FFFFFFu;
  }
  // Within a few steps of the colour in every channel.
  static bool Near(uint32_t pixel, uint32_t r, uint32_t g, uint32_t b) {
    const auto close = [](uint32_t a, uint32_t e) { return (a > e ? a - e : e - a) <= 12; };
    return close((pixel >> 16) & 0xFF, r) && close((pixel >> 8) & 0xFF, g) && close(pixel & 0xFF, b);
  }
  // A window's rectangle on the back buffer (its layout scaled by the interface's scale).
  static kv::XRect OnScreen(const kv::XWin& window) { return kv::kvGUIRenderer::ScaleRect(window.GetRect()); }
  static uint32_t CentreX(const kv::XWin& window) {
    return static_cast<uint32_t>((OnScreen(window).left + OnScreen(window).right) / 2);
  }
  static uint32_t CentreY(const kv::XWin& window) {
    return static_cast<uint32_t>((OnScreen(window).top + OnScreen(window).bottom) / 2);
  }
  void Click(int32_t x, int32_t y) {
    for (bool left : {false, true, false}) {
      test::InjectMouse(x, y, left);
      kv::kvEventManager::Instance()->ProcessQueue(0);
      kv::kvEventManager::Instance()->ProcessQueue(0);  // what the first run posted (the click)
    }
  }

  kv::kvResourceManager resources;
  kv::kvDataManager data;
  int32_t allies = -1;
  test::EngineOnOpenGl engine;
  ScriptServices services{static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)};
  std::optional<crv::GUI_Renderer> gui;
  std::unique_ptr<crv::InputHandler> handler;
  std::unique_ptr<app::MainProcess> process;
  UIAppMain* main = nullptr;
  std::shared_ptr<platform::d3d9::Surface> shot;
};

TEST_F(EndGameBriefingPixelTest, AWonMissionShowsTheRisenBandTheMedalAndAfterNextTheEagle) {
  app::GameStatusRecord record;
  record.raceId = allies;
  record.victory = true;
  record.medals = {u"MEDAL_SAMPLE_CROSSROADS"};
  record.missionRating = 1;
  Frames(1);  // the main window takes the screen's size and scale
  auto* briefing = new UIEndGameBriefing(main, &record);
  briefing->onGUICreate();
  main->ScheduleShow(briefing, true);
  ASSERT_EQ(briefing->GetPages().size(), 2u) << "the reward and the congratulation";
  auto* title = dynamic_cast<kv::XLabel*>(briefing->FindChildByName(kv::kvString(u"txtTitle"), false));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetText(), u"Victory");

  kv::XWin* band = briefing->FindChildByName(kv::kvString(u"BandBk"), false);
  const kv::XRect start = OnScreen(*band);
  const kv::XRect screen = kv::kvGUIRenderer::UnscaleRect(services.screen);
  EXPECT_EQ(band->GetRect().top, (screen.bottom - (band->GetRect().bottom - band->GetRect().top)) / 2 - 40)
      << "the band starts 40 units above the centre of the screen";
  Frames(3);
  EXPECT_EQ(OnScreen(*band).top, start.top) << "the band waits below its place while it fades in";
  Frames(40);
  ASSERT_TRUE(shot) << "no frame was read";
  const kv::XRect placed = OnScreen(*band);
  EXPECT_LT(placed.top, start.top) << "risen to its place";
  const uint32_t bandX = static_cast<uint32_t>(placed.left + 4);
  const uint32_t bandY = static_cast<uint32_t>((placed.top + placed.bottom) / 2);
  // The band (band_allies_win.dds) at its place, the backdrop below it where it started.
  EXPECT_TRUE(Near(Pixel(bandX, bandY), 30, 110, 210)) << std::hex << Pixel(bandX, bandY);
  const uint32_t below = static_cast<uint32_t>(start.bottom - 2);
  ASSERT_GT(below, static_cast<uint32_t>(placed.bottom));
  EXPECT_FALSE(Near(Pixel(bandX, below), 30, 110, 210)) << std::hex << Pixel(bandX, below);
  // The reward page's medal, at the centre of its hatched frame.
  kv::XWin* medal = briefing->FindChildByName(kv::kvString(u"spMedalSprite"), false);
  ASSERT_NE(medal, nullptr);
  const uint32_t medalX = CentreX(*medal), medalY = CentreY(*medal);
  EXPECT_TRUE(Near(Pixel(medalX, medalY), 240, 190, 30)) << std::hex << Pixel(medalX, medalY);

  kv::XWin* next = briefing->FindChildByName(kv::kvString(u"btnNext"), false);
  ASSERT_NE(next, nullptr);
  Click(static_cast<int32_t>(CentreX(*next)), static_cast<int32_t>(CentreY(*next)));
  EXPECT_EQ(briefing->GetCurrentPage(), 1) << "the click reached the button";
  Frames(20);
  // The congratulation page: the eagles strip's fourth cell (the excellent rating's).
  kv::XWin* eagle = kv::XWin::FindById(briefing->GetPages()[1])->FindChildByName(kv::kvString(u"spEagleSprite"), false);
  ASSERT_NE(eagle, nullptr);
  const uint32_t eagleX = CentreX(*eagle), eagleY = CentreY(*eagle);
  EXPECT_TRUE(Near(Pixel(eagleX, eagleY), 220, 0, 220)) << std::hex << Pixel(eagleX, eagleY);
  EXPECT_FALSE(Near(Pixel(medalX, medalY), 240, 190, 30)) << "the reward page is gone";
  EXPECT_TRUE(Near(Pixel(bandX, bandY), 30, 110, 210)) << "the band stays";
}

TEST_F(EndGameBriefingPixelTest, TheMovieScreenShowsTheBriefingOfTheEndAndItsQuitStopsTheGame) {
  ASSERT_NE(RegisterInGameScreens(), nullptr);
  auto* logic =
      static_cast<test::QueuedLogicProcess*>(kv::SubsystemRegistry::RegisterSubsystem(new test::QueuedLogicProcess()));
  auto* game = new test::CountingStopGame();
  Frames(1);
  // As the end-of-game command makes it: a won mission with one medal.
  auto record = std::make_unique<app::GameStatusRecord>();
  record->raceId = allies;
  record->victory = true;
  record->combatantId = 0;
  record->resultSide = 0;
  record->medals = {u"MEDAL_SAMPLE_CROSSROADS"};
  record->missionRating = 1;
  app::MovieScreen::Push(app::MovieScreen::kModeEndOfGame, std::move(record));
  UIPlayMovie* screen = UIPlayMovie::GetCurrent();
  ASSERT_NE(screen, nullptr);
  auto* briefing = dynamic_cast<UIEndGameBriefing*>(kv::XWin::FindById(screen->GetBriefingId()));
  ASSERT_NE(briefing, nullptr);
  ASSERT_EQ(briefing->GetPages().size(), 2u);
  Frames(45);
  ASSERT_TRUE(shot) << "no frame was read";
  kv::XWin* band = briefing->FindChildByName(kv::kvString(u"BandBk"), false);
  ASSERT_NE(band, nullptr);
  const kv::XRect placed = OnScreen(*band);
  const uint32_t bandX = static_cast<uint32_t>(placed.left + 4);
  const uint32_t bandY = static_cast<uint32_t>((placed.top + placed.bottom) / 2);
  EXPECT_TRUE(Near(Pixel(bandX, bandY), 30, 110, 210)) << std::hex << Pixel(bandX, bandY);
  const uint32_t below = static_cast<uint32_t>(placed.bottom + 40);
  EXPECT_FALSE(Near(Pixel(bandX, below), 30, 110, 210)) << std::hex << Pixel(bandX, below);

  // "btnNext" twice: the congratulation page, then the end; the briefing's "Quit" pops the
  // screen's modes and posts the stop.
  kv::XWin* next = briefing->FindChildByName(kv::kvString(u"btnNext"), false);
  ASSERT_NE(next, nullptr);
  const int32_t nextX = static_cast<int32_t>(CentreX(*next)), nextY = static_cast<int32_t>(CentreY(*next));
  Click(nextX, nextY);
  Frames(20);
  EXPECT_EQ(briefing->GetCurrentPage(), 1);
  Click(nextX, nextY);
  Frames(1);
  // Every mode popped: the screen goes at its next frame.
  EXPECT_TRUE(UIPlayMovie::GetCurrent() == nullptr || UIPlayMovie::GetCurrent()->GetModeStack().empty());
  EXPECT_EQ(game->stops, 0);
  logic->RunPosted();
  EXPECT_EQ(game->stops, 1) << "the battle's game mode is stopped";
  Frames(60);
  EXPECT_EQ(UIPlayMovie::GetCurrent(), nullptr);
}

}  // namespace
