// The player's mission HUD built from the sample's screen file under the interface's root, its
// input injected through the window layer (the input handler's events): a press moved by at most
// 10 pixels is a click, a drag of no width hides the box, a wider one selects by rectangle;
// Escape opens the in-game menu once per second; the cinematic camera's idle watch (the warning,
// the start, never with "dev_gui" or a pause); the marker mode cycling by its key and surviving a
// new HUD through the profile; the player's label and its colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "app/Camera/ShortcutManager.h"
#include "app/Hooks/PauseRequests.h"
#include "app/Localization/Localization.h"
#include "app/Process/MovieScreen.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/ControlPointCommands.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Commands/SelectionCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/ControlPointEntity.h"
#include "dsp/Entities/MapEntityData.h"
#include "dsp/Entities/UnitEntity.h"
#include "app/Process/hrxLogicEntry.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Game/CurrentCombatParams.h"
#include "logic/Game/LGameBase.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "logic/Game/ReplayMacro.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Orders/BattleCommands.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/LoadDisposition.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/Shape.h"
#include "platform/System/Files.h"
#include "platform/System/MessageBox.h"
#include "platform/Window/GlWindow.h"
#include "tests/logic/Game/LogicThreadStandIn.h"
#include "tests/Support/LogCapture.h"
#include "ui/Registrations/InterfaceRegistrations.h"
#include "tests/Support/TempHome.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/ui/Gatherers/GathererClock.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ModalTurns.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "ui/InGame/UICombat.h"
#include "ui/InGame/UICombatantHUDs.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "ui/InGame/UICompaniesPanel.h"
#include "ui/InGame/UIInfoManager.h"
#include "ui/InGame/UIResourcesCounter.h"
#include "ui/InGame/UISlider.h"
#include "logic/Scenario/CombatantInfo.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "ui/InGame/UIFullscreenHelp.h"
#include "ui/InGame/UIActionContainer.h"
#include "ui/Camera/FancyCameraModifier.h"
#include "ui/InGame/UIAlertButton.h"
#include "ui/InGame/UIShadowLabel.h"
#include "ui/InGame/UITHAllertButton.h"
#include "ui/InGame/UIAnimatedActionOwner.h"
#include "ui/InGame/UICountdownButton.h"
#include "ui/Mission/UICompanyMarkers.h"
#include "ui/Mission/UIHotTrackControls.h"
#include "ui/InGame/UIInGameScreens.h"
#include "ui/InGame/UIIngameMenu.h"
#include "ui/Mission/MovieScreen/UIPlayMovie.h"
#include "ui/Mission/UIReinforcementDev.h"
#include "ui/Mission/UISelectionDbgInfoCtrl.h"
#include "ui/Mission/UIWaypointCollector.h"
#include "ui/Mission/DispositionWriter.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XDialog.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XWinMain.h"

namespace {

using kv::XWin;
using kv::kvString;

// The screens' scripts run for real; a modal dialog's loop runs in turns: at each the test may
// look at the open dialog and answer it, then the root runs a frame and the events are delivered.
// Dialogs run modally only while a test declares that it injects input (platform::SetInputInjected).
struct ScriptServices : test::ModalTurns<test::ScriptedGuiServices> {};

// A HUD that notes the selection's work it hands on.
class NotingHud : public UICombatantHuman {
 public:
  explicit NotingHud(int32_t index) : UICombatantHuman(nullptr, index, 1) {}
  void OnBattlefieldClick(kv::XPoint point) override {
    clicks.push_back(point);
    UICombatantHuman::OnBattlefieldClick(point);
  }
  void SelectByRectangle(const kv::XRect& box) override {
    boxes.push_back(box);
    UICombatantHuman::SelectByRectangle(box);
  }
  void SendControl(std::unique_ptr<logic::cmd::control::ControlBase> command) override {
    sent.push_back(std::move(command));
  }
  std::vector<kv::XPoint> clicks;
  std::vector<kv::XRect> boxes;
  std::vector<std::unique_ptr<logic::cmd::control::ControlBase>> sent;
};

// The main window's "ShadowLabel", which the alerts' screen functions make.
struct ShadowLabels : kv::UIProvider {
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kvString& name) override {
    return std::strcmp(typeName, "ShadowLabel") == 0 ? new UIShadowLabel(parent, name) : nullptr;
  }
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
  std::string Path(const std::string& relative) const { return InHome(relative); }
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

  // Companies of the ids for the owner, each with one unit at the map point, as the HUD's
  // companies gatherer copies them.
  void GiveCompanies(UICombatantHuman& hud, int32_t owner, const std::vector<int32_t>& ids) {
    while (battle.GetCombatant(owner) == nullptr) battle.AddCombatant(std::make_unique<logic::Combatant>(0));
    for (int32_t id : ids) {
      ASSERT_EQ(battle.AddCompany(std::make_unique<logic::Company>(), owner, id), id);
      battle.AddUnit(std::make_unique<logic::Unit>(), id);
    }
    hud.GetGatherers().GetCompanies().Gather(battle);
  }

  logic::CombatState battle;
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

// The alert list the HUD made before its screen loaded (the scene commands ask for it from the
// start) gives its alerts to the screen's list and goes: one list of that name is left, the
// screen's, in the upper right corner under the counters, where the gathered events' alerts go
// too, one under the other.
TEST_F(PlayerHud, TheAlertsMadeBeforeTheScreenAndAfterItShowInTheScreensColumn) {
  ShadowLabels labels;
  NotingHud* hud = nullptr;
  std::thread logic([&hud] { hud = new NotingHud(0); });
  logic.join();
  ASSERT_NE(hud, nullptr);
  XWin* early = hud->FindChildByName(kvString(u"allertContainer"), false);
  ASSERT_NE(early, nullptr);
  root->InsertChild(hud, true);
  auto* before = new UIAlertButton(early, kvString(), nullptr, kvString(u"Blue"));
  before->SetText(u"before the screen");
  root->Run();
  ASSERT_TRUE(hud->IsGuiCreated());
  int32_t lists = 0;
  for (XWin* child : hud->GetChildren()) lists += child->GetWindowName() == u"allertContainer" ? 1 : 0;
  EXPECT_EQ(lists, 1);
  XWin* column = hud->FindChildByName(kvString(u"allertContainer"), false);
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(before->GetParent(), column);
  std::vector<std::unique_ptr<logic::ScEventBasic>> events;
  auto captured = std::make_unique<logic::ScEvent<1>>();
  captured->newOwner = 0;
  events.push_back(std::move(captured));
  hud->GetInfoManager()->ShowScenarioAlerts(events, true);
  ASSERT_EQ(column->GetChildren().size(), 2u);
  XWin* after = column->GetChildren().back();
  root->onDraw();
  const kv::XRect& hudRect = hud->GetRect();
  for (XWin* alert : {static_cast<XWin*>(before), after}) {
    const kv::XRect& r = alert->GetRect();
    EXPECT_GT(r.left, hudRect.left + (hudRect.right - hudRect.left) / 2) << "on the right";
    EXPECT_LE(r.right, hudRect.right - 10);
    EXPECT_GE(r.top, hudRect.top + 80) << "under the counters";
    EXPECT_GT(r.bottom, r.top);
  }
  EXPECT_GE(after->GetRect().top, before->GetRect().bottom) << "one under the other";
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
  GiveCompanies(*hud, 0, {3, 5});
  hud->SelectCompanies({5, 3});
  Click(button);
  ASSERT_EQ(hud->sent.size(), 1u);
  auto* destroy = dynamic_cast<logic::cmd::control::DestroyCompanies*>(hud->sent[0].get());
  ASSERT_NE(destroy, nullptr);
  EXPECT_EQ(destroy->m_companies, (std::vector<int32_t>{5, 3}));
  EXPECT_FALSE(destroy->m_disappear);
  EXPECT_TRUE(hud->clicks.empty()) << "a click on a control is no click on the battlefield";
}

// The developer's buttons: "btnToggleDebug" shows and hides the debug overlay the screen file
// made with its three controls, "btnReinforcement" opens the placement dialog over the HUD.
TEST_F(PlayerHud, TheDebugButtonTogglesTheOverlayAndTheReinforcementButtonOpensThePlacementDialog) {
  test::LogCapture log;
  NotingHud* hud = MakeHud();
  auto* overlay = dynamic_cast<UISelectionDbgInfoCtrl*>(hud->FindChildByName(kvString(u"debug_info"), false));
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->HasFlag(XWin::kVisible));
  for (const std::u16string& line : log.Lines())
    EXPECT_EQ(line.find(u"control not found"), std::u16string::npos) << kvString(line).ToUtf8();
  XWin* toggle = hud->FindChildByName(kvString(u"btnToggleDebug"), false);
  XWin* reinforcement = hud->FindChildByName(kvString(u"btnReinforcement"), false);
  ASSERT_NE(toggle, nullptr);
  ASSERT_NE(reinforcement, nullptr);
  toggle->ModifyFlags(XWin::kVisible, 0);
  reinforcement->ModifyFlags(XWin::kVisible, 0);
  Click(toggle);
  EXPECT_TRUE(overlay->HasFlag(XWin::kVisible));
  Frame(1.0f);
  EXPECT_TRUE(overlay->IsGathering());
  Click(toggle);
  EXPECT_FALSE(overlay->HasFlag(XWin::kVisible));
  Frame(2.0f);
  EXPECT_FALSE(overlay->IsGathering());
  Click(reinforcement);
  EXPECT_NE(dynamic_cast<UIReinforcement_Dev*>(hud->FindChildByName(kvString(u"UIReinforcement_Dev"), false)), nullptr);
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
  // The minimap's gatherer comes after the HUD's own six (the screen's controls follow in their
  // screen order: the minimap, then the debug overlay).
  const auto& registrations = hud->GetGatherers().GetRegistrations();
  const size_t before = registrations.size();
  const auto mine = std::find_if(registrations.begin(), registrations.end(),
                                 [minimap](const auto& r) { return r.gatherer == minimap; });
  ASSERT_NE(mine, registrations.end()) << "the minimap's gatherer";
  EXPECT_EQ(std::distance(registrations.begin(), mine), 6);
  EXPECT_EQ(mine->period, UIMinimap::kGatherPeriod);
  EXPECT_EQ(std::count_if(registrations.begin(), registrations.end(),
                          [minimap](const auto& r) { return r.gatherer == minimap; }),
            1);
  minimap->Destroy();
  EXPECT_EQ(registrations.size(), before);
  EXPECT_EQ(std::count_if(registrations.begin(), registrations.end(),
                          [minimap](const auto& r) { return r.gatherer == minimap; }),
            0)
      << "a minimap gone runs no more";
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

// The macro button records the applied orders from its first click to its second: an empty
// recording is reported and saves nothing, a cancelled name discards the recording; a cancelled
// choice of macro sends nothing. A HUD going while it records gives the channel back.
TEST_F(PlayerHud, TheRecordingButtonRecordsUntilItsSecondClickAndAnEmptyRecordingSavesNothing) {
  auto* replay = new logic::ReplayManager();
  kv::SubsystemRegistry::RegisterSubsystem(replay);
  const std::string replayFolder = home.Path("replay");
  ASSERT_TRUE(platform::CreateDirectories(replayFolder));
  ASSERT_TRUE(resources.AddMount(u"replay", u"file", kvString::FromUtf8(replayFolder)));
  NotingHud* hud = MakeHud();
  auto* button = dynamic_cast<kv::XTextButton*>(hud->FindChildByName(kvString(u"btnRecording"), false));
  ASSERT_NE(button, nullptr);
  button->ModifyFlags(XWin::kVisible, 0);
  logic::ReplayListener other;

  Click(button);
  ASSERT_TRUE(hud->IsRecordingMacro());
  EXPECT_EQ(button->GetText(), u"STOP");
  EXPECT_FALSE(replay->AddListener(&other, logic::ReplayManager::kChannelOrders)) << "the channel is the HUD's";
  std::vector<std::string> boxes;
  platform::SetMessageBoxSink([&boxes](std::string_view line) { boxes.emplace_back(line); });
  Click(button);
  platform::SetMessageBoxSink(nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{"MessageBox (information) [Save macro] No commands to save!"});
  EXPECT_FALSE(hud->IsRecordingMacro());
  EXPECT_EQ(button->GetText(), u"RECORD");

  Click(button);
  ASSERT_NE(hud->GetMacroListener(), nullptr);
  logic::ReplayData order;
  order.channel = logic::ReplayManager::kChannelOrders;
  order.time = 100;
  order.data = {1};
  hud->GetMacroListener()->OnRecord(order);
  Click(button);
  EXPECT_FALSE(hud->IsRecordingMacro()) << "nobody names the file: the dialog cancels";
  EXPECT_TRUE(platform::ListDirectory(replayFolder).empty()) << "neither recording wrote a file";
  EXPECT_TRUE(replay->AddListener(&other, logic::ReplayManager::kChannelOrders)) << "the channel is free again";
  replay->RemoveListener(logic::ReplayManager::kChannelOrders);

  hud->LoadReplayMacro();
  EXPECT_TRUE(hud->sent.empty()) << "no macro chosen";

  Click(button);
  ASSERT_TRUE(hud->IsRecordingMacro());
  hud->Destroy();
  EXPECT_TRUE(replay->AddListener(&other, logic::ReplayManager::kChannelOrders)) << "given back by the HUD going";
  replay->RemoveListener(logic::ReplayManager::kChannelOrders);
  kv::SubsystemRegistry::ShutdownSubsystem(replay);
}

// The macro's road through the HUD's dialogs, answered as a person answers them: the recording
// stopped with a name typed and confirmed in the save dialog lands in the replay mount under that
// name with ".rmc": the replay file's version and the records by time, equal times in their order;
// the macro button's load dialog lists the mount's macros by name, and the one picked goes out as
// one macro command holding that file's bytes.
TEST_F(PlayerHud, AConfirmedNameSavesTheMacroIntoTheReplayMountAndThePickedMacroIsSent) {
  auto* replay = new logic::ReplayManager();
  kv::SubsystemRegistry::RegisterSubsystem(replay);
  const std::string replayFolder = home.Path("replay");
  ASSERT_TRUE(platform::CreateDirectories(replayFolder));
  ASSERT_TRUE(resources.AddMount(u"replay", u"file", kvString::FromUtf8(replayFolder)));
  ASSERT_TRUE(platform::WriteFileAtomically(replayFolder + "/older.rmc", "another macro"));
  struct Injecting {
    Injecting() { platform::SetInputInjected(true); }
    ~Injecting() { platform::SetInputInjected(false); }
  } injecting;
  NotingHud* hud = MakeHud();
  auto* recording = dynamic_cast<kv::XTextButton*>(hud->FindChildByName(kvString(u"btnRecording"), false));
  XWin* macros = hud->FindChildByName(kvString(u"btnLoadMacros"), false);
  ASSERT_NE(recording, nullptr);
  ASSERT_NE(macros, nullptr);
  recording->ModifyFlags(XWin::kVisible, 0);
  macros->ModifyFlags(XWin::kVisible, 0);
  // The modal dialog open under the root.
  const auto openDialog = [this]() -> kv::XDialog* {
    for (auto it = root->GetChildren().rbegin(); it != root->GetChildren().rend(); ++it) {
      if (auto* dialog = dynamic_cast<kv::XDialog*>(*it); dialog != nullptr && dialog->IsModal()) return dialog;
    }
    return nullptr;
  };
  // The first turn lets the dialog's pop-up end; the second does the answer and clicks OK.
  const auto answer = [&](const std::function<void(kv::XDialog&)>& fill) {
    scripts.onTurn = [&, fill](int turn) {
      if (turn == 0) scripts.now += 1.0f;
      if (turn != 1) return;
      kv::XDialog* dialog = openDialog();
      ASSERT_NE(dialog, nullptr);
      fill(*dialog);
      Click(dialog->FindChildByName(kvString(u"btnOk"), false));
    };
  };

  Click(recording);
  ASSERT_TRUE(hud->IsRecordingMacro());
  // Orders as the game client applies them, the later one first and two at one time.
  const auto order = [](int32_t time, uint8_t tag) {
    logic::ReplayData record;
    record.channel = logic::ReplayManager::kChannelOrders;
    record.time = time;
    record.data = {tag, 0x5A};
    return record;
  };
  for (const logic::ReplayData& record : {order(12000, 3), order(10000, 1), order(10500, 2), order(10500, 4)})
    hud->GetMacroListener()->OnRecord(record);
  kvString dialogName;
  answer([&](kv::XDialog& dialog) {
    dialogName = dialog.GetWindowName();
    auto* name = dynamic_cast<kv::XEdit*>(dialog.FindChildByName(kvString(u"edFileName"), false));
    ASSERT_NE(name, nullptr);
    name->SetText(u"tanks", false);
  });
  Click(recording);
  scripts.onTurn = nullptr;
  EXPECT_EQ(dialogName, u"Save File");
  EXPECT_FALSE(hud->IsRecordingMacro());
  EXPECT_EQ(recording->GetText(), u"RECORD");
  const std::optional<std::string> saved = platform::ReadWholeFile(replayFolder + "/tanks.rmc");
  ASSERT_TRUE(saved.has_value()) << "the confirmed name in the replay mount";
  std::vector<uint8_t> file(saved->begin(), saved->end());
  kv::kvMemStream stream(file.data(), static_cast<uint32_t>(file.size()), false);
  std::vector<logic::ReplayData> read;
  ASSERT_TRUE(replay->ReadRecords(stream, read));
  std::vector<std::tuple<int32_t, int32_t, std::vector<uint8_t>>> records;
  for (const logic::ReplayData& record : read) records.emplace_back(record.time, record.channel, record.data);
  const int32_t orders = logic::ReplayManager::kChannelOrders;
  EXPECT_EQ(records, (std::vector<std::tuple<int32_t, int32_t, std::vector<uint8_t>>>{
                         {10000, orders, {1, 0x5A}}, {10500, orders, {2, 0x5A}}, {10500, orders, {4, 0x5A}},
                         {12000, orders, {3, 0x5A}}}));
  std::vector<std::string> names;
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(replayFolder)) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"older.rmc", "tanks.rmc"})) << "no temporary file left";

  std::vector<std::u16string> listed;
  answer([&](kv::XDialog& dialog) {
    dialogName = dialog.GetWindowName();
    auto* list = dynamic_cast<kv::XListBox*>(dialog.FindChildByName(kvString(u"lbxFileList"), false));
    ASSERT_NE(list, nullptr);
    for (int32_t i = 0; i < list->GetCount(); ++i) listed.push_back(list->GetItemText(i));
    list->SetSelected(1, true);
  });
  Click(macros);
  scripts.onTurn = nullptr;
  EXPECT_EQ(dialogName, u"Load file");
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"older", u"tanks"}));
  ASSERT_EQ(hud->sent.size(), 1u);
  const auto* macro = dynamic_cast<const logic::cmd::control::GameControlCmd_LoadReplayMacro*>(hud->sent[0].get());
  ASSERT_NE(macro, nullptr);
  EXPECT_EQ(macro->m_data, file);
  kv::SubsystemRegistry::ShutdownSubsystem(replay);
}

