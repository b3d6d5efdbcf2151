#pragma once
// The arguments the process was started with, as the operating system handed them over (the
// program first), readable at any time, static initialisation included. UTF-8 as given.
#include <string>
#include <vector>

namespace platform {

// The process's arguments, the program's name first; empty when they cannot be read.
std::vector<std::string> ProcessArguments();

}  // namespace platform
