// The battle interface's root, built from the sample's screen file: the user's hot keys bound
// into the key table, the combatant table (one HUD shown, the developer's player switch, the scene
// commands' way to the player's HUD), the controls bound at the first draw, the connection
// indicator of multiplayer battles, "hide_combat_ui", the camera modifiers a battle adds at its
// first run and releases at its end, the focus watch, and the root and HUDs built on the main
// thread for a logic thread that waits, while the main thread builds other screens.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Camera/ShortcutManager.h"
#include "app/Hooks/PauseRequests.h"
#include "app/Process/hrxApplication.h"
#include "app/Process/hrxLogicEntry.h"
#include "dsp/Camera/ExplosionCameraModifier.h"
#include "dsp/Commands/GameTweakables.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Game/GameInfo.h"
#include "logic/Game/LGameBase.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "tests/app/Hooks/RecordingPauseOverlay.h"
#include "tests/dsp/Entities/QuietDisplaySound.h"
#include "ui/Hud/UICombat.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Hud/UICombatantObserver.h"
#include "ui/Hud/UIFullscreenHelp.h"
#include "ui/FrontEnd/UIIngameMenu.h"
#include "ui/ScreenFactory/UIInGameScreens.h"
#include "ui/Screens/InterfaceConsoleVariables.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIFader.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"

namespace {

// RegisterHotKeys writes to the shared key table and the shared tweakables, so each test runs with
// a shortcut manager of its own and puts the tweakables back afterwards.
class CombatRootHotKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::SubsystemRegistry::RegisterSubsystem(new app::ShortcutManager());
    m_saved = dsp::GetGameTweakables();
  }
  void TearDown() override {
    dsp::GetGameTweakables() = m_saved;
    // Shuts down whichever manager is registered at this point, so a test that removes the manager
    // itself has to register another before it ends.
    kv::SubsystemRegistry::ShutdownSubsystem(app::ShortcutManager::Instance());
  }
  // The user's settings: the values given, the default for the rest.
  static UICombat::SettingReader Settings(std::map<std::u16string, Variant> values) {
    // The map is captured by value, so the reader stays usable after the call that built it. A
    // path missing from the map yields the fallback the caller passed in, as an unset setting
    // would.
    return [values](const kv::kvString& path, const Variant& fallback) {
      auto found = values.find(path);
      return found != values.end() ? found->second : fallback;
    };
  }
  dsp::GameTweakables m_saved;
};

TEST_F(CombatRootHotKeys, TheUsersKeysAreBoundAndTheOthersKeepTheTablesKeys) {
  // Read before the binding and compared after it, so the test does not depend on which keys the
  // table gives these four commands. It also means the table has been queried before
  // RegisterHotKeys runs; the next test covers the opposite order.
  const uint8_t second[] = {app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_MOVE_FORWARD2),
                            app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_MOVE_BACKWARD2),
                            app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_MOVE_LEFT2),
                            app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_MOVE_RIGHT2)};
  UICombat::RegisterHotKeys(Settings({{u"settings/game/hot_keys/key_combat_action_stop", Variant::fromWString(u"DIK_F5")},
                                      {u"settings/game/hot_keys/key_combat_action_load", Variant::fromWString(u"DIK_NOPE")}}));
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_ACTION_STOP), 0x3F) << "F5";
  // The bad name neither falls back to the default nor leaves the old key in place: the command
  // ends up with no key, which is 0.
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_ACTION_LOAD), 0) << "an unknown name binds no key";
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_MOVE_FORWARD), 0x11) << "W by default";
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_MOVE_LEFT), 0x1E) << "A by default";
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_MOVE_BACKWARD), 0x1F) << "S by default";
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_MOVE_RIGHT), 0x20) << "D by default";
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_MODE_FANCYCAMERA), 0x2E) << "C by default";
  const int32_t untouched[] = {app::KEY_CAMERA_MOVE_FORWARD2, app::KEY_CAMERA_MOVE_BACKWARD2,
                               app::KEY_CAMERA_MOVE_LEFT2, app::KEY_CAMERA_MOVE_RIGHT2};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(app::ShortcutManager::GetCommandKey(untouched[i]), second[i]) << untouched[i];
}

