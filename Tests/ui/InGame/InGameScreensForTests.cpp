#include "tests/ui/InGame/InGameScreensForTests.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/Support/ProcessReset.h"
#include "ui/InGame/UICombatantHUDs.h"
#include "ui/InGame/UIFrontEndScreens.h"
#include "ui/InGame/UIInGameScreens.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace test {
namespace {

// What a noting screen handled.
class HandledEvents {
 public:
  virtual ~HandledEvents() = default;
  std::vector<app::ScreenEvent> events;
};

// A front-end screen that notes the events it handles.
template <class Screen>
class Noting : public Screen, public HandledEvents {
 public:
  template <class... Args>
  explicit Noting(Args... args) : Screen(args...) {}
  void OnUpdateContent(int32_t value) override { events.push_back({app::FrontEndScreen::kEventUpdateContent, value}); }
  void OnEvent(const app::ScreenEvent& event) override { events.push_back(event); }
  void OnClose(int32_t value) override {
    events.push_back({app::FrontEndScreen::kEventClose, value});
    Screen::OnClose(value);
  }
};

// The main menu's double: the thirteen requests of the front end, each raised by the logic's tests
// as a page would.
class MainMenuDouble : public UICommon {
 public:
  MainMenuDouble() : UICommon(nullptr, kv::kvString(u"UIMainMenu")) {
    ModifyFlags(0, kv::XWin::kVisible);
    RegisterPageEvents({u"StartSingleGame", u"LoadReplay", u"StartSingleScenario", u"StartDeathmatch", u"StartSurvival",
                        u"StartCampaign", u"ContinueCampaign", u"StartLANGame", u"StartInetGame", u"StartTutorial",
                        u"LoadGame", u"SaveGame", u"ReturnToMainMenu"});
  }
};

// The interface's factory with front-end screens that note their events.
class NotingScreens : public UIInGameScreens {
 public:
  std::shared_ptr<app::FrontEndScreen> CreateMainMenu() override { return UICommon::MakeHeld(new Noting<MainMenuDouble>()); }
  std::shared_ptr<app::FrontEndScreen> CreateCampaignScreen() override {
    return UICommon::MakeHeld(new Noting<UICampaign>());
  }
  std::shared_ptr<app::FrontEndScreen> CreateLANGameScreen(int32_t kind) override {
    return UICommon::MakeHeld(new Noting<UILANGame>(kind));
  }
  std::shared_ptr<app::FrontEndScreen> CreateInetGameScreen(int32_t kind) override {
    return UICommon::MakeHeld(new Noting<UIInetGame>(kind));
  }
};

// Registers and boots the factory once for the whole run (booted here, the boot's log record comes
// before any test captures the log) and shuts it down at the end.
class InGameScreensEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (kv::SubsystemRegistry::Find<app::ScreenFactory>() == nullptr) {
      kv::SubsystemRegistry::RegisterSubsystem(new NotingScreens());
    }
    if (auto* screens = dynamic_cast<kv::Subsystem*>(RegisterInGameScreens()))
      kv::SubsystemRegistry::BootSubsystem(screens);
  }
  void TearDown() override {
    if (UIInGameScreens* screens = UIInGameScreens::Instance()) kv::SubsystemRegistry::ShutdownSubsystem(screens);
  }
};

void ResetHudLayout() { UICombatantHuman::s_withObjectiveContainer = true; }

const bool kRegistered = (testing::AddGlobalTestEnvironment(new InGameScreensEnvironment()),
                          AddProcessReset(&ResetHudLayout), true);

}  // namespace

void SetHudsWithObjectiveContainer(bool with) { UICombatantHuman::s_withObjectiveContainer = with; }

std::vector<app::ScreenEvent> TakeScreenEvents(app::FrontEndScreen& screen) {
  auto* handled = dynamic_cast<HandledEvents*>(&screen);
  auto* window = dynamic_cast<UICommon*>(&screen);
  EXPECT_NE(handled, nullptr) << "not a screen of the tests' factory";
  if (handled == nullptr || window == nullptr) return {};
  window->Run();
  return std::exchange(handled->events, {});
}

}  // namespace test
