// The Internet pages' statistics controls drawn by the engine (its Direct3D 9 back end on the
// OpenGL executor, offscreen) from the sample's screen files and pictures: an army block's rank
// scale shows each rank's icon in its state and the experience cursor at the places its layout
// computed (screenshot probes), an award row shows the awards' pictures from the picture cache,
// and the mouse moved over a rank's zone by injected input brings up the rank hint, drawn over
// the page. Statistics come from the service hub. Without an OpenGL context the test is skipped,
// except when CI=true.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Engine/GUI_Renderer.h"
#include "app/Engine/InputHandler.h"
#include "app/Localization/Localization.h"
#include "engine/Facade/corvidEng.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/GameSpy/StatLeaderboardSeed.h"
#include "platform/Window/Mouse.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/app/Engine/EngineGuiSupport.h"
#include "tests/ui/Multiplayer/InetStatsFixture.h"
#include "ui/Multiplayer/UIArmyProfileItem.h"
#include "ui/Multiplayer/UIInetAward.h"
#include "ui/Multiplayer/UIInetAwardsContainer.h"
#include "ui/Multiplayer/UIInetAwardsRow.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "ui/Multiplayer/UIInetHintRank.h"
#include "ui/Multiplayer/UIInetSkillLabel.h"
#include "ui/Multiplayer/UIInet_FullProfile.h"
#include "ui/Multiplayer/UIInet_Leaderboard.h"
#include "ui/Multiplayer/UIInet_LeaderboardRow.h"
#include "ui/Multiplayer/UIInet_MainPage.h"
#include "ui/Multiplayer/UIRankScale.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIFader.h"
#include "ui/Screens/UIHttpSprite.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {

using kv::kvString;

constexpr uint32_t kWidth = 1280, kHeight = 1024;
constexpr uint32_t kPage = 0x204020;  // the page's fill
// The sample pictures' fills (scripts/make_sample_rank_pictures.py).
constexpr uint32_t kReached = 0x28C83C, kAheadGeneral = 0x78501E, kCurrent = 0x285AE6, kCursor = 0xE61E1E;
constexpr uint32_t kRed = 0xDC2828, kBlue = 0x283CDC, kYellow = 0xE6DC28;

// ServeFile is passed to the engine as a plain function and has no fixture to ask, so the home's
// path lives in a global. SetUp fills it right after entering the home. TearDown takes a non-empty
// value as the sign that there is a home to leave, then clears it for the next test.
std::string g_home;  // the test's home, whose user folder holds the picture cache

// Builds a 16 by 16 picture of one colour: the header, then 256 pixels of four bytes each, the
// lowest byte of rgb first and 0xFF last. The page's 0x204020 goes out as 20 40 20 FF.
std::vector<uint8_t> Tga(uint32_t rgb) {
  std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 16, 0, 32, 0x28};
  for (int i = 0; i < 16 * 16; ++i)
    for (uint8_t b : {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16), uint8_t{0xFF}})
      bytes.push_back(b);
  return bytes;
}

// The page's fill, the picture cache, the sample's interface files and pictures (their folders'
// case on disk) and the shaders.
int32_t ServeFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  // The comparisons below are with lower-case names and forward slashes, so the asked name is
  // brought to that form first. What follows a prefix stays lower-case too, so the files on a
  // case-sensitive disk must be named that way.
  std::string narrow = test::LowerFileName(name);
  std::replace(narrow.begin(), narrow.end(), '\\', '/');
  if (narrow == "gui/probe_page.tga") return test::ServeBytes(Tga(kPage), buffer, size);
  // Reads from this test's own home: "user/cache/usa_2_l" is the file SetUp copied there under
  // that name.
  if (narrow.starts_with("user/cache/")) return test::ServeBytes(test::ReadFileBytes(g_home + "/" + narrow), buffer, size);
  const std::string sample = FIELDRUN_SAMPLE_DATA;
  for (const auto& [prefix, folder] : {std::pair<std::string, std::string>{"data/gui/common/", "/GUI/common/"},
                                       {"data/gui/outgame/multiplayer/", "/GUI/Outgame/Multiplayer/"}}) {
    // Only the folder part is exchanged for its spelling on disk: "data/gui/common/x.dds" is read
    // from "/GUI/common/x.dds" under the sample folder.
    if (narrow.starts_with(prefix)) return test::ServeBytes(test::ReadFileBytes(sample + folder + narrow.substr(prefix.size())), buffer, size);
  }
  // Matches neither prefix above, because it lies directly in the GUI folder, so it needs its own
  // line.
  if (narrow == "data/gui/white.dds") return test::ServeBytes(test::ReadFileBytes(sample + "/GUI/white.dds"), buffer, size);
  // Every other name is looked up from the folder above the sample data. This must stay last,
  // since it takes whatever the cases before it did not match.
  return test::ServeBytes(test::ReadFileBytes(sample + "/../" + narrow), buffer, size);
}