TEST_F(CombatRootHotKeys, KeysBoundBeforeTheTablesFirstQueryAreNotOverwrittenByItsDefaults) {
  // No key is queried before this call. If the table filled in its defaults at the first query
  // without regard to what is bound, the next line would read the default instead of 0x3F.
  UICombat::RegisterHotKeys(Settings({{u"settings/game/hot_keys/key_combat_action_stop", Variant::fromWString(u"DIK_F5")}}));
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_ACTION_STOP), 0x3F);
}

TEST_F(CombatRootHotKeys, TheCinematicModeChosenByTheUserNeverStartsByItself) {
  struct Row {
    int32_t fancyMode;
    int32_t expectedTime;
  };
  // Both rows set the time to 45. With the mode on, the 45 is replaced by 10000000, a delay so
  // long that the mode does not start by itself; with the mode off, the 45 is kept.
  for (const Row& row : {Row{1, 10000000}, Row{0, 45}}) {
    UICombat::RegisterHotKeys(Settings({{u"settings/game/camera_fancy_mode", Variant::fromInt(row.fancyMode)},
                                        {u"settings/game/camera_fancy_mode_time", Variant::fromInt(45)},
                                        {u"settings/game/orders_with_mouse_buttons", Variant::fromInt(1)}}));
    EXPECT_EQ(dsp::GetGameTweakables().FANCY_MODE, row.fancyMode);
    EXPECT_EQ(dsp::GetGameTweakables().FANCY_MODE_TIME, row.expectedTime) << row.fancyMode;
    EXPECT_EQ(dsp::GetGameTweakables().PERVERTED_MOUSE_BUTTONS, 1);
  }
  // Without a manager there is no table to bind into, yet the tweakables must still be handled.
  // The empty settings return each fallback, and the time left by the second row, 45, has to
  // survive.
  kv::SubsystemRegistry::ShutdownSubsystem(app::ShortcutManager::Instance());
  UICombat::RegisterHotKeys(Settings({}));
  EXPECT_EQ(dsp::GetGameTweakables().FANCY_MODE_TIME, 45) << "unset: the tweakable's value stays; no key table, no crash";
  // TearDown shuts down the registered manager, so there must be one again.
  kv::SubsystemRegistry::RegisterSubsystem(new app::ShortcutManager());
}

// A game mode of the rule word given.
class RuleMode : public logic::LGameBase {
 public:
  // The rule word is set directly in the constructor, so the mode counts as multiplayer or not
  // from the moment it hangs under the logic root.
  RuleMode(hrxLogicEntry* parent, uint32_t rules) : LGameBase(parent, u"RuleMode") { m_ruleFlags = rules; }
  bool FillSaveInfo(logic::GAME_INFO&) override { return false; }
};

// The toolkit with the sample's screen files, the application process and its main window.
class CombatRootScreen : public test::TempHomeTest {
 protected:
  // Scripts the windows ask for run on the fixture's own Lua machine, so the sample's screen files
  // really build their controls.
  struct Services : test::GuiTestServices {
    void ExecScriptFile(const kv::kvString& path) override { machine->ExecFile(path); }
    void ExecScriptString(const kv::kvString& script) override { machine->ExecString(script); }
    kv::kvLuaMachine* machine = nullptr;
  };
  // A HUD that counts its draws.
  class CountingHud : public kv::XWin {
   public:
    // Its onDraw counts and does nothing else, so the count tells exactly how often the parent
    // drew this window.
    CountingHud() : kv::XWin(nullptr, kv::kvString(u"CountingHud")) {}
    void onDraw() override { ++draws; }
    int draws = 0;
  };

