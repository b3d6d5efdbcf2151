// The player's mission HUD built from the sample's screen file under the interface's root, its
// input injected through the window layer (the input handler's events): a press moved by at most
// 10 pixels is a click, a drag of no width hides the box, a wider one selects by rectangle;
// Escape opens the in-game menu once per second; the cinematic camera's idle watch (the warning,
// the start, never with "dev_gui" or a pause); the marker mode cycling by its key and surviving a
// new HUD through the profile; the player's label and its colours.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "app/Camera/ShortcutManager.h"
#include "app/Hooks/PauseRequests.h"
#include "app/Localization/Localization.h"
#include "app/Process/MovieScreen.h"
#include "dsp/Commands/GameTweakables.h"
#include "logic/Orders/BattleCommands.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "ui/InGame/UICombat.h"
#include "ui/InGame/UICombatantHUDs.h"
#include "ui/InGame/UIInGameScreens.h"
#include "ui/InGame/UIIngameMenu.h"
#include "ui/Mission/MovieScreen/UIPlayMovie.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XWinMain.h"

namespace {

using kv::XWin;
using kv::kvString;

using ScriptServices = test::ScriptedGuiServices;

// A HUD that notes the selection's work it hands on.
class NotingHud : public UICombatantHuman {
 public:
  explicit NotingHud(int32_t index) : UICombatantHuman(nullptr, index, 1) {}
  void OnBattlefieldClick(kv::XPoint point) override { clicks.push_back(point); }
  void SelectByRectangle(const kv::XRect& box) override { boxes.push_back(box); }
  void SendControl(std::unique_ptr<logic::cmd::control::ControlBase> command) override {
    sent.push_back(std::move(command));
  }
  std::vector<kv::XPoint> clicks;
  std::vector<kv::XRect> boxes;
  std::vector<std::unique_ptr<logic::cmd::control::ControlBase>> sent;
};

class StillPaused : public app::PauseOverlay {
 public:
  void QueueRequest(uint32_t) override {}
  bool IsPaused() const override { return paused; }
  bool paused = true;
};

constexpr int32_t kKeyI = 0x17;

// The profile's folder: a home of the test's own.
struct HomeScope : test::TempHomeTest {
  void TestBody() override {}
  void Enter() { SetUp(); }
  void Leave() { TearDown(); }
};

class PlayerHud : public test::GuiFixture {
 protected:
  void SetUp() override {
    home.Enter();
    GuiFixture::SetUp();
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    resources.SetInstance(&resources);
    app::ResetLocalization();
    kv::UICreator::OpenLua(machine.GetState());
    kv::UICreator::Instance();
    scripts.machine = &machine;
    kv::XWinServices::Install(&scripts);
    kv::SubsystemRegistry::RegisterSubsystem(new app::ShortcutManager());
    // The HUD opens the movie screen through the screen factory.
    ASSERT_NE(RegisterInGameScreens(), nullptr);
    // The settings store's keys are read at the first query; the user's binding comes after.
    app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_MODE_MARKERS);
    app::ShortcutManager::RegisterKeyMapping(app::KEY_COMBAT_MODE_MARKERS, kKeyI);
    m_tweakables = dsp::GetGameTweakables();
  }
  void TearDown() override {
    UIPlayMovie::CloseCurrent();
    app::PauseRequests::SetOverlay(nullptr);
    kv::kvEnvironmentVariables::getInstance()->Set(u"dev_gui", u"0");
    dsp::GetGameTweakables() = m_tweakables;
    kv::SubsystemRegistry::ShutdownSubsystem(app::ShortcutManager::Instance());
    GuiFixture::TearDown();
    app::ResetLocalization();
    resources.SetInstance(nullptr);
    home.Leave();
  }