// The HUD's disposition buttons with their file dialogs answered by clicks during the modal loop's
// turns, the test thread standing in for the logic thread: the save dialog's name reaches the
// logic process as a command that writes "Replay/<name>.dsf" at the logic's turn (one file for the
// name with or without ".dsf"); the load dialog lists the "*.dsf" files of "replay" and then of
// "game/scenarios", each folder sorted, and the chosen file's bytes leave in one load command,
// only with a game client.
class PlayerHudDispositions : public PlayerHud {
 protected:
  void SetUp() override {
    PlayerHud::SetUp();
    for (const char* folder : {"replay", "game/scenarios"}) ASSERT_TRUE(platform::CreateDirectories(home.Path(folder)));
    ASSERT_TRUE(resources.AddMount(u"replay", u"file", kvString::FromUtf8(home.Path("replay"))));
    ASSERT_TRUE(resources.AddMount(u"game", u"file", kvString::FromUtf8(home.Path("game"))));
    platform::SetInputInjected(true);
  }
  void TearDown() override {
    platform::SetInputInjected(false);
    scripts.onTurn = nullptr;
    PlayerHud::TearDown();
  }

  // The dialog that runs modally now: the root's last child that is a modal dialog.
  kv::XDialog* OpenDialog() const {
    const std::list<XWin*>& children = root->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (auto* dialog = dynamic_cast<kv::XDialog*>(*it); dialog != nullptr && dialog->IsModal()) return dialog;
    }
    return nullptr;
  }
  template <class T>
  static T* Child(XWin* dialog, const char16_t* name) {
    return dialog != nullptr ? dynamic_cast<T*>(dialog->FindChildByName(kvString(name), false)) : nullptr;
  }
  // At the dialog's second turn: `look` at it, then a click on its button of that name.
  void AnswerWith(const char16_t* button, std::function<void(kv::XDialog*)> look = {}) {
    scripts.onTurn = [this, button, look](int turn) {
      if (turn != 1) return;
      kv::XDialog* dialog = OpenDialog();
      ASSERT_NE(dialog, nullptr);
      if (look) look(dialog);
      Click(Child<XWin>(dialog, button));
    };
  }
  // The dialog's file list, and the name typed into its name field.
  static std::vector<std::u16string> Listed(kv::XDialog* dialog) {
    std::vector<std::u16string> names;
    if (auto* list = Child<kv::XListBox>(dialog, u"lbxFileList"))
      for (int32_t i = 0; i < list->GetCount(); ++i) names.emplace_back(list->GetItemText(i));
    return names;
  }
  static void Type(kv::XDialog* dialog, const char16_t* name) {
    auto* edit = Child<kv::XEdit>(dialog, u"edFileName");
    ASSERT_NE(edit, nullptr);
    edit->SetText(kvString(name), false);
  }
  static XWin* Shown(XWin& hud, const char16_t* name) {
    XWin* button = hud.FindChildByName(kvString(name), false);
    if (button != nullptr) button->ModifyFlags(XWin::kVisible, 0);
    return button;
  }
  std::vector<std::string> ReplayFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : platform::ListDirectory(home.Path("replay"))) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
  }
  void Write(const std::string& relative, const std::string& bytes) {
    ASSERT_TRUE(platform::WriteFileAtomically(home.Path(relative), bytes));
  }
};

TEST_F(PlayerHudDispositions, TheSavedNameReachesTheLogicProcessAndWritesOneFileWithOrWithoutItsExtension) {
  test::LogicThreadStandIn logic;
  Write("replay/older.dsf", "x");
  Write("replay/macro.rmc", "x");
  NotingHud* hud = MakeHud();
  XWin* save = Shown(*hud, u"btnSaveDisposition");
  ASSERT_NE(save, nullptr);
  kvString title;
  std::vector<std::u16string> listed;
  AnswerWith(u"btnOk", [&](kv::XDialog* dialog) {
    title = dialog->GetWindowName();
    listed = Listed(dialog);
    Type(dialog, u"first");
  });
  Click(save);
  EXPECT_EQ(title, u"Save File");
  EXPECT_EQ(listed, std::vector<std::u16string>{u"older"}) << "the folder's dispositions, without their extension";
  EXPECT_EQ(ReplayFiles(), (std::vector<std::string>{"macro.rmc", "older.dsf"})) << "written at the logic's turn only";
  logic.hrxProcess::Tick();
  EXPECT_EQ(ReplayFiles(), (std::vector<std::string>{"first.dsf", "macro.rmc", "older.dsf"}));
  const auto written = platform::ReadWholeFile(home.Path("replay/first.dsf"));
  ASSERT_TRUE(written.has_value());
  const std::vector<uint8_t> empty = mission::DispositionBytes(nullptr);
  EXPECT_EQ(std::vector<uint8_t>(written->begin(), written->end()), empty) << "no battle: a container of no commands";

  // The same name typed with its extension writes the same file again; a cancelled dialog posts
  // nothing.
  ASSERT_TRUE(platform::WriteFileAtomically(home.Path("replay/first.dsf"), "stale"));
  AnswerWith(u"btnOk", [&](kv::XDialog* dialog) { Type(dialog, u"first.dsf"); });
  Click(save);
  logic.hrxProcess::Tick();
  EXPECT_EQ(ReplayFiles(), (std::vector<std::string>{"first.dsf", "macro.rmc", "older.dsf"}));
  EXPECT_EQ(platform::ReadWholeFile(home.Path("replay/first.dsf")), std::string(empty.begin(), empty.end()));
  AnswerWith(u"btnCancel", [&](kv::XDialog* dialog) { Type(dialog, u"second"); });
  Click(save);
  logic.hrxProcess::Tick();
  EXPECT_EQ(ReplayFiles(), (std::vector<std::string>{"first.dsf", "macro.rmc", "older.dsf"}));
  EXPECT_TRUE(hud->sent.empty()) << "saving sends nothing to the battle";
}

TEST_F(PlayerHudDispositions, TheChosenFilesBytesLeaveInOneLoadCommandOnlyWithAGameClient) {
  static constexpr char kScenario[] = "FW_DSP0006 scenario\0\x01\xFF";
  const std::string scenario(kScenario, sizeof kScenario - 1);
  Write("replay/b.dsf", "replay b");
  Write("replay/a.dsf", "replay a");
  Write("replay/notes.txt", "not listed");
  Write("game/scenarios/attack.dsf", scenario);
  NotingHud* hud = MakeHud();
  XWin* load = Shown(*hud, u"btnLoadDisposition");
  ASSERT_NE(load, nullptr);

  // Without a game client the choice goes nowhere.
  AnswerWith(u"btnOk");
  Click(load);
  EXPECT_TRUE(hud->sent.empty());

  logic::GameClient client;
  logic::CurrentGameClientScope current(&client);
  kvString title;
  std::vector<std::u16string> listed;
  int32_t preselected = -1;
  AnswerWith(u"btnOk", [&](kv::XDialog* dialog) {
    title = dialog->GetWindowName();
    listed = Listed(dialog);
    auto* list = Child<kv::XListBox>(dialog, u"lbxFileList");
    ASSERT_NE(list, nullptr);
    preselected = list->GetSelected();
    list->SetSelected(2, true);
  });
  Click(load);
  EXPECT_EQ(title, u"Load file");
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"a", u"b", u"attack"})) << "the replays sorted, then the scenarios";
  EXPECT_EQ(preselected, 0);
  ASSERT_EQ(hud->sent.size(), 1u);
  auto* command = dynamic_cast<logic::cmd::control::GameControlCmd_LoadDisposition*>(hud->sent[0].get());
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(std::string(command->m_data.begin(), command->m_data.end()), scenario) << "the whole file, byte for byte";
  EXPECT_TRUE(command->m_clearUnits);

  // The preselected first entry; a cancelled dialog sends nothing.
  AnswerWith(u"btnOk");
  Click(load);
  ASSERT_EQ(hud->sent.size(), 2u);
  command = dynamic_cast<logic::cmd::control::GameControlCmd_LoadDisposition*>(hud->sent[1].get());
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(std::string(command->m_data.begin(), command->m_data.end()), "replay a");
  AnswerWith(u"btnCancel");
  Click(load);
  EXPECT_EQ(hud->sent.size(), 2u);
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

// The battle under the HUD: a display dispatcher with its entities, a back end whose pick gives
// the items the test lays under the cursor and a fixed ground point, a clock for the cursor
// target's pace.
class PickingGraphics : public test::NullGraphics {
 public:
  void PickObjects(int32_t, int32_t, std::vector<dsp::BaseController*>* out) override { *out = picked; }
  crvVec3* GetPickedLocation(crvVec3* out, int32_t, int32_t) override {
    *out = ground;
    return out;
  }
  // The screen shows the ground plane from above: x and z are the pixels, the height the depth.
  crvVec3* GetScreenPosition(crvVec3* out, float x, float y, float z) override {
    *out = {x, z, y};
    return out;
  }
  std::vector<dsp::BaseController*> picked;
  crvVec3 ground{};
};

// An item at a fixed map point.
class PlacedItem : public dsp::BaseController {
 public:
  PlacedItem(float a, float b) : m_a(a), m_b(b) {}
  void GetPosition2D(float* a, float* b) override {
    *a = m_a;
    *b = m_b;
  }

 private:
  float m_a;
  float m_b;
};

// The display point (a, b) of a unit stands at the engine's (x, z) = (b, a): the camera goes there.
TEST_F(MinimapCamera, CenterOnACompanyStandsOverTheMeanOfItsUnits) {
  dsp::CmdDispatcher display;
  display.SetInstance(&display);
  for (const auto& [id, a, b] : {std::tuple{1, 300.0f, 100.0f}, std::tuple{2, 500.0f, 200.0f}}) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->m_companyID = 3;
    delete entity->SetItemController(new PlacedItem(a, b));
    ASSERT_NE(display.AddUnitEntity(std::move(entity), id), nullptr);
  }
  Place({0.0f, -1.0f, 0.0f}, {100.0f, 60.0f, 100.0f});
  minimap->CenterOnCompany(3);
  EXPECT_NEAR(Position().x, 150.0f, 1e-3f);
  EXPECT_NEAR(Position().z, 400.0f, 1e-3f);
  display.DestroyEntities();
  display.SetInstance(nullptr);
}

// An item at an engine point.
class StandingItem : public dsp::BaseController {
 public:
  explicit StandingItem(const crvVec3& at) : m_at(at) {}
  const crvVec3* GetPosition() override { return &m_at; }

 private:
  crvVec3 m_at;
};