  void SetUp() override {
    TempHomeTest::SetUp();
    test::BootEventManagerWithMainQueue();
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    resources.SetInstance(&resources);
    kv::UICreator::OpenLua(machine.GetState());
    kv::UICreator::Instance();
    // The services get their Lua machine and renderer before they are installed, and the
    // application and the main window come last, since building windows relies on all of it.
    services.machine = &machine;
    services.renderer = &recorder;
    kv::XWinServices::Install(&services);
    application = std::make_unique<hrxApplication>();
    main = new UIAppMain(0);
    app::PauseRequests::SetOverlay(&overlay);
  }
  // The overlay, the developer setting, the hide switch and the window's active state are shared
  // by the whole process; left as a test set them, they would change the tests that follow. After
  // them the main window goes first, while the application and the services still exist.
  void TearDown() override {
    app::PauseRequests::SetOverlay(nullptr);
    kv::kvEnvironmentVariables::getInstance()->Set(u"dev_gui", u"0");
    ui::GetInterfaceConsoleVariables().hide_combat_ui = false;
    platform::d3d9::SetWindowActive(true);
    if (main != nullptr) main->Destroy();
    application.reset();
    kv::XWinServices::Install(nullptr);
    resources.SetInstance(nullptr);
    kv::SubsystemRegistry::DeactivateAll();
    TempHomeTest::TearDown();
  }
  // A root hung under the main window, as the battle's first tick has it.
  UICombat* AttachedRoot(int32_t mode = UICombat::kModeBattle) {
    auto* root = new UICombat(mode);
    // PostAttach only queues the attachment. The application has no thread of its own here, so
    // Step runs the queued command on the test's thread, and only then does the root have its
    // parent.
    root->PostAttach();
    application->Step();
    EXPECT_EQ(root->GetParent(), main);
    return root;
  }
  static kv::XWin* Control(kv::XWin& root, const char16_t* name) {
    return root.FindChildByName(kv::kvString(name), false);
  }
  static void Click(kv::XWin& button) {
    // Posts the event a pressed button would send and processes the queue at once, so the handler
    // has run when Click returns. No mouse position is involved, so it does not matter whether the
    // button could be hit.
    kv::kvEventManager::Instance()->PostEventByName(
        kv::kvString::Format(u"%s.%s", button.GetEventerName().c_str(), u"OnClick"), button.GetEventerId(), nullptr, 0);
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }

  kv::kvResourceManager resources;
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  test::RecordingRenderer recorder;
  Services services;
  std::unique_ptr<hrxApplication> application;
  UIAppMain* main = nullptr;
  test::RecordingPauseOverlay overlay;
};

TEST_F(CombatRootScreen, OneHudShowsAtATimeAndTheSwitchCyclesThemInIndexOrder) {
  UICombat* root = AttachedRoot();
  // The HUDs are made in the order 3, 1, 2, so a switch that followed the order of creation
  // instead of the index would fail the cycle below.
  auto* second = new UICombatantHuman(root, 3, 0);
  auto* first = new UICombatantHuman(root, 1, 0);
  auto* observer = new UICombatantObserver(root, 2, 0);
  EXPECT_EQ(first->GetParent(), root);
  EXPECT_EQ(root->GetChildren().front(), observer) << "each HUD goes first, below the root's own controls";
  EXPECT_FALSE(first->HasFlag(kv::XWin::kVisible)) << "hidden until the root shows it";
  EXPECT_EQ(root->getCombatantUI(1), first);
  EXPECT_EQ(root->getCombatantUI(3), second);
  EXPECT_EQ(root->getCombatantUI(7), nullptr);
  {
    test::LogCapture log;
    // Index 2 holds an observer, and both lookups give out human HUDs only: each logs the same
    // error and returns null. Activating index 7, which holds nothing, logs an error of its own,
    // which makes three lines in all.
    EXPECT_EQ(root->getCombatantUI(2), nullptr);
    EXPECT_EQ(root->GetCombatantHud(2), nullptr);
    root->ActivateCombatant(7);
    EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"ERROR: UICombat::getCombatantUI - Invalid type.",
                                                        u"ERROR: UICombat::getCombatantUI - Invalid type.",
                                                        u"ERROR: UICombat::ActivateCombatant: Invalid combatant ID."}));
  }
  EXPECT_EQ(root->GetCurrentCombatant(), 0);
  // The current index starts at 0, and the HUDs sit at 1, 2 and 3. The switch therefore has no HUD
  // to start from and leaves the index alone.
  root->SwitchToNextCombatant();
  EXPECT_EQ(root->GetCurrentCombatant(), 0) << "nothing while the current index holds no HUD";

  // Set before the first draw, because that draw binds the player switch and decides from this
  // setting whether it is shown.
  kv::kvEnvironmentVariables::getInstance()->Set(u"dev_gui", u"1");
  root->onDraw();
  kv::XWin* button = Control(*root, u"btnMain");
  ASSERT_NE(button, nullptr);
  root->ActivateCombatant(1);
  // Starting from 1 the clicks lead to 2 and 3 and then wrap round to 1, skipping the empty index
  // 0.
  const std::vector<std::pair<int32_t, kv::XWin*>> cycle = {{2, observer}, {3, second}, {1, first}};
  for (const auto& [index, shown] : cycle) {
    Click(*button);
    EXPECT_EQ(root->GetCurrentCombatant(), index);
    // All three are checked after every click: the new HUD must be shown and the previous one
    // hidden again. The casts give the list a common element type.
    for (kv::XWin* hud : {static_cast<kv::XWin*>(first), static_cast<kv::XWin*>(observer), static_cast<kv::XWin*>(second)}) {
      EXPECT_EQ(hud->HasFlag(kv::XWin::kVisible), hud == shown) << index;
    }
  }
  // The id is noted while the HUD still exists; after Destroy the pointer must not be used, but a
  // lookup by id can still show that the window is gone.
  const int32_t id = first->GetId();
  root->Destroy();
  EXPECT_EQ(kv::XWin::FindById(id), nullptr) << "the HUDs go with the root";
}

