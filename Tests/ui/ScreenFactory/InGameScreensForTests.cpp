/*
 * Gives the logic's tests a screen factory whose battle window, HUDs and front-end screens record
 * what reaches them. A global test environment registers NotingScreens before the interface's own
 * factory can be, and the logic then creates its screens through the registry. Each light HUD adds
 * itself to the battle window in its constructor, and that window destroys it. Battle events wait
 * in a locked inbox until a test drains them, while front-end events are noted only when the
 * screen runs, which TakeScreenEvents brings about. Two file-level switches shape the HUDs built
 * after they are set.
 */
#include "tests/ui/ScreenFactory/InGameScreensForTests.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "app/Process/MainThreadCall.h"
#include "app/Process/hrxApplication.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "tests/Support/ProcessReset.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "ui/Multiplayer/UILANGame.h"
#include "ui/ScreenFactory/UIInGameScreens.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace test {
namespace {

// Both switches are read while a HUD is being built, so changing one leaves existing HUDs as they
// are.
bool s_withObjectiveContainer = true;
bool s_hudsBuilt = true;

// The light battle window: the events the battle sends it stay in an inbox the tests drain, the
// HUDs registered in it are destroyed with it, and its attach is a command that only marks it.
class LightCombatScreen : public app::CombatScreen, public std::enable_shared_from_this<LightCombatScreen> {
 public:
  // Goes by id instead of by pointer: a HUD that was destroyed earlier is no longer found and is
  // skipped, where a kept pointer would dangle.
  ~LightCombatScreen() override {
    for (int32_t id : m_windowIds)
      if (kv::XWin* window = kv::XWin::FindById(id)) window->Destroy();
  }
  // The lock lets one thread send events while another drains or reads the window's state.
  void QueueEvent(int32_t id, int32_t value) override {
    std::lock_guard hold(m_lock);
    m_events.push_back({id, value});
  }
  // Swaps the inbox for an empty one under the lock, so each event is handed out once: after two
  // sends the first call returns two events and the next returns none.
  std::vector<app::ScreenEvent> TakeEvents() {
    std::lock_guard hold(m_lock);
    return std::exchange(m_events, {});
  }
  bool IsAttached() const {
    std::lock_guard hold(m_lock);
    return m_attached;
  }
  // Runs inside the HUD's constructor, before any derived part exists, so it should use nothing
  // but the plain window calls. A null HUD is ignored. The second argument of ModifyFlags takes
  // flags away, so a HUD starts hidden.
  void AddCombatantUI(kv::XWin* hud, int32_t /*combatantIndex*/) override {
    if (hud == nullptr) return;
    m_windowIds.push_back(hud->GetId());
    hud->ModifyFlags(0, kv::XWin::kVisible);
  }
  void PostAttach() override;

 private:
  // The command sets m_attached directly, so it must take m_lock itself.
  friend class AttachLightScreenCmd;
  // Mutable so that the const IsAttached can lock it.
  mutable std::mutex m_lock;
  std::vector<app::ScreenEvent> m_events;
  // Goes from false to true when the command runs and is not set back.
  bool m_attached = false;
  std::vector<int32_t> m_windowIds;
};

// Holds the window until it has run on the application's thread.
class AttachLightScreenCmd : public hrxInterprocessCmd {
 public:
  explicit AttachLightScreenCmd(std::shared_ptr<LightCombatScreen> screen) : m_screen(std::move(screen)) {}
  void Run(hrxProcess& /*target*/) override {
    std::lock_guard hold(m_screen->m_lock);
    m_screen->m_attached = true;
  }