class PlayerHudOverBattle : public PlayerHud {
 protected:
  void SetUp() override {
    PlayerHud::SetUp();
    dispatcher = new dsp::CmdDispatcher();
    kv::SubsystemRegistry::RegisterSubsystem(dispatcher);
    graphics = new PickingGraphics();
    kv::SubsystemRegistry::RegisterSubsystem(graphics);
    graphics->SetState(kv::Subsystem::State::Active);
    dsp::CmdQueue::getInstance()->Clear();
  }
  void TearDown() override {
    dsp::CmdQueue::getInstance()->Clear();
    kv::SubsystemRegistry::ShutdownSubsystem(graphics);
    kv::SubsystemRegistry::ShutdownSubsystem(dispatcher);
    PlayerHud::TearDown();
  }
  // A unit entity of the company, its item at the map point (a, b); the item, which the
  // dispatcher tags with the unit's id.
  dsp::BaseController* AddUnit(int32_t id, int32_t company, float a, float b) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->m_companyID = company;
    entity->m_combatantID = 0;
    auto* item = new PlacedItem(a, b);
    delete entity->SetItemController(item);
    dispatcher->AddUnitEntity(std::move(entity), id);
    return item;
  }
  dsp::BaseController* AddFortification(int32_t id, int32_t flags) {
    auto* record = new dsp::MapEntityData();
    record->m_pItemCtrl = new PlacedItem(0.0f, 0.0f);
    record->m_fortFlags = flags;
    dispatcher->AddMapEntity(record, id);
    return record->m_pItemCtrl;
  }
  // A frame past the cursor target's pace.
  void Step() {
    seconds += 0.1;
    clock.Set(seconds);
    scripts.now = static_cast<float>(seconds);
    root->Run();
  }
  // A unit entity of the company whose item stands at the engine point.
  void AddPlacedUnit(int32_t id, int32_t company, const crvVec3& at) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->m_companyID = company;
    delete entity->SetItemController(new StandingItem(at));
    dispatcher->AddUnitEntity(std::move(entity), id);
  }
  // The queued selection changes, as (select, unselect).
  struct Toggle {
    std::vector<int32_t> select;
    std::vector<int32_t> unselect;
    bool operator==(const Toggle&) const = default;
  };
  static std::vector<Toggle> TakeSelections() {
    uint32_t count = 0;
    std::vector<Toggle> toggles;
    dsp::CmdBase* command = dsp::CmdQueue::getInstance()->TakeAll(count);
    while (command != nullptr) {
      dsp::CmdBase* next = command->m_pNext;
      if (auto* toggle = dynamic_cast<dsp::cmd::ToggleSelection*>(command)) {
        toggles.push_back({{toggle->m_CompaniesToSelect.begin(), toggle->m_CompaniesToSelect.end()},
                           {toggle->m_CompaniesToUnselect.begin(), toggle->m_CompaniesToUnselect.end()}});
      }
      delete command;
      command = next;
    }
    return toggles;
  }
  // The queued control point highlights, as (mode, point).
  static std::vector<std::pair<int32_t, int32_t>> TakeHighlights() {
    uint32_t count = 0;
    std::vector<std::pair<int32_t, int32_t>> highlights;
    dsp::CmdBase* command = dsp::CmdQueue::getInstance()->TakeAll(count);
    while (command != nullptr) {
      dsp::CmdBase* next = command->m_pNext;
      if (auto* highlight = dynamic_cast<dsp::cmd::SelectionControlPoint*>(command))
        highlights.emplace_back(highlight->m_mode, highlight->m_pointID);
      delete command;
      command = next;
    }
    return highlights;
  }

  gatherer_test::TestClock clock;
  double seconds = 10.0;
  dsp::CmdDispatcher* dispatcher = nullptr;
  PickingGraphics* graphics = nullptr;
};

// With the debug overlay shown, the mouse over a unit puts the unit's readout with its id into
// "lblInfo": the HUD's hot-tracked unit reaches the panel's gather on the logic side, whose text
// the next frame copies.
TEST_F(PlayerHudOverBattle, TheDebugOverlayReadsOutTheUnitUnderTheMouse) {
  NotingHud* hud = MakeHud();
  GiveCompanies(*hud, 0, {3});
  const int32_t unitId = battle.GetCompany(3)->m_units.front();
  graphics->picked = {AddUnit(unitId, 3, 500.0f, 500.0f)};
  graphics->ground = {40.0f, 2.0f, 60.0f};
  auto* overlay = dynamic_cast<UISelectionDbgInfoCtrl*>(hud->FindChildByName(kvString(u"debug_info"), false));
  ASSERT_NE(overlay, nullptr);
  auto* label = dynamic_cast<kv::XLabel*>(overlay->FindChildByName(kvString(u"lblInfo"), false));
  ASSERT_NE(label, nullptr);
  overlay->ModifyFlags(XWin::kVisible, 0);
  MoveMouse(600, 300);
  Step();
  EXPECT_EQ(hud->GetHotTrackedUnit(), unitId);
  overlay->Gather(battle);  // the logic thread's turn
  Step();
  EXPECT_EQ(label->GetText().rfind(kvString::Format(u"--- Unit ---\n  ID: %d\n", unitId), 0), 0u)
      << label->GetText().ToUtf8();
}

// Over the battlefield the first picked item that is a display entity decides: a unit of a
// company is the picked entity, a known fortification gives its occupying company or itself as
// the marker; the cursor point is the ground under the mouse. Over a control, or hidden, the
// cursor is nowhere.
TEST_F(PlayerHudOverBattle, TheHoverPicksTheFirstDisplayEntityUnderTheCursorAndTheGroundPoint) {
  NotingHud* hud = MakeHud();
  CursorTargetInfo& target = hud->GetCursorTarget();
  dsp::BaseController* unit = AddUnit(7, 3, 500.0f, 500.0f);
  dsp::BaseController* untagged = new PlacedItem(0.0f, 0.0f);
  graphics->picked = {untagged, unit};
  graphics->ground = {40.0f, 2.0f, 60.0f};
  MoveMouse(600, 300);
  Step();
  EXPECT_EQ(target.m_pickedEntityID, 7);
  EXPECT_EQ(target.m_requestedCompanyID, -1);
  EXPECT_FLOAT_EQ(target.m_cursorX, 40.0f) << "the map's x is the engine's x, as on the minimap";
  EXPECT_FLOAT_EQ(target.m_cursorY, 60.0f) << "the map's y is the engine's z";
  EXPECT_FALSE(target.m_wideSearch);
  EXPECT_EQ(target.m_foundEntityID, 7) << "no unit near the ground point: the picked one";
  EXPECT_EQ(target.m_companyID, 3);

  struct Row {
    int32_t flags;
    int32_t requested;
    int32_t marker;
  };
  int32_t id = 20;
  for (const Row& row : {Row{0x100000 | 0x200000 | 12, 12, -1}, Row{0x100000, -1, 22}, Row{0x200000 | 12, -1, -1}}) {
    graphics->picked = {AddFortification(++id, row.flags), unit};
    Step();
    EXPECT_EQ(target.m_requestedCompanyID, row.requested) << row.flags;
    EXPECT_EQ(target.m_pickedMarkerID, row.marker) << row.flags;
    EXPECT_EQ(target.m_pickedEntityID, -1) << "the fortification ends the walk";
  }

  XWin* button = hud->FindChildByName(kvString(u"btnMenu"), false);
  ASSERT_NE(button, nullptr);
  const kv::XRect& r = button->GetRect();
  MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Step();
  EXPECT_FLOAT_EQ(target.m_cursorX, UICombatantHuman::kNowhere);
  EXPECT_FLOAT_EQ(target.m_cursorY, UICombatantHuman::kNowhere);

  MoveMouse(600, 300);
  Step();
  EXPECT_FLOAT_EQ(target.m_cursorX, 40.0f);
  hud->ModifyFlags(0, XWin::kVisible);
  Step();
  EXPECT_FLOAT_EQ(target.m_cursorX, UICombatantHuman::kNowhere) << "hidden: nowhere";
  graphics->picked.clear();
  delete untagged;
}

// The control point under the cursor is highlighted: one command for the point left (mode 1), one
// for the point entered (mode 2), nothing while it stays the same.
TEST_F(PlayerHudOverBattle, TheControlPointUnderTheCursorIsHighlightedOnceAndReleasedWhenLeft) {
  MakeHud();
  auto* point = new dsp::ControlPointEntity();
  point->id = 4;
  point->radius = 10.0f;
  point->position = {100.0f, 0.0f, 100.0f};
  ASSERT_TRUE(dispatcher->AddControlPointEntity(point, 4));
  graphics->ground = {100.0f, 0.0f, 95.0f};
  MoveMouse(600, 300);
  Step();
  EXPECT_EQ(TakeHighlights(), (std::vector<std::pair<int32_t, int32_t>>{{2, 4}}));
  Step();
  EXPECT_TRUE(TakeHighlights().empty()) << "the same point";
  graphics->ground = {300.0f, 0.0f, 300.0f};
  Step();
  EXPECT_EQ(TakeHighlights(), (std::vector<std::pair<int32_t, int32_t>>{{1, 4}}));
}

// The company under the cursor: its units take the hot-track highlight (an enemy's here) after
// the hover delay, and, with the fire ranges switched on, their rings; the company markers are the
// HUD's "FloatingMarkersCtrl", shown by the marker mode.
TEST_F(PlayerHudOverBattle, TheEnemyUnderTheCursorIsHighlightedAndShowsItsRingsWithFireRangesOn) {
  NotingHud* hud = MakeHud();
  GiveCompanies(*hud, 1, {6});
  dsp::BaseController* unit = AddUnit(7, 6, 500.0f, 500.0f);
  AddUnit(8, 6, 504.0f, 500.0f);
  for (const int32_t id : {7, 8}) dispatcher->GetUnitEntity(id)->m_combatantID = 1;
  graphics->picked = {unit};
  graphics->ground = {500.0f, 0.0f, 500.0f};
  MoveMouse(600, 300);
  for (int32_t i = 0; i < 4; ++i) Step();
  ASSERT_EQ(hud->GetCursorTarget().m_companyID, 6);
  for (const int32_t id : {7, 8}) {
    EXPECT_EQ(dispatcher->GetUnitEntity(id)->m_Attachments & 0x302, 0x202) << id;
    EXPECT_EQ(dispatcher->GetUnitEntity(id)->m_Attachments & 4, 0) << "fire ranges are off";
  }
  hud->onSwitchFireRanges();
  ASSERT_TRUE(hud->IsFireRangesVisible());
  MoveMouse(600, 300);
  for (int32_t i = 0; i < 4; ++i) Step();
  EXPECT_EQ(dispatcher->GetUnitEntity(7)->m_Attachments & 4, 4);
  hud->onSwitchFireRanges();
  EXPECT_EQ(dispatcher->GetUnitEntity(7)->m_Attachments & 4, 0) << "switched off, the rings go at once";
  auto* markers = dynamic_cast<UIFloatingMarkersCtrl*>(hud->FindChildByName(kvString(UIFloatingMarkersCtrl::kName), false));
  ASSERT_NE(markers, nullptr);
  hud->SwitchMarkersModeTo(2);
  EXPECT_TRUE(markers->HasFlag(XWin::kVisible));
  EXPECT_TRUE(markers->IsAllLarge());
  hud->SwitchMarkersModeTo(0);
  EXPECT_FALSE(markers->HasFlag(XWin::kVisible));
  graphics->picked.clear();
}

// The gatherers run while the HUD is shown; a hidden HUD keeps its selection aside and shows
// none, and selects it again when it comes back.
TEST_F(PlayerHudOverBattle, AHiddenHudStopsItsGatherersAndKeepsItsSelectionForItsReturn) {
  NotingHud* hud = MakeHud();
  Step();
  EXPECT_TRUE(hud->GetGatherers().IsEnabled());
  ASSERT_NE(hud->FindChildByName(kvString(UIUnitsHotTrackCtrl::kName), false), nullptr);
  EXPECT_TRUE(hud->FindChildByName(kvString(UIUnitsHotTrackCtrl::kName), false)->HasFlag(XWin::kVisible));
  GiveCompanies(*hud, 0, {2, 4});
  hud->SelectCompanies({4, 2});
  auto* actions = dynamic_cast<UIActionContainer*>(hud->FindChildByName(kvString(u"group_actions"), false));
  ASSERT_NE(actions, nullptr);

  hud->ModifyFlags(0, XWin::kVisible);
  Step();
  EXPECT_FALSE(hud->GetGatherers().IsEnabled());
  EXPECT_TRUE(hud->GetSelection().empty());
  EXPECT_EQ(hud->GetSavedSelection(), (std::vector<int32_t>{4, 2}));
  EXPECT_FALSE(hud->FindChildByName(kvString(UIUnitsHotTrackCtrl::kName), false)->HasFlag(XWin::kVisible));
  Step();
  EXPECT_EQ(hud->GetSavedSelection(), (std::vector<int32_t>{4, 2})) << "kept while hidden";
  const int32_t refreshes = actions->GetRefreshCount();

  hud->ModifyFlags(XWin::kVisible, 0);
  Step();
  EXPECT_TRUE(hud->GetGatherers().IsEnabled());
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{4, 2}));
  EXPECT_TRUE(hud->GetSavedSelection().empty());
  EXPECT_EQ(actions->GetRefreshCount(), refreshes + 1) << "the orders of the selection come back";
}

// The enemy marks come from the combat properties' table; the reinforcement panel is disabled
// from the call on; the order panel is rebuilt on request.
TEST_F(PlayerHudOverBattle, TheCombatPropertiesMarkEnemiesAndACalledReinforcementDisablesItsPanel) {
  NotingHud* hud = MakeHud(1);
  logic::CombatState state;
  for (int32_t side = 0; side < 3; ++side) state.AddCombatant(std::make_unique<logic::Combatant>(side));
  state.GetCombatant(0)->AddEnemy(1);
  state.GetCombatant(1)->AddEnemy(0);
  hud->GetGatherers().GetCombatProperties().Gather(state);
  EXPECT_TRUE(hud->IsCombatantMarked(0));
  EXPECT_FALSE(hud->IsCombatantMarked(2));
  EXPECT_FALSE(hud->IsCombatantMarked(1)) << "not its own enemy";
  EXPECT_FALSE(hud->IsCombatantMarked(9)) << "no such combatant";

  scripts.now = 42.0f;
  hud->MarkReinforcementCalled();
  auto* panel = dynamic_cast<UIReinforcement*>(hud->FindChildByName(kvString(u"reinforcement_instance"), false));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->HasFlag(XWin::kDisabled));
  EXPECT_FLOAT_EQ(panel->GetLockTime(), 42.0f);

  auto* actions = dynamic_cast<UIActionContainer*>(hud->FindChildByName(kvString(u"group_actions"), false));
  ASSERT_NE(actions, nullptr);
  const int32_t refreshes = actions->GetRefreshCount();
  hud->RefreshOrders();
  EXPECT_EQ(actions->GetRefreshCount(), refreshes + 1);
}

// A game mode of the rule word given.
class RuleMode : public logic::LGameBase {
 public:
  RuleMode(hrxLogicEntry* parent, uint32_t rules) : LGameBase(parent, u"RuleMode") { m_ruleFlags = rules; }
  bool FillSaveInfo(logic::GAME_INFO&) override { return false; }
  // The player's nickname in the battle's published parameters.
  void PublishNickname(int32_t combatant, const kvString& nickname) {
    m_params.nicks[combatant] = nickname;
    logic::SetCurrentCombatParams(&m_params);
  }
};

// The hint of the company under the cursor: its class and name; in a multiplayer game, with the
// owner's nickname known, the company tool tip shows both and the main window is told its name.
TEST_F(PlayerHudOverBattle, TheHintNamesTheCompanyAndInMultiplayerItsOwnersNickname) {
  auto prototype = std::make_unique<logic::CompanyPrototype>();
  prototype->name = u"hud_hint_company";
  prototype->m_info.m_class = u"Tanks";
  prototype->m_info.name = u"Panzer IV";
  const int32_t prototypeID = logic::RegisterCompanyPrototype(std::move(prototype))->prototypeID;
  logic::CombatState state;
  state.AddCombatant(std::make_unique<logic::Combatant>(0));
  const int32_t enemy = state.AddCombatant(std::make_unique<logic::Combatant>(1));
  const int32_t company = state.AddCompany(std::make_unique<logic::Company>(), enemy, -1);
  state.AddUnit(std::make_unique<logic::Unit>(), company);

  struct Row {
    uint32_t rules;
    const char16_t* hint;
  };
  for (const Row& row : {Row{logic::LGameBase::kDefaultRuleFlags, u"Tanks\nPanzer IV"},
                         Row{logic::kRuleFlagsMultiplayer, UICombatantHuman::kCompanyHint}}) {
    auto* logicRoot = new hrxLogicEntryMain(0);
    auto* mode = new RuleMode(logicRoot, row.rules);
    mode->PublishNickname(enemy, u"Hans");
    NotingHud* hud = MakeHud();
    EXPECT_EQ(hud->IsMultiplayer(), row.rules == logic::kRuleFlagsMultiplayer);
    hud->GetGatherers().GetCompanies().Gather(state);
    CursorTargetInfo& target = hud->GetCursorTarget();
    EXPECT_EQ(hud->GetHint({600, 300}), nullptr) << "nothing under the cursor";
    target.m_companyID = company;
    target.m_companyPrototypeID = prototypeID;
    const char16_t* hint = hud->GetHint({600, 300});
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(std::u16string(hint), row.hint);
    auto* toolTip = dynamic_cast<UICompanyToolTip*>(hud->FindChildByName(kvString(u"companyToolTip"), false));
    ASSERT_NE(toolTip, nullptr);
    const int32_t shown = hud->ShowHint(hint, {600, 300});
    if (row.rules == logic::kRuleFlagsMultiplayer) {
      EXPECT_EQ(shown, toolTip->GetId());
      EXPECT_EQ(toolTip->GetNickname(), u"Hans");
      EXPECT_EQ(toolTip->GetHintText(), u"Tanks\nPanzer IV");
    } else {
      EXPECT_EQ(shown, -1) << "the main window shows a plain hint";
    }
    hud->Destroy();
    logic::SetCurrentCombatParams(nullptr);
    logicRoot->Destroy();
  }
}