TEST_F(CombatRootScreen, TheFirstDrawBindsTheControlsAndThePlayerSwitchIsADevelopersControl) {
  struct Row {
    int32_t mode;
    const char16_t* devGui;
    const char16_t* caption;
    bool shown;
  };
  // The same button serves two modes: in a battle it switches players, in the exit mode it leaves,
  // and the caption tells which. The first two rows differ only in the developer setting and show
  // that it decides whether a battle shows the button.
  for (const Row& row : {Row{UICombat::kModeBattle, u"0", u"Switch Plr.", false},
                         Row{UICombat::kModeBattle, u"1", u"Switch Plr.", true},
                         Row{UICombat::kModeExit, u"1", u"Exit", true}}) {
    kv::kvEnvironmentVariables::getInstance()->Set(u"dev_gui", row.devGui);
    UICombat* root = AttachedRoot(row.mode);
    root->onDraw();
    auto* button = dynamic_cast<kv::XTextButton*>(Control(*root, u"btnMain"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetText(), row.caption);
    EXPECT_EQ(button->HasFlag(kv::XWin::kVisible), row.shown) << row.mode;
    EXPECT_FALSE(button->HasFlag(kv::XWin::kTabStop)) << "the switch never takes the focus";
    EXPECT_FALSE(Control(*root, u"black_cover")->HasFlag(kv::XWin::kVisible));
    EXPECT_FALSE(Control(*root, u"connection_state")->HasFlag(kv::XWin::kVisible)) << "no multiplayer game";
    EXPECT_TRUE(root->IsConnectionIndicatorHidden());
    root->Destroy();
  }
}

TEST_F(CombatRootScreen, AScreenWithoutItsControlsNamesTheFirstMissingAndBindsNoHotKeys) {
  kv::SubsystemRegistry::RegisterSubsystem(new app::ShortcutManager());
  // This query comes first so that the table is in use before the next line puts 0x3F on the stop
  // command as a mark. Had the root bound its hot keys, the mark would have been overwritten.
  app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_ACTION_STOP);
  app::ShortcutManager::RegisterKeyMapping(app::KEY_COMBAT_ACTION_STOP, 0x3F);
  // The screen name does not exist in the file, so the root ends up without any of its controls.
  auto* root = new UICombat(UICombat::kModeBattle, kv::kvString(u"data/GUI/common/XDialogs.lua:NoSuchScreen"));
  {
    test::LogCapture log;
    // Called directly, so the log holds nothing but what the binding itself writes. A single line
    // shows that it gives up at the first missing control instead of listing them all.
    root->onGUICreate();
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: UIInit: control not found - btnMain"});
  }
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_ACTION_STOP), 0x3F) << "the hot keys were not bound";
  EXPECT_TRUE(root->IsConnectionIndicatorHidden());
  root->Destroy();
}