 private:
  // A shared reference, so the window outlives the wait in the queue even when the logic has let
  // go of it.
  std::shared_ptr<LightCombatScreen> m_screen;
};

// Defined after the command because it needs the complete type. shared_from_this requires the
// window to be owned by a shared_ptr, which the factory's make_shared provides. Without an
// application the error is logged, nothing is queued and IsAttached stays false.
void LightCombatScreen::PostAttach() {
  hrxApplication* application = hrxApplication::GetInstance();
  if (application == nullptr) {
    kv::kvLog::Error(u"PostAttachCombatUI: there is no application process");
    return;
  }
  application->PostCommand(std::make_unique<AttachLightScreenCmd>(shared_from_this()));
}

// A child of the name that raises the event; the event's id (-1 without an event manager).
int32_t AddEventChild(kv::XWin& parent, const char16_t* name, const char16_t* eventName) {
  // The event is registered on the child, so it is raised under the child's name and not the
  // HUD's.
  auto* child = new kv::XWin(&parent, kv::kvString(name));
  return child->RegisterEvent(eventName);
}

// The light human HUD: the children and events the logic binds, the viewer record it is handed.
class LightHumanHud : public kv::XWin, public virtual app::HumanHud {
 public:
  // With the container switched off the child is missing and m_showObjectiveInfo keeps its initial
  // -1, while PressFlashBotton is registered in either case because it belongs to the HUD itself.
  LightHumanHud(app::CombatScreen& parent, int32_t combatantId) : m_combatantId(combatantId) {
    if (s_withObjectiveContainer) m_showObjectiveInfo = AddEventChild(*this, u"objectiveContainer", u"ShowObjectiveInfo");
    m_pressFlashBotton = RegisterEvent(u"PressFlashBotton");
    parent.AddCombatantUI(this, combatantId);
  }
  kv::XWin& GetHudWindow() override { return *this; }
  int32_t GetCombatantId() const override { return m_combatantId; }
  void SetViewerRecord(std::shared_ptr<logic::CombatProfile> record) override { m_profile = std::move(record); }
  // The pointer is borrowed from m_profile: replacing the record or destroying the HUD can end its
  // life. It is null until a record is set.
  const logic::CombatProfile* GetViewerRecord() const override { return m_profile.get(); }
  int32_t GetPressFlashBottonEventId() const override { return m_pressFlashBotton; }
  int32_t GetShowObjectiveInfoEventId() const override { return m_showObjectiveInfo; }
  bool AddFlashControl(const kv::kvString&, const kv::kvString&, const kv::kvString&) override { return false; }
  void RemoveFlashControl() override {}

 private:
  int32_t m_combatantId;
  std::shared_ptr<logic::CombatProfile> m_profile;
  int32_t m_pressFlashBotton = -1;
  int32_t m_showObjectiveInfo = -1;
};

// The observer's counterpart, which always has its end button: the objective container switch does
// not affect it.
class LightObserverHud : public kv::XWinLua, public app::ObserverHud {
 public:
  LightObserverHud(app::CombatScreen& parent, int32_t combatantId) : m_combatantId(combatantId) {
    m_endGameClick = AddEventChild(*this, u"btnEndGame", u"OnClick");
    parent.AddCombatantUI(this, combatantId);
  }
  int32_t GetCombatantId() const override { return m_combatantId; }
  void SetViewerRecord(std::shared_ptr<logic::CombatProfile> record) override { m_profile = std::move(record); }
  const logic::CombatProfile* GetViewerRecord() const override { return m_profile.get(); }
  int32_t GetEndGameClickEventId() const override { return m_endGameClick; }
  kv::XWin& GetHudWindow() override { return *this; }

 private:
  int32_t m_combatantId;
  std::shared_ptr<logic::CombatProfile> m_profile;
  int32_t m_endGameClick = -1;
};

// The light tutorial HUD: the tutorial's events and its panel's and locks' state (the task and
// back buttons' counted lock as the real HUD counts it), the key waited for.
class LightTutorialHud : public LightHumanHud, public app::TutorialHud {
 public:
  // The base constructor has already bound the human events and added this HUD to the battle
  // window. Adding it here again would list its id twice.
  LightTutorialHud(app::CombatScreen& parent, int32_t combatantId) : LightHumanHud(parent, combatantId) {
    m_next = RegisterEvent(u"NextTutorialStep");
    m_rollback = RegisterEvent(u"RollbackTutorialStep");
    m_keyDown = RegisterEvent(u"TutorialKeyDown");
    m_controlCmd = RegisterEvent(u"TutorialControlCmd");
  }
  int32_t GetNextTutorialStepEventId() const override { return m_next; }
  int32_t GetRollbackTutorialStepEventId() const override { return m_rollback; }
  int32_t GetTutorialKeyDownEventId() const override { return m_keyDown; }
  int32_t GetTutorialControlCmdEventId() const override { return m_controlCmd; }
  bool HasTaskPanel() const override { return true; }
  void ShowTaskPanel(bool visible) override { m_panelVisible = visible; }
  void SetTaskText(const kv::kvString& text) override { m_text = text; }
  void SetTaskIcon(const kv::kvString& sprite) override { m_icon = sprite; }
  // The two buttons follow different rules: next takes the last value given, rollback is counted.
  // After disable, disable, enable, next is enabled but rollback still has one lock and stays
  // disabled.
  void EnableTaskButtons(bool enable) override {
    m_nextEnabled = enable;
    EnableRollbackButton(enable);
  }
  // The flag changes only when the count passes between 0 and 1. Two disables take it to 2, the
  // first enable to 1 with the button still off, the second to 0 and the button comes on. An
  // enable with no lock held takes the count to -1, and the next disable then only brings it back
  // to 0, leaving the button enabled.
  void EnableRollbackButton(bool enable) override {
    if (enable) {
      if (m_taskButtonLocks-- == 1) m_rollbackEnabled = true;
    } else {
      if (m_taskButtonLocks++ == 0) m_rollbackEnabled = false;
    }
  }
  void EnableFancyCameraButton(bool /*enable*/) override {}
  void EnableMinimap(bool /*enable*/) override {}
  void SetScanKey(int32_t /*keyCode*/, const std::string& /*text*/) override {}
  // Replaces the whole selection with this one company.
  void SelectCompany(int32_t companyId) override { m_selection.assign(1, companyId); }
  bool GetFloatingMarkersVisible() const override { return m_markersVisible; }
  void ShowFloatingMarkers(bool show) override { m_markersVisible = show; }
  void SetFloatingMarkersOn(bool /*on*/) override {}
  void EnableMarkersSwitch(bool /*enable*/) override {}
  bool GetFireRangesVisible() const override { return m_fireRangesVisible; }
  void ShowFireRangesWindow(bool show) override { m_fireRangesVisible = show; }
  void EnableFireRangesSwitch(bool /*enable*/) override {}
  bool IsTaskPanelVisible() const override { return m_panelVisible; }
  const kv::kvString& GetTaskText() const override { return m_text; }
  const kv::kvString& GetTaskIcon() const override { return m_icon; }
  bool IsNextButtonEnabled() const override { return m_nextEnabled; }
  bool IsRollbackButtonEnabled() const override { return m_rollbackEnabled; }
  std::vector<int32_t> GetSelectionList() const override { return m_selection; }
  void SetSelectionList(std::vector<int32_t> ids) override { m_selection = std::move(ids); }

