#pragma once
// The interface's screens for the test executables of the areas below it (the logic's): a test
// executable that links this file's library ("in_game_screens_for_tests") registers and boots the
// screen factory before its first test, as the programs do at start-up, so the logic makes its
// screens through the registry; after every test the stand-ins' layout switch is set back.
namespace test {

// Whether the human HUDs made from now on get their "objectiveContainer" child (true again after
// every test).
void SetHudsWithObjectiveContainer(bool with);

}  // namespace test
