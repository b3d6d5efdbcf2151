#pragma once
// The process's standard output, for programs that run without a window: whether a user's
// terminal shows it, and writing text to it.
// Rules: any thread; writes are unbuffered and whole lines are written in one call.
#include <string_view>

namespace platform {

// True when standard output is a terminal (not a file, pipe or nothing).
bool StandardOutputIsTerminal();
// Writes UTF-8 text to standard output; errors are ignored.
void WriteStandardOutput(std::string_view text);
// Writes UTF-8 text to standard error (what the user must know of a start: a mode the device
// could not give); errors are ignored.
void WriteStandardError(std::string_view text);

}  // namespace platform
