// The interface's screen factory and the stand-in screens it makes: found by the logic through the
// registry under the name of its interface, HUDs owned by the battle window and found by window id
// as their interfaces, and screens attached only through the application process.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "app/Hooks/PauseRequests.h"
#include "app/Hooks/PrecombatMovieWrapper.h"
#include "app/Process/CombatAlerts.h"
#include "app/Process/ScreenFactory.h"
#include "app/Process/hrxApplication.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "logic/Game/CombatProfile.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/app/Hooks/RecordingPauseOverlay.h"
#include "tests/app/Process/PublishedEventManager.h"
#include "ui/Hud/UICombat.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/ScreenFactory/UIInGameScreens.h"
#include "ui/Screens/UIMovieWrapper.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XWin.h"
#include "zorez/XWin/XWinMain.h"

namespace {

// A screen factory of a test, registered under the interface's name.
class OtherScreens : public kv::SubsystemImpl<OtherScreens>, public app::ScreenFactory {
 public:
  static constexpr const char* kTypeName = app::ScreenFactory::kTypeName;
  std::shared_ptr<app::CombatScreen> CreateCombatScreen() override { return nullptr; }
  app::HumanHud* CreateHumanHud(app::CombatScreen&, int32_t, int32_t) override { return nullptr; }
  app::ObserverHud* CreateObserverHud(app::CombatScreen&, int32_t, int32_t) override { return nullptr; }
  app::TutorialHud* CreateTutorialHud(app::CombatScreen&, int32_t, int32_t) override { return nullptr; }
  std::shared_ptr<app::FrontEndScreen> CreateMainMenu() override { return nullptr; }
  std::shared_ptr<app::FrontEndScreen> CreateCampaignScreen() override { return nullptr; }
  std::shared_ptr<app::FrontEndScreen> CreateLANGameScreen(int32_t) override { return nullptr; }
  std::shared_ptr<app::FrontEndScreen> CreateInetGameScreen(int32_t) override { return nullptr; }
  std::unique_ptr<app::SceneMovieWindow> CreateMovieWindow(const kv::kvString&, uint32_t) override { return nullptr; }
};

TEST(InGameScreens, AreFoundThroughTheirInterfaceWhileRegisteredAndAreMissedWithOneRecordOtherwise) {
  {
    test::LogCapture log;
    EXPECT_EQ(app::FindScreenFactory("logic::Combat::Combat"), nullptr);
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{
                               u"ERROR: logic::Combat::Combat: there are no interface screens (UIInGameScreens)"});
  }
  app::ScreenFactory* registered = RegisterInGameScreens();
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(registered, static_cast<app::ScreenFactory*>(UIInGameScreens::Instance()));
  EXPECT_EQ(app::FindScreenFactory("logic::Combat::Combat"), registered);
  EXPECT_EQ(RegisterInGameScreens(), registered) << "registered once";
  kv::SubsystemRegistry::ShutdownSubsystem(UIInGameScreens::Instance());
  EXPECT_EQ(kv::SubsystemRegistry::Find<app::ScreenFactory>(), nullptr);
}

TEST(InGameScreens, AFactoryRegisteredBeforeStaysInForce) {
  auto* other = static_cast<OtherScreens*>(kv::SubsystemRegistry::RegisterSubsystem(new OtherScreens()));
  EXPECT_EQ(RegisterInGameScreens(), static_cast<app::ScreenFactory*>(other));
  EXPECT_EQ(UIInGameScreens::Instance(), nullptr);
  kv::SubsystemRegistry::ShutdownSubsystem(other);
}

class InGameScreensMade : public test::TempHomeTest {
 protected:
  PublishedEventManager events;
  UIInGameScreens screens;
};

