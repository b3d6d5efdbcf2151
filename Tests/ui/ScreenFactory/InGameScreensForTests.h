#pragma once
// The interface's screens for the test executables of the areas below it (the logic's): a test
// executable that links this file's library ("in_game_screens_for_tests") registers and boots the
// screen factory before its first test, as the programs do at start-up, so the logic makes its
// screens through the registry. Its battle window and HUDs are light ones of the tests, built on
// the main thread (on the calling thread where no main process runs its loop): the battle window keeps the events sent to it (TakeCombatEvents) and whether
// its attach has run; the human HUD has the children and events the logic binds (after every
// test the layout switch is set back). Its front-end screens note the events they handle, for
// TakeScreenEvents.
#include <vector>

#include "app/Process/CombatScreen.h"
#include "app/Process/FrontEndScreen.h"
#include "app/Process/ScreenEvent.h"

namespace test {

// Whether the human HUDs made from now on get their "objectiveContainer" child (true again after
// every test).
void SetHudsWithObjectiveContainer(bool with);
// Whether the HUDs asked for from now on are built (false: null, as from an interface whose main
// loop has ended; true again after every test).
void SetHudsBuilt(bool built);

// Handles the events queued on a front-end screen of the factory, as its next frame on the main
// thread does, and returns them in the order handled (a close ends them, as it ends the frame).
std::vector<app::ScreenEvent> TakeScreenEvents(app::FrontEndScreen& screen);

// The events sent to a battle window of the factory and not taken yet, in the order sent.
std::vector<app::ScreenEvent> TakeCombatEvents(app::CombatScreen& screen);
// Whether the window's attach command has run.
bool IsCombatScreenAttached(const app::CombatScreen& screen);

}  // namespace test
