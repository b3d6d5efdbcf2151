// The sample battle, headless and unpaced: the sample folder's large scenario (eight lines of
// companies a side, about 2 x 100 units, placed by its mission script; "sample_field_huge" has
// about 2 x 500 on a larger field) started as a quick combat (server, client over the loopback
// transport, loading phases), with one march ordered at 5 s, and run to the given game time as fast
// as the simulation goes. Prints the game seconds simulated per wall-clock second and the wall time
// per unit and game second, and writes the checksum rounds ("round <n> time <ms> checksum <hex>")
// when asked, so that builds can be compared round by round; a relative --checksums path is taken
// from the folder the program was started in. With --save-at the battle is saved at that game
// second (in a folder of its own under the system's temporary folder, removed at the end), and the
// saved game loaded and run on to the end: the rounds written are then the loaded battle's after
// the save, which must match across builds and, where a round falls at the same time, the rounds
// of the battle never saved. --no-march leaves out the march (the mission's script gives its own
// orders).
//   bin/sample_battle_bench [game seconds = 120] [--checksums <file>] [--folder <game folder>]
//                           [--scenario <name> = sample_field_large] [--save-at <game second>]
//                           [--no-march]
// Exits 1 when the battle did not start or did not reach its end, or the save or load failed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "harness/HeadlessBattle.h"
#include "logic/Game/GameInfo.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/SavedGame.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvString.h"

namespace {

// Parses a whole number of game seconds in [1, one day]; -1 when it is not one.
long GameSeconds(const std::string& arg) {
  char* end = nullptr;
  const long seconds = std::strtol(arg.c_str(), &end, 10);
  if (end == arg.c_str() || *end != '\0' || seconds < 1 || seconds > 24 * 3600) return -1;
  return seconds;
}

// Runs the battle to the save time, saves it, loads the save and runs it on to the options' end;
// the result is the loaded battle's with only its rounds after the save. Not run when either step
// failed (the log says which).
logic::HeadlessBattleResult SavedAndLoaded(logic::HeadlessBattleOptions options, int32_t saveMs) {
  logic::HeadlessBattleResult failed;
  std::error_code error;
  const std::filesystem::path previous = std::filesystem::current_path(error);
  std::string pattern = (std::filesystem::temp_directory_path(error) / "sample_battle_bench.XXXXXX").string();
  if (error || mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "cannot make a folder for the save\n");
    return failed;
  }
  const std::filesystem::path folder = pattern;
  std::filesystem::create_directory(folder / "save", error);
  std::filesystem::current_path(folder, error);
  if (error) {
    std::fprintf(stderr, "cannot use the folder %s for the save\n", pattern.c_str());
    std::filesystem::remove_all(folder, error);
    return failed;
  }
  const char16_t* save = u"save/determinism.simple";
  logic::HeadlessBattleOptions saving = options;
  saving.endTimeMs = saveMs;
  bool saved = false;
  saving.atEnd = [&saved, save] {
    logic::GAME_INFO info;
    saved = logic::GetCurrentGame() != nullptr && logic::GetCurrentGame()->FillSaveInfo(info) &&
            logic::SaveGameArchive(save, info);
  };
  logic::HeadlessBattleResult result = failed;
  if (!logic::RunHeadlessBattle(saving).ran || !saved) {
    std::fprintf(stderr, "the battle was not saved at game time %d ms\n", saveMs);
  } else {
    options.load = save;
    // The save holds what was ordered before it; only the later orders are still to send.
    std::erase_if(options.orders, [saveMs](const logic::TimedOrder& order) { return order.time <= saveMs; });
    result = logic::RunHeadlessBattle(options);
    std::erase_if(result.rounds, [saveMs](const logic::ChecksumRound& round) { return round.time <= saveMs; });
  }
  std::filesystem::current_path(previous, error);
  std::filesystem::remove_all(folder, error);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  // The logic's classes, registered as the programs do before any archive or factory lookup.
  if (!logic::RegisterLogicClasses()) return 1;
  logic::HeadlessBattleOptions options;
  options.gameFolder = FIELDRUN_SAMPLE_DIR;
  options.params.scenario = u"sample_field_large";
  options.params.modes[0] = u"ai";
  options.params.modes[1] = u"ai";
  options.endTimeMs = 120000;
  options.checksumIntervalMs = 1000;
  options.orders = {logic::MoveCompanyOrder(5000, 0, u"RifleSquad", 24.0f, 32.0f)};
  std::string checksumFile;
  long saveAt = 0;
  bool march = true;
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
    } else if (arg == "--save-at" && i + 1 < argc && (saveAt = GameSeconds(argv[++i])) > 0) {
    } else if (arg == "--no-march") {
      march = false;
    } else if (const long seconds = GameSeconds(arg); seconds > 0) {
      options.endTimeMs = static_cast<int32_t>(seconds * 1000);
    } else {
      std::fprintf(stderr, "usage: %s [game seconds = 120] [--checksums <file>] [--folder <game folder>] "
                           "[--scenario <name>] [--save-at <game second>] [--no-march]\n", argv[0]);
      return 2;
    }
  }
  if (!march) options.orders.clear();
  if (saveAt * 1000 >= options.endTimeMs) {
    std::fprintf(stderr, "the save (%ld s) must come before the end (%d s)\n", saveAt, options.endTimeMs / 1000);
    return 2;
  }

  const auto start = std::chrono::steady_clock::now();
  const logic::HeadlessBattleResult result =
      saveAt > 0 ? SavedAndLoaded(options, static_cast<int32_t>(saveAt * 1000)) : logic::RunHeadlessBattle(options);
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