// The player's clicks on the battlefield: a unit of the player's company selects the company
// (one display command); the same click again changes nothing; Shift toggles; a click on the
// ground clears the selection; a company riding in a transport brings the transport.
TEST_F(PlayerHudOverBattle, AClickSelectsTheCompanyUnderTheCursorShiftTogglesAndTheGroundClears) {
  NotingHud* hud = MakeHud();
  GiveCompanies(*hud, 0, {3, 4});
  battle.GetCompany(3)->SetTransportCompany(4, false);
  GiveCompanies(*hud, 0, {});
  AddUnit(7, 3, 60.0f, 40.0f);
  graphics->ground = {40.0f, 0.0f, 60.0f};
  const auto click = [this] {
    MoveMouse(600, 300);
    Step();
    Press(600, 300);
    Release(600, 300);
    seconds += 1.0;
  };
  TakeSelections();
  click();
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3, 4})) << "the transport comes along";
  EXPECT_EQ(TakeSelections(), (std::vector<Toggle>{{{3, 4}, {}}}));
  click();
  EXPECT_TRUE(TakeSelections().empty()) << "the same selection again: no display command";

  Key(42, true);
  click();
  Key(42, false);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{4})) << "Shift takes the company out";

  graphics->ground = {300.0f, 0.0f, 300.0f};
  click();
  EXPECT_TRUE(hud->GetSelection().empty()) << "a click on the ground";
}

// Ctrl+A selects every company of the player; Ctrl+digit keeps the selection under the digit,
// which brings it back; Ctrl+Shift with the keys does nothing.
TEST_F(PlayerHudOverBattle, CtrlASelectsThePlayersCompaniesAndTheDigitsKeepGroups) {
  NotingHud* hud = MakeHud();
  GiveCompanies(*hud, 0, {3, 5, 6});
  GiveCompanies(*hud, 1, {8});
  const auto chord = [this](std::vector<int32_t> held, int32_t key) {
    for (int32_t h : held) Key(h, true);
    Tap(key);
    for (int32_t h : held) Key(h, false);
  };
  constexpr int32_t kCtrl = 29;
  constexpr int32_t kShift = 42;
  chord({kCtrl, kShift}, 30);
  EXPECT_TRUE(hud->GetSelection().empty()) << "Ctrl+Shift+A is no Ctrl+A";
  chord({kCtrl}, 30);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3, 5, 6}));

  hud->SelectCompanies({6, 3});
  chord({kCtrl}, 2);
  hud->SelectCompanies({});
  chord({kCtrl, kShift}, 2);
  Tap(2);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{6, 3})) << "the group of key 1";
  Tap(3);
  EXPECT_TRUE(hud->GetSelection().empty()) << "no group under key 2";
}

// A group's digit pressed twice within half a second centres the camera on the mean of the
// group's company centres; those are map points, whose x and y are the engine's x and z.
TEST_F(PlayerHudOverBattle, ADigitPressedTwiceQuicklyCentresTheCameraOnItsGroup) {
  test::ResetEngineFacade();
  ASSERT_TRUE(test::StartEngineFacade(64, 48));
  auto* camera = new app::CameraHandler();
  kv::SubsystemRegistry::RegisterSubsystem(camera);
  camera->SetWorldSize(1000, 800);
  crvMat34 view;
  view.z = {0.0f, -1.0f, 0.0f};
  view.translation = {100.0f, 60.0f, 100.0f};
  corvidEngSetCameraTransformation(view);

  NotingHud* hud = MakeHud();
  GiveCompanies(*hud, 0, {3, 5});
  const std::pair<int32_t, logic::Position> places[] = {{3, {200.0f, 600.0f, 0.0f}}, {5, {300.0f, 700.0f, 0.0f}}};
  for (const auto& [company, at] : places)
    for (int32_t unit : battle.GetCompany(company)->m_units) battle.GetUnit(unit)->m_position = at;
  hud->GetGatherers().GetCompanies().Gather(battle);
  constexpr int32_t kCtrl = 29;
  hud->SelectCompanies({3, 5});
  Key(kCtrl, true);
  Tap(2);
  Key(kCtrl, false);

  const auto position = [] {
    crvMat34 now;
    corvidEngGetCameraTransformation(now);
    return now.translation;
  };
  Frame(20.0f);
  Tap(2);
  EXPECT_NEAR(position().x, 100.0f, 1e-3f) << "one press only selects";
  Frame(20.6f);
  Tap(2);
  EXPECT_NEAR(position().x, 100.0f, 1e-3f) << "0.6 s after the last press is no double press";
  Frame(20.8f);
  Tap(2);
  EXPECT_NEAR(position().x, 250.0f, 1e-3f);
  EXPECT_NEAR(position().z, 650.0f, 1e-3f);
  hud->Destroy();
  kv::SubsystemRegistry::ShutdownSubsystem(camera);
  test::ResetEngineFacade();
}

// The rubber band takes the player's units whose screen point lies inside it and before the
// camera (depth 0 to 1); Shift adds them to the selection.
TEST_F(PlayerHudOverBattle, TheBoxSelectsThePlayersUnitsInsideItAndShiftAdds) {
  NotingHud* hud = MakeHud();
  GiveCompanies(*hud, 0, {3, 5, 6});
  GiveCompanies(*hud, 1, {8});
  AddPlacedUnit(10, 3, {100.0f, 0.5f, 100.0f});
  AddPlacedUnit(11, 3, {110.0f, 0.5f, 100.0f});
  AddPlacedUnit(12, 5, {120.0f, 2.0f, 100.0f});  // behind the camera
  AddPlacedUnit(13, 6, {400.0f, 0.5f, 400.0f});  // outside
  AddPlacedUnit(14, 8, {130.0f, 0.5f, 100.0f});  // the enemy's
  hud->SelectInRect(50, 50, 150, 150);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3}));
  hud->SelectCompanies({6});
  Key(42, true);
  hud->SelectInRect(50, 50, 150, 150);
  Key(42, false);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3, 6})) << "added, ascending";
  hud->SelectInRect(50, 50, 150, 150);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3})) << "a plain box replaces";
}

// The shortcut groups in the battle's data: written with a comma after each id, read back from
// commas or blanks; a count beyond the ten keys, a key outside them or a piece that is no number
// is refused with its path, and the other groups load.
TEST_F(PlayerHud, TheShortcutGroupsTravelInTheBattlesDataAndBadOnesAreRefused) {
  NotingHud* hud = MakeHud(2);
  GiveCompanies(*hud, 0, {});
  kv::kvDMNode data;
  const std::u16string base = u"runtime_data/UICombatantHuman_2/CompanyShortcuts";
  data.SetValueByPath(base + u"/Count", Variant::fromInt(4));
  const std::pair<int32_t, const char16_t*> groups[] = {{1, u"12,15,"}, {3, u"12 15"}, {11, u"1"}, {4, u"7,x"}};
  for (int32_t i = 0; i < 4; ++i) {
    data.SetValueByPath(kvString::Format(u"%s/Key_%d", base.c_str(), i), Variant::fromInt(groups[i].first));
    data.SetValueByPath(kvString::Format(u"%s/Company_%d", base.c_str(), i), Variant::fromWString(groups[i].second));
  }
  {
    test::LogCapture log;
    hud->ReadCompanyShortcuts(data);
    EXPECT_EQ(log.Lines().size(), 2u) << "the key 11 and the piece x";
  }
  const std::map<int32_t, std::vector<int32_t>> expected{{1, {12, 15}}, {3, {12, 15}}};
  EXPECT_EQ(hud->GetCompanyShortcuts(), expected);

  kv::kvDMNode written;
  hud->WriteCompanyShortcuts(written);
  EXPECT_EQ(written.GetValueByPath(base + u"/Count", Variant::fromInt(0)).toInt(), 2);
  EXPECT_EQ(written.GetValueByPath(base + u"/Company_1", Variant::fromInt(0)).toWString(), u"12,15,");
  EXPECT_EQ(written.GetValueByPath(base + u"/Key_1", Variant::fromInt(0)).toInt(), 3);

  data.SetValueByPath(base + u"/Count", Variant::fromInt(11));
  test::LogCapture log;
  hud->ReadCompanyShortcuts(data);
  EXPECT_TRUE(hud->GetCompanyShortcuts().empty());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"CompanyShortcuts/Count is 11"), std::u16string::npos);
}

TEST_F(PlayerHud, TheKindSelectionOfACompanyWithoutARecordIsLogged) {
  NotingHud* hud = MakeHud();
  test::LogCapture log;
  hud->SelectAffinityCompanies(99);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"UICombatantHuman::SelectAffinityCompanies - can't get base company info"),
            std::u16string::npos);
}

// F1 opens the quick help over the screen (clearing the selection); releasing F1 keeps it open,
// another key or a click closes it, and it goes at its next frame once its HUD is gone.
TEST_F(PlayerHud, TheQuickHelpOpensWithF1AndClosesWithAnotherKeyAClickOrItsHud) {
  NotingHud* hud = MakeHud();
  GiveCompanies(*hud, 0, {3});
  const auto help = [this] { return dynamic_cast<UIFullscreenHelp*>(root->FindChildByName(kvString(u"UIFullscreenHelp"), true)); };
  hud->SelectCompanies({3});
  Tap(UICombatantHuman::kKeyF1);
  ASSERT_NE(help(), nullptr);
  EXPECT_TRUE(hud->GetSelection().empty());
  EXPECT_EQ(help()->GetClassName(), u"XWinLua");
  EXPECT_NE(help()->FindChildByName(kvString(u"helpMinimap"), false), nullptr) << "the page's screen function ran";
  root->Run();
  EXPECT_NE(help(), nullptr) << "released F1 and a frame: still open";
  Tap(kKeyI);
  EXPECT_EQ(help(), nullptr) << "another key";

  hud->SetFocus();
  Tap(UICombatantHuman::kKeyF1);
  ASSERT_NE(help(), nullptr);
  // The page's layout comes with its first drawing; here it is placed as that would.
  help()->SetSize(1280, 800);
  MoveMouse(600, 300);
  Press(600, 300);
  Release(600, 300);
  EXPECT_EQ(help(), nullptr) << "a click";

  hud->SetFocus();
  Tap(UICombatantHuman::kKeyF1);
  ASSERT_NE(help(), nullptr);
  hud->Destroy();
  root->Run();
  EXPECT_EQ(help(), nullptr) << "its HUD went";
}

TEST(UIFullscreenHelpScale, ThePageIsScaledDownToSmallerScreensOnly) {
  EXPECT_FLOAT_EQ(UIFullscreenHelp::DrawScale(1024, 768), 0.8f);
  EXPECT_FLOAT_EQ(UIFullscreenHelp::DrawScale(1920, 1200), 1.0f);
  EXPECT_FLOAT_EQ(UIFullscreenHelp::DrawScale(1280, 600), 0.75f);
}

// Alt with a double click on the player's company selects the player's companies of its affinity
// within 250 units of it, and nothing else.
TEST_F(PlayerHudOverBattle, AltAndADoubleClickSelectTheCompaniesOfTheSameKindNearby) {
  NotingHud* hud = MakeHud();
  const auto kind = [](const char16_t* name, const char16_t* affinity) {
    auto prototype = std::make_unique<logic::CompanyPrototype>();
    prototype->name = name;
    prototype->affinity = affinity;
    return logic::RegisterCompanyPrototype(std::move(prototype));
  };
  const logic::CompanyPrototype* tank = kind(u"hud_affinity_tank", u"tank");
  const logic::CompanyPrototype* rifles = kind(u"hud_affinity_rifles", u"infantry");
  battle.AddCombatant(std::make_unique<logic::Combatant>(0));
  battle.AddCombatant(std::make_unique<logic::Combatant>(0));
  struct Row {
    int32_t id;
    int32_t owner;
    const logic::CompanyPrototype* prototype;
    float x;
    float y;
  };
  for (const Row& row : {Row{3, 0, tank, 0.0f, 0.0f}, Row{4, 0, tank, 100.0f, 100.0f}, Row{5, 0, tank, 400.0f, 0.0f},
                         Row{6, 0, rifles, 10.0f, 10.0f}, Row{8, 1, tank, 5.0f, 5.0f}}) {
    auto company = std::make_unique<logic::Company>();
    company->SetPrototype(row.prototype);
    ASSERT_EQ(battle.AddCompany(std::move(company), row.owner, row.id), row.id);
    auto unit = std::make_unique<logic::Unit>();
    unit->m_position.x = row.x;
    unit->m_position.y = row.y;
    battle.AddUnit(std::move(unit), row.id);
  }
  logic::CombatState* current = logic::GetCurrentCombatState();
  logic::SetCurrentCombatState(&battle);
  hud->GetGatherers().GetCompanies().Gather(battle);
  logic::SetCurrentCombatState(current);

  AddUnit(7, 3, 60.0f, 40.0f);
  graphics->ground = {40.0f, 0.0f, 60.0f};
  MoveMouse(600, 300);
  Step();
  Press(600, 300);
  Release(600, 300);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3}));
  Key(56, true);
  Step();
  Press(600, 300);
  Release(600, 300);
  Key(56, false);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3, 4}));
}

// Holding Shift shows the selected companies' routes half a second after the key went down; a
// move given with Shift held is appended to the queue; the release drops the lines at the next
// frame while the waypoints stay.
TEST_F(PlayerHudOverBattle, HoldingShiftShowsTheSelectedRoutesAfterHalfASecondAndTheReleaseDropsThem) {
  NotingHud* hud = MakeHud();
  GiveCompanies(*hud, 0, {3});
  hud->SelectCompanies({3});
  for (int32_t i = 0; i < 3; ++i) Step();
  waypoints::UIWaypointCollector* collector = hud->GetWaypointCollector();
  ASSERT_NE(collector, nullptr);
  EXPECT_EQ(collector->GetWindowName(), u"UIWaypointCollector");
  ASSERT_EQ(collector->GetSelected(), (std::set<int32_t>{3}));

  const auto move = [collector](float x, float y) {
    logic::Layout layout;
    auto shape = std::make_unique<logic::RectangularShape>();
    shape->setPosition(x, y, 0.0f);
    layout.setShape(3, std::move(shape));
    collector->AddMovement({3}, layout);
  };
  move(100.0f, 100.0f);
  Key(UICombatantHuman::kKeyLeftShift, true);
  EXPECT_TRUE(collector->IsShown());
  move(150.0f, 100.0f);
  for (int32_t i = 0; i < 4; ++i) Step();
  EXPECT_FALSE(collector->GetDisplay().IsOn()) << "0.4 s after the key";
  for (int32_t i = 0; i < 2; ++i) Step();
  EXPECT_TRUE(collector->GetDisplay().IsOn());
  EXPECT_EQ(collector->GetDisplay().GetLines().count(3), 1u);
  ASSERT_NE(collector->GetPaths().FindPath(3), nullptr);
  EXPECT_EQ(collector->GetPaths().FindPath(3)->GetVisibleWaypoints().size(), 2u) << "the Shift move was appended";

  Key(UICombatantHuman::kKeyLeftShift, false);
  EXPECT_FALSE(collector->IsShown());
  EXPECT_TRUE(hud->GetGatherers().GetPaths().GetPending().empty()) << "the queued route requests are dropped";
  Step();
  EXPECT_FALSE(collector->GetDisplay().IsOn());
  EXPECT_TRUE(collector->GetDisplay().GetLines().empty());
  EXPECT_EQ(collector->GetPaths().FindPath(3)->GetVisibleWaypoints().size(), 2u);
}

