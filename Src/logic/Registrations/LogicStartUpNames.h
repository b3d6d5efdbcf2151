#pragma once
// What the logic publishes at start-up besides its classes: the named constants that data files
// write in place of numbers, and the console variables that tune the simulation
// (logic/Core/LogicConsoleVariables.h, which the folders that read them include). A console
// variable takes its start value from the command-line switch of its name.
// Rules: RegisterLogicStartUpNames runs on the main thread before the services start (the
// program's entry does it); the console writes the variables on the main thread, the logic
// thread reads their current value at each use without a lock.
#include <cstdint>
#include <span>

#include "logic/Core/LogicConsoleVariables.h"

namespace logic {

struct LogicNamedConstant {
  const char16_t* name;
  int32_t value;
};

// The logic's named constants in registration order.
std::span<const LogicNamedConstant> LogicNamedConstants();

// Registers the named constants with the data manager and makes the console variables.
void RegisterLogicStartUpNames();

}  // namespace logic
