#pragma once
// Start-up steps of process-wide objects, run by the test main once, before the first test: a test
// area whose libraries must register something before any test runs (the logic's class table)
// adds its step from a static initialiser of a file linked into its test executable. A step that
// fails ends the run before any test, with its name on stderr.
namespace test {

// Adds the step under a name for the failure message; steps run in the order added.
void AddProcessStartUp(bool (*step)(), const char* name);
// Runs every added step; false when one answered false.
bool RunProcessStartUps();

}  // namespace test
