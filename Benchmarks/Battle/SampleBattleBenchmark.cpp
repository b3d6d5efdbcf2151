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
//   bin/sample_battle_bench --growth [game seconds = 30] [--rounds <n> = 3] [--folder <game folder>]
// With --growth it measures how the cost grows with the battle's size: the large battle (2 x 96)
// and "sample_field_dense" (2 x 1,008 on the huge battle's field, twice its density) run for the
// game seconds given, alternately, the rounds given; per battle the medians of the wall time, the
// processor time and (where the processor's counters are available) the instructions per unit
// made and game second, over the whole run and after the first game second (start-up, loading and
// the first placement of every company left out), and the dense battle's cost over the large one's:
// the growth (goal below 1.5) and its game seconds per wall second (goal at least 15); also the
// cost after the first second per living unit-second (a battle whose units die early costs less
// per unit made). Before them,
// the large battle's first 10 s, run again until the runs have taken 2 s of wall time, so that a
// battle of about 0.1 s is measured over enough of them. Under callgrind the function
// FirstGameSecondEnded marks the end of the first game second (scripts/count_instructions.sh).
// A single battle also prints its living unit-seconds after the first game second.
// Exits 1 when the battle did not start or did not reach its end, or the save or load failed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <time.h>

#include "benchmarks/Support/InstructionCounter.h"
#include "benchmarks/Support/RatioReport.h"
#include "harness/HeadlessBattle.h"
#include "logic/Combat/CombatState.h"
#include "logic/Game/GameInfo.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/SavedGame.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "logic/Units/Unit.h"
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

// The units living (hit points above 0) at each whole game second after the first, summed: the
// battle's living unit-seconds there. A battle whose units die early costs less per unit made
// than one whose units live on, whatever its size: this measure divides by the units there were.
struct LivingTally {
  int32_t lastSecond = 1;
  uint64_t unitSeconds = 0;
  void Turn(int32_t gameTime) {
    const int32_t second = gameTime / 1000;
    if (second <= lastSecond) return;
    lastSecond = second;
    const logic::CombatState* state = logic::GetCurrentCombatState();
    if (state == nullptr) return;
    for (const auto& [id, unit] : state->m_units)
      if (unit != nullptr && unit->m_HP > 0) ++unitSeconds;
  }
};

// ----- the growth of the cost with the battle's size ----------------------------------------------

// Where a run stands: wall and processor seconds and instructions since the process started.
struct Mark {
  double wall = 0.0;
  double cpu = 0.0;
  uint64_t instructions = 0;
};

Mark Now(const bench::InstructionCounter& counter) {
  timespec cpu{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
          static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9, counter.read()};
}

// Called once a run's game time has passed its first second: callgrind's --dump-before names it,
// so that a count under callgrind splits where the counter's marks do.
[[gnu::noinline]] void FirstGameSecondEnded() { asm volatile(""); }

// One run: the whole run's and the part after its first game second, each per unit made and
// game second.
struct GrowthRun {
  bool ran = false;
  int32_t units = 0;
  double game = 0.0;  // game seconds simulated
  Mark whole, after;  // per unit and game second (wall and processor in microseconds)
  double speed = 0.0; // game seconds per wall second
  Mark living;        // after the first game second, per living unit-second
};

