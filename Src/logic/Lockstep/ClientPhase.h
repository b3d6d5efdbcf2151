#pragma once
// logic::ClientPhase: how far a game client has come with its battle. The numbers travel: the
// client reports phases 1 to 3 to the server (`ClientStateUpdated`), raises "StateChanged" with
// {"from", "to"} and saves "m_phase" as the number, so they are never renumbered.
#include <cstdint>

namespace logic {

enum class ClientPhase : int32_t {
  Joining = 0,            // connected, nothing reported yet
  Loading = 1,            // the first tick after start-up; the battle loads
  WaitingForPlayers = 2,  // the battle runs its first second; then the loading screen waits for the player
  Ready = 3,              // the player dismissed the loading screen; waiting for the server's start
  Started = 4,            // the server started the battle
  Running = 5,            // the battle plays (from the next tick after the start)
  Outcome = 6,            // the battle's outcome command ended it
  Error = 7,              // an unrecoverable error stopped it
};

// The phase's number in packets, events, saves and the log.
constexpr int32_t PhaseNumber(ClientPhase phase) { return static_cast<int32_t>(phase); }
// What a phase is called in the log ("joining", "loading", ... "error"; "unknown" past them).
const char16_t* PhaseName(ClientPhase phase);

}  // namespace logic
