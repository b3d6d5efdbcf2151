#include "logic/Scenario/Script/DelayedControlCommand.h"

#include "logic/Scenario/Script/MOBHelper.h"

namespace logic {

void DelayedControlCommand::Send() {
  if (m_command) MOBHelper::SendControl(std::move(m_command));
}

}  // namespace logic