 private:
  int32_t m_next = -1;
  int32_t m_rollback = -1;
  int32_t m_keyDown = -1;
  int32_t m_controlCmd = -1;
  bool m_markersVisible = true;
  bool m_fireRangesVisible = false;
  bool m_panelVisible = true;
  bool m_nextEnabled = true;
  bool m_rollbackEnabled = true;
  int32_t m_taskButtonLocks = 0;
  kv::kvString m_icon;
  kv::kvString m_text;
  std::vector<int32_t> m_selection;
};

// What a noting screen handled.
class HandledEvents {
 public:
  // Makes the type polymorphic, so TakeScreenEvents can reach the notes by dynamic_cast without
  // knowing which screen was wrapped.
  virtual ~HandledEvents() = default;
  std::vector<app::ScreenEvent> events;
};

// A front-end screen that notes the events it handles.
template <class Screen>
class Noting : public Screen, public HandledEvents {
 public:
  // Arguments are passed on to the wrapped screen, so one template serves the doubles, which take
  // none, and the network screens, which take a kind.
  template <class... Args>
  explicit Noting(Args... args) : Screen(args...) {}
  // Noted only: the wrapped screen's own update does not run, and the same holds for OnEvent.
  void OnUpdateContent(int32_t value) override { events.push_back({app::FrontEndScreen::kEventUpdateContent, value}); }
  void OnEvent(const app::ScreenEvent& event) override { events.push_back(event); }
  // Unlike the other two, a close is passed on after being noted, so the wrapped screen still does
  // its own closing.
  void OnClose(int32_t value) override {
    events.push_back({app::FrontEndScreen::kEventClose, value});
    Screen::OnClose(value);
  }
};

// The campaign screen's double: its two events, without its screen file.
class CampaignDouble : public UICommon {
 public:
  CampaignDouble() : UICommon(nullptr, kv::kvString(u"UICampaign")) {
    ModifyFlags(0, kVisible);
    RegisterPageEvents({u"StartCombat", u"UpdateCombatParam"});
  }
};

// The main menu's double: the thirteen requests of the front end, each raised by the logic's tests
// as a page would.
class MainMenuDouble : public UICommon {
 public:
  MainMenuDouble() : UICommon(nullptr, kv::kvString(u"UIMainMenu")) {
    ModifyFlags(0, kv::XWin::kVisible);
    // Events are looked up by name, so each spelling must match the one the logic binds.
    RegisterPageEvents({u"StartSingleGame", u"LoadReplay", u"StartSingleScenario", u"StartDeathmatch", u"StartSurvival",
                        u"StartCampaign", u"ContinueCampaign", u"StartLANGame", u"StartInetGame", u"StartTutorial",
                        u"LoadGame", u"SaveGame", u"ReturnToMainMenu"});
  }
};

// The tests' factory: the light battle window and HUDs, built on the main thread as the
// interface's are (app::CallOnMainThread: on the calling thread where no main process runs its
// loop); front-end screens that note their events.
class NotingScreens : public UIInGameScreens {
 public:
  std::shared_ptr<app::CombatScreen> CreateCombatScreen() override {
    return app::CallOnMainThread<std::shared_ptr<app::CombatScreen>>([] { return std::make_shared<LightCombatScreen>(); });
  }
  // Capturing parent by reference relies on the call waiting for its result. The returned pointer
  // does not own the HUD; the battle window does.
  app::HumanHud* CreateHumanHud(app::CombatScreen& parent, int32_t combatantId, int32_t /*flags*/) override {
    return app::CallOnMainThread<app::HumanHud*>([&parent, combatantId]() -> app::HumanHud* {
      return s_hudsBuilt ? new LightHumanHud(parent, combatantId) : nullptr;
    });
  }
  app::ObserverHud* CreateObserverHud(app::CombatScreen& parent, int32_t combatantId, int32_t /*flags*/) override {
    return app::CallOnMainThread<app::ObserverHud*>([&parent, combatantId]() -> app::ObserverHud* {
      return s_hudsBuilt ? new LightObserverHud(parent, combatantId) : nullptr;
    });
  }
  app::TutorialHud* CreateTutorialHud(app::CombatScreen& parent, int32_t combatantId, int32_t /*flags*/) override {
    return app::CallOnMainThread<app::TutorialHud*>([&parent, combatantId]() -> app::TutorialHud* {
      return s_hudsBuilt ? new LightTutorialHud(parent, combatantId) : nullptr;
    });
  }
  // The main menu and the campaign are doubles, while the LAN and Internet screens below wrap the
  // real classes.
  std::shared_ptr<app::FrontEndScreen> CreateMainMenu() override { return UICommon::MakeHeld(new Noting<MainMenuDouble>()); }
  std::shared_ptr<app::FrontEndScreen> CreateCampaignScreen() override {
    return UICommon::MakeHeld(new Noting<CampaignDouble>());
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
    // Must come before RegisterInGameScreens, which keeps a factory that is already registered and
    // would otherwise install the interface's own.
    if (kv::SubsystemRegistry::Find<app::ScreenFactory>() == nullptr) {
      kv::SubsystemRegistry::RegisterSubsystem(new NotingScreens());
    }
    // Casts across from the factory interface to the subsystem base, since booting works on
    // subsystems.
    if (auto* screens = dynamic_cast<kv::Subsystem*>(RegisterInGameScreens()))
      kv::SubsystemRegistry::BootSubsystem(screens);
  }
  void TearDown() override {
    // Instance is null when a test has already shut the factory down, and then nothing is left to
    // do.
    if (UIInGameScreens* screens = UIInGameScreens::Instance()) kv::SubsystemRegistry::ShutdownSubsystem(screens);
  }
};

// Must restore the same values the switches start with; a new switch needs its line here too, or
// it leaks into the next test.
void ResetHudLayout() {
  s_withObjectiveContainer = true;
  s_hudsBuilt = true;
}

// Initialising this constant does the registration before main runs the tests. The comma
// expression discards both results and yields true. The test framework takes ownership of the
// environment.
const bool kRegistered = (testing::AddGlobalTestEnvironment(new InGameScreensEnvironment()),
                          AddProcessReset(&ResetHudLayout), true);

}  // namespace