// Runs the screen files for real in a Lua machine of its own. SetUp opens the control creator on
// this machine's state before any control is made, so the files a control runs can make further
// controls.
struct ScriptedStillServices : test::StillGuiServices {
  using test::StillGuiServices::StillGuiServices;
  void ExecScriptFile(const kvString& path) override { machine.ExecFile(path); }
  void ExecScriptString(const kvString& script) override { machine.ExecString(script); }
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
};

// A test fixture used as a plain member. TestBody is there only because the base class leaves it
// abstract, and Enter and Leave open its protected SetUp and TearDown to the outer fixture.
struct Home : test::TempHomeTest {
  void TestBody() override {}
  void Enter() { SetUp(); }
  void Leave() { TearDown(); }
  using TempHomeTest::InHome;
};

class InetStatsPixelTest : public testing::Test {
 protected:
  // GoogleTest calls TearDown even when this returns early through a skip or a failed ASSERT, so
  // each step here must leave a state that TearDown can take apart.
  void SetUp() override {
    FIELDRUN_REQUIRE_OPENGL();
    m_home.Enter();
    g_home = m_home.InHome("");
    // The awards' small pictures as a finished download leaves them in the cache.
    const std::string cache = m_home.InHome("user/cache");
    std::filesystem::create_directories(cache);
    for (const char* medal : {"red", "blue", "yellow"}) {
      std::filesystem::copy_file(std::string(FIELDRUN_SAMPLE_DATA) + "/GUI/Outgame/Multiplayer/dds/awards/medal_" + medal + "_small.dds",
                                 cache + "/awards@small@medal_" + medal + ".dds");
    }
    // Ann's large rank pictures in "usa" and "ger", downloaded before.
    for (const auto& [medal, rank] : {std::pair{"red", "usa_2_l"}, std::pair{"blue", "ger_1_l"}}) {
      // The names carry the army and the rank index: 450 experience puts Ann at index 2 in "usa".
      // Red for "usa" and blue for "ger" let the main page test tell the two pictures apart by
      // colour. The copies have no extension.
      std::filesystem::copy_file(std::string(FIELDRUN_SAMPLE_DATA) + "/GUI/Outgame/Multiplayer/dds/awards/medal_" + medal + "_small.dds",
                                 cache + "/" + rank);
    }
    // Mouse, texts, events and the renderer's scale outlive a single test, so they are set afresh
    // here and cleared again in TearDown.
    platform::ResetMouse();
    app::ResetLocalization();
    test::BootEventManagerWithMainQueue();
    kv::kvGUIRenderer::ResetScale();
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    ASSERT_TRUE(m_resources.AddMount(u"user", u"file", kvString::FromUtf8(m_home.InHome("user"))));
    m_resources.SetInstance(&m_resources);
    kv::UICreator::OpenLua(services.machine.GetState());
    // The renderer is made inside the callback that Start is given, and the services get its
    // address before they are installed. Installed earlier, they would offer the controls no
    // renderer.
    engine.Start(kWidth, kHeight, &ServeFile, "ui_inet_stats_pixel_test", [this] {
      gui.emplace();
      services.renderer = &*gui;
      kv::XWinServices::Install(&services);
    });
    kv::UICreator::Instance();
    m_input = std::make_unique<crv::InputHandler>();
    // The statistics are fetched before the screen exists, so the controls made later find the
    // armies table and Ann's profile already cached and need no waiting in the tests.
    stats = std::make_unique<test::InetStatsOnHub>();
    ASSERT_TRUE(stats->CacheStatistics());
    // The fixture frees neither the screen nor the page itself; TearDown only destroys this root,
    // and the two pointers must not be used after that.
    main = new UIAppMain(0);
    ASSERT_TRUE(main->CreateRenderers());
    // This is the engine's own setting, not the fixture's, so TearDown puts mode 0 back and resets
    // the timer.
    corvidEngSetTimeMode(4, 1.0f);
    screen = new UIInetGame(1);
    main->AddChild(screen);
    screen->InitValue("child_align", kv::variant::FromNarrow("screen"));
    screen->onGUICreate();
    main->ScheduleShow(screen, true);
    page = new kv::XWinLua(screen->GetGuiPlace(), kvString(u"ProfilePage"));
    page->InitValue("child_align", kv::variant::FromNarrow("client"));
    auto* fill = new kv::XSprite(page, kvString(u"fill"));
    fill->InitValue("child_align", kv::variant::FromNarrow("client"));
    fill->InitValue("sprite", kv::variant::FromNarrow("texture:gui/probe_page.tga"));
    page->ModifyFlags(0, kv::XWin::kVisible);
    screen->SwitchTo(page, UIMultiplayerGame::kSwitchFlags);
    // The switch to the page runs over several frames. Without waiting here, a test's first probes
    // could hit a page that is still fading.
    Settle();
  }
  // Takes things down against the order of SetUp: the controls go while the services, the
  // statistics and the renderer still exist, the services are uninstalled before the renderer they
  // point to is freed, and the home is left last.
  void TearDown() override {
    corvidEngSetTimeMode(0, 1.0f);
    corvidEngResetTimer();
    if (main != nullptr) main->Destroy();
    main = nullptr;
    stats.reset();
    m_input.reset();
    kv::kvGUIRenderer::ResetScale();
    // SetUp may have ended before Start, for example when OpenGL is missing.
    if (engine.Started()) engine.Stop();
    kv::XWinServices::Install(nullptr);
    gui.reset();
    m_resources.SetInstance(nullptr);
    kv::SubsystemRegistry::DeactivateAll();
    app::ResetLocalization();
    platform::ResetMouse();
    if (!g_home.empty()) m_home.Leave();
    g_home.clear();
  }

