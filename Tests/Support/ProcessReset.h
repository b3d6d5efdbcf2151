#pragma once
// Resets of process-wide objects, run by the test main after every test so that no test sees what
// an earlier one left behind (whatever order, whole binary or shuffled). A test area whose
// libraries hold such objects registers its reset from a static initialiser of a file linked into
// its test executable.
namespace test {

// Adds the reset; resets run after each test in the order added.
void AddProcessReset(void (*reset)());
// Runs every registered reset (the test main's listener calls it).
void RunProcessResets();

}  // namespace test
