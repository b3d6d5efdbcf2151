#pragma once
// logic::GameServer: the game server of a battle hosted here, a logic entry under its game mode.
// Here yet: the process-wide pointer to the current server, its phase and its start: it finds its
// scenario node by id and reads the "_server" description that the game mode built there. The
// "game_v1" endpoint, the slots, stepping and pauses come with the lock-step subsystem; no network
// is opened. Its protocol side is here too: its client slots and game info, the handshake
// answers it sends, and the other operations the protocol commands reach, which it records (in
// arrival order) until the server's stepping, relaying and checksum checks come.
// Rules: logic thread only. At most one server exists; it is the current one from its
// construction to its destruction.
#include <cstdint>
#include <string>
#include <vector>

#include "app/Process/hrxLogicEntry.h"
#include "logic/Lockstep/GameInfo.h"
#include "logic/Lockstep/HandshakeAnswers.h"
#include "logic/Lockstep/ProtocolContext.h"

namespace kv {
class Archive;
}

namespace logic {

class GameServer : public hrxLogicEntry, public cmd::protocol::ServerOperations {
 public:
  static constexpr const char* kTypeName = "class logic::GameServer";
  // Scenario node id of a server restored from a saved game (its slots come from the archive).
  static constexpr int32_t kNoScenario = -1;

  // A server outside any tree, restored (tests of the protocol side).
  GameServer() : GameServer(nullptr, kNoScenario) {}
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

  // Answers the request to the context's session; closes that session when the answer cannot be
  // sent. Once every slot is bound the server stops waiting for connections.
  void OnHandshake(const std::u16string& text, const cmd::protocol::ServerParam& context) override;
  void OnClientState(uint32_t clientID, int32_t kind, uint32_t value) override;
  void BroadcastControl(const std::vector<uint8_t>& block) override;
  void OnPauseRequest(uint32_t kind, bool value) override;
  void SetSkipTarget(int32_t time) override;

  bool IsWaitingForClients() const { return m_waitingForClients; }

  protocol::ClientSlots m_clients;
  GameInfo m_gameInfo;
  // The protocol operations received and not yet carried out, one text line each.
  std::vector<std::string> m_receivedOperations;

 private:
  bool m_waitingForClients = true;
  int32_t m_scenarioNodeId;
};

// The current game server, null when there is none.
GameServer* GetCurrentGameServer();

}  // namespace logic