TEST_F(InGameScreensMade, HudsAreWindowsOfTheBattleWindowFoundByIdAsTheirInterfaces) {
  std::shared_ptr<app::CombatScreen> battle = screens.CreateCombatScreen();
  ASSERT_NE(battle, nullptr);
  app::HumanHud* human = screens.CreateHumanHud(*battle, 1, 1);
  app::ObserverHud* observer = screens.CreateObserverHud(*battle, 2, 1);
  app::TutorialHud* tutorial = screens.CreateTutorialHud(*battle, 3, 1);
  ASSERT_NE(human, nullptr);
  ASSERT_NE(observer, nullptr);
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(human->GetCombatantId(), 1);
  EXPECT_EQ(observer->GetCombatantId(), 2);
  EXPECT_EQ(tutorial->GetCombatantId(), 3);

  // What the logic binds: the children by name and the events they raise under their names.
  kv::XWin* container = human->GetHudWindow().FindChildByName(u"objectiveContainer", false);
  ASSERT_NE(container, nullptr);
  // The observer's end button comes from its screen, which this test has no data for: the
  // observer's side then finds no button (its binding is the player HUD tests').
  EXPECT_EQ(observer->GetHudWindow().FindChildByName(u"btnEndGame", false), nullptr);
  EXPECT_EQ(observer->GetEndGameClickEventId(), -1);
  struct Raised {
    const kv::XWin* sender;
    const char16_t* event;
    int32_t id;
  };
  const std::vector<Raised> raised = {
      {container, u"ShowObjectiveInfo", human->GetShowObjectiveInfoEventId()},
      {&human->GetHudWindow(), u"PressFlashBotton", human->GetPressFlashBottonEventId()},
      {&tutorial->GetHudWindow(), u"NextTutorialStep", tutorial->GetNextTutorialStepEventId()},
      {&tutorial->GetHudWindow(), u"RollbackTutorialStep", tutorial->GetRollbackTutorialStepEventId()},
      {&tutorial->GetHudWindow(), u"TutorialKeyDown", tutorial->GetTutorialKeyDownEventId()},
      {&tutorial->GetHudWindow(), u"TutorialControlCmd", tutorial->GetTutorialControlCmdEventId()},
  };
  for (const Raised& r : raised) {
    EXPECT_GE(r.id, 0) << kv::kvString(r.event).ToUtf8();
    EXPECT_EQ(events.FindEvent(r.sender->GetEventerName() + u"." + r.event), r.id) << kv::kvString(r.event).ToUtf8();
  }
  EXPECT_NE(tutorial->GetHudWindow().FindChildByName(u"objectiveContainer", false), nullptr) << "a tutorial HUD is a human HUD";

  // The tutorial display commands find the tutorial HUD by window id; it is one window.
  kv::XWin* found = kv::XWin::FindById(tutorial->GetHudWindow().GetId());
  EXPECT_EQ(dynamic_cast<app::TutorialHud*>(found), tutorial);
  EXPECT_EQ(dynamic_cast<app::HumanHud*>(found), static_cast<app::HumanHud*>(tutorial));
  EXPECT_EQ(dynamic_cast<app::TutorialHud*>(kv::XWin::FindById(human->GetHudWindow().GetId())), nullptr);
  EXPECT_EQ(dynamic_cast<app::HumanHud*>(kv::XWin::FindById(observer->GetHudWindow().GetId())), nullptr);

  // The battle window owns its HUDs: they go with it.
  const int32_t id = human->GetHudWindow().GetId();
  battle.reset();
  EXPECT_EQ(kv::XWin::FindById(id), nullptr);
}

TEST_F(InGameScreensMade, TheBattleWindowGivesTheSceneCommandsTheHumanHudsAndTheirAlertWindows) {
  EXPECT_EQ(app::CombatAlerts::Current(), nullptr);
  std::shared_ptr<app::CombatScreen> battle = screens.CreateCombatScreen();
  app::CombatAlerts* alerts = app::CombatAlerts::Current();
  ASSERT_NE(alerts, nullptr) << "published while it exists";
  app::HumanHud* human = screens.CreateHumanHud(*battle, 1, 1);
  screens.CreateObserverHud(*battle, 2, 1);
  EXPECT_EQ(alerts->GetCombatantHud(1), &human->GetHudWindow());
  EXPECT_EQ(alerts->GetCombatantHud(2), nullptr) << "an observer has no alerts";
  EXPECT_NE(dynamic_cast<kv::XContainer*>(human->GetHudWindow().FindChildByName(app::CombatAlerts::kAlertContainer, false)), nullptr);
  app::TalkHeadAlertWindow* window = alerts->CreateTalkHeadAlert(&human->GetHudWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(human->GetHudWindow().FindChildByName(u"talkHeadAllert", false), window);
  window->SetText(u"alert.key");
  window->SetPicture(u"texture: head");
  window->SetHideTime(12.5f);
  auto* button = dynamic_cast<UITHAllertButton*>(window);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetText(), u"alert.key");
  EXPECT_EQ(button->GetPicture(), u"texture: head");
  EXPECT_EQ(button->GetHideTime(), 12.5f);
  battle.reset();
  EXPECT_EQ(app::CombatAlerts::Current(), nullptr);
}