// ---- The companies panel, the company buttons and the information corner ----

class HudPanels : public PlayerHud {
 protected:
  // The HUD with the player's record in the scenario tracker (the combat properties' entry).
  NotingHud* MakePanelHud() {
    NotingHud* hud = MakeHud();
    GiveCompanies(*hud, 0, {});
    if (record == nullptr) record = &battle.m_scenarioTracker->insertCombatant(0);
    Gather(*hud);
    return hud;
  }
  // A run of the gatherers after a change of the companies (the battle's messages say so).
  void Gather(UICombatantHuman& hud) {
    hud.GetGatherers().GetCompanies().Gather(battle);
    hud.GetGatherers().GetCompanies().SetChanged(true);
    hud.GetGatherers().GetCombatProperties().Gather(battle);
    root->Run();
  }
  logic::CombatantInfo* record = nullptr;  // the player's, in the tracker
  // Outlives the windows (and the textures they made through it).
  test::RecordingRenderer recorder;
  static int32_t Height(const XWin& window) { return window.GetRect().bottom - window.GetRect().top; }
  int32_t VisibleButtons(UICombatantHuman& hud) {
    int32_t shown = 0;
    for (const auto& [company, id] : hud.GetCompanyButtons()) shown += XWin::FindById(id)->HasFlag(XWin::kVisible) ? 1 : 0;
    return shown;
  }
};

TEST_F(HudPanels, ThePanelKeepsOneRowWithoutCompaniesAFullRowStaysOneAndTheNextButtonOpensASecond) {
  NotingHud* hud = MakePanelHud();
  UICompaniesContainer* panel = hud->GetCompaniesPanel();
  ASSERT_NE(panel, nullptr);
  // The sample's panel: padding 4, cells of 52 x 60, ten columns.
  EXPECT_EQ(panel->GetRows(), 1);
  EXPECT_EQ(Height(*panel), 4 + 60 + 4);
  ASSERT_NE(panel->GetLimitPanel(), nullptr);
  EXPECT_FALSE(panel->GetLimitPanel()->HasFlag(XWin::kVisible));
  GiveCompanies(*hud, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  Gather(*hud);
  EXPECT_EQ(VisibleButtons(*hud), 10);
  EXPECT_EQ(panel->GetRows(), 1) << "exactly one full row";
  EXPECT_EQ(Height(*panel), 68);
  const kv::XRect client = panel->GetClientRect();
  const XWin* first = hud->GetCompanyButton(1);
  const XWin* tenth = hud->GetCompanyButton(10);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(tenth, nullptr);
  EXPECT_EQ(first->GetRect().left, client.left + 2) << "centred in its cell";
  EXPECT_EQ(first->GetRect().top, client.top + 6);
  EXPECT_EQ(tenth->GetRect().left, client.left + 9 * 52 + 2);
  GiveCompanies(*hud, 0, {11});
  Gather(*hud);
  EXPECT_EQ(panel->GetRows(), 2);
  EXPECT_EQ(Height(*panel), 4 + 2 * 60 + 4);
  EXPECT_EQ(hud->GetCompanyButton(11)->GetRect().top, panel->GetClientRect().top + 60 + 6);
  // A hidden button does not widen the panel's bounding rectangle.
  XWin* last = hud->GetCompanyButton(11);
  last->ModifyFlags(0, XWin::kVisible);
  last->MoveTo(panel->GetRect().right + 500, panel->GetRect().top);
  EXPECT_EQ(panel->GetBoundingRect(nullptr).right, panel->GetRect().right);
}

TEST_F(HudPanels, TheLuaKeysOfThePanelAreClamped) {
  auto* panel = new UICompaniesContainer(root, kvString(u"clamped"));
  panel->InitValue("column_count", kv::variant::FromInt(0));
  EXPECT_EQ(panel->GetColumns(), 1);
  panel->InitValue("column_count", kv::variant::FromInt(25));
  EXPECT_EQ(panel->GetColumns(), 10);
  panel->InitValue("cell_x", kv::variant::FromInt(-3));
  EXPECT_EQ(panel->GetCellWidth(), 0);
  panel->InitValue("cell_y", kv::variant::FromInt(130));
  EXPECT_EQ(panel->GetCellHeight(), 100);
  panel->Destroy();
}

TEST_F(HudPanels, TheLimitPanelShowsOnceTheLimitComesNearAndStaysShown) {
  NotingHud* hud = MakePanelHud();
  UICompaniesContainer* panel = hud->GetCompaniesPanel();
  const auto shown = [&](int32_t limit, int32_t count) {
    record->companyLimit = limit;
    record->countBuyingCmd = count;
    Gather(*hud);
    return panel->GetLimitPanel()->HasFlag(XWin::kVisible) ? panel->GetLimitLabel()->GetText() : kvString(u"hidden");
  };
  EXPECT_EQ(shown(-1, 3), u"hidden");
  EXPECT_EQ(shown(20, 12), u"hidden") << "eight places left";
  EXPECT_EQ(shown(20, 13), u"13/20");
  EXPECT_EQ(shown(20, 12), u"12/20") << "once shown it stays";
  EXPECT_EQ(shown(-1, 12), u"hidden");
  NotingHud* small = MakePanelHud();
  record->companyLimit = 5;
  record->countBuyingCmd = 1;
  Gather(*small);
  EXPECT_EQ(small->GetCompaniesPanel()->GetLimitLabel()->GetText(), u"1/5");
}

TEST_F(HudPanels, AClickOnAButtonSelectsItsCompanyAndASelectedButtonThatGoesRaisesRemoveSelectionOnce) {
  NotingHud* hud = MakePanelHud();
  GiveCompanies(*hud, 0, {3, 4});
  Gather(*hud);
  UICompanyCtrl* button = hud->GetCompanyButton(3);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetIconPath(), UICompanyCtrl::kUnknownIcon) << "the dummy company has no icon";
  Click(button);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3}));
  EXPECT_TRUE(button->IsSelected());
  EXPECT_EQ(button->GetIconFrame(), 2) << "selection wins over the mouse over it";
  MoveMouse(5, 5);
  root->Run();
  EXPECT_EQ(button->GetIconFrame(), 2);
  hud->SelectCompanies({4});
  EXPECT_FALSE(button->IsSelected());
  EXPECT_EQ(button->GetIconFrame(), 0);
  hud->GetCursorTarget().m_companyID = 3;
  EXPECT_EQ(button->GetIconFrame(), 1) << "the cursor target's company";
  hud->GetCursorTarget().m_controlTaken = true;
  EXPECT_EQ(button->GetIconFrame(), 0);
  hud->GetCursorTarget().m_companyID = -1;
  // Company 4 dies while selected: its button drops it from the selection and goes.
  UICompanyCtrl* doomed = hud->GetCompanyButton(4);
  ASSERT_TRUE(doomed->IsSelected());
  battle.RemoveCompany(4);
  Gather(*hud);
  EXPECT_TRUE(hud->GetSelection().empty());
  EXPECT_EQ(hud->GetCompanyButton(4), nullptr);
  EXPECT_EQ(hud->GetCompanyButtons().size(), 1u);
}

TEST_F(HudPanels, ADropInHealthFlashesRedFadingToWhiteAndASecondDropDuringTheFadeDoesNotRestartIt) {
  NotingHud* hud = MakePanelHud();
  GiveCompanies(*hud, 0, {6});
  logic::Company* company = battle.GetCompany(6);
  for (int32_t i = 0; i < 9; ++i) battle.AddUnit(std::make_unique<logic::Unit>(), 6);
  company->SetRegularUnitCount(10);
  const int32_t full = company->GetPrototype()->GetPrimaryUnitPrototype()->max_HP;
  std::vector<logic::Unit*> units;
  for (int32_t id : company->m_units) units.push_back(battle.GetUnit(id));
  for (logic::Unit* unit : units) unit->m_HP = full;
  units[0]->m_HP = units[1]->m_HP = 0;  // 0.8
  Gather(*hud);
  UICompanyCtrl* button = hud->GetCompanyButton(6);
  ASSERT_NE(button, nullptr);
  EXPECT_FLOAT_EQ(button->GetHealthRatio(), 0.8f);
  EXPECT_EQ(button->GetColour(), UICompanyCtrl::kWhite) << "the first record only sets the ratio from 0 upward";
  const float start = scripts.now;
  units[2]->m_HP = 0;  // 0.7
  Gather(*hud);
  EXPECT_EQ(button->GetColour(), UICompanyCtrl::kRed);
  button->UpdateFlash(start + 0.1f);
  const uint32_t fading = button->GetColour();
  EXPECT_NE(fading, UICompanyCtrl::kRed);
  EXPECT_EQ(fading & 0xFFFF0000u, 0xFFFF0000u) << "green and blue rise";
  units[3]->m_HP = 0;  // 0.6 during the fade
  Gather(*hud);
  EXPECT_EQ(button->GetColour(), fading) << "no restart";
  button->UpdateFlash(start + 0.31f);
  EXPECT_EQ(button->GetColour(), UICompanyCtrl::kWhite);
  // The button keeps the record's four pip counts.
  gatherer::CompaniesBase& records = hud->GetGatherers().GetCompanies();
  std::lock_guard<std::recursive_mutex> guard(records.GetLock());
  const gatherer::CompanyInfo* info = records.Find(6, false);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(std::vector<int32_t>(std::begin(button->GetPips()), std::end(button->GetPips())),
            (std::vector<int32_t>{info->greenPips, info->yellowPips, info->redPips, info->emptyPips}));
  EXPECT_GT(info->greenPips, 0);
}

// The hovered button's requests come from the HUD's frame (the buttons have no per-frame work):
// the prototype at priority 100 over the battlefield's 19 and the requested company, for the
// button under the mouse only, and none once the mouse left it.
TEST_F(HudPanels, TheButtonUnderTheMouseRequestsItsPrototypeAndCompanyEveryFrameUntilLeft) {
  auto prototype = std::make_unique<logic::CompanyPrototype>();
  prototype->name = u"hud_hover_prototype";
  prototype->m_info.name = u"hud_hover_prototype";
  const int32_t prototypeId = logic::RegisterCompanyPrototype(std::move(prototype))->prototypeID;
  NotingHud* hud = MakePanelHud();
  GiveCompanies(*hud, 0, {3, 4});
  battle.GetCompany(4)->SetPrototype(logic::GetCompanyPrototypeByID(static_cast<uint32_t>(prototypeId)));
  Gather(*hud);
  UIInfoManager* info = hud->GetInfoManager();
  UICompanyCtrl* button = hud->GetCompanyButton(4);
  ASSERT_NE(info, nullptr);
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->GetPrototypeId(), prototypeId);
  const kv::XRect r = button->GetRect();
  MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  for (int frame = 0; frame < 3; ++frame) {
    root->Run();
    EXPECT_EQ(info->GetCurrentPriority(), UICompanyCtrl::kHoverPriority) << frame;
    EXPECT_EQ(info->GetShownPrototype(), prototypeId) << frame;
    EXPECT_EQ(hud->GetCursorTarget().m_requestedCompanyID, 4) << frame;
  }
  const kv::XRect other = hud->GetCompanyButton(3)->GetRect();
  MoveMouse((other.left + other.right) / 2, (other.top + other.bottom) / 2);
  root->Run();
  EXPECT_EQ(hud->GetCursorTarget().m_requestedCompanyID, 3) << "the other button, without a prototype";
  EXPECT_NE(info->GetCurrentPriority(), UICompanyCtrl::kHoverPriority);
  MoveMouse(r.left + 1, r.top + 1);
  root->Run();
  EXPECT_EQ(hud->GetCursorTarget().m_requestedCompanyID, 4);
  MoveMouse(1270, 5);
  root->Run();
  root->Run();
  EXPECT_NE(info->GetCurrentPriority(), UICompanyCtrl::kHoverPriority) << "the mouse left the buttons";
}

// The information panel stands over the companies panel's right end, and follows it when it moves
// or a button widens it (its place is kept only while nothing moved).
TEST_F(HudPanels, TheInformationPanelFollowsTheCompaniesPanelWhenItMovesOrGrows) {
  auto prototype = std::make_unique<logic::CompanyPrototype>();
  prototype->name = u"hud_place_prototype";
  const int32_t prototypeId = logic::RegisterCompanyPrototype(std::move(prototype))->prototypeID;
  NotingHud* hud = MakePanelHud();
  GiveCompanies(*hud, 0, {1, 2});
  Gather(*hud);
  UIInfoManager* info = hud->GetInfoManager();
  UIUnitInfo* panel = info->GetUnitInfo();
  UICompaniesContainer* companies = hud->GetCompaniesPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(companies, nullptr);
  MoveMouse(1270, 5);  // far from both
  const auto frame = [&] {
    info->EndFrame();
    info->RequestPrototype(100, prototypeId);
    info->ShowHide(*hud);
    panel->Run();
  };
  const auto expectOver = [&](const char* what) {
    const kv::XRect box = companies->GetBoundingRect(nullptr);
    EXPECT_EQ(panel->GetRect().right, box.right) << what;
    EXPECT_EQ(panel->GetRect().bottom, box.top - panel->GetProperty(11)) << what;
  };
  frame();
  frame();
  ASSERT_TRUE(panel->HasFlag(XWin::kVisible));
  expectOver("at first");
  companies->MoveTo(companies->GetRect().left - 40, companies->GetRect().top - 30);
  frame();
  expectOver("moved");
  XWin* button = hud->GetCompanyButton(2);
  button->MoveTo(companies->GetRect().right + 20, companies->GetRect().top - 10);
  frame();
  expectOver("a button out past the panel's end");
  frame();
  expectOver("resting");
}

TEST_F(HudPanels, TheStrongerRequestOfAFrameWinsAndAFrameWithoutRequestsHidesThePanel) {
  NotingHud* hud = MakePanelHud();
  UIInfoManager* info = hud->GetInfoManager();
  ASSERT_NE(info, nullptr);
  UIUnitInfo* panel = info->GetUnitInfo();
  ASSERT_NE(panel, nullptr);
  for (const bool buttonFirst : {false, true}) {
    info->EndFrame();
    if (buttonFirst) info->RequestPrototype(100, 2);
    info->RequestPrototype(19, 1);
    if (!buttonFirst) info->RequestPrototype(100, 2);
    info->ShowHide(*hud);
    EXPECT_EQ(info->GetShownPrototype(), 2);
    EXPECT_EQ(info->GetCurrentPriority(), 100);
    EXPECT_TRUE(panel->IsActive());
  }
  info->EndFrame();
  info->RequestPrototype(19, -1);
  info->ShowHide(*hud);
  EXPECT_FALSE(panel->IsActive()) << "no request: the previous element is hidden";
}

