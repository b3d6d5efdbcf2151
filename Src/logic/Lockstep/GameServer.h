#pragma once
// logic::GameServer: the lock-step game server of a battle. Only its protocol side is here yet:
// its client slots and game info, the handshake answers it sends, and the other operations the
// protocol commands reach, which it records (in arrival order) until the server's stepping,
// relaying and checksum checks come.
// Rules: logic thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "logic/Lockstep/GameInfo.h"
#include "logic/Lockstep/HandshakeAnswers.h"
#include "logic/Lockstep/ProtocolContext.h"

namespace logic {

class GameServer : public cmd::protocol::ServerOperations {
 public:
  static constexpr const char* kTypeName = "class logic::GameServer";

  GameServer() = default;
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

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
};

}  // namespace logic
