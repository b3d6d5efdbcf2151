// The tutorial's display commands on the tutorial HUD's stand-in, on the engine's game time (a
// quarter second a step): the task and back buttons' counted lock, as overlapping tasks and the
// script's own locks share it; the survival clock, the reinforcement marker, the flash frames and
// the script and objective markers on the human HUD's stand-in, its minimap and its
// floating-marker manager.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Hooks/AppTime.h"
#include "app/Process/CombatAlerts.h"
#include "app/Process/CombatantHuds.h"
#include "dsp/Commands/InterfaceCommands.h"
#include "dsp/Commands/MinimapMarkerCommands.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Commands/ReinforcementCommands.h"
#include "dsp/Commands/TutorialCommands.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Units/Unit.h"
#include "ui/Gatherers/CompaniesGatherer.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "ui/Hud/UICombat.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Hud/UICombatantTutorial.h"
#include "ui/Mission/UIFloatingMarkers.h"
#include "zorez/XWin/XSprite.h"

namespace {

// Runs the tutorial's interface commands one by one against a real tutorial HUD and reads the
// effect back from that HUD's windows. The commands get a null argument, so they reach the HUD
// through the window id that SetUp publishes; the state they share, such as the button locks, the
// markers and the flash frames, lives in the HUD, and a fresh command object continues where the
// last one stopped. Commands that last are kept in a vector and driven by Step, which moves the
// game clock first and then runs each pending command once. SetUp has to run the HUD before a
// command is processed, and TearDown withdraws the id before the windows go.
class TutorialHudCommands : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngineFacade();
    ASSERT_TRUE(test::StartEngineFacade(64, 48));
    corvidEngResetTimer();
    // In this mode each timer update adds a fixed quarter second whatever the real time, so the
    // tests count steps and never wait.
    corvidEngSetTimeMode(4, 1.0f);
    battle = std::make_shared<UICombat>();
    hud = new UICombatantTutorial(battle.get(), 0, 1);
    // Bound at its first run: the task panel the commands wait for exists from then on.
    hud->Run();
    // Without a published id the commands have no way to the HUD, as Process is given nothing
    // here.
    app::TutorialHud::PublishWindowId(hud->GetId());
    crv::getEngineTimer()->update();
  }
  void TearDown() override {
    // Withdrawn before the battle is released, so that the id of a window that is gone does not
    // stay published.
    app::TutorialHud::PublishWindowId(-1);
    battle.reset();
    // The time mode belongs to the engine and not to this fixture; left as it was, it would carry
    // over into later tests.
    corvidEngSetTimeMode(0, 1.0f);
    corvidEngResetTimer();
    test::ResetEngineFacade();
  }
  // One quarter second of game time, then a step of each command not done yet.
  static void Step(std::vector<std::unique_ptr<dsp::CmdBase>>& commands) {
    // Time moves before the commands run, so a command pushed now has its first Process a quarter
    // second later than the moment it was pushed.
    crv::getEngineTimer()->update();
    // A finished command leaves a null slot and is not erased, so the indices of the others hold
    // and a test can ask for commands[0] and commands[1] separately.
    for (auto& command : commands)
      if (command != nullptr && command->Process(nullptr)) command.reset();
  }
  // True for an empty vector too, so push a command before looping on this.
  static bool AllDone(const std::vector<std::unique_ptr<dsp::CmdBase>>& commands) {
    for (const auto& command : commands)
      if (command != nullptr) return false;
    return true;
  }
  static std::unique_ptr<dsp::CmdBase> Task(float descriptionDelay, float buttonLockTime) {
    auto task = std::make_unique<dsp::cmd::TutorialTask>();
    task->description = u"text";
    task->descriptionDelay = descriptionDelay;
    task->buttonLockTime = buttonLockTime;
    return task;
  }

  std::shared_ptr<UICombat> battle;
  UICombatantTutorial* hud = nullptr;
};

TEST_F(TutorialHudCommands, TheRollbackButtonIsEnabledOnlyWhenEveryLockWasMatched) {
  struct Call {
    bool enable;
    bool enabledAfter;
  };
  // false, false, true: still disabled; a second true enables it; a third true has nothing to
  // match and is ignored, so the next false disables the button again.
  for (const Call& call : {Call{false, false}, Call{false, false}, Call{true, false}, Call{true, true},
                           Call{true, true}, Call{false, false}, Call{true, true}}) {
    dsp::cmd::EnableRollbackButton command;
    command.isEnabled = call.enable;
    EXPECT_TRUE(command.Process(nullptr));
    EXPECT_EQ(hud->IsRollbackButtonEnabled(), call.enabledAfter) << hud->GetTaskButtonLocks();
  }
}