TEST_F(InGameScreensMade, TheFrontEndScreensRaiseTheEventsOfTheirPagesOnly) {
  struct Page {
    std::shared_ptr<app::FrontEndScreen> screen;
    std::u16string event;
  };
  const std::vector<Page> pages = {
      {screens.CreateMainMenu(), u"ReturnToMainMenu"},
      {screens.CreateCampaignScreen(), u"UpdateCombatParam"},
      {screens.CreateLANGameScreen(1), u"StartCombat"},
      {screens.CreateInetGameScreen(1), u"StartCombat"},
  };
  for (const Page& page : pages) {
    ASSERT_NE(page.screen, nullptr);
    EXPECT_GE(page.screen->GetEventId(page.event), 0);
    EXPECT_TRUE(page.screen->Raise(page.event, u"payload"));
    EXPECT_EQ(page.screen->GetEventId(u"NoSuchEvent"), -1);
    EXPECT_FALSE(page.screen->Raise(u"NoSuchEvent", u""));
  }
  EXPECT_EQ(pages[0].screen->GetEventId(u"StartCombat"), -1) << "the main menu starts no combat itself";
}

TEST_F(InGameScreensMade, ScreensAreAttachedAtTheApplicationsNextFrame) {
  std::shared_ptr<app::CombatScreen> battle = screens.CreateCombatScreen();
  std::shared_ptr<app::FrontEndScreen> menu = screens.CreateMainMenu();
  {
    test::LogCapture log;
    battle->PostAttach();
    menu->PostAttach();
    EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"ERROR: PostAttachUI: there is no application process",
                                                        u"ERROR: PostAttachUI: there is no application process"}));
  }
  hrxApplication application;
  kv::XWinMain root(0);
  battle->PostAttach();
  menu->PostAttach();
  auto* battleWindow = dynamic_cast<kv::XWin*>(battle.get());
  auto* window = dynamic_cast<kv::XWin*>(menu.get());
  ASSERT_NE(window, nullptr);
  ASSERT_NE(battleWindow, nullptr);
  EXPECT_EQ(window->GetParent(), nullptr);
  EXPECT_EQ(battleWindow->GetParent(), nullptr);
  application.Step();
  EXPECT_EQ(battleWindow->GetParent(), &root) << "the battle's root hangs under the main window";
  EXPECT_EQ(window->GetParent(), &root) << "a front-end screen hangs under the main window";
  EXPECT_FALSE(window->HasFlag(kv::XWin::kVisible)) << "hidden until the switching shows it";
  EXPECT_FALSE(battleWindow->HasFlag(kv::XWin::kVisible)) << "hidden until its first run shows it";

  // The logic's close: the window leaves the tree at its next frame, and stays alive for the
  // logic's reference until that is released.
  const int32_t id = window->GetId();
  menu->QueueEvent(app::FrontEndScreen::kEventClose, 0);
  window->Run();
  EXPECT_EQ(root.FindChildById(id, true), nullptr);
  EXPECT_EQ(kv::XWin::FindById(id), window);
  menu->QueueEvent(app::FrontEndScreen::kEventUpdateContent, 0);
  menu.reset();
  EXPECT_EQ(kv::XWin::FindById(id), window) << "deleted on the main thread, by the application's next step";
  application.Step();
  EXPECT_EQ(kv::XWin::FindById(id), nullptr);
}

