#pragma once
// logic::GameClient: the game client of the running battle, a logic entry under its game mode.
// Here yet: the process-wide pointer to the current client, its phase (with the "StateChanged"
// event), its combatant ids, its battle entry and its outgoing list. Its start succeeds without a
// network (the handshake, the session and the time come with the lock-step subsystem) and sets
// up the battle of the local server's scenario through SetUpBattle.
// Rules: logic thread only. At most one client exists; it is the current one from its
// construction to its destruction.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Process/hrxLogicEntry.h"
#include "logic/Lockstep/ProtocolContext.h"
#include "zorez/Text/kvString.h"

namespace kv {
class Archive;
}

class LuaState;

namespace logic {

class Combat;
namespace cmd {
class CommandBase;
namespace control {
class ControlBase;
}
}  // namespace cmd

class GameClient : public hrxLogicEntry, public cmd::protocol::ClientOperations {
 public:
  static constexpr const char* kTypeName = "class logic::GameClient";
  // The phase while the battle runs.
  static constexpr int32_t kPhaseRunning = 5;
  // The phase after the battle's outcome command.
  static constexpr int32_t kPhaseOutcome = 6;
  // The phase an unrecoverable error sets before it ends the battle.
  static constexpr int32_t kPhaseError = 7;

  // A client outside any tree (tests and the combat state's stand-in users).
  GameClient();
  // A client under parent (its game mode) of the player uid on the server at uri; a restored
  // client (a loaded game) takes its state from the archive instead of a handshake.
  GameClient(hrxLogicEntry* parent, const kv::kvString& uid, const kv::kvString& uri, bool restored);
  ~GameClient() override;
  GameClient(const GameClient&) = delete;
  GameClient& operator=(const GameClient&) = delete;

  kv::kvString GetClassName() const override { return u"logic::GameClient"; }
  // Sets up the battle of the current game server's scenario under this client (SetUpBattle); a
  // restored client leaves it to the loaded game. No network is opened yet. False when there is
  // no server or the set-up fails.
  bool onInitInstance() override;

  int32_t GetPhase() const { return m_phase; }
  void SetPhase(int32_t phase) { m_phase = phase; }
  // Changes the phase and raises "StateChanged" with {"from": old phase, "to": new phase} (posted
  // only while the client is registered).
  void SetState(int32_t phase) override;

  // Appends a protocol command to the outgoing list; the client owns it. Null is ignored.
  void QueueOutgoing(std::unique_ptr<cmd::CommandBase> command);
  // Hands a control command to the server: kept in the outgoing control list until the protocol's
  // game-control request carries it. Null is ignored.
  void SendControl(std::unique_ptr<cmd::control::ControlBase> command);
  // The battle set-up (GameClient_battle.cpp): creates the battle entry under parent for the
  // scenario node, starts it, adds one combatant entry per combatant of the combat state (kind
  // from the start parameters' modes, "neutral" for the neutral side, "ai" otherwise) and lets
  // the battle run to time 0. False, with no battle left, when the start fails.
  bool SetUpBattle(hrxLogicEntry* parent, int32_t scenarioNodeId);
  // The client's saved state.
  void Serialize(kv::Archive& ar);

  const kv::kvString& GetUID() const { return m_uid; }
  const kv::kvString& GetURI() const { return m_uri; }
  bool IsRestored() const { return m_restored; }

  int32_t m_phase = 0;
  int32_t m_localCombatantID = -1;    // the first human or tutorial combatant, -1 before
  int32_t m_primaryCombatantID = -1;  // -1 when none
  // The last checksum a checksum request computed and its game time (-1 before the first);
  // kept here until the client reports it to the server.
  uint32_t m_lastCRC = 0;
  int32_t m_lastCRCTime = -1;
  // The battle entry, a child of this client; null before it exists.
  Combat* m_pCombat = nullptr;
  // Commands for the server, oldest first (the logic thread sends them once the protocol exists).
  std::vector<std::unique_ptr<cmd::CommandBase>> m_outgoing;
  std::vector<std::unique_ptr<cmd::control::ControlBase>> m_outgoingControls;

  // The operations the server's protocol commands reach (GameClient_protocol.cpp). Until the
  // client's time, orders and checksums come, each is recorded as one line in arrival order and
  // the orders are kept.
  void AdjustTime(int32_t time) override;
  void ScheduleControl(std::unique_ptr<cmd::control::ControlBase> command, int32_t time) override;
  void ScheduleCRC(int32_t time, int32_t flags) override;
  void OnAbort(int32_t reason) override;
  int32_t GetClientID() const override { return m_clientID; }
  // Null: the battle's tracker is reached through the battle entry, which comes later.
  ScenarioTracker* GetScenarioTracker() override { return nullptr; }
  // The current game mode's rule flags; 0 outside a game.
  uint32_t GetGameFeatures() const override;

  // The mission-script state of the client's battle, made on first use (GameClient_script.cpp).
  LuaState& GetLuaState();

  int32_t m_clientID = -1;  // the id the server answered to "join"
  // The game time the battle has simulated up to, ms (the server's skips wait for it).
  int32_t m_simulatedTime = 0;
  std::vector<std::string> m_receivedOperations;
  std::vector<std::unique_ptr<cmd::control::ControlBase>> m_scheduledControls;

 private:
  kv::kvString m_uid;
  kv::kvString m_uri;
  bool m_restored = false;
  std::unique_ptr<LuaState> m_pLuaState;  // display-only: rebuilt by the scripts' start on load
};

// The current game client, null when there is none.
GameClient* GetCurrentGameClient();

}  // namespace logic
