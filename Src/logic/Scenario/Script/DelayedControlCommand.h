#pragma once
// logic::DelayedControlCommand: a control command held by a delayed scene wrapper
// (dsp::cmd::MOBDspClientCmdWrapper) until the wrapper is due; then it goes through the game
// client like any control command of the script, so every client applies it at one stamp.
// Rules: made on the logic thread; Send runs once, on whichever thread runs the wrapper (the game
// client locks its outgoing list).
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

 private:
  std::unique_ptr<cmd::control::ControlBase> m_command;
};

}  // namespace logic
