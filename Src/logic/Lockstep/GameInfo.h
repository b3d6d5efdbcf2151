#pragma once
// The game server's records of the running battle: logic::GameInfo (scenario and game time), one
// logic::GameClientInfo per client slot and, inside it, one logic::GameCombatantInfo per
// combatant the client commands. Slots and combatants are filled from the battle description
// through the data types "GameClientInfo" and "GameCombatantInfo" (a client node's "uid" child
// and "combatants" child, whose children carry the attributes id, mode, race and difficulty);
// all three are saved with the server.
// Rules: logic thread only; the scenario node lookup holds the data lock.
#include <cstdint>
#include <list>
#include <memory>

#include "logic/Lockstep/CommandContainer.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

namespace kv {
class kvDMNode;
}

namespace logic {

class GameCombatantInfo {
 public:
  static constexpr const char* kTypeName = "class logic::GameCombatantInfo";

  // "combatantID", "mode", "race"; the difficulty is not saved.
  void Serialize(kv::Archive& ar);

  int32_t m_combatantID = -1;
  kv::kvString m_mode;
  kv::kvString m_race;  // the race name
  int32_t m_difficulty = -1;
};

class GameClientInfo {
 public:
  static constexpr const char* kTypeName = "class logic::GameClientInfo";

  GameClientInfo() = default;
  GameClientInfo(const GameClientInfo&) = delete;
  GameClientInfo& operator=(const GameClientInfo&) = delete;

  // The slot described by a client node of the battle description; null for a null node.
  static std::unique_ptr<GameClientInfo> FromNode(kv::kvDMNode* node);

  // "m_ClientID", "m_State", "m_Cmds", "m_Combataints"; a loaded slot has no session, no uid and
  // checksum 0.
  void Serialize(kv::Archive& ar);

  uint32_t m_checksum = 0;  // not saved
  int32_t m_ClientID = -1;  // the server numbers its slots 0, 1, 2, ...
  uint32_t m_State = 0;
  int32_t m_session = -1;  // the bound transport session, -1 when none; not saved
  kv::kvString m_uid;      // not saved
  cmd::protocol::ClientCmdContainer m_Cmds;  // the client's outgoing commands
  std::list<GameCombatantInfo> m_Combataints;
};

class GameInfo {
 public:
  static constexpr const char* kTypeName = "class logic::GameInfo";
  // Where a loaded game finds its scenario node again.
  static constexpr const char16_t* kScenarioQuery = u"/root/game/scenarios/*/scenario[@name='%s']";

  GameInfo() = default;
  // Keeps the description node and copies its "name" attribute; time 0.
  explicit GameInfo(kv::kvDMNode* description);

  // "m_sScenarioName", "m_Time". A load looks the scenario node up by the loaded name: none when
  // no scenario has that name or the name cannot be put in a query (a quote or "]").
  void Serialize(kv::Archive& ar);

  kv::kvDMNode* m_scenarioNode = nullptr;  // not saved
  kv::kvString m_sScenarioName;
  int32_t m_Time = 0;  // game time, ms
};

// Registers the data types "GameClientInfo" and "GameCombatantInfo" once; true when both are.
bool GameInfoTypesRegistered();

}  // namespace logic