  // One turn of the program: the clock moves on 0.1 s, the controls run, the events they posted
  // are handled, and the drawn picture is returned. Events handled here show in the next frame at
  // the earliest.
  std::shared_ptr<platform::d3d9::Surface> Frame() {
    services.now += 0.1f;
    main->Run();
    kv::kvEventManager::Instance()->ProcessQueue(0);
    return engine.Frame(kWidth, kHeight);
  }
  // Runs frames while the screen has jobs or a fader is at work, at most 60, which is 6 s of the
  // services' clock. Two more always follow, so the result is a fresh picture even when nothing
  // was running. Reaching the limit is not reported; the checks after it have to notice.
  std::shared_ptr<platform::d3d9::Surface> Settle() {
    std::shared_ptr<platform::d3d9::Surface> copy;
    for (int i = 0; i < 60 && (screen->GetJobCount() > 0 || UIFader::GetRunning() != nullptr); ++i) copy = Frame();
    for (int i = 0; i < 2; ++i) copy = Frame();
    return copy;
  }
  static void Place(kv::XWinLua* window, int32_t left, int32_t top) {
    window->InitValue("left", kv::variant::FromInt(left));
    window->InitValue("top", kv::variant::FromInt(top));
  }
  static uint32_t Pixel(const std::shared_ptr<platform::d3d9::Surface>& copy, int32_t x, int32_t y) {
    return test::SurfacePixel(copy, x, y);
  }
  static bool Near(uint32_t pixel, uint32_t rgb) { return test::NearColour(pixel, rgb); }
  static kv::XPoint Centre(const kv::XRect& r) { return kv::XPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  // Ann's usa block at (100, 480), below the messenger window: its scale 404 wide at (108, 560).
  UIArmyProfileItem* UsaBlock() {
    // Army 0 is "usa", where Ann's 450 experience lies between the thresholds 300 and 600.
    auto* block = new UIArmyProfileItem(page, 0, false);
    Place(block, 100, 480);
    block->onGUICreate();
    kvString small[3];
    const gs::StatData::ArmyData usa = test::ThreeArmies::Army(0);
    block->SetArmyData(test::ThreeArmies::AnnIn(0), &usa, small);
    return block;
  }

  test::EngineOnOpenGl engine;
  // The services report the same size as the engine's picture, so a control's rectangle can be
  // used directly as pixel coordinates.
  ScriptedStillServices services{static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)};
  // Empty until the engine has started; the services hold a plain pointer to its content.
  std::optional<crv::GUI_Renderer> gui;
  std::unique_ptr<test::InetStatsOnHub> stats;
  // Null until SetUp gets this far, which TearDown checks before destroying it.
  UIAppMain* main = nullptr;
  UIInetGame* screen = nullptr;
  kv::XWinLua* page = nullptr;