TEST_F(CombatRootScreen, InMultiplayerTheIndicatorHidesForThreeAndAHalfSecondsAfterEachTimeAdjustment) {
  struct Row {
    uint32_t rules;
    bool multiplayer;
  };
  // The two rows run the same steps and differ only in the rule word, so each expectation below is
  // either tied to the multiplayer flag or holds for both.
  for (const Row& row : {Row{logic::kRuleFlagsMultiplayer, true}, Row{logic::LGameBase::kDefaultRuleFlags, false}}) {
    auto* logicRoot = new hrxLogicEntryMain(0);
    // The game mode is in place before the root is built and drawn, because the indicator's
    // visibility depends on its rules. The parent it is given keeps it, so no pointer is needed
    // here.
    new RuleMode(logicRoot, row.rules);
    UICombat* root = AttachedRoot();
    root->onDraw();
    kv::XWin* indicator = Control(*root, u"connection_state");
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->HasFlag(kv::XWin::kVisible), row.multiplayer);
    EXPECT_EQ(root->IsConnectionIndicatorHidden(), !row.multiplayer) << "drawn until the first adjustment";
    services.now = 10.0f;
    // The event only waits in the root's queue; Run takes it up and notes the time. Taken up at
    // 10.0, it hides the indicator until 13.5, which is why 13.4 still counts as hidden and 13.6
    // does not.
    root->QueueEvent(app::CombatScreen::kEventTargetTime, 0);
    root->Run();
    EXPECT_TRUE(root->IsConnectionIndicatorHidden());
    EXPECT_EQ(indicator->GetEffect() != nullptr, row.multiplayer) << "no effect on a hidden indicator";
    services.now = 13.4f;
    EXPECT_TRUE(root->IsConnectionIndicatorHidden());
    services.now = 13.6f;
    EXPECT_EQ(root->IsConnectionIndicatorHidden(), !row.multiplayer) << "adjustments stopped: drawn again";
    root->Destroy();
    logicRoot->Destroy();
  }
}

TEST_F(CombatRootScreen, HideCombatUiDrawsTheCurrentHudAlone) {
  kv::kvEnvironmentVariables::getInstance()->Set(u"dev_gui", u"1");
  UICombat* root = AttachedRoot();
  auto* hud = new CountingHud();
  // Index 0 is the current one from the start, so this HUD is the one that has to keep drawing
  // when the rest is hidden.
  root->AddCombatantUI(hud, 0);
  root->ActivateCombatant(0);
  // Standing for the root's own controls.
  auto* control = new CountingHud();
  root->InsertChild(control, true);
  // The first argument sets flags and the second clears them, so this makes the root visible.
  root->ModifyFlags(kv::XWin::kVisible, 0);
  root->onDraw();
  EXPECT_EQ(hud->draws, 1);
  EXPECT_EQ(control->draws, 1);
  ui::GetInterfaceConsoleVariables().hide_combat_ui = true;
  // The second draw reaches the HUD again, 2 in all, while the plain child stays at 1: the switch
  // leaves out the root's own children but not the current HUD.
  root->onDraw();
  EXPECT_EQ(hud->draws, 2);
  EXPECT_EQ(control->draws, 1) << "the root's own controls are not drawn";
  root->Destroy();
}

// The sound system as the root's end sees it: the scene ("mob") sounds stopped.
class SceneSound : public kv::SubsystemImpl<SceneSound>, public test::QuietDisplaySound {
 public:
  // Registered under the sound system's name, so the root's call to stop the scene sounds arrives
  // at this object and is counted.
  static constexpr const char* kTypeName = "SoundSystem";
  void StopSceneSound() override { ++stops; }
  int stops = 0;
};

