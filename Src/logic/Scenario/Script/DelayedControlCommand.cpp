/*
 * Carries a script's control command through a delayed wrapper: Send gives up ownership of it, and
 * ArchiveWrapped saves the bare command and builds a new wrapper around it on loading.
 */
#include "logic/Scenario/Script/DelayedControlCommand.h"

#include "logic/Scenario/Script/MOBHelper.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic {

void DelayedControlCommand::Send() {
  if (m_command) MOBHelper::SendControl(std::move(m_command));
}

void DelayedControlCommand::ArchiveWrapped(kv::Archive& ar, const char* name,
                                           std::unique_ptr<dsp::cmd::DelayedClientCommand>& command) {
  if (ar.IsSaving()) {
    auto* held = dynamic_cast<DelayedControlCommand*>(command.get());
    // The cast gives null both for no command and for one of another class; only the latter is an
    // error.
    if (command != nullptr && held == nullptr) {
      ar.MarkFailed("logic::DelayedControlCommand::ArchiveWrapped", "the wrapped command is no control command");
      return;
    }
    cmd::control::ControlBase* control = held != nullptr ? held->m_command.get() : nullptr;
    ar.Member(name, kv::Owner(control));
    return;
  }
  std::unique_ptr<cmd::control::ControlBase> control;
  ar.Member(name, control);
  if (control != nullptr) {
    command = std::make_unique<DelayedControlCommand>(std::move(control));
  } else {
    // Drops whatever the caller held before loading.
    command.reset();
  }
}

}  // namespace logic
