#pragma once
// logic::DelayedControlCommand: a control command held by a delayed scene wrapper
// (dsp::cmd::MOBDspClientCmdWrapper) until the wrapper is due; then it goes through the game
// client like any control command of the script, so every client applies it at one stamp.
// Rules: made on the logic thread; Send runs once, on whichever thread runs the wrapper (the game
// client locks its outgoing list); archived with the display queue that holds the wrapper.
#include <memory>

#include "dsp/Commands/SceneCommands.h"
#include "logic/Orders/ControlBase.h"

namespace logic {

class DelayedControlCommand : public dsp::cmd::DelayedClientCommand {
 public:
  explicit DelayedControlCommand(std::unique_ptr<cmd::control::ControlBase> command) : m_command(std::move(command)) {}
  // Hands the command to the game client (MOBHelper::SendControl); a second call sends nothing.
  void Send() override;
  const cmd::control::ControlBase* GetCommand() const { return m_command.get(); }
  // A wrapper's saved command (dsp::cmd::SetDelayedClientCommandArchiver): the control command
  // held, under the name, as an owned object of the command factory; null for none (or one
  // sent). Loading wraps the restored control command anew. A held command of another kind
  // fails the pass, as it could not be restored.
  static void ArchiveWrapped(kv::Archive& ar, const char* name, std::unique_ptr<dsp::cmd::DelayedClientCommand>& command);

 private:
  std::unique_ptr<cmd::control::ControlBase> m_command;
};

}  // namespace logic
