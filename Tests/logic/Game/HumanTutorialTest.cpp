// The tutorial: steps read from the script's table, their hooks and completion, moving on and
// ending, camera steps measured by the checker window, and the panel's display commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/Game/CameraCheker.h"
#include "logic/Game/HumanTutorial.h"
#include "logic/Game/ScriptHelper.h"
#include "app/Process/CombatantHuds.h"
#include "dsp/Commands/TutorialCommands.h"
#include "logic/Game/TutorialSteps.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Game/SidesFixture.h"

namespace {

// Drives a scripted tutorial inside a Lua battle: the script's global steps table is handed to the
// tutorial on LogicMain's first run, and then ticks, raised HUD events or direct calls move it on.
// Camera steps are measured by a checker window that reads g_camera through the function installed
// in SetUp, so a test moves the camera by writing that global and running the checker. What
// happened is read back from step indexes, Lua globals, log lines and queued display commands. A
// camera step hears from its checker through the event queue, so the queue is processed before the
// step is asked.
CameraMatrix g_camera;
CameraMatrix Camera() { return g_camera; }

class Tutorial : public sides_test::SidesTest {
 protected:
  void SetUp() override {
    sides_test::SidesTest::SetUp();
    // The camera is a global that outlives a test, so it goes back to its initial state before the
    // checker reads it; otherwise a test would begin where the previous one left it.
    g_camera = CameraMatrix();
    CameraCheker::SetCameraSource(Camera);
  }
  void TearDown() override {
    CameraCheker::SetCameraSource(nullptr);
    // TakeCommands hands over raw pointers, so whatever a test left in the queue is deleted here,
    // while the base fixture still stands.
    std::vector<dsp::CmdBase*> rest = TakeCommands();
    DeleteCommands(rest);
    sides_test::SidesTest::TearDown();
  }
  // The tutorial side 0 of a script whose LogicMain hands the steps over on its first run.
  logic::HumanTutorial* Start(const std::string& steps, const std::string& extra = "") {
    // The table stays a Lua global, so a test can read it again after the tutorial has taken it.
    // The extra code lands between the table and LogicMain, and hooks in the table can still use
    // its globals because Lua looks them up when a hook runs.
    Battle("<item id=\"0\" script=\"scripts/side.lua\"/>",
           "steps = " + steps + "\n" + extra +
               "function LogicMain(id, first) local h = getScriptHelper(); if first == 1 then h.MOB:TutorialInit(steps) end;"
               " h:PostProcess() end\n");
    tutorial = static_cast<logic::HumanTutorial*>(Add(u"tutorial", 0));
    TickAt(tutorial, 1);  // LogicMain reads the steps
    return tutorial;
  }
  // The one camera checker of the step.
  static CameraCheker* Checker(logic::CameraStep& step) {
    // Looked up by id on each call, so a checker that has closed gives null instead of a stale
    // pointer.
    return step.GetCheckerIds().empty()
               ? nullptr
               : dynamic_cast<CameraCheker*>(kv::XWin::FindById(step.GetCheckerIds().back()));
  }
  logic::HumanTutorial* tutorial = nullptr;
};

TEST_F(Tutorial, TheStepTableGivesAPlainAndACameraStepAndWritesTheirIndex) {
  Start("{ {description = 'Look'}, {type = 'camera', mode = 'horizontal', distance = 10} }");
  ASSERT_EQ(tutorial->GetStepCount(), 2u);
  logic::BasicTutorialStep* plain = tutorial->GetStep(0);
  EXPECT_EQ(dynamic_cast<logic::CameraStep*>(plain), nullptr);
  // GetStep counts from 0, while index is the Lua table's key and starts at 1.
  EXPECT_EQ(plain->index, 1);
  EXPECT_EQ(plain->description, u"Look");
  auto* camera = dynamic_cast<logic::CameraStep*>(tutorial->GetStep(1));
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->index, 2);
  EXPECT_EQ(camera->mode, 0);
  // The table names neither count nor angle, so 3 and -1 are the values a camera step has when the
  // script is silent.
  EXPECT_EQ(camera->count, 3);
  EXPECT_EQ(camera->angle, -1.0f);
  // The index is also written into the script's own tables, which is how a hook can read
  // self.index.
  ASSERT_TRUE(Lua().ExecuteString("index = steps[1].index .. ',' .. steps[2].index", false));
  EXPECT_EQ(Global("index"), "1,2");
}