void SetHudsWithObjectiveContainer(bool with) { s_withObjectiveContainer = with; }

void SetHudsBuilt(bool built) { s_hudsBuilt = built; }

// A window of another type fails the test but still returns an empty list, so the caller can go
// on.
std::vector<app::ScreenEvent> TakeCombatEvents(app::CombatScreen& screen) {
  auto* light = dynamic_cast<LightCombatScreen*>(&screen);
  EXPECT_NE(light, nullptr) << "not a battle window of the tests' factory";
  return light != nullptr ? light->TakeEvents() : std::vector<app::ScreenEvent>{};
}

// A foreign window simply counts as not attached, without failing the test.
bool IsCombatScreenAttached(const app::CombatScreen& screen) {
  const auto* light = dynamic_cast<const LightCombatScreen*>(&screen);
  return light != nullptr && light->IsAttached();
}

std::vector<app::ScreenEvent> TakeScreenEvents(app::FrontEndScreen& screen) {
  auto* handled = dynamic_cast<HandledEvents*>(&screen);
  auto* window = dynamic_cast<UICommon*>(&screen);
  EXPECT_NE(handled, nullptr) << "not a screen of the tests' factory";
  if (handled == nullptr || window == nullptr) return {};
  // Running the window is what handles its queue and fills the notes, so it has to precede the
  // exchange, which empties them for the next call.
  window->Run();
  return std::exchange(handled->events, {});
}

}  // namespace test
