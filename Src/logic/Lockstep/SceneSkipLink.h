#pragma once
// logic::GameClientSkipLink: how the display's scene skip (dsp::cmd::MOBSkipMovieBegin) reaches
// the game server: through the current game client's outgoing list, as a SkipMOB the server runs
// the battle forward by. Only the host's client (also the one client of a game of one player)
// talks to its server inside the process; the server drops a skip from any other.
// Rules: called on the main thread; every read of the client is under the game-client lock.
// Installed at start-up with the logic's classes (RegisterLogicClasses).
#include <cstdint>

#include "dsp/Commands/SceneSkipCommands.h"

namespace logic {

class GameClientSkipLink : public dsp::cmd::SceneSkipLink {
 public:
  // The process's one link.
  static GameClientSkipLink& Instance();
  // A current game client whose server is in this process (a "local://" URI).
  bool MaySkip() override;
  // A SkipMOB of the target queued for the current game client; false without one.
  bool QueueSkip(int32_t targetMs) override;
};

}  // namespace logic
