#pragma once
// TeamFinder: the teams of the multiplayer game being prepared or played, read from its room or
// lobby: the scenario key "MN" gives the team size (1 for one against one, 2 for two against two,
// 0 for a scenario without teams or an unknown one), a player's "Cbt" key his slot, and the slot
// divided by the team size his team. Without a team size, or for a player without a slot, the
// team is -1.
// - Active while the room or lobby names a scenario. Refresh recomputes the size and calls
//   OnTeamSizeChanged only when it changed.
// Rules: main thread only; the derived finders read their service under the online engine's lock.
#include <cstdint>
#include <vector>

#include "zorez/Text/kvString.h"

class TeamFinder {
 public:
  TeamFinder() = default;
  TeamFinder(const TeamFinder&) = delete;
  TeamFinder& operator=(const TeamFinder&) = delete;
  virtual ~TeamFinder() = default;

  // Starts following the game: the base only refreshes.
  virtual void Start() { Refresh(); }
  virtual bool IsActive();
  // Stops following: the team size is 0 again.
  virtual void Stop() { m_nTeamSize = 0; }
  virtual void OnTeamSizeChanged() {}
  // A key of the room or lobby, empty when unknown.
  virtual kv::kvString GetRoomKey(const char16_t* key) = 0;
  // A key of one player (nick, or a LAN copy's unique id), empty when unknown.
  virtual kv::kvString GetPlayerKey(const char16_t* nick, const char16_t* key) = 0;

  void Refresh();
  // -1 without teams or for a player without a slot.
  int32_t GetPlayerTeam(const char16_t* nick);
  // The local player's team (by the online engine's unique id).
  int32_t GetMyTeam();
  // How many of the players are on the local player's team.
  int32_t CountOnMyTeam(const std::vector<kv::kvString>& nicks);
  int32_t GetTeamSize() const { return m_nTeamSize; }

 protected:
  // 0 at construction, after Stop, and for a game without teams.
  int32_t m_nTeamSize = 0;
};
