// The battle interface's root: the user's hot keys bound into the key table, the combatant table
// (one HUD shown, the developer's player switch, the scene commands' way to the player's HUD), the
// camera modifiers a battle adds at its first run and releases at its end, and the focus watch.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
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
#include "tests/app/Hooks/RecordingPauseOverlay.h"
#include "tests/app/Process/PublishedEventManager.h"
#include "ui/InGame/UICombat.h"
#include "ui/InGame/UICombatantHUDs.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

// Drives the battle root through its public calls and reads the results from process-wide state:
// the key table, the tweakables, the pause overlay, the camera modifier's instance and the
// client's outgoing commands. The hot-key tests feed a settings reader to RegisterHotKeys and need
// a registered ShortcutManager, while the table tests build HUDs or a logic tree around a UICombat
// and step it with RunWindows. Because that state outlives a test, each fixture puts back what its
// tests change, and a test that alters more has to restore it itself.
class CombatRootHotKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::SubsystemRegistry::RegisterSubsystem(new app::ShortcutManager());
    // RegisterHotKeys writes into the shared tweakables as well as the key table, so a copy is
    // kept here for TearDown to put back.
    m_saved = dsp::GetGameTweakables();
  }
  void TearDown() override {
    dsp::GetGameTweakables() = m_saved;
    kv::SubsystemRegistry::ShutdownSubsystem(app::ShortcutManager::Instance());
  }
  // The user's settings: the values given, the default for the rest.
  static UICombat::SettingReader Settings(std::map<std::u16string, Variant> values) {
    // The map is captured by value because the reader outlives this function's parameter. A path
    // missing from the map yields the caller's fallback, which is how a test leaves a setting
    // unset.
    return [values](const kv::kvString& path, const Variant& fallback) {
      auto found = values.find(path);
      return found != values.end() ? found->second : fallback;
    };
  }
  dsp::GameTweakables m_saved;
};

TEST_F(CombatRootHotKeys, TheUsersKeysAreBoundAndTheOthersKeepTheTablesKeys) {
  // These queries run before any binding, so they record the table's own keys for four commands
  // that the settings below do not name. The loop at the end compares against them.
  const uint8_t second[] = {app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_MOVE_FORWARD2),
                            app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_MOVE_BACKWARD2),
                            app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_MOVE_LEFT2),
                            app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_MOVE_RIGHT2)};
  UICombat::RegisterHotKeys(Settings({{u"settings/game/hot_keys/key_combat_action_stop", Variant::fromWString(u"DIK_F5")},
                                      {u"settings/game/hot_keys/key_combat_action_load", Variant::fromWString(u"DIK_NOPE")}}));
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_ACTION_STOP), 0x3F) << "F5";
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

// Unlike the test above, nothing reads the key table before RegisterHotKeys here. A table that
// filled in its defaults at the first query would replace F5 with its own key, and the check would
// fail.
TEST_F(CombatRootHotKeys, KeysBoundBeforeTheTablesFirstQueryAreNotOverwrittenByItsDefaults) {
  UICombat::RegisterHotKeys(Settings({{u"settings/game/hot_keys/key_combat_action_stop", Variant::fromWString(u"DIK_F5")}}));
  EXPECT_EQ(app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_ACTION_STOP), 0x3F);
}

TEST_F(CombatRootHotKeys, TheCinematicModeChosenByTheUserNeverStartsByItself) {
  struct Row {
    int32_t fancyMode;
    int32_t expectedTime;
  };
  // Both rows set the time to 45. With mode 1 that setting gives way to 10000000, and with mode 0
  // it is used as given. The order matters: the second row leaves 45 in the tweakable, which the
  // check with empty settings further down relies on.
  for (const Row& row : {Row{1, 10000000}, Row{0, 45}}) {
    UICombat::RegisterHotKeys(Settings({{u"settings/game/camera_fancy_mode", Variant::fromInt(row.fancyMode)},
                                        {u"settings/game/camera_fancy_mode_time", Variant::fromInt(45)},
                                        {u"settings/game/orders_with_mouse_buttons", Variant::fromInt(1)}}));
    EXPECT_EQ(dsp::GetGameTweakables().FANCY_MODE, row.fancyMode);
    EXPECT_EQ(dsp::GetGameTweakables().FANCY_MODE_TIME, row.expectedTime) << row.fancyMode;
    EXPECT_EQ(dsp::GetGameTweakables().PERVERTED_MOUSE_BUTTONS, 1);
  }
  kv::SubsystemRegistry::ShutdownSubsystem(app::ShortcutManager::Instance());
  UICombat::RegisterHotKeys(Settings({}));
  EXPECT_EQ(dsp::GetGameTweakables().FANCY_MODE_TIME, 45) << "unset: the tweakable's value stays; no key table, no crash";
  // TearDown shuts down whatever Instance returns, so the test has to leave a manager registered
  // again.
  kv::SubsystemRegistry::RegisterSubsystem(new app::ShortcutManager());
}