TEST_F(TutorialHudCommands, ATaskShowsItsTextAndUnlocksTheButtonsOnGameTime) {
  struct Case {
    float descriptionDelay, buttonLockTime;
    float textAt, buttonAt;
  };
  // The text comes at the delay, a negative one counting as 0. The buttons unlock at the later of
  // the two times, not at their sum: a delay of 2 with a lock of 1 unlocks at 2, a delay of 0 with
  // a lock of 3 at 3.
  for (const Case& c : {Case{2, 1, 2, 2}, Case{0, 3, 0, 3}, Case{0, 0, 0, 0}, Case{-1, 1, 0, 1}}) {
    // The cases share one HUD; the text of the case before would otherwise count as shown too
    // early.
    hud->SetTaskText(u"");
    std::vector<std::unique_ptr<dsp::CmdBase>> commands;
    commands.push_back(Task(c.descriptionDelay, c.buttonLockTime));
    // The first Step advances the clock by 0.25 before the task runs, so t is 0 at the task's
    // first run.
    const float start = GetTimeSeconds(false) + 0.25f;
    // Twenty steps are 5 s, beyond the longest case of 3 s; a task that never ends fails the check
    // below instead of hanging the test.
    for (int step = 0; step < 20 && !AllDone(commands); ++step) {
      Step(commands);
      // Multiples of 0.25 are exact in a float, so the comparisons with whole seconds need no
      // tolerance.
      const float t = GetTimeSeconds(false) - start;
      EXPECT_EQ(hud->GetTaskText() == u"text", t >= c.textAt) << t;
      EXPECT_EQ(hud->IsNextButtonEnabled(), t >= c.buttonAt) << t;
      EXPECT_EQ(hud->IsRollbackButtonEnabled(), t >= c.buttonAt) << t;
    }
    EXPECT_TRUE(AllDone(commands));
    // Each lock has to be matched by its unlock, or the next case would start with the buttons
    // locked.
    EXPECT_EQ(hud->GetTaskButtonLocks(), 0);
  }
}

TEST_F(TutorialHudCommands, OverlappingTasksKeepTheBackButtonLockedUntilBothUnlocked) {
  std::vector<std::unique_ptr<dsp::CmdBase>> commands;
  commands.push_back(Task(0, 1));
  Step(commands);
  // Added one step after the first task ran, so it stays a quarter second behind: after four more
  // steps the first task is at 1.0 s and done, the second at 0.75 s and still holding its lock.
  commands.push_back(Task(0, 1));
  for (int step = 0; step < 4; ++step) Step(commands);  // the first unlocked at 1 s
  EXPECT_EQ(commands[0], nullptr);
  EXPECT_NE(commands[1], nullptr);
  EXPECT_FALSE(hud->IsRollbackButtonEnabled());
  EXPECT_EQ(hud->GetTaskButtonLocks(), 1);
  Step(commands);
  EXPECT_TRUE(AllDone(commands));
  EXPECT_TRUE(hud->IsRollbackButtonEnabled());
  EXPECT_TRUE(hud->IsNextButtonEnabled());
}

// The command selects in the player HUD itself: each id replaces the selection, and the HUD's
// own selection (what its rings and panels show) ends as the last company.
TEST_F(TutorialHudCommands, SelectionLeavesTheLastCompanySelected) {
  logic::CombatState state;
  state.AddCombatant(std::make_unique<logic::Combatant>(0));
  for (int32_t id : {3, 5, 9}) {
    // The selection below names these ids, so the state has to take them as given and not number
    // the companies itself.
    ASSERT_EQ(state.AddCompany(std::make_unique<logic::Company>(), 0, id), id);
    state.AddUnit(std::make_unique<logic::Unit>(), id);
  }
  // The selection command receives no combat state; what the HUD knows of the three companies
  // comes from this gather, which has to come first.
  hud->GetGatherers().GetCompanies().Gather(state);
  dsp::cmd::SetSelection selection;
  selection.idList = {3, 5, 9};
  EXPECT_TRUE(selection.Process(nullptr));
  EXPECT_EQ(hud->GetSelection(), std::vector<int32_t>{9});
  EXPECT_EQ(hud->GetSelectionList(), std::vector<int32_t>{9});
}

