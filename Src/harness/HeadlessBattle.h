#pragma once
// logic::HeadlessBattle: one battle of a game folder's scenario run on the calling thread without a
// display, as fast as the simulation goes. It builds what the program's services would give the
// logic (event manager, transport with its loopback layer, resource mounts of the folder, the data
// tree of "game/main.xml", the logic tree's root), starts a quick combat through its game mode (the
// server, and the client connecting over "local://game_v1" and loading in its phases), then turns
// the logic tree until the battle's game time reaches the end, and ends the battle.
//
// Its own server clock stands in for the wall clock: the clock moves only when the server sleeps
// for its shortest step, so every turn moves the battle by the same step, and the course of the
// battle depends on nothing outside the program. The server's checksum rounds run as in an online
// game (a local quick combat has none): each round's time and checksum go to the log and to the
// result, so two runs, or two builds, compare round by round.
//
// Orders given at set game times travel as a player's do: through the game client to the server,
// which stamps them with its time. With `record`, the battle writes "replay/last_replay.rep" (start
// parameters and every stamped order) in the current folder, whose "replay" folder must exist; with
// `replay`, a recorded battle is played back instead of starting one, so the two can be compared
// round by round. With `load`, a saved game of the folder's battle is loaded and run on instead,
// so that a battle saved at any moment compares round by round with the same battle never saved.
//
// Rules: one at a time per process, on one thread; the program's own services must not run
// (tools, tests and benchmarks use it). It makes the program's start-up registrations itself (the
// logic's classes, the interface's entries), keeping what is registered already; it registers no
// screen factory (the tests register a light one of their own, without one no screens are made). The game folder holds "game/" and "PackageSources/data/";
// its data tree is read on the first run and kept for the process (the prototype store holds on
// to the first tree it reads), so a later change to its files needs a new process.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logic/Game/CombatParams.h"

namespace logic {

namespace cmd::control {
class ControlBase;
}

// An order sent once the battle's game time reaches `time`; made then, so that it can look the
// battle up (which companies exist). A null order is not sent.
struct TimedOrder {
  int32_t time = 0;
  std::function<std::unique_ptr<cmd::control::ControlBase>()> make;
};

struct ChecksumRound {
  int32_t time = 0;  // game time of the round, ms
  uint32_t checksum = 0;
  bool operator==(const ChecksumRound&) const = default;
};

struct HeadlessBattleResult {
  bool started = false;       // the game mode started its server and client
  bool ran = false;           // the client reached the running phase and the game time the end
  int32_t gameTimeMs = 0;     // the battle's game time when it ended
  int32_t unitsCreated = 0;   // units the battle made, when it ended
  int32_t unitsLiving = 0;    // of them, those still in the battle with hit points
  std::vector<ChecksumRound> rounds;
};

struct HeadlessBattleOptions {
  std::string gameFolder;             // holds game/ and PackageSources/data/
  COMBAT_PARAMS params;               // scenario, combatant modes, flags; the mode is set to local
  int32_t endTimeMs = 60000;          // game time after which the battle ends
  int32_t checksumIntervalMs = 1000;  // game time between checksum rounds
  int32_t maxTurns = 0;               // 0: as many as the game time needs, else a bound
  // Rule flags added to the quick combat's (a campaign's settings rule, say), for a battle started.
  uint32_t ruleFlags = 0;
  // Called once the game time reaches the end, before the battle ends, with the battle and its
  // surroundings in place (tests save it there). It may end the battle or replace the game mode.
  std::function<void()> atEnd;
  std::vector<TimedOrder> orders;  // sent in the order given, each once
  bool record = false;             // record "replay/last_replay.rep"
  std::u16string replay;           // play "replay/<name>.rep" back; params are then taken from it
  std::u16string load;             // load this saved game and run it on; params are then unused
  // Called on every turn between the logic tree's tick and its events, with the battle's game time:
  // the packets of the turn are still in flight (tests save the battle there).
  std::function<void(int32_t gameTime)> inTurn;
  // Run the display as the program does: the display dispatcher and the engine's graphics back
  // end (registered for the battle, on the engine the process runs, else on one started for the
  // battle with the back end the executable links), the engine timer stepped once a turn by the
  // game time the turn moved the battle (frames of a fixed 10 a second, scaled by that time), and
  // the dispatcher's Update once a turn after the logic's.
  // Without it nothing shows the display commands and each turn drops them. A game saved with the
  // display holds its display part; one saved without it does not, and each loads only where
  // the same holds.
  bool display = false;
  // With the display, also start the particle system (when none runs yet) as the program's
  // particles service does, and stop it after the battle. The particle part of a saved game is
  // there only where a particle system runs: a battle saved for the program to load needs it.
  bool particles = false;
  // Called once a saved game has loaded (`load`), before the first turn.
  std::function<void()> loaded;
};

// Runs the battle; the log says why when it did not start or run.
HeadlessBattleResult RunHeadlessBattle(const HeadlessBattleOptions& options);

// A march of the combatant's first company (lowest id) of the prototype to (x, y), in its default
// formation and ignoring the enemy on the way, given at the time; nothing when it has no such company.
TimedOrder MoveCompanyOrder(int32_t time, int32_t combatant, const std::u16string& prototype, float x, float y);

// "round <n> time <ms> checksum <hex>" lines, one per round: the form the tools compare.
std::string FormatChecksumRounds(const std::vector<ChecksumRound>& rounds);

}  // namespace logic
