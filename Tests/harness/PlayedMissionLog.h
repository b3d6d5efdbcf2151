#pragma once
// The sample mission played by the real program in a fresh game folder (test::PlayedMission), read
// back through its log: the played tests of the in-game menu and of its save and load pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/Support/ChildProcess.h"
#include "tests/app/Main/PlayedMission.h"

namespace test {

// True when a line of the log holds the text.
inline bool Logged(const std::vector<std::string>& log, const std::string& part) {
  return std::any_of(log.begin(), log.end(), [&part](const std::string& line) { return line.find(part) != std::string::npos; });
}

// The interface clock of every "clock" step, in the order logged.
inline std::vector<int> Clocks(const std::vector<std::string>& log) {
  std::vector<int> clocks;
  int ms = 0;
  for (const std::string& line : log)
    if (std::sscanf(line.c_str(), "input_script: clock at %d ms", &ms) == 1) clocks.push_back(ms);
  return clocks;
}

// After a failure, what the script met: its steps, the menu's records, the boxes and the errors.
inline void ReportOnFailure(const std::vector<std::string>& log) {
  if (!testing::Test::HasFailure()) return;
  for (const std::string& line : log)
    if (line.rfind("input_script", 0) == 0 || line.find("UIIngameMenu") != std::string::npos ||
        line.find("MessageBox") != std::string::npos || line.rfind("ERROR", 0) == 0)
      ADD_FAILURE() << line;
}

// Plays the script in the sample mission (or from where `from` says) in a fresh game folder; the
// program's exit, with the folder and its log.
inline int PlayInMission(const std::string& script, const std::string& startup, std::string& folder,
                         std::vector<std::string>& log, PlayedMission::From from = PlayedMission::From::Mission) {
  std::string failure;
  folder = PlayedMission::MakeGameFolder(script, startup, from, failure);
  if (folder.empty()) {
    ADD_FAILURE() << failure;
    return -1;
  }
  int exit = -1;
  {
    const PlayedMission::UserFolders user(folder);
    ChildProcess program(folder + "/fieldrun", {"-cheats=1"}, ChildProcess::Redirects{});
    exit = program.Wait(std::chrono::seconds(280));
  }
  log = PlayedMission::ReadLog(folder);
  return exit;
}

}  // namespace test