GrowthRun RunMeasured(logic::HeadlessBattleOptions options, const bench::InstructionCounter& counter) {
  Mark atFirstSecond;
  int32_t firstSecondTime = -1;
  LivingTally living;
  options.inTurn = [&](int32_t gameTime) {
    living.Turn(gameTime);
    if (firstSecondTime >= 0 || gameTime < 1000) return;
    FirstGameSecondEnded();
    atFirstSecond = Now(counter);
    firstSecondTime = gameTime;
  };
  const Mark start = Now(counter);
  const logic::HeadlessBattleResult result = logic::RunHeadlessBattle(options);
  const Mark end = Now(counter);
  GrowthRun run;
  run.ran = result.ran && result.unitsCreated > 0 && firstSecondTime >= 0 && result.gameTimeMs > firstSecondTime;
  if (!run.ran) return run;
  run.units = result.unitsCreated;
  run.game = result.gameTimeMs / 1000.0;
  const auto per = [&](const Mark& from, double seconds) {
    const double scale = 1.0 / (seconds * run.units);
    return Mark{(end.wall - from.wall) * 1e6 * scale, (end.cpu - from.cpu) * 1e6 * scale,
                static_cast<uint64_t>(static_cast<double>(end.instructions - from.instructions) * scale)};
  };
  run.whole = per(start, run.game);
  run.after = per(atFirstSecond, (result.gameTimeMs - firstSecondTime) / 1000.0);
  run.speed = run.game / (end.wall - start.wall);
  if (living.unitSeconds > 0) {
    const double scale = 1.0 / static_cast<double>(living.unitSeconds);
    run.living = Mark{(end.wall - atFirstSecond.wall) * 1e6 * scale, (end.cpu - atFirstSecond.cpu) * 1e6 * scale,
                      static_cast<uint64_t>(static_cast<double>(end.instructions - atFirstSecond.instructions) * scale)};
  }
  return run;
}

struct GrowthSeries {
  const char* name;
  std::u16string scenario;
  std::vector<GrowthRun> runs;
  double Median(double Mark::*field, Mark GrowthRun::*part) const {
    std::vector<double> values;
    for (const GrowthRun& run : runs) values.push_back(run.*part.*field);
    return bench::Median(values);
  }
  double MedianInstructions(Mark GrowthRun::*part) const {
    std::vector<double> values;
    for (const GrowthRun& run : runs) values.push_back(static_cast<double>((run.*part).instructions));
    return bench::Median(values);
  }
  double MedianSpeed() const {
    std::vector<double> values;
    for (const GrowthRun& run : runs) values.push_back(run.speed);
    return bench::Median(values);
  }
};

