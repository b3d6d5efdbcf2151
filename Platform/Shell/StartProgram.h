#pragma once
// Starting another program, in place of the shell's "open or run this file".
// Rules: the program is started directly with an argument vector (posix_spawnp, searched in
// PATH); nothing is ever handed to /bin/sh, so no argument can change what runs. The caller does
// not wait: a detached thread collects the program's exit so that it leaves no zombie behind.
// Any thread may call it.
#include <string>
#include <vector>

namespace platform {

// Starts `program` with `arguments` (argv[1..]). True when it started; `pid` (optional) receives
// its process id. False (pid untouched) when the name is empty or the program cannot be started.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments, int* pid = nullptr);

}  // namespace platform
