#pragma once
// test::RoadBattle: the battle at the end of the road of a LAN game, in one copy of the road
// driver. It gives the logic what the program's services give it (the data tree of the game
// folder beside the executable, the logic's classes, the logic tree's root with an event queue of
// its own) and plays the program's two other threads: a transport thread (the transport's turn,
// then the online engine's tick, 10 ms apart) and, on the calling thread, the logic thread (the
// tree's tick, then its events; the display commands the battle writes are dropped, as nothing
// shows them). The battle starts through the multiplayer game mode: on the host its game server
// and its own client, on the guest a client over the host's "udp://game_v1@<address>".
// Checksum rounds come every second of game time.
// Rules: one per process, on the thread that walked the road; the online engine is registered
// (the game mode reads its unique id) and in LAN mode; the caller's own transport turns stop while
// it runs.
#include <cstdint>
#include <functional>
#include <memory>

#include "logic/Game/CombatParams.h"
#include "zorez/Text/kvString.h"

namespace test {

class RoadBattle {
 public:
  // The first checksum round of this copy's client.
  struct Round {
    int32_t time = -1;
    uint32_t checksum = 0;
  };

  RoadBattle();
  // Ends the battle and the game mode, stops the transport thread, withdraws the surroundings.
  ~RoadBattle();
  RoadBattle(const RoadBattle&) = delete;
  RoadBattle& operator=(const RoadBattle&) = delete;

  // The game folder's data tree was read and the logic's classes are registered.
  bool Ready() const { return m_ready; }
  // Starts the battle with the parameters through the multiplayer game mode (blocks while the
  // client joins, as the logic thread does); false when it did not start.
  bool Start(const logic::COMBAT_PARAMS& params);
  // Turns the logic until `done` answers true or the seconds are up; false then.
  bool Until(const std::function<bool()>& done, int seconds);
  // This copy's first checksum round as its client reported it, time -1 before it.
  const Round& FirstRound() const { return m_first; }
  // The host's game server has compared the first round and every client's checksum equals this
  // copy's: false on a guest, before the round and when they differ.
  bool ServerAgrees() const;
  // The first round was noted and the client handed everything it had to send to the transport.
  bool RoundSent() const;

 private:
  struct Surroundings;
  // One turn of the logic thread, which notes the first round.
  void Turn();

  std::unique_ptr<Surroundings> m_surroundings;
  bool m_ready = false;
  Round m_first;
};

}  // namespace test