 private:
  Home m_home;
  kv::kvResourceManager m_resources;
  std::unique_ptr<crv::InputHandler> m_input;
};

TEST_F(InetStatsPixelTest, TheScaleShowsEachRanksIconInItsStateAndTheCursorWhereItsLayoutPutThem) {
  UIRankScale* scale = UsaBlock()->GetRankScale();
  ASSERT_NE(scale, nullptr);
  std::shared_ptr<platform::d3d9::Surface> copy;
  // The layout read below is the one left by the last run, so frames must have passed before it is
  // asked for.
  for (int i = 0; i < 3; ++i) copy = Frame();
  const RankScaleLayout& layout = scale->GetLastLayout();
  ASSERT_EQ(layout.icons.size(), 5u);
  // (404 - 20 - 12) / 4 = 93 apart from x 118; experience 450 between 300 and 600.
  EXPECT_FLOAT_EQ(layout.step, 93.0f);
  EXPECT_EQ(layout.originX, 118);
  // With 450 experience the thresholds 0 and 100 are passed and 300 is the current rank. Ranks 3
  // and 4, at 600 and 1000, are still ahead, and both are general ranks since the first of those
  // is 3.
  const uint32_t expected[5] = {kReached, kReached, kCurrent, kAheadGeneral, kAheadGeneral};
  for (size_t i = 0; i < 5; ++i) {
    const kv::XPoint at = Centre(layout.icons[i].rect);
    // The origin is the centre of the first icon, not its left edge: the centres are 118, 211,
    // 304, 397 and 490.
    EXPECT_EQ(at.x, 118 + static_cast<int32_t>(i) * 93) << i;
    EXPECT_EQ(at.y, 576) << i;
    const uint32_t pixel = Pixel(copy, at.x, at.y);
    EXPECT_TRUE(Near(pixel, expected[i])) << "icon " << i << ": " << std::hex << pixel;
  }
  ASSERT_TRUE(layout.cursor.has_value());
  // 118 + 279 = 397 is the centre of the fourth icon, three steps of 93 along. The cursor's left
  // edge is therefore expected at 347, between the current rank at 304 and the next one.
  EXPECT_EQ(layout.cursor->left, 118 + 279 - 4 - 46);
  const kv::XPoint cursor = Centre(*layout.cursor);
  // Probed 3 pixels under the cursor's top edge, since further down an icon could share the place.
  const uint32_t top = Pixel(copy, cursor.x, layout.cursor->top + 3);
  EXPECT_TRUE(Near(top, kCursor)) << "the cursor above the icons' band: " << std::hex << top;
  // Halfway between the centres 118 and 211, so at x 164, on the cursor's height.
  const uint32_t between = Pixel(copy, (Centre(layout.icons[0].rect).x + Centre(layout.icons[1].rect).x) / 2, cursor.y);
  EXPECT_TRUE(Near(between, kPage)) << "nothing between two reached ranks: " << std::hex << between;
  EXPECT_FALSE(layout.cursorExtra.has_value());
}