TEST_F(CombatRootScreen, TheFirstRunShowsTheScreenAndTheFirstHudAddsTheModifiersAndTheEndTakesThemAway) {
  auto* sound = static_cast<SceneSound*>(kv::SubsystemRegistry::RegisterSubsystem(new SceneSound()));
  UICombat* root = AttachedRoot();
  auto* hud = new UICombatantHuman(root, 0, 0);
  EXPECT_EQ(app::ExplosionCameraModifier::Instance(), nullptr);
  // Building and attaching the root leaves the camera alone; the modifiers come with its first
  // run, and so does the display of the first HUD.
  root->Run();
  EXPECT_NE(app::ExplosionCameraModifier::Instance(), nullptr);
  EXPECT_TRUE(hud->HasFlag(kv::XWin::kVisible));
  // The root's run does not change the screen by itself: the main window takes it up in its own
  // run.
  main->Run();
  EXPECT_EQ(main->GetCurrentScreen(), root) << "the main window shows it";
  EXPECT_TRUE(overlay.requests.empty());
  UIIngameMenu* menu = UIIngameMenu::Open(0);
  ASSERT_NE(menu, nullptr);
  const int32_t menuId = menu->GetId();
  // One call has to undo everything at once: the camera modifiers go, the pause overlay gets
  // exactly one request to clear, the open menu closes and the scene sounds stop once.
  root->Destroy();
  EXPECT_EQ(app::ExplosionCameraModifier::Instance(), nullptr);
  EXPECT_EQ(overlay.requests, std::vector<uint32_t>{app::PauseRequests::kClear});
  EXPECT_EQ(kv::XWin::FindById(menuId), nullptr) << "the in-game menu closes with the battle";
  EXPECT_EQ(sound->stops, 1) << "the scene sounds stop with the battle";
}

// The kind-5 pause requests the client has queued.
size_t AutomaticPauses(const logic::GameClient& client) {
  size_t count = 0;
  for (const auto& command : client.GetOutgoing()) {
    // Other commands in the queue give null here and are passed over. Of the pause requests only
    // those of the focus kind that switch the pause on are counted, not those that end one.
    const auto* pause = dynamic_cast<const logic::cmd::protocol::GamePauseRequest*>(command.get());
    if (pause != nullptr && pause->m_kind == UICombat::kFocusPauseKind && pause->m_value) ++count;
  }
  return count;
}

TEST_F(CombatRootScreen, EachLossOfFocusAsksOneAutomaticPauseInSinglePlayerBattlesAndNoneInMultiplayer) {
  struct Row {
    uint32_t rules;
    size_t expected;
  };
  for (const Row& row : {Row{logic::LGameBase::kDefaultRuleFlags, 2}, Row{logic::kRuleFlagsMultiplayer, 0}}) {
    auto* logicRoot = new hrxLogicEntryMain(0);
    new RuleMode(logicRoot, row.rules);
    logic::GameClient client;
    // Makes this client the current one for the rest of the pass, so the battle's requests land in
    // its outgoing queue, where they can be counted.
    logic::CurrentGameClientScope current(&client);
    client.SetState(logic::ClientPhase::Running);
    UICombat* battle = AttachedRoot();
    // The battle runs twice while the window is inactive but may ask only once, so the watch
    // reacts to the change and not to the state. The run with the window active again arms it for
    // the next loss: two losses, two requests.
    for (int32_t loss = 0; loss < 2; ++loss) {
      platform::d3d9::SetWindowActive(false);
      battle->Run();
      battle->Run();
      platform::d3d9::SetWindowActive(true);
      battle->Run();
    }
    EXPECT_EQ(AutomaticPauses(client), row.expected) << row.rules;
    // The focus is lost once more, but in a phase other than running, so the count has to stay
    // where it was.
    client.SetState(logic::ClientPhase::Outcome);
    platform::d3d9::SetWindowActive(false);
    battle->Run();
    EXPECT_EQ(AutomaticPauses(client), row.expected) << "only while the battle plays";
    platform::d3d9::SetWindowActive(true);
    battle->Destroy();
    logicRoot->Destroy();
  }
}

