#include "tests/logic/Lockstep/ProtocolTestSupport.h"

#include "zorez/Factory/PatternFactory.h"

namespace test {

bool TestControlRegistered() {
  static const bool registered = [] {
    kv::PatternFactory<logic::cmd::CommandBase>::getInstance().Register<TestControl>("TestControl");
    return true;
  }();
  return registered;
}

void RecordingClient::ScheduleControl(std::unique_ptr<logic::cmd::control::ControlBase> command, int32_t time) {
  const auto* control = dynamic_cast<const TestControl*>(command.get());
  lines.push_back("ScheduleControl " + std::to_string(control ? control->m_value : -1) + " " + std::to_string(time));
  scheduled.push_back(std::move(command));
}

}  // namespace test