// The control points take their colours from the display's colour profile, which the visible HUD
// gives it at each run of the battle window (once attached) and takes back when it goes.
TEST_F(InGameScreensMade, AVisibleHudGivesTheDisplayItsColourProfileAndTakesItBackWhenItGoes) {
  auto* dispatcher = new dsp::CmdDispatcher();
  kv::SubsystemRegistry::RegisterSubsystem(dispatcher);
  std::shared_ptr<app::CombatScreen> battle = screens.CreateCombatScreen();
  app::HumanHud* human = screens.CreateHumanHud(*battle, 0, 1);
  app::ObserverHud* observer = screens.CreateObserverHud(*battle, 1, 1);
  human->SetViewerRecord(std::make_shared<logic::CombatProfile>(0, -1));
  observer->SetViewerRecord(std::make_shared<logic::CombatProfile>(1, -1));
  auto* window = dynamic_cast<UICombat*>(battle.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(dispatcher->GetCombatProfile(), nullptr) << "not before the window runs";
  window->Run();
  EXPECT_EQ(dispatcher->GetCombatProfile(), human->GetViewerRecord()) << "the first HUD shown, the observer hidden";
  human->GetHudWindow().ModifyFlags(0, kv::XWin::kVisible);
  observer->GetHudWindow().ModifyFlags(kv::XWin::kVisible, 0);
  window->Run();
  EXPECT_EQ(dispatcher->GetCombatProfile(), observer->GetViewerRecord());
  // Going, a HUD takes back only its own profile.
  human->GetHudWindow().Destroy();
  EXPECT_EQ(dispatcher->GetCombatProfile(), observer->GetViewerRecord());
  battle.reset();
  EXPECT_EQ(dispatcher->GetCombatProfile(), nullptr);
  kv::SubsystemRegistry::ShutdownSubsystem(dispatcher);
}

// The playable zone reaches the HUD of its combatant through the battle window: the outline is
// kept and the picture goes to the minimap; a HUD without its minimap keeps the command waiting;
// no points clear both.
TEST_F(InGameScreensMade, AZoneGivesItsHudTheOutlineAndItsMinimapThePicture) {
  auto* camera = new app::CameraHandler();
  kv::SubsystemRegistry::RegisterSubsystem(camera);
  camera->SetWorldSize(100, 80);
  dsp::CmdDispatcher dispatcher;
  std::shared_ptr<app::CombatScreen> battle = screens.CreateCombatScreen();
  auto* human = dynamic_cast<UICombatantHuman*>(screens.CreateHumanHud(*battle, 1, 1));
  ASSERT_NE(human, nullptr);
  const auto zone = [](int32_t combatant, bool withPoints) {
    auto command = std::make_unique<dsp::cmd::SetPlayableZone>();
    if (withPoints) command->m_points = {{30.0f, 20.0f}, {60.0f, 20.0f}, {60.0f, 50.0f}, {30.0f, 50.0f}};
    command->m_minimap = u"data/GUI/zone.dds";
    command->m_combatantID = combatant;
    return command;
  };
  auto* minimap = dynamic_cast<UIMinimap*>(human->GetHudWindow().FindChildByName(UIMinimap::kName, false));
  ASSERT_NE(minimap, nullptr);
  const auto other = zone(2, true);
  EXPECT_TRUE(dispatcher.Step(*other)) << "no HUD of combatant 2: built and done";
  EXPECT_EQ(human->GetPlayableZonePolygon(), nullptr);
  const auto shown = zone(1, true);
  EXPECT_TRUE(dispatcher.Step(*shown));
  ASSERT_NE(human->GetPlayableZonePolygon(), nullptr);
  EXPECT_EQ(human->GetPlayableZonePolygon()->size(), 40u);
  EXPECT_FALSE(minimap->GetOverlay().IsEmpty());
  const auto cleared = zone(1, false);
  EXPECT_TRUE(dispatcher.Step(*cleared));
  EXPECT_EQ(human->GetPlayableZonePolygon(), nullptr);
  EXPECT_TRUE(minimap->GetOverlay().IsEmpty());
  minimap->Destroy();
  const auto waiting = zone(1, true);
  EXPECT_FALSE(dispatcher.Step(*waiting)) << "no minimap: the command waits";
  EXPECT_EQ(waiting->m_Phase, dsp::cmd::SetPlayableZone::kPhaseMinimap);
  EXPECT_FALSE(dispatcher.Step(*waiting));
  ASSERT_NE(human->GetPlayableZonePolygon(), nullptr);
  EXPECT_EQ(human->GetPlayableZonePolygon()->size(), 40u);
  battle.reset();
  dispatcher.DestroyEntities();
  kv::SubsystemRegistry::ShutdownSubsystem(camera);
}

TEST_F(InGameScreensMade, AScreenGoesWithTheLogicsLastReferenceAttachedOrNot) {
  std::shared_ptr<app::FrontEndScreen> menu = screens.CreateCampaignScreen();
  auto* window = dynamic_cast<kv::XWin*>(menu.get());
  ASSERT_NE(window, nullptr);
  const int32_t id = window->GetId();
  kv::XWinMain root(0);
  root.AddChild(window);
  menu.reset();
  EXPECT_EQ(root.FindChildById(id, true), nullptr) << "no application: released at once";
  EXPECT_EQ(kv::XWin::FindById(id), nullptr);

  std::shared_ptr<app::FrontEndScreen> lan = screens.CreateLANGameScreen(1);
  const int32_t lanId = dynamic_cast<kv::XWin*>(lan.get())->GetId();
  lan.reset();
  EXPECT_EQ(kv::XWin::FindById(lanId), nullptr);
}

// The logic lets go of a screen it never attached after the application's loop has ended (a quit
// in the first frames): the release is kept for the main thread, which makes it when the GUI goes,
// while the renderer the screen's fonts come from still lives.
TEST_F(InGameScreensMade, AScreenLetGoOfOnTheLogicsThreadAfterTheLoopEndedGoesWithTheDroppedScreens) {
  hrxApplication application;
  std::shared_ptr<app::FrontEndScreen> menu = screens.CreateMainMenu();
  const int32_t id = dynamic_cast<kv::XWin*>(menu.get())->GetId();
  application.CloseCommands();
  std::thread([&menu] { menu.reset(); }).join();
  EXPECT_NE(kv::XWin::FindById(id), nullptr) << "kept for the main thread";
  static_cast<app::ScreenFactory&>(screens).ReleaseDroppedScreens();
  EXPECT_EQ(kv::XWin::FindById(id), nullptr);
}

}  // namespace