TEST_F(Tutorial, CameraModesFollowModeTextAndAngle) {
  Start("{ {type = 'camera', mode = 'vertical', angle = 30}, {type = 'camera'}, "
        "{type = 'camera', mode = 'horizontal', angle = 0}, {type = 'radio'}, [7] = {type = 'camera', mode = 'vertical'} }");
  ASSERT_EQ(tutorial->GetStepCount(), 4u);  // the unknown type makes no step
  // An angle, even 0, turns horizontal into 1 and vertical into 3; without one vertical is 2, and
  // so is a step with no mode text.
  const std::vector<int32_t> modes = {3, 2, 1, 2};
  for (size_t i = 0; i < modes.size(); ++i)
    EXPECT_EQ(static_cast<logic::CameraStep*>(tutorial->GetStep(i))->mode, modes[i]) << i;
  // The fourth step made comes from key 7: index keeps the table's key across the gap and the
  // dropped entry, not the position among the steps.
  EXPECT_EQ(tutorial->GetStep(3)->index, 7);
}

TEST_F(Tutorial, ACameraStepWithoutModeAndDistanceCompletesAfterThreeFrames) {
  Start("{ {type = 'camera'} }");
  auto& step = static_cast<logic::CameraStep&>(*tutorial->GetStep(0));
  step.Init();
  CameraCheker* checker = Checker(step);
  ASSERT_NE(checker, nullptr);
  // Read beforehand, because the third Run takes the window away and only its id can be asked for
  // after that.
  const int32_t id = checker->GetId();
  checker->Run();
  checker->Run();
  // Delivering events here shows that the step is unfinished after two frames, not merely waiting
  // for an undelivered message.
  m_events.ProcessQueue(m_queue);
  EXPECT_FALSE(step.Check());
  checker->Run();  // the third move: ready, and the window is gone
  EXPECT_EQ(kv::XWin::FindById(id), nullptr);
  m_events.ProcessQueue(m_queue);
  EXPECT_TRUE(step.Check());
}

TEST_F(Tutorial, PansCountEachFromWhereThePreviousEnded) {
  Start("{ {type = 'camera', mode = 'horizontal', distance = 10} }");
  auto& step = static_cast<logic::CameraStep&>(*tutorial->GetStep(0));
  step.Init();
  CameraCheker* checker = Checker(step);
  ASSERT_NE(checker, nullptr);
  checker->Run();  // captures at the origin
  // 6 is short of the distance of 10 and must leave the reference at the origin, or 11 would be
  // only 5 further and not count. That makes two of the three moves needed.
  for (float x : {6.0f, 11.0f, 22.0f, 30.0f}) {  // moves at 11 and 22; 30 is only 8 further
    g_camera.x = x;
    checker->Run();
  }
  m_events.ProcessQueue(m_queue);
  EXPECT_FALSE(step.Check());
  g_camera.z = 10.0f;  // 8 and 10: hypotenuse 12.8
  // The reference is still x = 22, so neither the failed try at 30 nor the x part alone decides;
  // the distance over both axes makes the third move.
  checker->Run();
  m_events.ProcessQueue(m_queue);
  EXPECT_TRUE(step.Check());
}

TEST_F(Tutorial, ACheckReturningOneNeverCompletesOneReturningTrueDoes) {
  Start("{ {Check = function(self, h) return checked end}, {description = 'two'} }", "checked = 1\n");
  // Lua treats the number 1 as true in a condition, so a plain truth test would move on here; two
  // ticks show that only the boolean does.
  for (int32_t t : {751, 1501}) TickAt(tutorial, t);
  EXPECT_EQ(tutorial->GetStepIndex(), 0u);
  ASSERT_TRUE(Lua().ExecuteString("checked = true", false));
  TickAt(tutorial, 2251);
  EXPECT_EQ(tutorial->GetStepIndex(), 1u);
}

TEST_F(Tutorial, HooksRunWithTheStepTableAndTheHelper) {
  Start("{ {Init = function(self, h) seen = self.index .. ':' .. h:getCombatantID() end} }");
  TickAt(tutorial, 751);
  EXPECT_EQ(Global("seen"), "1:0");
}