// The logic thread asks for the battle's root and a HUD, again and again, while the main thread
// runs its frames and builds other screens from their files: every window is built on the main
// thread, handed over whole, and the root the logic lets go is destroyed there.
TEST_F(CombatRootScreen, ABattleStartsWhileTheMainThreadLoadsOtherScreens) {
  UIInGameScreens screens;
  constexpr int kBattles = 4;
  std::atomic<bool> done{false};
  // Both lists are written by the logic thread alone and read only after it has been joined, so
  // they need no lock.
  std::vector<int32_t> rootIds;
  std::vector<bool> hudsInRoots;
  std::thread logicThread([&] {
    for (int battle = 0; battle < kBattles; ++battle) {
      // This call waits until the main thread has built the window, so it returns only because the
      // loop below keeps stepping the application.
      std::shared_ptr<app::CombatScreen> root = screens.CreateCombatScreen();
      app::HumanHud* hud = root ? screens.CreateHumanHud(*root, 0, 1) : nullptr;
      // A failed construction is noted as -1, which the check at the end reports; the thread
      // itself goes on with the next battle.
      rootIds.push_back(root ? dynamic_cast<kv::XWin*>(root.get())->GetId() : -1);
      hudsInRoots.push_back(hud != nullptr && hud->GetHudWindow().GetParent() == dynamic_cast<kv::XWin*>(root.get()));
      // The root may be sent events from the logic thread. Right after this the shared pointer
      // goes out of scope, which lets the root go with the event possibly still waiting.
      if (root) root->QueueEvent(app::CombatScreen::kEventTargetTime, 0);
    }
    done = true;
  });
  int frames = 0;
  // At least two frames are run even if the logic thread finishes early, so other screens really
  // are built alongside. Each pass also steps the application, without which the logic thread
  // would wait forever.
  while (!done.load() || frames < 2) {
    auto* other = new UICommon(main, kv::kvString(u"Other"));
    kv::UICreator::Instance().InitUI(other, kv::kvString(u"data/GUI/UIMain/_init.lua"));
    application->Step();
    main->Run();
    other->Destroy();
    ++frames;
  }
  logicThread.join();
  // The last root may have been let go after the loop's final step. One more step carries out its
  // destruction before the ids are looked up.
  application->Step();
  ASSERT_EQ(rootIds.size(), static_cast<size_t>(kBattles));
  for (int battle = 0; battle < kBattles; ++battle) {
    EXPECT_GE(rootIds[battle], 0) << battle;
    EXPECT_TRUE(hudsInRoots[battle]) << battle;
    EXPECT_EQ(kv::XWin::FindById(rootIds[battle]), nullptr) << "released by the logic, destroyed on the main thread";
  }
}

// The logic parks the main process around some ticks; a battle built in one of them lets it go for
// the construction and parks it again.
TEST_F(CombatRootScreen, ABattleBuiltWhileTheLogicHoldsTheMainProcessParkedParksItAgain) {
  UIInGameScreens screens;
  std::atomic<bool> done{false};
  std::atomic<bool> parkedAgain{false};
  int32_t rootId = -1;
  std::thread logicThread([&] {
    // Waits until the main process is parked, which happens in the stepping loop below. Parked, it
    // cannot build a window, so CreateCombatScreen has to release it for that time.
    ASSERT_EQ(application->Suspend(hrxProcess::kInfinite), platform::WaitResult::Signalled);
    std::shared_ptr<app::CombatScreen> root = screens.CreateCombatScreen();
    rootId = root ? dynamic_cast<kv::XWin*>(root.get())->GetId() : -1;
    // Read before Resume, so it shows the state that CreateCombatScreen left behind: the request
    // to stay parked must be in force again.
    parkedAgain = (application->GetState() & hrxProcess::kSuspendRequested) != 0;
    application->Resume();
    // Let go before the flag is set, so the root's destruction is already queued when the main
    // loop ends and the step after the join can carry it out.
    root.reset();
    done = true;
  });
  while (!done.load()) application->Step();
  logicThread.join();
  application->Step();
  EXPECT_GE(rootId, 0);
  EXPECT_TRUE(parkedAgain.load());
  EXPECT_EQ(kv::XWin::FindById(rootId), nullptr);
}