  // A HUD of the index under the root, built by its first run and given the focus.
  NotingHud* MakeHud(int32_t index = 0) {
    auto* hud = new NotingHud(index);
    root->InsertChild(hud, true);
    root->Run();
    hud->SetFocus();
    return hud;
  }
  void Frame(float now) {
    scripts.now = now;
    root->Run();
  }
  void Click(XWin* button) {
    ASSERT_NE(button, nullptr);
    const kv::XRect& r = button->GetRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    MoveMouse(x, y);
    Press(x, y);
    Release(x, y);
  }
  void Tap(int32_t code) {
    Key(code, true);
    Key(code, false);
  }
  int32_t OpenMenus() const {
    int32_t count = 0;
    for (XWin* child : root->GetChildren()) count += dynamic_cast<UIIngameMenu*>(child) != nullptr ? 1 : 0;
    return count;
  }
  static int32_t ShownMarkerMode(XWin& hud) {
    int32_t shown = -1;
    for (int32_t mode = 0; mode < 3; ++mode) {
      XWin* button = hud.FindChildByName(kvString::Format(u"switchMarkers%d", mode), false);
      if (button != nullptr && button->HasFlag(XWin::kVisible)) shown = shown == -1 ? mode : 99;
    }
    return shown;
  }

  HomeScope home;
  kv::kvResourceManager resources;
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  ScriptServices scripts;

 private:
  dsp::GameTweakables m_tweakables;
};

TEST_F(PlayerHud, TheScreenFileGivesEveryControlItBindsAndTheLabelShowsThePlayersNumber) {
  test::LogCapture log;
  NotingHud* hud = MakeHud(1);
  EXPECT_TRUE(hud->IsGuiCreated());
  for (const auto& line : log.Lines()) EXPECT_EQ(line.find(u"not found"), std::u16string::npos) << kvString(line).ToUtf8();
  EXPECT_EQ(hud->GetWindowName(), u"UICombatantHuman_1");
  EXPECT_EQ(hud->GetState() & UICombatantHuman::kBattlefieldBit, UICombatantHuman::kBattlefieldBit);
  EXPECT_NE(dynamic_cast<UIMinimap*>(hud->FindChildByName(kvString(u"minimap"), false)), nullptr);
  EXPECT_EQ(hud->FindChildByName(kvString(u"developer_gui"), false), nullptr) << "destroyed at once";
  EXPECT_TRUE(hud->FindChildByName(kvString(u"gui_backplane"), false)->HasFlag(XWin::kTransparent));
  auto* label = dynamic_cast<kv::XLabel*>(hud->FindChildByName(kvString(u"lbCombatandID"), false));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), u" 2");
  EXPECT_EQ(label->GetColour(), 0xFF00FF00u);
  const uint32_t colours[] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFE000000u, 0xFF0000FFu};
  for (int32_t index = 0; index < 5; ++index) EXPECT_EQ(UICombatantHuman::LabelColour(index), colours[index]) << index;
}

TEST_F(PlayerHud, APressMovedByTenPixelsIsAClickAndAWiderDragSelectsByItsBox) {
  NotingHud* hud = MakeHud();
  XWin* box = hud->GetSelectionBox();
  ASSERT_NE(box, nullptr);
  // The middle of the screen is the battlefield: the HUD itself is the window there.
  MoveMouse(600, 300);
  Press(600, 300);
  MoveMouse(610, 290);
  EXPECT_FALSE(box->HasFlag(XWin::kVisible)) << "10 pixels: still a click";
  Release(610, 290);
  ASSERT_EQ(hud->clicks.size(), 1u);
  EXPECT_EQ(hud->clicks[0], (kv::XPoint{610, 290}));
  EXPECT_TRUE(hud->boxes.empty());

  Press(600, 300);
  MoveMouse(700, 300);
  EXPECT_FALSE(box->HasFlag(XWin::kVisible)) << "no height: no box";
  MoveMouse(540, 380);
  ASSERT_TRUE(box->HasFlag(XWin::kVisible));
  EXPECT_EQ(box->GetRect(), (kv::XRect{540, 300, 600, 380}));
  MoveMouse(540, 300);
  EXPECT_FALSE(box->HasFlag(XWin::kVisible)) << "the box hides again at a height of 0";
  MoveMouse(500, 250);
  Release(500, 250);
  ASSERT_EQ(hud->boxes.size(), 1u);
  EXPECT_EQ(hud->boxes[0], (kv::XRect{500, 250, 600, 300}));
  EXPECT_FALSE(box->HasFlag(XWin::kVisible));
  EXPECT_EQ(hud->clicks.size(), 1u) << "a box selection is no click";
  EXPECT_EQ(XWin::GetCaptureWindow(), nullptr);
}

