#pragma once
// logic::GameClient: the game client of the running battle. Only what the combat state reads is
// here yet: the process-wide pointer to the current client, its phase and its combatant ids. The
// client's logic entry, handshake, commands and time come with the lock-step subsystem.
// Rules: logic thread only. At most one client exists; it is the current one from its
// construction to its destruction.
#include <cstdint>

class hrxLogicEntry;

namespace logic {

class Combat;

class GameClient {
 public:
  // The phase while the battle runs.
  static constexpr int32_t kPhaseRunning = 5;

  GameClient();
  ~GameClient();
  GameClient(const GameClient&) = delete;
  GameClient& operator=(const GameClient&) = delete;

  int32_t GetPhase() const { return m_phase; }
  void SetPhase(int32_t phase) { m_phase = phase; }

  int32_t m_phase = 0;
  int32_t m_localCombatantID = -1;    // the first human or tutorial combatant, -1 before
  int32_t m_primaryCombatantID = -1;  // -1 when none
  // The last checksum a checksum request computed and its game time (-1 before the first);
  // kept here until the client reports it to the server.
  uint32_t m_lastCRC = 0;
  int32_t m_lastCRCTime = -1;

  // The battle set-up (GameClient_battle.cpp): creates the battle entry under parent for the
  // scenario node, starts it, adds one combatant entry per combatant of the combat state (kind
  // from the start parameters' modes, "neutral" for the neutral side, "ai" otherwise) and lets
  // the battle run to time 0. False, with no battle left, when the start fails.
  bool SetUpBattle(hrxLogicEntry* parent, int32_t scenarioNodeId);
  // The battle entry, null before SetUpBattle succeeded; owned by the logic tree.
  Combat* m_pCombat = nullptr;
};

// The current game client, null when there is none.
GameClient* GetCurrentGameClient();

}  // namespace logic
