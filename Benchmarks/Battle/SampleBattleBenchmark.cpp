// The sample battle, headless and unpaced: the sample folder's large scenario (eight lines of
// companies a side, about 2 x 100 units, placed by its mission script; "sample_field_huge" has
// about 2 x 500 on a larger field) started as a quick combat (server, client over the loopback
// transport, loading phases), with one march ordered at 5 s, and run to the given game time as fast
// as the simulation goes. Prints the game seconds simulated per wall-clock second and the wall time
// per unit and game second, and writes the checksum rounds ("round <n> time <ms> checksum <hex>")
// when asked, so that builds can be compared round by round; a relative --checksums path is taken
// from the folder the program was started in.
//   bin/sample_battle_bench [game seconds = 120] [--checksums <file>] [--folder <game folder>]
//                           [--scenario <name> = sample_field_large]
// Exits 1 when the battle did not start or did not reach its end.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "logic/Game/HeadlessBattle.h"
#include "ui/InGame/UIInGameScreens.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvString.h"

int main(int argc, char** argv) {
  // The battle makes its screens through the registry, as in the program.
  RegisterInGameScreens();
  logic::HeadlessBattleOptions options;
  options.gameFolder = FIELDRUN_SAMPLE_DIR;
  options.params.scenario = u"sample_field_large";
  options.params.modes[0] = u"ai";
  options.params.modes[1] = u"ai";
  options.endTimeMs = 120000;
  options.checksumIntervalMs = 1000;
  options.orders = {logic::MoveCompanyOrder(5000, 0, u"RifleSquad", 24.0f, 32.0f)};
  std::string checksumFile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--checksums" && i + 1 < argc) {
      // The log made the program's own folder current before main: a relative path names a file
      // in the folder the user started in.
      checksumFile = kv::kvLog::FromStartingDirectory(kv::kvString::FromUtf8(argv[++i])).ToUtf8();
    } else if (arg == "--folder" && i + 1 < argc) {
      options.gameFolder = argv[++i];
    } else if (arg == "--scenario" && i + 1 < argc) {
      options.params.scenario = kv::kvString::FromUtf8(argv[++i]);
    } else {
      char* end = nullptr;
      const long seconds = std::strtol(arg.c_str(), &end, 10);
      if (end == arg.c_str() || *end != '\0' || seconds < 1 || seconds > 24 * 3600) {
        std::fprintf(stderr, "usage: %s [game seconds = 120] [--checksums <file>] [--folder <game folder>] "
                             "[--scenario <name>]\n", argv[0]);
        return 2;
      }
      options.endTimeMs = static_cast<int32_t>(seconds * 1000);
    }
  }

  const auto start = std::chrono::steady_clock::now();
  const logic::HeadlessBattleResult result = logic::RunHeadlessBattle(options);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!checksumFile.empty()) {
    std::ofstream out(checksumFile, std::ios::binary | std::ios::trunc);
    out << logic::FormatChecksumRounds(result.rounds);
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", checksumFile.c_str());
      return 1;
    }
  }
  if (!result.ran) {
    std::fprintf(stderr, "the sample battle did not %s (game time %d ms)\n", result.started ? "reach its end" : "start",
                 result.gameTimeMs);
    return 1;
  }
  const double game = result.gameTimeMs / 1000.0;
  std::printf("sample battle: %.1f game s in %.3f wall s (start-up and loading included): %.1f game s per wall s, "
              "%zu checksum rounds, %d units made, %d living at the end\n",
              game, wall, game / wall, result.rounds.size(), result.unitsCreated, result.unitsLiving);
  // Wall time per unit made and game second: compares battles of different sizes (flat when the
  // cost grows with the units, not faster).
  if (result.unitsCreated > 0)
    std::printf("cost: %.2f us per unit and game second\n", wall * 1e6 / (game * result.unitsCreated));
  return 0;
}