TEST_F(InetStatsPixelTest, AnAwardRowShowsTheAwardsPicturesAndNothingPastTheLast) {
  auto* list = new UIInetAwardsContainer(page, kvString(u"ctrlInetAwardsContainer"));
  Place(list, 100, 700);
  list->InitValue("width", kv::variant::FromInt(420));
  list->InitValue("height", kv::variant::FromInt(120));
  list->onGUICreate();
  std::vector<gs::StatData::Award> awards;
  for (const char16_t* medal : {u"red", u"blue", u"yellow"})
    awards.push_back({{2026, 1, 0, 2, 0, 0, 0, 0}, kvString(u"medal_") + medal + u".dds", kvString(medal), kvString(u"x")});
  list->SetAwards(&awards);
  std::shared_ptr<platform::d3d9::Surface> copy;
  for (int i = 0; i < 3; ++i) copy = Frame();
  // One row holds all three awards and still has a fourth place, which is probed below.
  auto* row = dynamic_cast<UIInetAwardsRow*>(list->GetItem(0));
  ASSERT_NE(row, nullptr);
  const uint32_t colours[3] = {kRed, kBlue, kYellow};
  for (int32_t i = 0; i < 3; ++i) {
    UIHttpSprite* image = row->GetAward(i)->GetImage();
    ASSERT_NE(image, nullptr);
    // Proves that the picture came from the files SetUp copied; a missing file would show as
    // another state before the colour is even looked at.
    EXPECT_EQ(image->GetDisplayState(), UIHttpSprite::kStateCached) << i;
    const kv::XPoint at = Centre(image->GetRect());
    const uint32_t pixel = Pixel(copy, at.x, at.y);
    EXPECT_TRUE(Near(pixel, colours[i])) << "award " << i << ": " << std::hex << pixel;
  }
  const kv::XPoint fourth = Centre(row->GetAward(3)->GetRect());
  // Only the three medal colours are ruled out, so the check does not depend on what the row draws
  // behind an empty place.
  for (uint32_t colour : colours) EXPECT_FALSE(Near(Pixel(copy, fourth.x, fourth.y), colour)) << "no fourth award";
  list->SetAwards(nullptr);  // no row outlives the test's award list
}

TEST_F(InetStatsPixelTest, TheMouseOverARanksZoneBringsUpTheRankHintOverThePage) {
  UIRankScale* scale = UsaBlock()->GetRankScale();
  // The zones come with the layout, so they are there only after the scale has run.
  for (int i = 0; i < 2; ++i) Frame();
  ASSERT_EQ(scale->GetZones().size(), 5u);
  // Zone 3 belongs to the rank with threshold 600, the first general one, which is why the hint
  // must read "General" and "600".
  const kv::XPoint at = Centre(scale->GetZones()[3].rect);
  test::InjectMouse(at.x, at.y, false);
  // The injected move is only queued; handling the queue delivers it to the controls.
  kv::kvEventManager::Instance()->ProcessQueue(0);
  std::shared_ptr<platform::d3d9::Surface> copy;
  UIInetHintRank* hint = nullptr;
  // The hint does not appear at once, so up to 20 frames, 2 s of the services' clock, are allowed
  // for it.
  for (int i = 0; i < 20 && hint == nullptr; ++i) {
    copy = Frame();
    hint = dynamic_cast<UIInetHintRank*>(screen->FindChildByName(kvString(u"_InetHintRank"), true));
  }
  ASSERT_NE(hint, nullptr) << "the screen made its rank hint";
  // The hint has been found but perhaps not yet filled, placed and drawn; these frames give it
  // time before texts and pixels are read.
  for (int i = 0; i < 3; ++i) copy = Frame();
  auto* name = dynamic_cast<kv::XLabel*>(hint->FindChildByName(kvString(u"txtName"), false));
  auto* experience = dynamic_cast<kv::XLabel*>(hint->FindChildByName(kvString(u"txtExperience"), false));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetText(), u"General");
  EXPECT_EQ(experience->GetText(), u"600");
  const kv::XRect r = hint->GetRect();
  EXPECT_GE(r.top, at.y + 20) << "below the mouse";
  // The hint's frame covers the page where it is drawn, next to the mouse.
  const uint32_t inside = Pixel(copy, r.left + 3, r.bottom - 3);
  EXPECT_FALSE(Near(inside, kPage)) << std::hex << inside;
  // The same height but 40 pixels past the hint's right edge still shows the page, so the hint
  // covers its own rectangle and not the whole screen.
  const uint32_t beside = Pixel(copy, r.right + 40, r.bottom - 3);
  EXPECT_TRUE(Near(beside, kPage)) << std::hex << beside;
}

