#pragma once
// The match players list that the pre-match jobs fill and read: {unique id, statistics profile id}
// per player of an Internet match, held by the current game mode when it is the multiplayer mode
// (logic::LGameMultiplayer). MatchPlayers::Current() is that mode's list unless a test installed
// a list of its own (several copies of the program in one process, one game mode among them).
// Rules: any thread; the game mode's list is guarded by the current-game lock.
#include <optional>
#include <vector>

#include "logic/Game/LGameMultiplayer.h"
#include "zorez/Text/kvString.h"

class MatchPlayers {
 public:
  using Player = logic::LGameMultiplayer::Player;

  virtual ~MatchPlayers() = default;

  // Replaces the list; false (nothing changed) when there is no multiplayer mode.
  virtual bool Set(const std::vector<Player>& players);
  // Empties the list; false when there is no multiplayer mode.
  virtual bool Clear();
  // The profile ids joined by ","; nothing when there is no multiplayer mode.
  virtual std::optional<kv::kvString> ProfileIds();

  // The installed list, else the current game mode's.
  static MatchPlayers& Current();
  // Tests: the list Current() answers from now on (null: the game mode's again).
  static void Install(MatchPlayers* players);
};
