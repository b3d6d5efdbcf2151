// The game server's side of the protocol: handshake answers, and the recorded operations.
#include <string>

#include "app/Transport/hrxTransport.h"
#include "logic/Lockstep/GameServer.h"

namespace logic {

void GameServer::OnHandshake(const std::u16string& text, const cmd::protocol::ServerParam& context) {
  const kv::kvDataStorage request(text.c_str());
  protocol::Handshake answer;
  protocol::AnswerHandshake(request, context.session, m_clients, m_gameInfo, answer);
  if (m_waitingForClients && protocol::AllSlotsBound(m_clients)) m_waitingForClients = false;
  if (!answer.Send(context.session)) {
    if (hrxTransport* transport = hrxTransport::Instance()) transport->CloseSession(context.session, 0, nullptr);
  }
}

void GameServer::OnClientState(uint32_t clientID, int32_t kind, uint32_t value) {
  m_receivedOperations.push_back("OnClientState " + std::to_string(clientID) + " " + std::to_string(kind) + " " +
                                 std::to_string(value));
}

void GameServer::BroadcastControl(const std::vector<uint8_t>& block) {
  m_receivedOperations.push_back("BroadcastControl " + std::to_string(block.size()));
}

void GameServer::OnPauseRequest(uint32_t kind, bool value) {
  m_receivedOperations.push_back("OnPauseRequest " + std::to_string(kind) + " " + (value ? "1" : "0"));
}

void GameServer::SetSkipTarget(int32_t time) { m_receivedOperations.push_back("SetSkipTarget " + std::to_string(time)); }

}  // namespace logic