// Pixels of the rectangle far from the colour (drawn text over a plain fill).
int CountUnlike(const std::shared_ptr<platform::d3d9::Surface>& copy, const kv::XRect& rect, uint32_t fill) {
  int count = 0;
  // Clamped to the picture so that a rectangle reaching over its edge is not read outside it. One
  // that is empty or lies wholly outside counts 0.
  for (int32_t y = std::max(0, rect.top); y < std::min<int32_t>(kHeight, rect.bottom); ++y)
    for (int32_t x = std::max(0, rect.left); x < std::min<int32_t>(kWidth, rect.right); ++x)
      count += test::NearColour(test::SurfacePixel(copy, x, y), fill) ? 0 : 1;
  return count;
}

TEST_F(InetStatsPixelTest, TheMainPageShowsSkillAndRankPicturesAndTheProfileButtonLaysTheFullProfileOverIt) {
  auto* mainPage = new UIInet_MainPage(screen->GetGuiPlace());
  screen->SwitchTo(mainPage, UIMultiplayerGame::kSwitchFlags);
  std::shared_ptr<platform::d3d9::Surface> copy = Settle();
  for (int i = 0; i < 4; ++i) copy = Frame();
  // The skill 1234.9 is cut to its whole part, not rounded to 1235.
  ASSERT_EQ(mainPage->GetSkillLabel()->GetLabel()->GetText(), u"1234");
  // The skill's text is drawn in its label; the same strip right of the text is the page's fill.
  kv::XRect skill = mainPage->GetSkillLabel()->GetLabel()->GetRect();
  // The reference colour is taken from the page itself, 60 pixels right of the label. That is the
  // middle of the strip from 20 to 100 that is checked for being empty below.
  const uint32_t fill = Pixel(copy, skill.right + 60, (skill.top + skill.bottom) / 2);
  EXPECT_GT(CountUnlike(copy, skill, fill), 10) << "the skill text is drawn";
  kv::XRect beyond = skill;
  beyond.left = skill.right + 20;
  beyond.right = skill.right + 100;
  EXPECT_EQ(CountUnlike(copy, beyond, fill), 0) << "nothing is drawn beside it";
  // Each army Ann has a record in shows its rank's large picture; rus keeps the placeholder.
  const auto bigPicture = [](kv::XWin* block) {
    // The picture has the same name in every army block, also in those of the full profile, so
    // this serves both pages.
    return Centre(block->FindChildByName(kvString(u"sptRankIconBig"), false)->GetRect());
  };
  const kv::XPoint usa = bigPicture(mainPage->GetArmyItem(0)), ger = bigPicture(mainPage->GetArmyItem(1));
  const kv::XPoint rus = bigPicture(mainPage->GetArmyItem(2));
  EXPECT_TRUE(Near(Pixel(copy, usa.x, usa.y), kRed)) << std::hex << Pixel(copy, usa.x, usa.y);
  EXPECT_TRUE(Near(Pixel(copy, ger.x, ger.y), kBlue)) << std::hex << Pixel(copy, ger.x, ger.y);
  EXPECT_FALSE(Near(Pixel(copy, rus.x, rus.y), kRed) || Near(Pixel(copy, rus.x, rus.y), kBlue));

  // A click on the profile button: the full profile fades in over the page's controls.
  const kv::XPoint button = Centre(mainPage->FindChildByName(kvString(u"btnFullProfile"), false)->GetRect());
  // The pointer first arrives with the button up, then presses, then releases: together one click
  // on the place.
  for (bool left : {false, true, false}) {
    test::InjectMouse(button.x, button.y, left);
    kv::kvEventManager::Instance()->ProcessQueue(0);
    kv::kvEventManager::Instance()->ProcessQueue(0);  // the click the press and release posted
  }
  // Moves the pointer off the button and into the corner before the profile fades in.
  test::InjectMouse(1, 1, false);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  UIInet_FullProfile* profile = nullptr;
  // The click only asks for the profile; the control may turn up some frames later.
  for (int i = 0; i < 10 && profile == nullptr; ++i) {
    copy = Frame();
    profile = dynamic_cast<UIInet_FullProfile*>(mainPage->FindChildByName(kvString(UIInet_FullProfile::kName), false));
  }
  ASSERT_NE(profile, nullptr) << "the click asked for the own full profile";
  EXPECT_EQ(profile->GetProfileId(), 42);
  copy = Settle();
  for (int i = 0; i < 4; ++i) copy = Frame();
  kv::XWin* place = mainPage->FindChildByName(kvString(u"controls_place"), false);
  ASSERT_NE(place, nullptr);
  EXPECT_FALSE(place->HasFlag(kv::XWin::kVisible)) << "the page's controls faded out";
  EXPECT_TRUE(profile->HasFlag(kv::XWin::kVisible));
  // The same point was blue before the click, so a change here comes from the profile laid over
  // it.
  EXPECT_FALSE(Near(Pixel(copy, ger.x, ger.y), kBlue)) << "the main page's ger block is covered";
  // The profile's own usa block (the tab shown) draws its rank picture.
  auto* own = profile->FindChildByName(kvString(u"usaPage_back"), false);
  ASSERT_NE(own, nullptr);
  const kv::XPoint ownUsa = bigPicture(own);
  EXPECT_TRUE(Near(Pixel(copy, ownUsa.x, ownUsa.y), kRed)) << std::hex << Pixel(copy, ownUsa.x, ownUsa.y);
}

}  // namespace