TEST_F(PlayerHud, EscapeTwiceWithinASecondOpensTheMenuOnce) {
  Frame(10.0f);
  MakeHud();
  Frame(12.0f);
  Tap(UICombatantHuman::kKeyEscape);
  EXPECT_EQ(OpenMenus(), 1);
  UIIngameMenu::DestroyInstance();
  Frame(12.6f);
  Tap(UICombatantHuman::kKeyEscape);
  EXPECT_EQ(OpenMenus(), 0) << "the second press within a second";
  Frame(13.8f);
  Tap(UICombatantHuman::kKeyEscape);
  EXPECT_EQ(OpenMenus(), 1) << "more than a second after the last press";
}

TEST_F(PlayerHud, TheCinematicCameraWarnsAfterFifteenIdleSecondsAndStartsAfterTwenty) {
  dsp::GetGameTweakables().FANCY_MODE_TIME = 20;
  NotingHud* hud = MakeHud();
  ASSERT_TRUE(hud->HasFlag(XWin::kActive));
  Frame(14.5f);
  EXPECT_FALSE(hud->IsFancyWarningShown());
  Frame(15.5f);
  EXPECT_TRUE(hud->IsFancyWarningShown());
  EXPECT_EQ(app::MovieScreen::Current(), nullptr);
  Frame(20.5f);
  EXPECT_TRUE(hud->IsFancyStarted());
  EXPECT_FALSE(hud->IsFancyWarningShown());
  ASSERT_NE(app::MovieScreen::Current(), nullptr);
  EXPECT_EQ(app::MovieScreen::Current()->GetState(), app::MovieScreen::kModeFancy);
  UIPlayMovie::CloseCurrent();
  Frame(30.0f);
  EXPECT_EQ(app::MovieScreen::Current(), nullptr) << "once per idle spell";

  // Any input restarts the count.
  MoveMouse(300, 300);
  Frame(45.0f);
  EXPECT_FALSE(hud->IsFancyStarted());
  EXPECT_FALSE(hud->IsFancyWarningShown()) << "15 s after the move";
  Frame(50.5f);
  EXPECT_TRUE(hud->IsFancyStarted());
  UIPlayMovie::CloseCurrent();
}

TEST_F(PlayerHud, TheFancyCameraKeyOpensTheMovieScreensTopBarHidesAStillCursorAndEscapeLeaves) {
  static int s_hidden = 0;
  UIPlayMovie::SetCursorCall([](bool show) { s_hidden += show ? -1 : 1; });
  s_hidden = 0;
  Frame(1.0f);
  MakeHud();
  Frame(1.1f);
  Tap(app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_MODE_FANCYCAMERA));
  UIPlayMovie* screen = UIPlayMovie::GetCurrent();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetState(), app::MovieScreen::kModeFancy);
  const auto shown = [screen](const char16_t* name) {
    XWin* window = screen->FindChildByName(kvString(name), false);
    return window != nullptr && window->IsVisibleChain();
  };
  EXPECT_TRUE(shown(u"panelTop"));
  EXPECT_TRUE(shown(u"btFancy"));
  EXPECT_FALSE(shown(u"lbText"));
  Frame(2.0f);
  EXPECT_EQ(s_hidden, 0);
  Frame(3.2f);
  EXPECT_EQ(s_hidden, 1) << "hidden after 2 s without a move";
  Tap(UIPlayMovie::kEscapeKey);
  Frame(3.3f);
  EXPECT_EQ(app::MovieScreen::Current(), nullptr) << "Escape leaves the fancy camera";
  EXPECT_EQ(s_hidden, 0);
  UIPlayMovie::SetCursorCall(nullptr);
}

