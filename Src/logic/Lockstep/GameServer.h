#pragma once
// logic::GameServer: the game server of a battle hosted here, a logic entry under its game mode.
// Here yet: the process-wide pointer to the current server, its phase and its start: it finds its
// scenario node by id and reads the "_server" description that the game mode built there. The
// "game_v1" endpoint, the slots, stepping and pauses come with the lock-step subsystem; no network
// is opened.
// Rules: logic thread only. At most one server exists; it is the current one from its
// construction to its destruction.
#include <cstdint>

#include "app/Process/hrxLogicEntry.h"

namespace kv {
class Archive;
}

namespace logic {

class GameServer : public hrxLogicEntry {
 public:
  static constexpr const char* kTypeName = "class logic::GameServer";
  // Scenario node id of a server restored from a saved game (its slots come from the archive).
  static constexpr int32_t kNoScenario = -1;

  // A server under parent (its game mode) for the scenario node of that id.
  GameServer(hrxLogicEntry* parent, int32_t scenarioNodeId);
  ~GameServer() override;
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  kv::kvString GetClassName() const override { return u"logic::GameServer"; }
  // A restored server: true. Otherwise the scenario node must exist and hold a client under
  // "_server/clients/client"; false, with "GameServer::onInitInstance: ..." in the log, when not.
  bool onInitInstance() override;
  // The server's saved state.
  void Serialize(kv::Archive& ar);

  int32_t GetScenarioNodeId() const { return m_scenarioNodeId; }
  int32_t GetPhase() const { return m_phase; }

  int32_t m_phase = 0;

 private:
  int32_t m_scenarioNodeId;
};

// The current game server, null when there is none.
GameServer* GetCurrentGameServer();

}  // namespace logic