namespace {

// The rank number picture's fills (scripts/make_sample_rank_numbers.py): ordinary ranks red,
// general ranks blue, green rising by 8 per rank index.
uint32_t RankCell(int32_t rank, bool general) {
  // Rank 4 of the generals gives green 40 + 32 = 0x48 and so 0x2848C8; ordinary rank 1 gives
  // 0xC83028. Up to rank 26 the green stays within its byte, and the ranks used here end at 4.
  const uint32_t green = 40u + 8u * static_cast<uint32_t>(rank);
  return general ? (0x280000u | green << 8 | 0xC8u) : (0xC80000u | green << 8 | 0x28u);
}
constexpr uint32_t kSelectedRow = 0xB48C28;  // the list's selection back in the page's file

TEST_F(InetStatsPixelTest, TheLeaderboardShowsTheSelectedRowsHighlightAndTheRankCellsAtTheirPlaces) {
  std::vector<platform::gamespy::ServiceHub::StatLeaderRow> rows = platform::gamespy::SeededStatLeaderboard(53);
  // Inserted behind 49 seeded rows, Ann takes place 50. The table must reach the hub before the
  // board is made, because the board asks for it on its own.
  rows.insert(rows.begin() + 49, platform::gamespy::ServiceHub::StatLeaderRow{42, "Ann", 700.0f, {4, 1, 0}});
  stats->hub.SetStatLeaderboard(rows);
  auto* board = new UIInet_Leaderboard(screen->GetGuiPlace());
  screen->SwitchTo(board, UIMultiplayerGame::kSwitchFlags);
  // The wait control exists as long as a load is running, so its absence marks the end.
  const auto waiting = [&] { return board->FindChildByName(kvString(UIInet_Leaderboard::kWaitName), true) != nullptr; };
  // Real time is measured here, since the replies come over the HTTP route and do not follow the
  // services' clock that Frame moves on.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);  // a loaded machine
  while (waiting() && std::chrono::steady_clock::now() < end) {
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_FALSE(waiting()) << "the first load ended";
  std::shared_ptr<platform::d3d9::Surface> copy = Settle();
  for (int i = 0; i < 3; ++i) copy = Frame();
  // The list opens around the player: it begins at place 46, so Ann's place 50 is row 4.
  ASSERT_EQ(board->GetRowsList()->GetSelected(), 4);
  UIInet_LeaderboardRow* ann = board->GetRow(4);
  ASSERT_EQ(ann->GetNick(), u"Ann");

  // The selected row lies on the gold back, the one above it on the list's own.
  const kv::XRect selected = ann->GetRect(), above = board->GetRow(3)->GetRect();
  EXPECT_EQ(selected.top, above.bottom) << "rows of 30 pixels one below the other";
  // Two opposite corners, so the highlight must span the whole row and not just a part of it.
  for (const kv::XPoint at : {kv::XPoint{selected.left + 3, selected.top + 3}, kv::XPoint{selected.right - 3, selected.bottom - 3}}) {
    const uint32_t pixel = Pixel(copy, at.x, at.y);
    EXPECT_TRUE(Near(pixel, kSelectedRow)) << at.x << "," << at.y << ": " << std::hex << pixel;
  }
  const uint32_t other = Pixel(copy, above.left + 3, above.top + 3);
  EXPECT_FALSE(Near(other, kSelectedRow)) << std::hex << other;

  // Ann's cells: usa rank 4 and rus rank 0 from the general row, ger rank 1 from the ordinary one,
  // each at its column of the row; the fill is probed above the cell's number.
  const struct {
    int32_t army;
    // The colour tells the number and the kind of rank. Whether a rank is general depends on the
    // army: from 3 in "usa", from 2 in "ger", from 0 in "rus".
    uint32_t fill;
  } cells[] = {{0, RankCell(4, true)}, {1, RankCell(1, false)}, {2, RankCell(0, true)}};
  for (const auto& cell : cells) {
    const kv::XRect r = ann->GetRankSprite(cell.army)->GetRect();
    // The army columns start 350 pixels into the row and are 180 wide, with the cell 144 inside
    // its column: 494, 674 and 854 from the row's left edge.
    EXPECT_EQ(r.left, selected.left + 350 + 180 * cell.army + 144) << cell.army;
    EXPECT_EQ(r.right - r.left, 28);
    EXPECT_EQ(r.top, selected.top + 1);
    const uint32_t pixel = Pixel(copy, r.left + 8, r.top + 7);
    EXPECT_TRUE(Near(pixel, cell.fill)) << "army " << cell.army << ": " << std::hex << pixel;
  }
  // A rank past the army's list draws no cell: place 46 has ger 3 of three ranks.
  const kv::XRect none = board->GetRow(0)->GetRankSprite(1)->GetRect();
  const uint32_t empty = Pixel(copy, none.left + 8, none.top + 7);
  // "ger" has the ranks 0 to 2, so index 3 is one too many. Ruling out both kinds for 0 to 3 also
  // catches a cell drawn for a neighbouring rank.
  for (int32_t rank = 0; rank < 4; ++rank)
    EXPECT_FALSE(Near(empty, RankCell(rank, false)) || Near(empty, RankCell(rank, true))) << std::hex << empty;
}

}  // namespace