TEST_F(PlayerHud, TheCinematicCameraNeverStartsWithDevGuiOrAPause) {
  dsp::GetGameTweakables().FANCY_MODE_TIME = 20;
  NotingHud* hud = MakeHud();
  StillPaused pause;
  app::PauseRequests::SetOverlay(&pause);
  for (float t = 1.0f; t < 40.0f; t += 1.0f) Frame(t);
  EXPECT_FALSE(hud->IsFancyWarningShown());
  EXPECT_FALSE(hud->IsFancyStarted());
  app::PauseRequests::SetOverlay(nullptr);
  kv::kvEnvironmentVariables::getInstance()->Set(u"dev_gui", u"1");
  for (float t = 40.0f; t < 80.0f; t += 1.0f) Frame(t);
  EXPECT_FALSE(hud->IsFancyStarted());
  EXPECT_EQ(app::MovieScreen::Current(), nullptr);
}

TEST_F(PlayerHud, TheMarkersKeyCyclesTheModesWhichANewHudReadsBack) {
  NotingHud* hud = MakeHud();
  EXPECT_EQ(ShownMarkerMode(*hud), 0);
  for (int32_t expected : {1, 2, 0, 1, 2}) {
    Tap(kKeyI);
    EXPECT_EQ(ShownMarkerMode(*hud), expected);
    EXPECT_EQ(kv::kvProfile::Instance().ReadInt(UICombatantHuman::kSection, u"Markers", -1), expected);
  }
  hud->Destroy();
  NotingHud* next = MakeHud();
  EXPECT_EQ(ShownMarkerMode(*next), 2) << "the mode of the last session";
}

// A HUD made on the logic thread loads its screen at its first run on the main thread; the minimap
// it had made meanwhile (which the scene commands may have given markers) is the screen's, in the
// screen's place: drawn over the backplane.
TEST_F(PlayerHud, AHudMadeOnAnotherThreadLoadsItsScreenOnTheMainThreadKeepingItsMinimap) {
  NotingHud* hud = nullptr;
  std::thread logic([&hud] { hud = new NotingHud(0); });
  logic.join();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->FindChildByName(kvString(u"gui_backplane"), false), nullptr) << "not loaded off the main thread";
  auto* early = dynamic_cast<UIMinimap*>(hud->FindChildByName(kvString(u"minimap"), false));
  ASSERT_NE(early, nullptr);
  early->PlaceChildAt(10.0f, 20.0f, new kv::XWinLua(early, kvString(u"marker")));
  root->InsertChild(hud, true);
  root->Run();
  ASSERT_TRUE(hud->IsGuiCreated());
  EXPECT_EQ(hud->FindChildByName(kvString(u"minimap"), false), early);
  EXPECT_NE(early->FindChildByName(kvString(u"marker"), true), nullptr);
  const std::list<XWin*>& children = hud->GetChildren();
  const auto at = [&children](const char16_t* name) {
    size_t index = 0;
    for (XWin* child : children) {
      if (child->GetWindowName() == name) return index;
      ++index;
    }
    return index;
  };
  EXPECT_LT(at(u"gui_backplane"), at(u"minimap"));
  EXPECT_LT(at(u"minimap"), children.size());
}

// The menu the HUD opened goes with the battle's interface.
TEST_F(PlayerHud, TheBattlesInterfaceDestroysTheOpenMenu) {
  auto battle = std::make_shared<UICombat>();
  Frame(5.0f);
  MakeHud();
  Frame(6.5f);
  Tap(UICombatantHuman::kKeyEscape);
  ASSERT_EQ(OpenMenus(), 1);
  battle.reset();
  EXPECT_EQ(OpenMenus(), 0);
  EXPECT_EQ(UIIngameMenu::GetInstance(), nullptr);
}

// The developer's "remove the group" button: the selected companies' destruction leaves through
// the HUD's one road of orders, in selection order; with nothing selected nothing is sent.
TEST_F(PlayerHud, TheRemoveGroupButtonSendsTheSelectionsDestructionThroughSendControl) {
  NotingHud* hud = MakeHud();
  XWin* button = hud->FindChildByName(kvString(u"btnRemoveGroup"), false);
  ASSERT_NE(button, nullptr);
  button->ModifyFlags(XWin::kVisible, 0);
  Click(button);
  EXPECT_TRUE(hud->sent.empty()) << "nothing selected";
  hud->SelectCompanies({5, 3});
  Click(button);
  ASSERT_EQ(hud->sent.size(), 1u);
  auto* destroy = dynamic_cast<logic::cmd::control::DestroyCompanies*>(hud->sent[0].get());
  ASSERT_NE(destroy, nullptr);
  EXPECT_EQ(destroy->m_companies, (std::vector<int32_t>{5, 3}));
  EXPECT_FALSE(destroy->m_disappear);
  EXPECT_TRUE(hud->clicks.empty()) << "a click on a control is no click on the battlefield";
}