// The battle is built under the data lock, which the main thread's display takes in its frames: the
// waiting logic thread lets go of it meanwhile and holds it again once the window is there.
TEST_F(CombatRootScreen, ALogicThreadHoldingTheDataLockLetsTheMainThreadsFramesTakeIt) {
  auto* data = static_cast<kv::kvDataManager*>(kv::SubsystemRegistry::RegisterSubsystem(new kv::kvDataManager()));
  UIInGameScreens screens;
  std::atomic<bool> done{false};
  int32_t heldAfter = -1;
  bool built = false;
  std::thread logicThread([&] {
    // Held twice, because the lock counts its levels: giving back only one of them would still
    // keep the main thread out.
    kv::kvDataManager::DataLockGuard outer(*data);
    kv::kvDataManager::DataLockGuard inner(*data);
    std::shared_ptr<app::CombatScreen> root = screens.CreateCombatScreen();
    built = root != nullptr;
    // Returns how many levels this thread held, which is the number the test is after. They are
    // taken back at once, so that both guards still have something to release when they go.
    heldAfter = data->ReleaseHeldData();
    data->RetakeHeldData(heldAfter);
    done = true;
  });
  // Each pass takes the data lock as a drawn frame would, and only then steps the application. If
  // the waiting logic thread kept the lock, this thread would stop here and never build the
  // window, and both would wait forever.
  while (!done.load()) {
    { kv::kvDataManager::DataLockGuard frame(*data); }
    application->Step();
  }
  logicThread.join();
  application->Step();
  EXPECT_TRUE(built);
  EXPECT_EQ(heldAfter, 2) << "both levels held again";
}

TEST_F(CombatRootScreen, AMainProcessWhoseLoopEndedBuildsNoWindowAndReleasesTheWaitingThread) {
  UIInGameScreens screens;
  std::shared_ptr<app::CombatScreen> root;
  std::atomic<bool> posted{false};
  std::thread logicThread([&] {
    // Set just before the call, so the queue may be closed before or after the request reaches it.
    // Both orders must end the same way: the wait is over and no window is made.
    posted = true;
    root = screens.CreateCombatScreen();
  });
  while (!posted.load()) std::this_thread::yield();
  // The application is never stepped in this test, so closing the queue is the only thing that can
  // release the logic thread.
  application->CloseCommands();
  logicThread.join();
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(UICombat::Instance(), nullptr);
}

// The quick help becomes the main window's screen over the battle; when it closes the battle's
// interface is the screen again (shown, with its HUD active).
TEST_F(CombatRootScreen, TheQuickHelpTakesTheScreenAndGivesItBackToTheBattle) {
  UICombat* root = AttachedRoot();
  auto* hud = new UICombatantHuman(root, 0, 0);
  // Frames with each cross-fade ended at once (the fades run on drawn frames).
  const auto frames = [this] {
    // A change of screen needs more than one run of the main window, with a fade in between that
    // would wait for drawn frames. Removing the running fader before each of the three runs lets
    // the change finish.
    for (int i = 0; i < 3; ++i) {
      if (UIFader* fade = UIFader::GetRunning()) fade->Destroy();
      main->Run();
    }
  };
  root->Run();
  frames();
  ASSERT_EQ(main->GetCurrentScreen(), root);
  // The help is given the HUD's id rather than a pointer, and becomes the screen without a call
  // from the test; the frames that follow carry out the change.
  auto* help = new UIFullscreenHelp(hud->GetId());
  frames();
  EXPECT_EQ(main->GetCurrentScreen(), help);
  EXPECT_FALSE(hud->IsVisibleChain()) << "the battle is behind the page";
  help->onKeyUp(UIFullscreenHelp::kKeyF1, 0);
  frames();
  EXPECT_EQ(main->GetCurrentScreen(), help) << "F1 keeps it";
  // Any key other than F1 would do here: F1 was ignored above, while this one closes the page. The
  // help window is not used again after this.
  help->onKeyUp(0x17, 0);
  frames();
  EXPECT_EQ(main->GetCurrentScreen(), root);
  EXPECT_TRUE(hud->IsVisibleChain());
}

}  // namespace