TEST_F(HudPanels, TheResourcesCounterShowsWithMoneyAndTheLeftCounterPopsUpFromTwoHundredFifty) {
  NotingHud* hud = MakePanelHud();
  UIInfoManager* info = hud->GetInfoManager();
  UIResourcesCounter* counter = info->GetResourcesCounter();
  UIResourcesCounter* left = info->GetResourcesLeftCounter();
  ASSERT_NE(counter, nullptr);
  ASSERT_NE(left, nullptr);
  EXPECT_FALSE(counter->HasFlag(XWin::kVisible));
  const auto popupers = [left] {
    int32_t n = 0;
    for (XWin* child : left->GetChildren()) n += dynamic_cast<UIPopuper*>(child) != nullptr ? 1 : 0;
    return n;
  };
  info->EndFrame();
  info->ShowResources(5, 0.0f, 100.0f);
  EXPECT_FALSE(counter->HasFlag(XWin::kVisible));
  EXPECT_FALSE(left->HasFlag(XWin::kVisible)) << "no resources: nothing left to show";
  info->ShowResources(5, 400.0f, 251.0f);
  EXPECT_TRUE(counter->HasFlag(XWin::kVisible));
  EXPECT_FALSE(left->HasFlag(XWin::kVisible));
  info->ShowResources(5, 400.0f, 250.0f);
  EXPECT_TRUE(left->HasFlag(XWin::kVisible));
  const int32_t first = popupers();
  EXPECT_EQ(first, 1);
  info->ShowResources(5, 400.0f, 200.0f);
  EXPECT_EQ(popupers(), first) << "the pop-up only when it was hidden";
}

// The panel of an upgraded company: the base company's values in the upper gauges, its own in
// the "Up" row; the same prototype again keeps its picture; the mouse near the panel hides it.
TEST_F(HudPanels, TheUnitPanelShowsTheBaseInTheUpperGaugesKeepsItsPictureAndHidesNearTheMouse) {
  const auto make = [](const char16_t* name, const char16_t* base, float armour) {
    auto prototype = std::make_unique<logic::CompanyPrototype>();
    prototype->name = name;
    prototype->m_baseName = base;
    prototype->m_info.armor = armour;
    prototype->m_info.firepower = 14.0f;
    prototype->m_info.m_class = u"Tanks";
    prototype->m_info.name = name;
    return logic::RegisterCompanyPrototype(std::move(prototype))->prototypeID;
  };
  make(u"hud_info_base", u"", 2.5f);
  const int32_t upgraded = make(u"hud_info_upgraded", u"hud_info_base", 5.0f);
  NotingHud* hud = MakePanelHud();
  UIInfoManager* info = hud->GetInfoManager();
  UIUnitInfo* panel = info->GetUnitInfo();
  MoveMouse(1270, 790);  // far from the panel
  UIUnitInfo::ResetGaugeSize();
  info->RequestPrototype(100, upgraded);
  info->ShowHide(*hud);
  panel->Run();
  ASSERT_EQ(panel->GetShownPrototype(), upgraded);
  const auto width = [panel](const char16_t* name) {
    const XWin* gauge = panel->FindChildByName(kvString(name), false);
    return gauge != nullptr ? gauge->GetRect().right - gauge->GetRect().left : -1;
  };
  // The sample's gauges are 60 wide.
  EXPECT_EQ(width(u"gaugeParam1"), 15) << "the base's armour 2.5";
  EXPECT_EQ(width(u"gaugeParam1Up"), 30) << "its own 5";
  EXPECT_EQ(width(u"gaugeParam2"), 60) << "14 is capped at the full width";
  EXPECT_EQ(width(u"gaugeParam3"), 1) << "0 gives 1";
  kv::XSprite* picture = panel->GetPicture(upgraded);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(panel->GetPictureCount(), 1u);
  panel->Run();
  EXPECT_EQ(panel->GetPicture(upgraded), picture) << "the same prototype is not rebuilt";
  EXPECT_EQ(panel->GetPictureCount(), 1u);
  EXPECT_TRUE(panel->HasFlag(XWin::kVisible));
  const kv::XRect r = panel->GetRect();
  struct Row {
    int32_t x, y;
    bool near;
  };
  for (const Row& row : {Row{r.left - 15, r.top + 5, true}, Row{r.left - 16, r.top + 5, false},
                         Row{r.left + 5, r.bottom + 4, true}, Row{r.left + 5, r.bottom + 5, false},
                         Row{r.left + 5, r.top - 15, true}}) {
    EXPECT_EQ(panel->IsNear({row.x, row.y}), row.near) << row.x - r.left << ", " << row.y - r.top;
  }
  MoveMouse(r.left - 15, r.top + 5);
  panel->Run();
  EXPECT_FALSE(panel->HasFlag(XWin::kVisible)) << "the mouse near it hides the panel";
}

// A prototype's picture is a new window without a position or size of its own: it fills the
// picture place, so that the panel shows it (a window laid out without an alignment kept an empty
// rectangle at the screen's corner).
TEST_F(HudPanels, ThePrototypesPictureFillsItsPlaceInThePanel) {
  auto prototype = std::make_unique<logic::CompanyPrototype>();
  prototype->name = u"hud_info_picture";
  const int32_t id = logic::RegisterCompanyPrototype(std::move(prototype))->prototypeID;
  NotingHud* hud = MakePanelHud();
  UIInfoManager* info = hud->GetInfoManager();
  UIUnitInfo* panel = info->GetUnitInfo();
  MoveMouse(1270, 790);
  info->RequestPrototype(100, id);
  info->ShowHide(*hud);
  panel->Run();
  const XWin* place = panel->FindChildByName(kvString(u"xwinCompanySprite"), false);
  const kv::XSprite* picture = panel->GetPicture(id);
  ASSERT_NE(place, nullptr);
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->HasFlag(XWin::kVisible));
  const kv::XRect p = picture->GetRect(), r = place->GetRect();
  EXPECT_EQ(p.left, r.left);
  EXPECT_EQ(p.top, r.top);
  EXPECT_EQ(p.right, r.right);
  EXPECT_EQ(p.bottom, r.bottom);
  EXPECT_GT(p.right - p.left, 0);
}

// A fortification's item that notes its highlight switches (+1 on, -1 off).
class NotedHighlight : public dsp::BaseController {
 public:
  void Highlight(const dsp::ControllerColor* a, const dsp::ControllerColor*, bool restore) override {
    switches.push_back(restore || a == nullptr ? -1 : 1);
  }
  std::vector<int32_t> switches;
};

// The fortification under the cursor is switched on once, off when the cursor leaves it or the
// HUD hides; a fortification cell without a known entity highlights nothing.
TEST_F(PlayerHudOverBattle, TheFortificationUnderTheCursorIsHighlightedOnceAndSwitchedOffWhenLeft) {
  NotingHud* hud = MakeHud();
  auto* record = new dsp::MapEntityData();
  auto* item = new NotedHighlight();
  record->m_pItemCtrl = item;
  record->m_fortFlags = 0x100000;
  dispatcher->AddMapEntity(record, 31);
  UIInfoManager* info = hud->GetInfoManager();
  ASSERT_NE(info, nullptr);
  CursorTargetInfo target(nullptr);
  target.m_pickedMarkerID = 31;
  info->UpdateFortificationHighlight(true, target);
  info->UpdateFortificationHighlight(true, target);
  EXPECT_EQ(info->GetFortificationTarget(), 31);
  EXPECT_EQ(item->switches, (std::vector<int32_t>{1}));
  target.m_pickedMarkerID = -1;
  target.m_gridCell = 0x400000;
  info->UpdateFortificationHighlight(true, target);
  EXPECT_EQ(info->GetFortificationTarget(), UIInfoElement_Fortification::kNothing);
  EXPECT_EQ(item->switches, (std::vector<int32_t>{1, -1}));
  target.m_pickedMarkerID = 31;
  info->UpdateFortificationHighlight(true, target);
  info->UpdateFortificationHighlight(false, target);
  EXPECT_EQ(info->GetFortificationTarget(), -1);
  EXPECT_EQ(item->switches, (std::vector<int32_t>{1, -1, 1, -1}));
}

// The button's draws through the GUI renderer: the icon's frame from the strip of three, then
// one row of pips, each kind from its own row of the pip image.
TEST_F(HudPanels, AButtonDrawsItsIconFrameAndThePipKindsInOneRow) {
  root->CreateRenderers();
  scripts.renderer = &recorder;
  NotingHud* hud = MakePanelHud();
  GiveCompanies(*hud, 0, {8});
  logic::Company* company = battle.GetCompany(8);
  for (int32_t i = 0; i < 3; ++i) battle.AddUnit(std::make_unique<logic::Unit>(), 8);
  company->SetRegularUnitCount(4);
  const int32_t full = company->GetPrototype()->GetPrimaryUnitPrototype()->max_HP;
  std::vector<logic::Unit*> units;
  for (int32_t id : company->m_units) units.push_back(battle.GetUnit(id));
  units[0]->m_HP = units[1]->m_HP = full;
  units[2]->m_HP = full / 2;
  units[3]->m_HP = 0;
  Gather(*hud);
  UICompanyCtrl* button = hud->GetCompanyButton(8);
  ASSERT_NE(button, nullptr);
  hud->SelectCompanies({8});
  recorder.draws.clear();
  button->onDraw();
  const kv::XRect r = button->GetRect();
  std::vector<kv::kvGUIRect> sources;
  std::vector<kv::kvGUIRect> places;
  for (const auto& draw : recorder.draws) {
    if (draw.call != "DrawTexture") continue;
    sources.push_back(draw.source);
    places.push_back(draw.rect);
  }
  ASSERT_FALSE(sources.empty());
  EXPECT_EQ(sources[0], (kv::kvGUIRect{96, 0, 144, 48})) << "the selected frame";
  EXPECT_EQ(places[0], r);
  // The pips: size 6 at (3, 40) in the button; green, yellow and empty kinds one after another.
  const int32_t* pips = button->GetPips();
  std::vector<kv::kvGUIRect> expected;
  int32_t x = 0;
  for (int32_t k = 0; k < 4; ++k) {
    if (pips[k] <= 0) continue;
    expected.push_back(kv::kvGUIRect{0, k * 6, pips[k] * 6, k * 6 + 6});
    x += pips[k] * 6;
  }
  ASSERT_GE(sources.size(), expected.size() + 1);
  const std::vector<kv::kvGUIRect> drawnPips(sources.end() - static_cast<std::ptrdiff_t>(expected.size()), sources.end());
  EXPECT_EQ(drawnPips, expected);
  EXPECT_EQ(places.back().right, r.left + 3 + x);
  EXPECT_EQ(places.back().top, r.top + 40);
}

// A selected company that boards a transport brings the transport into the selection; an
// unselected one that boards selects nothing.
TEST_F(HudPanels, ASelectedCompanyThatBoardsBringsItsTransportIntoTheSelection) {
  NotingHud* hud = MakePanelHud();
  GiveCompanies(*hud, 0, {3, 4, 5, 6});
  Gather(*hud);
  hud->SelectCompanies({3});
  battle.GetCompany(5)->SetTransportCompany(6, false);
  Gather(*hud);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3}));
  battle.GetCompany(3)->SetTransportCompany(4, false);
  Gather(*hud);
  EXPECT_EQ(hud->GetSelection(), (std::vector<int32_t>{3, 4}));
  EXPECT_TRUE(hud->GetCompanyButton(4)->IsSelected());
}

// What the tutorial HUD posts: each event's name and payload bytes, in order.
struct TutorialEventLog : kv::kvEventer {
  explicit TutorialEventLog(UICombatantTutorial& hud) {
    SetName(this, kvString(u"TutorialEventLog"));
    for (const char16_t* name : {u"TutorialKeyDown", u"TutorialControlCmd"}) {
      kv::kvEventManager::Instance()->AddListener(kvString::Format(u"%s.%s", hud.GetEventerName().c_str(), name),
                                                  GetEventerId(), this, &TutorialEventLog::Heard, 0);
    }
  }
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    const auto* bytes = static_cast<const char*>(event->payload);
    posted.push_back({event->eventId, std::string(bytes, event->size)});
  }
  std::vector<std::pair<int32_t, std::string>> Take() {
    kv::kvEventManager::Instance()->ProcessQueue(0);
    return std::exchange(posted, {});
  }
  std::vector<std::pair<int32_t, std::string>> posted;
};

TEST_F(PlayerHud, TheTutorialsAwaitedKeyIsPostedOnlyWhenItIsTheNextKey) {
  auto* hud = new UICombatantTutorial(nullptr, 0, 1);
  root->InsertChild(hud, true);
  root->Run();
  TutorialEventLog events(*hud);
  constexpr int32_t kKeyN = 49, kKeyM = 50;
  hud->SetScanKey(kKeyN, "N");
  hud->onKeyDown(kKeyM, 0);
  hud->onKeyDown(kKeyN, 0);
  EXPECT_TRUE(events.Take().empty()) << "the wait ended with M";
  hud->SetScanKey(kKeyN, "N");
  hud->onKeyDown(kKeyN, 0);
  const auto posted = events.Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].first, hud->GetTutorialKeyDownEventId());
  EXPECT_EQ(posted[0].second, std::string("N", 2)) << "with its terminating zero";
  EXPECT_EQ(hud->GetScanKey(), 0);
}

TEST_F(PlayerHud, TheTutorialReportsMoveAndRotateOrdersWithTheirDegreesAndNothingElse) {
  auto* hud = new UICombatantTutorial(nullptr, 0, 1);
  root->InsertChild(hud, true);
  root->Run();
  TutorialEventLog events(*hud);
  test::LogCapture log;
  auto rotate = std::make_unique<logic::cmd::control::RotateCompanies>();
  rotate->m_fDirection = 1.5707964f;
  hud->SendControl(std::move(rotate));
  auto posted = events.Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].first, hud->GetTutorialControlCmdEventId());
  ASSERT_EQ(posted[0].second.size(), UICombatantTutorial::kControlTextBytes);
  EXPECT_STREQ(posted[0].second.c_str(), "TutorialRotateCmd(getScriptHelper(), 90.000)");
  auto move = std::make_unique<logic::cmd::control::MoveCompaniesToPoint>();
  move->m_layout.transform(10.0f, 20.0f, -0.7853982f, false);
  hud->SendControl(std::move(move));
  posted = events.Take();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_STREQ(posted[0].second.c_str(), "TutorialMoveToPointCmd(getScriptHelper(), -45.000)");
  hud->SendControl(std::make_unique<logic::cmd::control::AttackEnemy>());
  EXPECT_TRUE(events.Take().empty());
}

TEST_F(PlayerHud, TheTutorialsCinematicCameraNeverStartsByIdleness) {
  dsp::GetGameTweakables().FANCY_MODE_TIME = 20;
  auto* hud = new UICombatantTutorial(nullptr, 0, 1);
  root->InsertChild(hud, true);
  root->Run();
  hud->SetFocus();
  for (float t : {10.0f, 16.0f, 25.0f, 60.0f}) {
    Frame(t);
    EXPECT_FALSE(hud->IsFancyWarningShown()) << t;
    EXPECT_FALSE(hud->IsFancyStarted()) << t;
  }
  EXPECT_EQ(app::MovieScreen::Current(), nullptr);
}