// Without a game client a command has nowhere to go: it is logged and dropped.
TEST_F(PlayerHud, SendControlWithoutAGameClientLogsAndDropsTheCommand) {
  auto* hud = new UICombatantHuman(nullptr, 0, 1);
  test::LogCapture log;
  hud->SendControl(std::make_unique<logic::cmd::control::DestroyCompanies>());
  hud->Destroy();
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"no game client"), std::u16string::npos);
}

// The HUD's minimap from the screen file: its map area 160 x 160 pixels, 10 inside the
// 180-pixel window in the lower left corner; the HUD's queries by the topmost window under a
// point; the cursor's world point over the map, found by a wide search.
TEST_F(PlayerHud, TheMinimapsMapAreaIsTheHudsMapAndTheCursorOverItAWorldPoint) {
  NotingHud* hud = MakeHud();
  UIMinimap* minimap = hud->GetMinimap();
  ASSERT_NE(minimap, nullptr);
  EXPECT_EQ(minimap->GetMapArea(), (kv::XRect{10, 10, 170, 170}));
  const kv::XRect& frame = minimap->GetRect();
  const kv::XPoint map{frame.left + 50, frame.top + 90};
  const kv::XPoint border{frame.left + 3, frame.top + 3};
  const kv::XPoint field{640, 300};
  const kv::XPoint panel = [hud] {
    const kv::XRect& r = hud->FindChildByName(kvString(u"companies_place"), false)->GetRect();
    return kv::XPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }();
  struct Case {
    kv::XPoint point;
    bool overMap;
    bool minimapPoint;
  };
  for (const Case& c : {Case{map, true, true}, Case{border, false, false}, Case{field, true, false},
                        Case{panel, false, false}}) {
    EXPECT_EQ(hud->IsPointOverMap(c.point), c.overMap) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(hud->IsMinimapPoint(c.point.x, c.point.y), c.minimapPoint) << c.point.x << ", " << c.point.y;
  }
  const crvVec3 world = hud->ScreenToWorld(map.x, map.y);
  const crvVec2 expected = minimap->ScreenToWorld(map);
  EXPECT_FLOAT_EQ(world.x, expected.x);
  EXPECT_FLOAT_EQ(world.z, expected.y);
  // 1024 units over 160 pixels: (40, 80) on the map is world (512, 256).
  EXPECT_FLOAT_EQ(world.x, 512.0f);
  EXPECT_FLOAT_EQ(world.z, 256.0f);

  minimap->SetRotation(90);
  EXPECT_NEAR(hud->GetMinimapRotation(), 1.5707963f, 1e-6f);
  minimap->SetRotation(0);
  MoveMouse(map.x, map.y);
  EXPECT_TRUE(hud->GetCursorTarget().m_wideSearch);
  EXPECT_FLOAT_EQ(hud->GetCursorTarget().m_cursorX, 512.0f);
  EXPECT_FLOAT_EQ(hud->GetCursorTarget().m_cursorY, 256.0f);

  int32_t stand = 0;
  const auto* layout = reinterpret_cast<const logic::Layout*>(&stand);  // never read through
  hud->SetMinimapLayoutVisualizer(layout);
  EXPECT_EQ(minimap->GetPreviewLayout(), layout);
  hud->SetMinimapLayoutVisualizer(nullptr);
  EXPECT_EQ(minimap->GetPreviewLayout(), nullptr);
  EXPECT_EQ(hud->GetGatherers().GetRegistrations().size(), 1u) << "the minimap's gatherer";
  EXPECT_EQ(hud->GetGatherers().GetRegistrations().front().period, UIMinimap::kGatherPeriod);
  EXPECT_EQ(hud->GetGatherers().GetRegistrations().front().gatherer, minimap);
  minimap->Destroy();
  EXPECT_EQ(hud->GetGatherers().GetRegistrations().front().gatherer, nullptr) << "a minimap gone runs no more";
}