// The overlay, the dev_gui variable and the window's active state belong to the process. TearDown
// resets all three even when a test stops halfway, and detaches the overlay before the member it
// points to is destroyed.
class CombatRootTable : public ::testing::Test {
 protected:
  void SetUp() override { app::PauseRequests::SetOverlay(&m_overlay); }
  void TearDown() override {
    app::PauseRequests::SetOverlay(nullptr);
    kv::kvEnvironmentVariables::getInstance()->Set(u"dev_gui", u"0");
    platform::d3d9::SetWindowActive(true);
  }
  test::RecordingPauseOverlay m_overlay;
};

TEST_F(CombatRootTable, OneHudShowsAtATimeAndTheSwitchCyclesThemInIndexOrder) {
  auto root = std::make_shared<UICombat>();
  // The HUDs are made in the order 3, 1, 2, so a switch that followed creation order rather than
  // index would be caught below. They take the root as parent and the test never deletes them.
  auto* second = new UICombatantHuman(root.get(), 3, 0);
  auto* first = new UICombatantHuman(root.get(), 1, 0);
  auto* observer = new UICombatantObserver(root.get(), 2, 0);
  EXPECT_FALSE(first->HasFlag(kv::XWin::kVisible)) << "hidden until the root shows it";
  EXPECT_EQ(root->getCombatantUI(1), first);
  EXPECT_EQ(root->getCombatantUI(3), second);
  EXPECT_EQ(root->getCombatantUI(7), nullptr);
  {
    // Index 2 holds an observer, not a human HUD, so both lookups return null and log the same
    // error. Index 7 holds nothing, and activating it logs its own error and leaves the current
    // index at 0.
    test::LogCapture log;
    EXPECT_EQ(root->getCombatantUI(2), nullptr);
    EXPECT_EQ(root->GetCombatantHud(2), nullptr);
    root->ActivateCombatant(7);
    EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"ERROR: UICombat::getCombatantUI - Invalid type.",
                                                        u"ERROR: UICombat::getCombatantUI - Invalid type.",
                                                        u"ERROR: UICombat::ActivateCombatant: Invalid combatant ID."}));
  }
  EXPECT_EQ(root->GetCurrentCombatant(), 0);
  root->SwitchToNextCombatant();
  EXPECT_EQ(root->GetCurrentCombatant(), 0) << "nothing while the current index holds no HUD";

  root->ActivateCombatant(1);
  // Starting from 1, the switch goes to 2, then 3, then wraps to 1, passing over the empty index
  // 0. The observer takes its turn even though getCombatantUI refuses it.
  const std::vector<std::pair<int32_t, kv::XWin*>> cycle = {{2, observer}, {3, second}, {1, first}};
  for (const auto& [index, shown] : cycle) {
    root->SwitchToNextCombatant();
    EXPECT_EQ(root->GetCurrentCombatant(), index);
    // All three HUDs are checked at each step, which also proves that the one shown before was
    // hidden.
    for (kv::XWin* hud : {static_cast<kv::XWin*>(first), static_cast<kv::XWin*>(observer), static_cast<kv::XWin*>(second)}) {
      EXPECT_EQ(hud->HasFlag(kv::XWin::kVisible), hud == shown) << index;
    }
  }
}

TEST_F(CombatRootTable, ThePlayerSwitchIsADeveloperControl) {
  UICombat battle;
  EXPECT_EQ(battle.GetMode(), UICombat::kModeBattle);
  EXPECT_EQ(battle.GetSwitchCaption(), u"Switch Plr.");
  EXPECT_FALSE(battle.IsSwitchButtonShown());
  kv::kvEnvironmentVariables::getInstance()->Set(u"dev_gui", u"1");
  EXPECT_TRUE(battle.IsSwitchButtonShown());
  EXPECT_EQ(UICombat(UICombat::kModeExit).GetSwitchCaption(), u"Exit");
  // dev_gui is still 1 here, so it is the mode alone that keeps the button hidden.
  EXPECT_FALSE(UICombat(UICombat::kModeNoSwitch).IsSwitchButtonShown());
}

