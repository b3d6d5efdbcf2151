#pragma once
// The command line as the user typed it, checked before any service starts: the help switches, and
// the start-up errors that end the program at once with exit code 2 (an unknown switch, a -cfg
// file that cannot be read). Main thread, after the console variables have registered (each one
// is also a switch of its own name).
#include <string>
#include <vector>

#include "zorez/CommandLine/kvCommandLine.h"

namespace startup {

// What the command line asks for.
struct SwitchCheck {
  enum class Outcome { Run, ShowHelp, Refuse };
  Outcome outcome = Outcome::Run;
  // Refuse: the reason, one line without the program's name or line end.
  std::string reason;
  // Run: switches the program starts without, one line each (a file name it will not write; the
  // services that would use them log why).
  std::vector<std::string> ignored;
};

// Checks the switches of `commandLine`; a relative -cfg path is looked up from the folder the
// user started in (kv::kvLog::FromStartingDirectory).
SwitchCheck CheckSwitches(const kv::kvCommandLine& commandLine);

// The switches with one line each, for -h and --help.
std::string SwitchHelp(const char* programName);

}  // namespace startup
