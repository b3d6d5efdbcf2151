/*
 * Builds a null-terminated argv from the name and arguments, spawns the child, and leaves a
 * detached thread blocked in waitpid until that child exits.
 */
#include "platform/Shell/StartProgram.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments, int* pid) {
  // A C string ends at its first NUL, so a name holding one would start a different, shorter name.
  if (program.empty() || program.find('\0') != std::string::npos) return false;
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // These pointers go into the strings of words, which must stay unchanged until the spawn
  // returns.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  if (pid) *pid = static_cast<int>(child);
  std::thread([child] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace platform