TEST_F(CombatRootTable, TheFirstRunAddsTheShakeAndShowsTheFirstHudAndTheEndClearsPausesAndModifiers) {
  hrxApplication application;
  auto root = std::make_shared<UICombat>();
  auto* hud = new UICombatantHuman(root.get(), 0, 0);
  root->RunWindows();
  EXPECT_EQ(app::ExplosionCameraModifier::Instance(), nullptr) << "not before the window is attached";
  root->PostAttach();
  application.Step();
  root->RunWindows();
  EXPECT_NE(app::ExplosionCameraModifier::Instance(), nullptr);
  EXPECT_TRUE(hud->HasFlag(kv::XWin::kVisible));
  EXPECT_TRUE(m_overlay.requests.empty());
  // Nothing was requested from the overlay up to this point, so the single kClear checked below
  // comes from the root's destruction.
  root.reset();
  EXPECT_EQ(app::ExplosionCameraModifier::Instance(), nullptr);
  EXPECT_EQ(m_overlay.requests, std::vector<uint32_t>{app::PauseRequests::kClear});
}

// A game mode of the rule word given.
class RuleMode : public logic::LGameBase {
 public:
  // The rule word is assigned after the base constructor has run, so it replaces whatever flags
  // the base set.
  RuleMode(hrxLogicEntry* parent, uint32_t rules) : LGameBase(parent, u"RuleMode") { m_ruleFlags = rules; }
  bool FillSaveInfo(logic::GAME_INFO&) override { return false; }
};

// The kind-5 pause requests the client has queued.
size_t AutomaticPauses(const logic::GameClient& client) {
  // The outgoing list is only read, not emptied, so the count is a running total for the client.
  // Requests whose m_value is false are left out.
  size_t count = 0;
  for (const auto& command : client.GetOutgoing()) {
    const auto* pause = dynamic_cast<const logic::cmd::protocol::GamePauseRequest*>(command.get());
    if (pause != nullptr && pause->m_kind == UICombat::kFocusPauseKind && pause->m_value) ++count;
  }
  return count;
}

TEST_F(CombatRootTable, EachLossOfFocusAsksOneAutomaticPauseInSinglePlayerBattlesAndNoneInMultiplayer) {
  struct Row {
    uint32_t rules;
    size_t expected;
  };
  for (const Row& row : {Row{logic::LGameBase::kDefaultRuleFlags, 2}, Row{logic::kRuleFlagsMultiplayer, 0}}) {
    PublishedEventManager events;
    auto* root = new hrxLogicEntryMain(events.CreateQueue());
    new RuleMode(root, row.rules);
    logic::GameClient client;
    // The client is the current one until the end of this pass, so each row counts on a client of
    // its own.
    logic::CurrentGameClientScope current(&client);
    client.SetState(logic::ClientPhase::Running);
    hrxApplication application;
    auto battle = std::make_shared<UICombat>();
    battle->PostAttach();
    application.Step();
    // The windows run twice during each loss, so a watch that asked at every run would reach 4
    // instead of 2. The run after the window becomes active again lets the watch see the focus
    // return, so that the next loss counts as a new one.
    for (int32_t loss = 0; loss < 2; ++loss) {
      platform::d3d9::SetWindowActive(false);
      battle->RunWindows();
      battle->RunWindows();
      application.Step();
      platform::d3d9::SetWindowActive(true);
      battle->RunWindows();
    }
    EXPECT_EQ(AutomaticPauses(client), row.expected) << row.rules;
    // A third loss, now in the Outcome phase, must leave the total unchanged: still 2 for the
    // default rules and 0 for multiplayer.
    client.SetState(logic::ClientPhase::Outcome);
    platform::d3d9::SetWindowActive(false);
    battle->RunWindows();
    application.Step();
    EXPECT_EQ(AutomaticPauses(client), row.expected) << "only while the battle plays";
    platform::d3d9::SetWindowActive(true);
    // The battle is released and the application stepped once more while the logic tree still
    // exists; only then is the root destroyed.
    battle.reset();
    application.Step();
    root->Destroy();
  }
}

}  // namespace
