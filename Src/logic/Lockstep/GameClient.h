#pragma once
// logic::GameClient: the game client of the running battle. Only what the combat state reads is
// here yet: the process-wide pointer to the current client, its phase and its combatant ids, and
// the operations the protocol commands reach, recorded. The client's logic entry, connection,
// time and orders come with the lock-step subsystem.
// Rules: logic thread only. At most one client exists; it is the current one from its
// construction to its destruction.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logic/Lockstep/ProtocolContext.h"

namespace logic {

class GameClient : public cmd::protocol::ClientOperations {
 public:
  // The phase while the battle runs.
  static constexpr int32_t kPhaseRunning = 5;

  GameClient();
  ~GameClient() override;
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

  // The operations the server's protocol commands reach (GameClient_protocol.cpp). Until the
  // client's time, orders, checksums and phases come, each is recorded as one line in arrival
  // order and the orders are kept.
  void AdjustTime(int32_t time) override;
  void ScheduleControl(std::unique_ptr<cmd::control::ControlBase> command, int32_t time) override;
  void SetState(int32_t state) override;
  void ScheduleCRC(int32_t time, int32_t flags) override;
  void OnAbort(int32_t reason) override;
  int32_t GetClientID() const override { return m_clientID; }
  // Null: the battle's tracker is reached through the battle entry, which comes later.
  ScenarioTracker* GetScenarioTracker() override { return nullptr; }
  uint32_t GetGameFeatures() const override { return m_gameFeatures; }

  int32_t m_clientID = -1;        // the id the server answered to "join"
  uint32_t m_gameFeatures = 0;    // the current game mode's feature flags
  std::vector<std::string> m_receivedOperations;
  std::vector<std::unique_ptr<cmd::control::ControlBase>> m_scheduledControls;
};

// The current game client, null when there is none.
GameClient* GetCurrentGameClient();

}  // namespace logic
