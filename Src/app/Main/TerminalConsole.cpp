#include "app/Main/TerminalConsole.h"

#include <memory>

#include "app/Main/ConsoleExecute.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "app/Process/hrxProcess.h"
#include "platform/System/Terminal.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Log/kvLog.h"

namespace app {
namespace {

// Shown where the user types the next line.
void ShowPrompt() {
  if (platform::StandardOutputIsTerminal()) platform::WriteStandardOutput(TerminalConsole::kPrompt);
}

// The terminal has shown the line as it was typed: the console's echo of it goes to the log file
// only, and the line runs without a second one.
kv::kvString EchoedOnce(const kv::kvString& line) {
  if (!line.empty() && line.front() == u'@') return line;  // typed without an echo
  kv::kvLog::MessageOn(kv::kLogChannelFile, u">%s", line.c_str());
  return u"@" + line;
}

// Shows the prompt again once the typed line before it in the queue has run.
class ShowPromptAfterLine : public hrxInterprocessCmd {
 public:
  void Run(hrxProcess&) override { ShowPrompt(); }
};

}  // namespace

bool TerminalConsole::Start(hrxProcess& target) {
  if (!platform::StandardInputIsTerminal()) return false;
  const bool reading = m_reader.Start([&target](const std::string& line) { Post(target, line); });
  if (reading) ShowPrompt();
  return reading;
}

void TerminalConsole::Post(hrxProcess& target, const std::string& line) {
  // Empty lines are neither run nor recorded, as at the console window.
  if (line.find_first_not_of(" \t") == std::string::npos) {
    ShowPrompt();
    return;
  }
  // Run as a line typed at the console window, on the one road every typed line takes.
  const kv::kvString typed = kv::kvString::FromUtf8(line);
  target.PostCommand(std::make_unique<InterprocessCmd_ConsoleExecute>(EchoedOnce(typed), typed));
  target.PostCommand(std::make_unique<ShowPromptAfterLine>());
}

}  // namespace app