TEST_F(Tutorial, ARequestedStepBeyondTheCountIsLoggedAndEndsTheTutorial) {
  struct Case {
    int32_t requested;
    std::vector<std::u16string> lines;
  };
  // With two steps, 2 is the index just past the last one and ends the tutorial silently, while 5
  // lies beyond it and logs one error. Both leave the step index at 2.
  for (const Case& c : {Case{2, {}}, Case{5, {u"ERROR: onNextStep: Invalid Next Step ID"}}}) {
    Start("{ {}, {} }");
    test::LogCapture log;
    // The Lua line below runs outside the tutorial's own tick, so the helper that getScriptHelper
    // returns is set by hand.
    logic::SetCurrentScriptHelper(tutorial->GetScriptHelper());
    ASSERT_TRUE(Lua().ExecuteString("getScriptHelper().MOB:setNextTutorialStep(" + std::to_string(c.requested) + ")", false));
    // Emptied first, so the single command counted below comes from onNextStep.
    std::vector<dsp::CmdBase*> before = TakeCommands();
    DeleteCommands(before);
    tutorial->onNextStep();
    EXPECT_EQ(log.Lines(), c.lines);
    EXPECT_EQ(tutorial->GetStepIndex(), 2u);
    std::vector<dsp::CmdBase*> commands = TakeCommands();
    ASSERT_EQ(commands.size(), 1u);
    auto* hide = dynamic_cast<dsp::cmd::TutorialShowTask*>(commands[0]);
    ASSERT_NE(hide, nullptr);
    EXPECT_FALSE(hide->isVisible);
    // The flag alone would not show that the panel closes, so the command is run too; it is handed
    // null and still reaches this tutorial's HUD.
    EXPECT_TRUE(hide->Process(nullptr));
    EXPECT_FALSE(tutorial->GetTutorialHud()->IsTaskPanelVisible());
    DeleteCommands(commands);
    // Ended inside the loop, because Start builds a new battle and tutorial for the next case.
    tutorial->Destroy();
    battle->Destroy();
  }
}

TEST_F(Tutorial, ItsHudIsPublishedForTheDisplayCommandsUntilTheTutorialEnds) {
  Start("{ {} }");
  // Starts as the opposite of what is expected, so the lookup itself has to write it; the second
  // lookup below has to turn it back.
  bool noTutorial = true;
  EXPECT_EQ(app::TutorialHud::FindPublished(noTutorial), tutorial->GetTutorialHud());
  EXPECT_FALSE(noTutorial);
  EXPECT_EQ(app::TutorialHud::PublishedWindowId(), tutorial->GetHudWindowId());
  tutorial->Destroy();
  tutorial = nullptr;
  EXPECT_EQ(app::TutorialHud::PublishedWindowId(), -1);
  EXPECT_EQ(app::TutorialHud::FindPublished(noTutorial), nullptr);
  EXPECT_TRUE(noTutorial);
  battle->Destroy();
}

TEST_F(Tutorial, HudKeysCallFunctionsByNameAndControlCommandsRunTheirText) {
  Start("{ {} }", "function Key(h) key = h:getCombatantID() end\n");
  app::TutorialHud& hud = *tutorial->GetTutorialHud();
  RaiseNarrow(hud.GetHudWindow(), hud.GetTutorialKeyDownEventId(), "Key");
  EXPECT_EQ(Global("key"), "0");
  test::LogCapture log;
  // A key's text is taken as a function name and not run as code: the assignment leaves key at 0
  // and logs one line. The control event below does run its text.
  RaiseNarrow(hud.GetHudWindow(), hud.GetTutorialKeyDownEventId(), "key = 5");
  EXPECT_EQ(Global("key"), "0");
  EXPECT_EQ(log.Lines().size(), 1u);
  RaiseNarrow(hud.GetHudWindow(), hud.GetTutorialControlCmdEventId(), "control = 3");
  EXPECT_EQ(Global("control"), "3");
}

TEST_F(Tutorial, NextAndRollbackEventsMoveTheSteps) {
  Start("{ {Clear = function() cleared = (cleared or 0) + 1 end}, {} }");
  app::TutorialHud& hud = *tutorial->GetTutorialHud();
  TickAt(tutorial, 751);  // starts step 1
  Raise(hud.GetHudWindow(), hud.GetRollbackTutorialStepEventId(), nullptr, 0);
  EXPECT_EQ(Global("cleared"), "1");  // no Rollback hook: Clear, then Init
  // The rollback started the same step again, so moving on clears it a second time before the
  // index goes from 0 to 1.
  Raise(hud.GetHudWindow(), hud.GetNextTutorialStepEventId(), nullptr, 0);
  EXPECT_EQ(Global("cleared"), "2");
  EXPECT_EQ(tutorial->GetStepIndex(), 1u);
}

TEST_F(Tutorial, ASecondTutorialIsLoggedAndBecomesTheCurrentOne) {
  Battle("<item id=\"0\"/><item id=\"1\"/>", "");
  Add(u"tutorial", 0);
  // Opened after the first tutorial was added, so the log holds only what the second one causes.
  test::LogCapture log;
  logic::GameCombatant* second = Add(u"tutorial", 1);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: HumanTutorial - more instance."});
  EXPECT_EQ(logic::HumanTutorial::GetCurrent(), second);
  second->Destroy();
  // The first tutorial was never destroyed, yet it does not become current again.
  EXPECT_EQ(logic::HumanTutorial::GetCurrent(), nullptr);
}

}  // namespace
