#pragma once
// gs::CombatReport: the result of an Internet match as the statistics service sends it: one game
// record, and per player (by statistics profile id, ascending as unsigned) the player's figures
// and the unit classes the player deployed, killed and lost, in the order added. It lives here,
// below the logic that fills it and the online service that owns and sends it.
// - SetPlayer adds the player when absent and replaces its figures; the units stay. AddUnit for
//   a player never set adds nothing and answers false, so players are set before their units.
// - WriteXml writes the one-line document the statistics service sends: "<root>", the Game
//   element (Time, ScriptVictory, CPCount, Map, FileVersion = the program's build text, and
//   LastCRC only when the checksums differed), one Player element per player (closed at once
//   without units, else "><Units>", one "u_<class>" element per unit, "</Units></Player>"),
//   "</root>". A unit class whose name is more than letters, digits, "_" and "-" cannot be an
//   element name: it is left out with the log error "Incorrect unit name for the combat report:
//   %s". Map and army names come from data files and from players, so &, <, > and " in them are
//   written as character references; names without them keep their bytes.
// app::CombatStatistics: what the logic asks of the statistics service ("gs::StatService"), which
// lives in a layer above and is reached through the online engine (app::OnlineSession).
// Rules: the report is filled and sent under the online engine's lock, then the service's lock;
// SetPlayer, AddUnit and WriteXml take the report's own lock, SetGame and GetPlayerIds do not.
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "app/Process/gsLocable.h"
#include "zorez/Text/kvString.h"

namespace gs {

class CombatReport : public Locable {
 public:
  struct GameInfo {
    bool scriptVictory = false;
    int32_t time = 0;  // game time in ms
    int32_t cpCount = 0;
    kv::kvString map;
    bool hasLastCrc = false;  // the clients' checksums differed
    uint32_t lastCrc = 0;
  };
  struct UnitInfo {
    kv::kvString name;  // the unit class
    int32_t classId = 0;
    int32_t deployed = 0;
    int32_t killed = 0;
    int32_t lost = 0;
  };
  struct PlayerInfo {
    int32_t place = 0;  // 1 for a winner
    kv::kvString army;
    int32_t teamId = -1;
    int32_t cpLost = 0;
    int32_t cpCaptured = 0;
    int32_t spendMoney = 0;
    int32_t raiseMoney = 0;
    int32_t killedAllies = 0;
    int32_t killedOwn = 0;
    std::vector<UnitInfo> units;
  };

  CombatReport() = default;
  ~CombatReport() override = default;

  // Copies the six game values. True.
  bool SetGame(const GameInfo& game);
  // Adds the player when absent and copies place, army and the seven counters; the player's units
  // stay as they are. True.
  bool SetPlayer(uint32_t profileId, const PlayerInfo& player);
  // Appends a copy of the unit to the player's units; false, adding nothing, for a player never set.
  bool AddUnit(uint32_t profileId, const UnitInfo& unit);
  // Empties the list and appends the players' profile ids, ascending.
  void GetPlayerIds(std::vector<uint32_t>& ids) const;
  // The document (see above).
  kv::kvString WriteXml();

  const GameInfo& GetGame() const { return m_game; }
  const std::map<uint32_t, PlayerInfo>& GetPlayers() const { return m_players; }

 private:
  std::map<uint32_t, PlayerInfo> m_players;
  GameInfo m_game;
};

}  // namespace gs

namespace app {

class CombatStatistics {
 public:
  virtual ~CombatStatistics() = default;
  // The service's lock, taken after the online engine's.
  virtual std::recursive_mutex& GetLock() = 0;
  // Starts a new, empty report, discarding the previous one; the report stays the service's.
  virtual gs::CombatReport& NewCombatReport() = 0;
  // Sends the current report ("/action/send_combat_report"): 5 under way, 7 not sent.
  virtual int32_t SendCombatReport() = 0;
};

}  // namespace app
