// The driver of the seed tests: `fuzz_seeds <target> <paths...>` runs the named fuzz target once
// over every file named on the command line and every file inside the folders named there (sorted,
// sub-folders included). A missing folder counts as empty, so a target may name generated seeds
// that a build has not made. Targets over the logic get its start-up first, as under libFuzzer.
// Exit code 0 when every input ran; 2 for an unknown target; a crash ends the program through the
// sanitizers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/Support/SeedTargets.h"
#include "logic/Registrations/LogicClassRegistrations.h"

namespace {

const fuzz::SeedTarget* FindTarget(const char* name) {
  for (size_t i = 0; i < fuzz::kSeedTargetCount; ++i) {
    if (std::strcmp(fuzz::kSeedTargets[i].name, name) == 0) return &fuzz::kSeedTargets[i];
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <target> [seed files or folders...]\n");
    return 2;
  }
  const fuzz::SeedTarget* target = FindTarget(argv[1]);
  if (target == nullptr) {
    std::fprintf(stderr, "fuzz_seeds: unknown target '%s'\n", argv[1]);
    return 2;
  }
  if (target->needsLogic && !logic::RegisterLogicClasses()) {
    std::fprintf(stderr, "fuzz_seeds: the logic classes did not register\n");
    std::abort();
  }
  std::vector<fs::path> inputs;
  for (int i = 2; i < argc; ++i) {
    const fs::path path(argv[i]);
    std::error_code error;
    if (fs::is_regular_file(path, error)) {
      inputs.push_back(path);
    } else if (fs::is_directory(path, error)) {
      for (const auto& entry : fs::recursive_directory_iterator(path, error)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
      }
    }
  }
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target->entry(bytes.data(), bytes.size());
  }
  std::printf("%s: %zu inputs ran\n", target->name, inputs.size());
  return inputs.empty() ? 1 : 0;
}