TEST_F(PlayerHud, TwoFlashFramesDoneInOneFrameGoOnTwoHudFrames) {
  NotingHud* hud = MakeHud();
  ASSERT_TRUE(hud->AddFlashControl(u"Blink", u"first", u"btnMenu"));
  ASSERT_TRUE(hud->AddFlashControl(u"Blink", u"second", u"btnRecording"));
  const std::vector<UIFlashControl*> frames = hud->GetFlashControls();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]->GetParent()->GetWindowName(), u"btnMenu");
  // The effect file's "Blink" set the frame up over its button.
  EXPECT_EQ(frames[0]->GetMode(), UIFlashControl::kNormal);
  EXPECT_EQ(frames[0]->GetBorders().size(), 3u);
  EXPECT_EQ(frames[0]->GetRect(), frames[0]->GetParent()->GetRect());
  UIFlashControl* warning = hud->GetFancyWarningFrame();
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->GetWindowName(), u"switchFancyCameraBorder");
  EXPECT_EQ(warning->GetMode(), UIFlashControl::kFlash);
  frames[0]->SetDone();
  frames[1]->SetDone();
  Frame(1.0f);
  EXPECT_EQ(hud->GetFlashControls().size(), 1u);
  Frame(1.1f);
  EXPECT_TRUE(hud->GetFlashControls().empty());
}

// What the HUD's "PressFlashBotton" carries: the sender and the payload's bytes, in order.
struct FlashClicks : kv::kvEventer {
  explicit FlashClicks(UICombatantHuman& hud) {
    SetName(this, kvString(u"FlashClicks"));
    kv::kvEventManager::Instance()->AddListener(kvString::Format(u"%s.PressFlashBotton", hud.GetEventerName().c_str()),
                                                GetEventerId(), this, &FlashClicks::Heard, 0);
  }
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    const auto* bytes = static_cast<const char*>(event->payload);
    heard.push_back({event->eventId, event->sender, std::string(bytes, event->size)});
  }
  struct Heard_ {
    int32_t eventId;
    int32_t sender;
    std::string bytes;
  };
  std::vector<Heard_> heard;
};

// A click on the frame the HUD put over a control, given through the window layer, posts the
// HUD's flash event with the click text (two bytes a character and the terminating zero), ends
// the frame and goes on to the control below; a frame without a click text only ends.
TEST_F(PlayerHud, AClickOnAFlashFramePostsItsClickTextAndTheHudRemovesTheFrame) {
  NotingHud* hud = MakeHud();
  FlashClicks clicks(*hud);
  ASSERT_TRUE(hud->AddFlashControl(u"Blink", u"OnMenuFlashed", u"btnMenu"));
  ASSERT_TRUE(hud->AddFlashControl(u"Blink", u"", u"btnQuickHelp"));
  const std::vector<UIFlashControl*> frames = hud->GetFlashControls();
  ASSERT_EQ(frames.size(), 2u);
  const int32_t texted = frames[0]->GetId(), silent = frames[1]->GetId();
  Frame(1.0f);
  Click(frames[0]);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  ASSERT_EQ(clicks.heard.size(), 1u);
  EXPECT_EQ(clicks.heard[0].eventId, hud->GetPressFlashBottonEventId());
  EXPECT_EQ(clicks.heard[0].sender, frames[0]->GetEventerId());
  const std::u16string text = u"OnMenuFlashed";
  std::string expected;
  for (char16_t c : text) expected += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  expected += std::string(2, '\0');
  EXPECT_EQ(clicks.heard[0].bytes, expected);
  EXPECT_TRUE(frames[0]->IsDone());
  EXPECT_FALSE(frames[1]->IsDone());
  Frame(1.1f);
  EXPECT_EQ(OpenMenus(), 1) << "the frame passes the click on: the flashed button does its own work too";
  EXPECT_EQ(XWin::FindById(texted), nullptr) << "the done frame went on the next HUD frame";
  ASSERT_EQ(hud->GetFlashControls().size(), 1u);

  auto* other = dynamic_cast<UIFlashControl*>(XWin::FindById(silent));
  ASSERT_NE(other, nullptr);
  Click(other);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  EXPECT_EQ(clicks.heard.size(), 1u) << "no click text, no event";
  EXPECT_TRUE(other->IsDone());
  Frame(1.2f);
  EXPECT_TRUE(hud->GetFlashControls().empty());
}

TEST_F(PlayerHud, TheTalkingHeadFadesInOverHalfASecondAndOutBeforeItsEndTime) {
  NotingHud* hud = MakeHud();
  scripts.now = 100.0f;
  auto* head = new UITHAllertButton(hud);
  ASSERT_NE(head->GetFrame(), nullptr);
  ASSERT_NE(head->GetIcon(), nullptr);
  ASSERT_NE(head->GetLabel(), nullptr);
  const auto alpha = [](kv::XWin* w) { return w->GetColour() >> 24; };
  EXPECT_EQ(alpha(head->GetFrame()), 0u);
  head->SetHideTime(105.0f);
  scripts.now = 100.25f;
  head->Run();
  EXPECT_NEAR(head->GetFade(), 0.5f, 1e-4f);
  EXPECT_EQ(alpha(head->GetLabel()), 127u);
  const uint32_t halfFrame = alpha(head->GetFrame());
  scripts.now = 101.0f;
  head->Run();
  EXPECT_EQ(alpha(head->GetLabel()), 255u);
  const uint32_t full = alpha(head->GetFrame());
  EXPECT_GT(full, 0x80u);
  EXPECT_LT(full, 0xFFu) << "the screen's own frame alpha";
  EXPECT_EQ(halfFrame, static_cast<uint32_t>(static_cast<float>(full) * 0.5f));
  scripts.now = 104.75f;
  head->Run();
  EXPECT_NEAR(head->GetFade(), 0.5f, 1e-4f);
  EXPECT_EQ(alpha(head->GetFrame()), full / 2);
  EXPECT_EQ(alpha(head->GetLabel()), full / 2) << "the fade-out starts from the frame's present alpha";
  scripts.now = 106.0f;  // past its end: shown again until its command destroys it
  head->Run();
  EXPECT_EQ(alpha(head->GetLabel()), 255u);
}

TEST_F(PlayerHud, ATalkingHeadThatLostItsLabelStillFadesTheOthers) {
  auto* parent = new kv::XWinLua(root, kvString(u"bare"));
  auto* head = new UITHAllertButton(parent);
  ASSERT_NE(head->GetLabel(), nullptr);
  head->GetLabel()->Destroy();
  scripts.now += 1.0f;
  head->Run();
  EXPECT_GT(head->GetFrame()->GetColour() >> 24, 0x80u);
}

class Alerts : public PlayerHud {
 public:
  void SetUp() override {
    PlayerHud::SetUp();
    scripts.now = 50.0f;
    alerts = new kv::XContainer(root, kvString(u"allertContainer"));
    chat = new kv::XContainer(root, kvString(u"chatMsgContainer"));
  }
  std::vector<UIAlertButton*> Shown(kv::XWin* column) const {
    std::vector<UIAlertButton*> shown;
    for (kv::XWin* child : column->GetChildren())
      if (auto* alert = dynamic_cast<UIAlertButton*>(child)) shown.push_back(alert);
    return shown;
  }
  template <int N, class... Args>
  void Add(Args... args) {
    events.push_back(std::make_unique<logic::ScEvent<N>>(args...));
  }
  void Show(int32_t us, bool visible = true) {
    UIAlertButton::ShowScenarioAlerts(events, visible, us, [](int32_t c) { return c == 1; }, {alerts, chat});
  }
  ShadowLabels labels;
  kv::XContainer* alerts = nullptr;
  kv::XContainer* chat = nullptr;
  std::vector<std::unique_ptr<logic::ScEventBasic>> events;
};

TEST_F(Alerts, AnAlertFadesInStaysFadesOutAndGoesAtTenSecondsAndTheNextMovesUp) {
  Add<12>();
  Show(0);
  scripts.now = 51.0f;
  Add<13>();
  Show(0);
  std::vector<UIAlertButton*> shown = Shown(alerts);
  ASSERT_EQ(shown.size(), 2u);
  ASSERT_NE(shown[0]->GetLabel(), nullptr);
  const int32_t firstTop = shown[0]->GetRect().top;
  const int32_t secondTop = shown[1]->GetRect().top;
  EXPECT_NE(secondTop, firstTop) << "stacked";
  const auto alpha = [](kv::XWin* w) { return w->GetColour() >> 24; };
  struct Step {
    float t;
    uint32_t label;
  };
  for (const Step& step : {Step{50.5f, 127u}, Step{55.0f, 255u}, Step{59.5f, 127u}}) {
    scripts.now = step.t;
    shown[0]->Run();
    EXPECT_EQ(alpha(shown[0]->GetLabel()), step.label) << step.t;
    EXPECT_EQ(alpha(shown[0]), step.label) << step.t;
  }
  scripts.now = 60.01f;
  const int32_t second = shown[1]->GetId();
  shown[0]->Run();
  shown = Shown(alerts);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->GetId(), second);
  EXPECT_NE(shown[0]->GetRect().top, secondTop) << "the column closed up";
}

TEST_F(Alerts, AChatLineFadesOnlyItsTextAndTakesItsColour) {
  UIAlertButton* line = UIAlertButton::AddChatMessage(chat, u"hello", 0x00FF00);
  ASSERT_NE(line, nullptr);
  ASSERT_NE(line->GetLabel(), nullptr);
  EXPECT_EQ(line->GetLabel()->GetColour() & 0xFFFFFFu, 0x00FF00u);
  const uint32_t button = line->GetColour() >> 24;
  scripts.now = 50.5f;
  line->Run();
  EXPECT_EQ(line->GetLabel()->GetColour() >> 24, 127u);
  EXPECT_EQ(line->GetColour() >> 24, button) << "is_alpha_button false";
  EXPECT_EQ(UIAlertButton::AddChatMessage(chat, u"", 0), nullptr);
}

TEST_F(Alerts, EventsBecomeAlertsByTheTable) {
  struct Case {
    const char* what;
    std::function<void(Alerts&)> add;
    int32_t us;
    const char16_t* text;  // null: no alert
    bool kept;
  };
  const Case cases[] = {
      {"we capture", [](Alerts& a) { a.Add<1>(); static_cast<logic::ScEvent<1>&>(*a.events.back()).newOwner = 0; }, 0,
       u"SE_CONTROL_POINT_CAPTURE", true},
      {"enemy from nobody",
       [](Alerts& a) {
         a.Add<1>();
         auto& e = static_cast<logic::ScEvent<1>&>(*a.events.back());
         e.prevOwner = -1, e.newOwner = 1;
       },
       0, u"SE_CONTROL_POINT_ENEMY_CAPTURE", true},
      {"enemy from us",
       [](Alerts& a) {
         a.Add<1>();
         auto& e = static_cast<logic::ScEvent<1>&>(*a.events.back());
         e.prevOwner = 0, e.newOwner = 1;
       },
       0, nullptr, false},
      {"attack", [](Alerts& a) { a.Add<2>(); }, 0, u"SE_CONTROL_POINT_ATTACK", false},
      {"script for all", [](Alerts& a) { a.Add<11>(kvString(u"MSG")); static_cast<logic::ScEvent<11>&>(*a.events.back()).combatantId = -2; }, 3,
       u"MSG", true},
      {"script for another", [](Alerts& a) { a.Add<11>(kvString(u"MSG")); static_cast<logic::ScEvent<11>&>(*a.events.back()).combatantId = 2; }, 3,
       nullptr, false},
  };
  for (const Case& c : cases) {
    for (UIAlertButton* old : Shown(alerts)) old->Destroy();
    c.add(*this);
    Show(c.us);
    EXPECT_TRUE(events.empty()) << c.what;
    const std::vector<UIAlertButton*> shown = Shown(alerts);
    ASSERT_EQ(shown.size(), c.text != nullptr ? 1u : 0u) << c.what;
    if (c.text == nullptr) continue;
    EXPECT_EQ(shown[0]->GetLabel()->GetText(), app::Localize(kvString(c.text))) << c.what;
    EXPECT_EQ(shown[0]->GetEvent() != nullptr, c.kept) << c.what;
  }
  for (UIAlertButton* old : Shown(alerts)) old->Destroy();
  Add<12>();
  Show(0, false);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(Shown(alerts).empty()) << "dropped while hidden, not shown later";
  Show(0);
  EXPECT_TRUE(Shown(alerts).empty());
}

// Every alert the sample can raise reads as a sentence of the sample's table, not as its key: the
// reader's own alerts for each event kind, and the texts the sample mission's script shows.
TEST_F(Alerts, TheSamplesTableHoldsATextForEveryAlertItCanRaise) {
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string table = read(std::string(FIELDRUN_SAMPLE_DATA) + "/local/english.txt");
  ASSERT_FALSE(table.empty());
  app::ResetLocalization();
  app::LoadLocalizationTables();
  app::ParseLocalizationText(std::u16string(table.begin(), table.end()));
  // The script's alerts: mob:ShowAlert(side, kind, "KEY").
  const std::string script = read(std::string(FIELDRUN_SAMPLE_DATA) + "/../../game/scenarios/sample_mission.lua");
  std::vector<std::string> scripted;
  for (size_t at = script.find("ShowAlert("); at != std::string::npos; at = script.find("ShowAlert(", at + 1)) {
    const size_t open = script.find('"', at);
    const size_t close = open == std::string::npos ? open : script.find('"', open + 1);
    if (close != std::string::npos) scripted.push_back(script.substr(open + 1, close - open - 1));
  }
  EXPECT_FALSE(scripted.empty());
  Add<1>();
  static_cast<logic::ScEvent<1>&>(*events.back()).newOwner = 0;  // we take a point
  Add<1>();
  static_cast<logic::ScEvent<1>&>(*events.back()).prevOwner = 0;  // we lose one
  Add<1>();
  static_cast<logic::ScEvent<1>&>(*events.back()).newOwner = 2;  // an ally takes one
  Add<1>();
  static_cast<logic::ScEvent<1>&>(*events.back()).newOwner = 1;  // the enemy takes one
  Add<2>();
  Add<3>();
  static_cast<logic::ScEvent<3>&>(*events.back()).combatantId = 0;
  Add<4>();
  Add<7>();
  static_cast<logic::ScEvent<7>&>(*events.back()).combatantId = 0;
  Add<12>();
  Add<13>();
  for (const std::string& key : scripted) {
    Add<11>(kvString::FromUtf8(key.c_str()));
    static_cast<logic::ScEvent<11>&>(*events.back()).combatantId = -2;
  }
  const size_t raised = events.size();
  Show(0);
  const std::vector<UIAlertButton*> shown = Shown(alerts);
  EXPECT_EQ(shown.size(), raised);
  for (UIAlertButton* alert : shown) {
    const std::u16string text = alert->GetLabel()->GetText();
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= u'a' && c <= u'z'; }))
        << "no text for " << kvString(text).ToUtf8();
  }
  app::ResetLocalization();
}

TEST_F(Alerts, ACameraLookingStraightDownJumpsAboveThePoint) {
  test::ResetEngineFacade();
  ASSERT_TRUE(test::StartEngineFacade(64, 48));
  crvMat34 down;
  down.z = {0.0f, -1.0f, 0.0f};
  down.y = {0.0f, 0.0f, 1.0f};
  down.translation = {5.0f, 300.0f, 7.0f};
  corvidEngSetCameraTransformation(down);
  UIAlertButton::MoveCameraTo(120.0f, 80.0f);
  crvMat34 moved;
  corvidEngGetCameraLocalTransformation(moved);
  EXPECT_FLOAT_EQ(moved.translation.x, 120.0f);
  EXPECT_FLOAT_EQ(moved.translation.z, 80.0f);
  test::ResetEngineFacade();
}

