#pragma once
// What the harness tests share: the sample's battles played by the computer on both sides, and
// the working folder moved into a test's home for its saves.
#include <cstdint>
#include <filesystem>
#include <string>

#include "harness/HeadlessBattle.h"

namespace test {

// The scenario of the sample folder, both sides played by the computer, ending at the game time;
// a battle that stops advancing fails after maxTurns instead of hanging.
inline logic::HeadlessBattleOptions SampleBattleOptions(const char16_t* scenario, int32_t endTimeMs,
                                                         int32_t maxTurns) {
  logic::HeadlessBattleOptions options;
  options.gameFolder = FIELDRUN_SAMPLE_DIR;
  options.params.scenario = scenario;
  options.params.modes[0] = u"ai";
  options.params.modes[1] = u"ai";
  options.endTimeMs = endTimeMs;
  options.maxTurns = maxTurns;
  return options;
}

// The working folder is the given one until the scope ends, however it ends.
struct WorkingFolder {
  explicit WorkingFolder(const std::string& folder) : previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingFolder() { std::filesystem::current_path(previous); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;
  std::filesystem::path previous;
};

}  // namespace test