int RunGrowth(logic::HeadlessBattleOptions options, int32_t rounds) {
  const bench::InstructionCounter counter;
  // The large battle's first 10 s: about 0.1 s of wall time each, so run until 2 s have passed.
  {
    logic::HeadlessBattleOptions first = options;
    first.params.scenario = u"sample_field_large";
    first.endTimeMs = 10000;
    std::vector<double> speeds, cpus;
    double spent = 0.0;
    while (spent < 2.0 || speeds.size() < 5) {
      const Mark start = Now(counter);
      const logic::HeadlessBattleResult result = logic::RunHeadlessBattle(first);
      const Mark end = Now(counter);
      if (!result.ran) {
        std::fprintf(stderr, "the large battle did not reach 10 game s\n");
        return 1;
      }
      speeds.push_back(result.gameTimeMs / 1000.0 / (end.wall - start.wall));
      cpus.push_back(end.cpu - start.cpu);
      spent += end.wall - start.wall;
    }
    std::printf("large battle, first 10 s: %.1f game s per wall s, %.3f s of processor time (medians of %zu runs)\n",
                bench::Median(speeds), bench::Median(cpus), speeds.size());
  }
  GrowthSeries large{"large (2 x 96)", u"sample_field_large", {}};
  GrowthSeries dense{"dense (2 x 1,008)", u"sample_field_dense", {}};
  for (int32_t round = 0; round < rounds; ++round) {
    for (GrowthSeries* series : {&large, &dense}) {
      logic::HeadlessBattleOptions run = options;
      run.params.scenario = series->scenario;
      const GrowthRun measured = RunMeasured(run, counter);
      if (!measured.ran) {
        std::fprintf(stderr, "the %s battle did not reach its end\n", series->name);
        return 1;
      }
      series->runs.push_back(measured);
    }
  }
  const double seconds = options.endTimeMs / 1000.0;
  std::printf("over %.0f game s, medians of %d interleaved rounds, per unit made and game second:\n", seconds, rounds);
  std::printf("%-20s %6s %12s %12s %14s %12s %12s %14s %10s\n", "", "units", "wall us", "cpu us", "instructions",
              "wall after", "cpu after", "instr. after", "game s/s");
  for (const GrowthSeries* series : {&large, &dense}) {
    std::printf("%-20s %6d %12.2f %12.2f %14.0f %12.2f %12.2f %14.0f %10.1f\n", series->name, series->runs[0].units,
                series->Median(&Mark::wall, &GrowthRun::whole), series->Median(&Mark::cpu, &GrowthRun::whole),
                series->MedianInstructions(&GrowthRun::whole), series->Median(&Mark::wall, &GrowthRun::after),
                series->Median(&Mark::cpu, &GrowthRun::after), series->MedianInstructions(&GrowthRun::after),
                series->MedianSpeed());
  }
  const auto ratio = [&](double Mark::*field, Mark GrowthRun::*part) {
    return dense.Median(field, part) / large.Median(field, part);
  };
  std::printf("growth from 2 x 96 to 2 x 1,008 (goal below 1.5): wall %.2f, processor %.2f", ratio(&Mark::wall, &GrowthRun::whole),
              ratio(&Mark::cpu, &GrowthRun::whole));
  if (counter.available())
    std::printf(", instructions %.2f", dense.MedianInstructions(&GrowthRun::whole) / large.MedianInstructions(&GrowthRun::whole));
  std::printf("; after the first second: wall %.2f, processor %.2f", ratio(&Mark::wall, &GrowthRun::after),
              ratio(&Mark::cpu, &GrowthRun::after));
  if (counter.available())
    std::printf(", instructions %.2f", dense.MedianInstructions(&GrowthRun::after) / large.MedianInstructions(&GrowthRun::after));
  std::printf("\nafter the first second per living unit-second (the units alive at each whole game second): "
              "wall us %.2f and %.2f, growth %.2f; processor %.2f", large.Median(&Mark::wall, &GrowthRun::living),
              dense.Median(&Mark::wall, &GrowthRun::living), ratio(&Mark::wall, &GrowthRun::living),
              ratio(&Mark::cpu, &GrowthRun::living));
  if (counter.available())
    std::printf(", instructions %.2f",
                dense.MedianInstructions(&GrowthRun::living) / large.MedianInstructions(&GrowthRun::living));
  std::printf("\n");
  std::printf("dense battle: %.1f game s per wall s (goal at least 15)\n", dense.MedianSpeed());
  if (!counter.available())
    std::printf("instructions not counted: %s; scripts/count_instructions.sh --battle counts them under callgrind\n",
                counter.why().c_str());
  return 0;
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
  bool growth = false;
  long rounds = 3;
  bool secondsGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--growth") {
      growth = true;
    } else if (arg == "--rounds" && i + 1 < argc && (rounds = GameSeconds(argv[++i])) > 0 && rounds <= 100) {
    } else if (arg == "--checksums" && i + 1 < argc) {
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
      secondsGiven = true;
    } else {
      std::fprintf(stderr, "usage: %s [game seconds = 120] [--checksums <file>] [--folder <game folder>] "
                           "[--scenario <name>] [--save-at <game second>] [--no-march]\n"
                           "       %s --growth [game seconds = 30] [--rounds <n> = 3] [--folder <game folder>]\n",
                   argv[0], argv[0]);
      return 2;
    }
  }
  if (!march) options.orders.clear();
  if (growth) {
    if (!secondsGiven) options.endTimeMs = 30000;
    if (options.endTimeMs < 2000) {
      std::fprintf(stderr, "the growth needs at least 2 game s\n");
      return 2;
    }
    return RunGrowth(options, static_cast<int32_t>(rounds));
  }
  if (saveAt * 1000 >= options.endTimeMs) {
    std::fprintf(stderr, "the save (%ld s) must come before the end (%d s)\n", saveAt, options.endTimeMs / 1000);
    return 2;
  }

  // The end of the first game second, for a count under callgrind (its --dump-before).
  bool firstSecondMarked = false;
  LivingTally living;
  options.inTurn = [&firstSecondMarked, &living](int32_t gameTime) {
    living.Turn(gameTime);
    if (firstSecondMarked || gameTime < 1000) return;
    firstSecondMarked = true;
    FirstGameSecondEnded();
  };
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
  std::printf("%llu living unit-seconds after the first game second\n",
              static_cast<unsigned long long>(living.unitSeconds));
  return 0;
}