// No zone: every point is in play; a zone set through the HUD answers by its polygon until removed.
TEST_F(PlayerHud, ThePlayableZoneAnswersThroughTheHudUntilItIsRemoved) {
  NotingHud* hud = MakeHud();
  EXPECT_TRUE(hud->IsInPlayableZone(5.0f, 5.0f));
  EXPECT_EQ(hud->GetPlayableZonePolygon(), nullptr);
  hud->SetPlayableZone({{100.0f, 0.0f, 100.0f}, {300.0f, 0.0f, 100.0f}, {300.0f, 0.0f, 300.0f}, {100.0f, 0.0f, 300.0f}});
  ASSERT_NE(hud->GetPlayableZonePolygon(), nullptr);
  EXPECT_EQ(hud->GetPlayableZonePolygon()->size(), 4u);
  EXPECT_TRUE(hud->IsInPlayableZone(200.0f, 200.0f));
  EXPECT_FALSE(hud->IsInPlayableZone(5.0f, 5.0f));
  hud->ClearPlayableZone();
  EXPECT_EQ(hud->GetPlayableZonePolygon(), nullptr);
  EXPECT_TRUE(hud->IsInPlayableZone(5.0f, 5.0f));
}

// The minimap's camera move keeps the camera's angle and its height above the ground: looking
// straight down the camera stands over the point; tilted by 45 degrees it stands back by its
// height; the position stays 5 m inside the world.
class MinimapCamera : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngineFacade();
    ASSERT_TRUE(test::StartEngineFacade(64, 48));
    handler = new app::CameraHandler();
    kv::SubsystemRegistry::RegisterSubsystem(handler);
    handler->SetWorldSize(1000, 800);
    minimap = new UIMinimap(nullptr, nullptr);
  }
  void TearDown() override {
    minimap->Destroy();
    kv::SubsystemRegistry::ShutdownSubsystem(handler);
    test::ResetEngineFacade();
  }
  static void Place(const crvVec3& view, const crvVec3& at) {
    crvMat34 camera;
    camera.z = view;
    camera.translation = at;
    corvidEngSetCameraTransformation(camera);
  }
  static crvVec3 Position() {
    crvMat34 camera;
    corvidEngGetCameraTransformation(camera);
    return camera.translation;
  }
  app::CameraHandler* handler = nullptr;
  UIMinimap* minimap = nullptr;
};

TEST_F(MinimapCamera, MoveCameraToKeepsTheViewsOffsetAndStaysInsideTheWorld) {
  Place({0.0f, -1.0f, 0.0f}, {100.0f, 60.0f, 100.0f});
  minimap->MoveCameraTo(500.0f, 400.0f);
  EXPECT_NEAR(Position().x, 500.0f, 1e-3f);
  EXPECT_NEAR(Position().z, 400.0f, 1e-3f);
  EXPECT_NEAR(Position().y, 60.0f, 1e-3f) << "the ground is flat: no climb";

  const float half = 0.70710678f;
  Place({0.0f, -half, half}, {100.0f, 60.0f, 100.0f});
  minimap->MoveCameraTo(500.0f, 400.0f);
  EXPECT_NEAR(Position().x, 500.0f, 1e-2f);
  EXPECT_NEAR(Position().z, 340.0f, 1e-2f) << "60 m back along the view";

  Place({0.0f, -1.0f, 0.0f}, {100.0f, 60.0f, 100.0f});
  minimap->MoveCameraTo(-50.0f, 2000.0f);
  EXPECT_NEAR(Position().x, UIMinimap::kEdgeMargin, 1e-3f);
  EXPECT_NEAR(Position().z, 800.0f - UIMinimap::kEdgeMargin, 1e-3f);
}

TEST_F(MinimapCamera, CenterOnACompanyWithoutUnitsLeavesTheCamera) {
  Place({0.0f, -1.0f, 0.0f}, {100.0f, 60.0f, 100.0f});
  minimap->CenterOnCompany(3);
  EXPECT_NEAR(Position().x, 100.0f, 1e-3f);
  EXPECT_NEAR(Position().z, 100.0f, 1e-3f);
}

}  // namespace