TEST_F(TutorialHudCommands, TheSurvivalClockShowsInTheFirstCombatantsHud) {
  kv::XWin* clock = hud->FindChildByName(app::CombatAlerts::kSurvivalClock, false);
  ASSERT_NE(clock, nullptr);
  // The clock window exists from the start, hidden; the command turns on the flag of this same
  // window, so the pointer found above can be checked again.
  EXPECT_FALSE(clock->HasFlag(kv::XWin::kVisible));
  dsp::cmd::GUI_ShowSurvivalClock show;
  show.m_show = true;
  EXPECT_TRUE(show.Process(nullptr));
  EXPECT_TRUE(clock->HasFlag(kv::XWin::kVisible));
}

TEST_F(TutorialHudCommands, TheReinforcementMarkerSitsOnTheMinimapAtItsPointUntilItsTimeIsOver) {
  auto* minimap = dynamic_cast<UIMinimap*>(hud->FindChildByName(app::MinimapWindow::kName, false));
  ASSERT_NE(minimap, nullptr);
  std::vector<std::unique_ptr<dsp::CmdBase>> commands;
  auto call = std::make_unique<dsp::cmd::CallReinforcement>();
  call->m_combatantID = 0;
  call->m_point[0] = 50.0f;
  call->m_point[1] = 75.0f;
  commands.push_back(std::move(call));
  // The minimap may have children of its own, so the marker is recognised by the growth of the
  // list and taken from its end.
  const size_t before = minimap->GetChildren().size();
  Step(commands);
  ASSERT_EQ(minimap->GetChildren().size(), before + 1);
  // The id is kept and not the pointer: the window is destroyed later, and looking up its id then
  // gives null.
  const int32_t marker = minimap->GetChildren().back()->GetId();
  EXPECT_NE(dynamic_cast<kv::XAnimatedSprite*>(kv::XWin::FindById(marker)), nullptr);
  // World (50, 75) is map (75, 50) on the default 256-pixel area over a 1024-unit world: (18, 12),
  // the window's top-left corner 9 pixels above, its size 0.
  const kv::XRect& at = kv::XWin::FindById(marker)->GetRect();
  // The world's y runs across and its x down: 75 * 256 / 1024 = 18.75 and 50 * 256 / 1024 = 12.5,
  // both cut to whole pixels. The minimap's own corner is subtracted because the two rectangles
  // share one coordinate space.
  EXPECT_EQ(at.left - minimap->GetRect().left, 18);
  EXPECT_EQ(at.top - minimap->GetRect().top, 12 - 9);
  // Sixteen steps bring the marker to 4 s after its first run, where it still stands; the next
  // one, at 4.25 s, ends it.
  for (int step = 0; step < 16; ++step) Step(commands);
  EXPECT_NE(kv::XWin::FindById(marker), nullptr);
  Step(commands);
  EXPECT_TRUE(AllDone(commands));
  EXPECT_EQ(kv::XWin::FindById(marker), nullptr);
}

TEST_F(TutorialHudCommands, AFlashFrameSurroundsAnExistingControlAndItsRemovalTakesItAway) {
  dsp::cmd::GUI_FlashControl flash;
  flash.flashEffectName = u"blink";
  flash.luaEventName = u"OnFlash";
  flash.attachControlName = u"btnLater";
  // While the named control is missing the command reports itself unfinished and makes nothing, so
  // it can be run again until the control appears.
  EXPECT_FALSE(flash.Process(nullptr));
  EXPECT_TRUE(hud->GetFlashControls().empty());
  new kv::XWin(hud, u"btnLater");
  EXPECT_TRUE(flash.Process(nullptr));
  ASSERT_EQ(hud->GetFlashControls().size(), 1u);
  UIFlashControl* frame = hud->GetFlashControls()[0];
  EXPECT_EQ(frame->GetWindowName(), u"flashBorder");
  EXPECT_EQ(frame->GetClickText(), u"OnFlash");
  ASSERT_NE(frame->GetParent(), nullptr);
  EXPECT_EQ(frame->GetParent()->GetWindowName(), u"btnLater");
  dsp::cmd::GUI_RemoveFlashControl remove;
  EXPECT_TRUE(remove.Process(nullptr));
  // Removal marks the frame as done and leaves it in place, so the pointer can still be read here;
  // the HUD's next Run takes it off the list, and the pointer must not be used after that.
  EXPECT_TRUE(frame->IsDone());
  hud->Run();
  EXPECT_TRUE(hud->GetFlashControls().empty());
}