namespace {

// Without a main window a scene's video has no screen to play in: it is over at once, never shown
// (so the scene is neither paused nor left undrawn), with one record.
TEST(InGameScreens, WithoutAMainWindowAScenesVideoIsOverAtOnceAndNeverShows) {
  ASSERT_NE(RegisterInGameScreens(), nullptr);
  test::RecordingPauseOverlay overlay;
  app::PauseRequests::SetOverlay(&overlay);
  std::unique_ptr<app::SceneMovieWindow> made = UIInGameScreens::Instance()->CreateMovieWindow(u"video/intro.bik", 2);
  auto* window = dynamic_cast<UISceneMovie*>(made.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetMovieName(), u"video/intro.bik");
  EXPECT_EQ(window->GetOptions(), 2u);
  EXPECT_TRUE(window->IsFinished());
  {
    test::LogCapture log;
    PrecombatMovieWrapper first(kv::kvString(u"video/intro.bik"));
    first.Step();
    EXPECT_TRUE(first.IsFinished());
    EXPECT_TRUE(first.IsStartPending()) << "never shown";
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{
                               u"ERROR: UIMovieWrapper::PlayMovie: there is no main window; \"video/intro.bik\" is not played"});
  }
  EXPECT_TRUE(overlay.requests.empty()) << "no pause for a video not shown";
  app::PauseRequests::SetOverlay(nullptr);
  kv::SubsystemRegistry::ShutdownSubsystem(UIInGameScreens::Instance());
}

}  // namespace
