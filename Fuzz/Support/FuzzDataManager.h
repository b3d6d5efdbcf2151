#pragma once
// The data tree a fuzz target reads through: one data manager for the whole process whose every
// resource read answers the same text (the current input, or a fixed document the target loads
// once) and which writes nothing.
#include <string>

#include "zorez/Data/kvDataManager.h"

namespace fuzz {

// Whether code that reaches the data through the process's instance finds this manager.
enum class DataManagerScope { kOwn, kProcessInstance };

// Made and initialised here, never freed (it lives as long as the process, like the game's).
// `text` is read at every resource read, so a target may point it at its current input.
kv::kvDataManager& MakeDataManager(const std::string& text, DataManagerScope scope);

}  // namespace fuzz