TEST_F(TutorialHudCommands, TheMinimapShowsOneMarkerPerScriptIdUntilItIsRemoved) {
  auto* minimap = dynamic_cast<UIMinimap*>(hud->FindChildByName(app::MinimapWindow::kName, false));
  ASSERT_NE(minimap, nullptr);
  // The third pair repeats id 1 under another name: the command still finishes, but the map keeps
  // two markers.
  for (auto [id, name] : {std::pair{1, u"flag"}, std::pair{2, u"flag"}, std::pair{1, u"other"}}) {
    dsp::cmd::GUI_CreateMinimapMarker marker;
    marker.scriptID = id;
    marker.companyID = 4;
    marker.markerName = name;
    EXPECT_TRUE(marker.Process(nullptr));
  }
  ASSERT_EQ(minimap->GetMarkers().size(), 2u);
  const int32_t first = minimap->GetMarkers().at(1)->window;
  ASSERT_NE(kv::XWin::FindById(first), nullptr);
  EXPECT_EQ(kv::XWin::FindById(first)->GetParent(), minimap);
  dsp::cmd::GUI_RemoveMinimapMarker remove;
  remove.scriptID = 1;
  EXPECT_TRUE(remove.Process(nullptr));
  ASSERT_EQ(minimap->GetMarkers().size(), 1u);
  EXPECT_EQ(minimap->GetMarkers().at(2)->markerId, 2);
  EXPECT_EQ(minimap->GetMarkers().at(2)->companyId, 4);
  EXPECT_FALSE(kv::XWin::FindById(first)->HasFlag(kv::XWin::kVisible)) << "a hidden child until the minimap goes";
}

TEST_F(TutorialHudCommands, AnObjectiveMarkerOfIdMinusOneTakesTheNextAutomaticIdAndAUsedIdDropsTheNewOne) {
  auto* manager = dynamic_cast<UIFloatingManager*>(hud->FindChildByName(app::FloatingMarkerManager::kName, false));
  ASSERT_NE(manager, nullptr);
  auto point = [](int32_t objective, int32_t marker) {
    dsp::cmd::ObjectiveAttachMapPoint command;
    command.m_marker = {objective, marker, 0};
    command.m_point = {5.0f, 6.0f};
    return command.Process(nullptr);
  };
  EXPECT_TRUE(point(1, 1));
  EXPECT_TRUE(point(2, -1));
  EXPECT_TRUE(point(3, -1));
  // A dropped marker is no failure to the caller: the command finishes all the same, and the table
  // below has four entries for five commands.
  EXPECT_TRUE(point(4, 1));  // taken: dropped
  dsp::cmd::ObjectiveAttachGroup group;
  group.m_marker = {5, -1, 0};
  group.m_companyIDs = {8};
  EXPECT_TRUE(group.Process(nullptr));
  // A reference to the manager's own table, so the later size checks see the removals.
  const auto& markers = manager->GetMarkerTable();
  ASSERT_EQ(markers.size(), 4u);
  const auto objectiveOf = [&](int32_t id) {
    return dynamic_cast<const UIObjectiveFloating*>(markers.at(id).window)->GetObjectiveId();
  };
  EXPECT_EQ(objectiveOf(1), 1);
  // Automatic ids start at 10001 and follow the order of the commands, with one count for point
  // and group markers: objectives 2 and 3 get 10001 and 10002, the group 10003. The explicit id 1
  // uses up none of them.
  EXPECT_EQ(objectiveOf(10001), 2);
  EXPECT_EQ(objectiveOf(10002), 3);
  EXPECT_NE(dynamic_cast<const UIGroupFloating*>(markers.at(10003).window), nullptr);
  EXPECT_EQ(markers.at(10001).floating->m_worldX, 5.0f);
  // The second coordinate of the map point ends up as the marker's world z, not its y.
  EXPECT_EQ(markers.at(10001).floating->m_worldZ, 6.0f);
  dsp::cmd::RemoveObjectiveMarker remove(1, 0);
  EXPECT_TRUE(remove.Process(nullptr));
  // On removal -1 takes nothing away, neither the latest marker nor an automatic one: the table
  // goes from 4 entries to 3 through the removal before it.
  dsp::cmd::RemoveObjectiveMarker none(-1, 0);
  EXPECT_TRUE(none.Process(nullptr));
  EXPECT_EQ(markers.size(), 3u);
  EXPECT_FALSE(markers.contains(1));
}

}  // namespace