// Two presses on an alert through the window layer, the camera looking straight down from
// (5, 300, 7): an alert about a control point (captured, exhausted) moves it above the point when
// the second press comes within the double-click time; an attack alert keeps no event and never
// moves it; presses further apart than the double-click time do not either.
TEST_F(Alerts, ADoubleClickOnAControlPointAlertMovesTheCameraToThePoint) {
  test::ResetEngineFacade();
  ASSERT_TRUE(test::StartEngineFacade(64, 48));
  alerts->MoveTo(600, 100);
  alerts->SetSize(300, 200);
  struct Case {
    const char* what;
    std::function<void(Alerts&)> add;
    float secondPress;  // seconds after the first
    bool moves;
  };
  const auto captured = [](Alerts& a) {
    a.Add<1>();
    auto& e = static_cast<logic::ScEvent<1>&>(*a.events.back());
    e.newOwner = 0, e.x = 120.0f, e.y = 80.0f;
  };
  const Case cases[] = {
      {"captured", captured, 0.3f, true},
      {"exhausted",
       [](Alerts& a) {
         a.Add<3>();
         auto& e = static_cast<logic::ScEvent<3>&>(*a.events.back());
         e.combatantId = 0, e.x = 120.0f, e.y = 80.0f;
       },
       0.3f, true},
      {"captured, pressed too slowly", captured, 0.6f, false},
      {"attack", [](Alerts& a) { a.Add<2>(); }, 0.3f, false},
  };
  for (const Case& c : cases) {
    for (UIAlertButton* old : Shown(alerts)) old->Destroy();
    crvMat34 down;
    down.z = {0.0f, -1.0f, 0.0f};
    down.y = {0.0f, 0.0f, 1.0f};
    down.translation = {5.0f, 300.0f, 7.0f};
    corvidEngSetCameraTransformation(down);
    c.add(*this);
    Show(0);
    const std::vector<UIAlertButton*> shown = Shown(alerts);
    ASSERT_EQ(shown.size(), 1u) << c.what;
    const kv::XRect& r = shown[0]->GetRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    const float first = scripts.now + 1.0f;
    Frame(first);
    MoveMouse(x, y);
    Press(x, y);
    Release(x, y);
    crvMat34 camera;
    corvidEngGetCameraLocalTransformation(camera);
    EXPECT_FLOAT_EQ(camera.translation.x, 5.0f) << c.what << ": one press";
    Frame(first + c.secondPress);
    Press(x, y);
    Release(x, y);
    corvidEngGetCameraLocalTransformation(camera);
    EXPECT_FLOAT_EQ(camera.translation.x, c.moves ? 120.0f : 5.0f) << c.what;
    EXPECT_FLOAT_EQ(camera.translation.z, c.moves ? 80.0f : 7.0f) << c.what;
    EXPECT_FLOAT_EQ(camera.translation.y, 300.0f) << c.what;
  }
  test::ResetEngineFacade();
}

TEST_F(PlayerHud, TheObserverStartsTheCinematicCameraAndCWithoutModifiersTogglesIt) {
  app::FancyCameraModifier* fancy = app::FancyCameraModifier::Create(false);
  ASSERT_NE(fancy, nullptr);
  auto* observer = new UICombatantObserver(nullptr, 3, 1);
  // Its own screen: the backplane and the end button the observer's side listens to.
  kv::XWin* end = observer->FindChildByName(u"btnEndGame", false);
  ASSERT_NE(end, nullptr);
  EXPECT_GE(observer->GetEndGameClickEventId(), 0);
  EXPECT_EQ(observer->GetEndGameClickEventId(), end->RegisterEvent(u"OnClick")) << "the button's own OnClick";
  ASSERT_NE(observer->FindChildByName(u"gui_backplane", false), nullptr);
  {
    test::LogCapture log;
    observer->onDraw();
    observer->Run();
    EXPECT_FALSE(observer->IsCameraStarted()) << "not bound outside the window tree";
    EXPECT_TRUE(log.Lines().empty());
  }
  root->InsertChild(observer, true);
  observer->ModifyFlags(kv::XWin::kVisible, 0);
  observer->onDraw();
  EXPECT_EQ(observer->GetBackplane(), observer->FindChildByName(u"gui_backplane", false));
  observer->Run();
  EXPECT_TRUE(observer->IsCameraStarted());
  EXPECT_TRUE(fancy->IsActive());
  constexpr int32_t kLeftShiftMask = 0x20;
  EXPECT_EQ(observer->onKeyDown(UICombatantObserver::kKeyC, kLeftShiftMask), 1);
  EXPECT_TRUE(fancy->IsActive()) << "Shift+C does nothing";
  EXPECT_EQ(observer->onKeyDown(UICombatantObserver::kKeyC, 0), 0);
  EXPECT_FALSE(fancy->IsActive());
  EXPECT_EQ(observer->onKeyDown(UICombatantObserver::kKeyC, 0), 0);
  EXPECT_TRUE(fancy->IsActive());
  observer->Run();
  EXPECT_TRUE(fancy->IsActive()) << "started once";
  ui::GetInterfaceConsoleVariables().hide_combat_ui.Set(true);
  observer->onDraw();
  EXPECT_FALSE(observer->GetBackplane()->HasFlag(kv::XWin::kVisible)) << "hide_combat_ui hides the backplane";
  ui::GetInterfaceConsoleVariables().hide_combat_ui.Set(false);
  observer->onDraw();
  EXPECT_TRUE(observer->GetBackplane()->HasFlag(kv::XWin::kVisible));
  fancy->SetActive(false);
  app::FancyCameraModifier::Release();
}

// The HUD's information manager takes the gathered events over: alerts in the sample screen's
// "allertContainer", chat lines in its "chatMsgContainer", the list emptied; hidden, it drops them.
TEST_F(PlayerHud, TheInformationManagerMakesTheGatheredEventsAlertsAndChatLinesOfTheSampleScreen) {
  ShadowLabels labels;
  NotingHud* hud = MakeHud(0);
  UIInfoManager* info = hud->GetInfoManager();
  ASSERT_NE(info, nullptr);
  kv::XWin* alerts = hud->FindChildByName(u"allertContainer", false);
  kv::XWin* chat = hud->FindChildByName(u"chatMsgContainer", false);
  ASSERT_NE(alerts, nullptr);
  ASSERT_NE(chat, nullptr);
  const auto count = [](kv::XWin* column) {
    size_t n = 0;
    for (kv::XWin* child : column->GetChildren()) n += dynamic_cast<UIAlertButton*>(child) != nullptr ? 1 : 0;
    return n;
  };
  std::vector<std::unique_ptr<logic::ScEventBasic>> events;
  events.push_back(std::make_unique<logic::ScEvent<14>>(kvString(u"hi"), -2));
  info->ShowScenarioAlerts(events, false);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(count(chat), 0u) << "dropped while hidden, not shown later";
  auto captured = std::make_unique<logic::ScEvent<1>>();
  captured->newOwner = 0;
  const logic::ScEventBasic* kept = captured.get();
  events.push_back(std::move(captured));
  events.push_back(std::make_unique<logic::ScEvent<14>>(kvString(u"hello"), -2));
  events.push_back(std::make_unique<logic::ScEvent<14>>(kvString(u"not for us"), 3));
  info->ShowScenarioAlerts(events, true);
  EXPECT_TRUE(events.empty());
  ASSERT_EQ(count(alerts), 1u);
  EXPECT_EQ(dynamic_cast<UIAlertButton*>(alerts->GetChildren().back())->GetEvent(), kept) << "the alert owns it";
  ASSERT_EQ(count(chat), 1u);
  auto* line = dynamic_cast<UIAlertButton*>(chat->GetChildren().back());
  ASSERT_NE(line->GetLabel(), nullptr);
  EXPECT_EQ(line->GetLabel()->GetText(), u"hello");
  info->AddChatMessage(u"", 0xFF0000);
  EXPECT_EQ(count(chat), 1u) << "an empty line is none";
  info->AddChatMessage(u"from the messenger", 0x00FF00);
  ASSERT_EQ(count(chat), 2u);
  line = dynamic_cast<UIAlertButton*>(chat->GetChildren().back());
  EXPECT_EQ(line->GetLabel()->GetColour() & 0xFFFFFFu, 0x00FF00u);
}

// The tutorial HUD's task panel from its screen, and the locks on the HUD's controls.
TEST_F(PlayerHud, TheTutorialsTaskPanelShowsTheTaskAndItsButtonsFollowTheCountedLocks) {
  auto* hud = new UICombatantTutorial(nullptr, 0, 1);
  EXPECT_FALSE(hud->HasTaskPanel()) << "made when the HUD is bound";
  root->InsertChild(hud, true);
  root->Run();
  ASSERT_TRUE(hud->HasTaskPanel());
  TutorialTaskPanel* panel = hud->GetTaskPanel();
  EXPECT_EQ(panel->GetWindowName(), u"tutorTaskPanel");
  EXPECT_TRUE(panel->HasFlag(XWin::kVisible));
  ASSERT_NE(panel->GetNextButton(), nullptr);
  ASSERT_NE(panel->GetRollbackButton(), nullptr);
  ASSERT_NE(panel->GetTextLabel(), nullptr);
  ASSERT_NE(panel->GetIcon(), nullptr);
  hud->SetTaskText(u"Move to the bridge");
  EXPECT_EQ(panel->GetTextLabel()->GetText(), u"Move to the bridge");
  hud->ShowTaskPanel(false);
  EXPECT_FALSE(panel->HasFlag(XWin::kVisible));
  hud->ShowTaskPanel(true);

  const auto enabled = [](XWin* w) { return !w->HasFlag(XWin::kDisabled); };
  XWin* back = panel->GetRollbackButton();
  // Two locks and one unlock: still locked; the second unlock frees it; an unmatched unlock is
  // ignored, so the next lock locks it again.
  struct Call {
    bool enable;
    bool after;
  };
  for (const Call& call : {Call{false, false}, Call{false, false}, Call{true, false}, Call{true, true},
                           Call{true, true}, Call{false, false}, Call{true, true}}) {
    hud->EnableRollbackButton(call.enable);
    EXPECT_EQ(enabled(back), call.after);
    EXPECT_EQ(hud->IsRollbackButtonEnabled(), call.after);
  }
  hud->EnableTaskButtons(false);
  EXPECT_FALSE(enabled(panel->GetNextButton()));
  EXPECT_FALSE(enabled(back));
  hud->EnableTaskButtons(true);
  EXPECT_TRUE(enabled(panel->GetNextButton()));
  EXPECT_TRUE(enabled(back));

  XWin* fancy = hud->FindChildByName(u"switchFancyCamera", false);
  XWin* fancyLock = hud->FindChildByName(u"spriteFancyLock", false);
  XWin* minimapLock = hud->FindChildByName(u"spriteMinimapLock", false);
  ASSERT_NE(fancy, nullptr);
  ASSERT_NE(fancyLock, nullptr);
  ASSERT_NE(minimapLock, nullptr);
  hud->EnableFancyCameraButton(false);
  EXPECT_FALSE(enabled(fancy));
  EXPECT_TRUE(fancyLock->HasFlag(XWin::kVisible));
  hud->EnableFancyCameraButton(true);
  EXPECT_TRUE(enabled(fancy));
  EXPECT_FALSE(fancyLock->HasFlag(XWin::kVisible));
  hud->EnableMinimap(false);
  EXPECT_TRUE(minimapLock->HasFlag(XWin::kVisible));
  EXPECT_TRUE(enabled(minimapLock)) << "the cover takes the minimap's clicks";
  hud->EnableMinimap(true);
  EXPECT_FALSE(minimapLock->HasFlag(XWin::kVisible));
  EXPECT_FALSE(enabled(minimapLock));
}

// What the task panel's buttons post, from the panel, under the HUD's event names.
struct TaskPanelClicks : kv::kvEventer {
  explicit TaskPanelClicks(UICombatantTutorial& hud) {
    SetName(this, kvString(u"TaskPanelClicks"));
    for (const char16_t* name : {u"NextTutorialStep", u"RollbackTutorialStep"}) {
      kv::kvEventManager::Instance()->AddListener(kvString::Format(u"%s.%s", hud.GetEventerName().c_str(), name),
                                                  GetEventerId(), this, &TaskPanelClicks::Heard, 0);
    }
  }
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    heard.push_back({event->eventId, event->sender});
  }
  std::vector<std::pair<int32_t, int32_t>> heard;
};

TEST_F(PlayerHud, TheTaskPanelsButtonsPostTheNextAndRollbackSteps) {
  auto* hud = new UICombatantTutorial(nullptr, 0, 1);
  root->InsertChild(hud, true);
  hud->ModifyFlags(XWin::kVisible, 0);
  root->Run();
  ASSERT_TRUE(hud->HasTaskPanel());
  TaskPanelClicks clicks(*hud);
  TutorialTaskPanel* panel = hud->GetTaskPanel();
  Click(panel->GetNextButton());
  kv::kvEventManager::Instance()->ProcessQueue(0);
  Click(panel->GetRollbackButton());
  kv::kvEventManager::Instance()->ProcessQueue(0);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {hud->GetNextTutorialStepEventId(), panel->GetEventerId()},
      {hud->GetRollbackTutorialStepEventId(), panel->GetEventerId()}};
  EXPECT_EQ(clicks.heard, expected);
}

// The task dialog ends 10 pixels left of the opened reinforcement panel and gets both widths
// back when it closes.
TEST_F(PlayerHud, TheTaskDialogNarrowsBesideTheOpenReinforcementPanel) {
  auto* hud = new UICombatantTutorial(nullptr, 0, 1);
  root->InsertChild(hud, true);
  root->Run();
  TutorialTaskPanel* panel = hud->GetTaskPanel();
  ASSERT_NE(panel, nullptr);
  XWin* dialog = panel->FindChildByName(u"tutorialDlg", false);
  XWin* label = panel->FindChildByName(u"lbTextTutorial", false);
  XWin* reinforcement = hud->FindChildByName(u"reinforcement_instance", false);
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(label, nullptr);
  ASSERT_NE(reinforcement, nullptr);
  const auto width = [](XWin* w) { return w->GetRect().right - w->GetRect().left; };
  const int32_t dialogWidth = width(dialog), labelWidth = width(label);
  EXPECT_EQ(hud->GetDialogWidth(), dialogWidth);
  EXPECT_EQ(hud->GetLabelWidth(), labelWidth);
  reinforcement->ModifyFlags(0, XWin::kVisible);
  root->Run();
  EXPECT_FALSE(hud->IsDialogNarrowed());
  // The panel moved over the dialog's right end.
  const int32_t panelLeft = dialog->GetRect().left + dialogWidth - 100;
  reinforcement->MoveTo(panelLeft, reinforcement->GetRect().top);
  reinforcement->ModifyFlags(XWin::kVisible, 0);
  root->Run();
  EXPECT_TRUE(hud->IsDialogNarrowed());
  EXPECT_EQ(dialog->GetRect().right, panelLeft - UICombatantTutorial::kDialogGap);
  EXPECT_EQ(width(label), labelWidth - (dialogWidth - width(dialog)));
  reinforcement->ModifyFlags(0, XWin::kVisible);
  root->Run();
  EXPECT_FALSE(hud->IsDialogNarrowed());
  EXPECT_EQ(width(dialog), dialogWidth);
  EXPECT_EQ(width(label), labelWidth);
}

}  // namespace
