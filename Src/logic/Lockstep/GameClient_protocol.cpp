// The game client's side of the protocol: the recorded operations.
#include <string>

#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/ControlBase.h"

namespace logic {

void GameClient::AdjustTime(int32_t time) { m_receivedOperations.push_back("AdjustTime " + std::to_string(time)); }

void GameClient::ScheduleControl(std::unique_ptr<cmd::control::ControlBase> command, int32_t time) {
  m_receivedOperations.push_back("ScheduleControl " + std::to_string(time));
  m_scheduledControls.push_back(std::move(command));
}

void GameClient::SetState(int32_t state) {
  m_phase = state;
  m_receivedOperations.push_back("SetState " + std::to_string(state));
}

void GameClient::ScheduleCRC(int32_t time, int32_t flags) {
  m_receivedOperations.push_back("ScheduleCRC " + std::to_string(time) + " " + std::to_string(flags));
}

void GameClient::OnAbort(int32_t reason) { m_receivedOperations.push_back("OnAbort " + std::to_string(reason)); }

}  // namespace logic
