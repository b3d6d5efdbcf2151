#include "app/Main/TerminalConsole.h"

#include <memory>

#include "app/Main/ConsoleHistory.h"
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

// A typed line, run on the main thread as the console window's command line runs it.
class TypedConsoleLine : public hrxInterprocessCmd {
 public:
  explicit TypedConsoleLine(kv::kvString line) : m_line(std::move(line)) {}
  void Run(hrxProcess&) override {
    ConsoleHistory::Record(m_line);
    kv::kvConsole::getInstance()->ExecuteInteractive(EchoedOnce(m_line));
    ShowPrompt();
  }

  // The terminal has shown the line as it was typed: the console's echo of it goes to the log
  // file only, and the line runs without a second one.
  static kv::kvString EchoedOnce(const kv::kvString& line) {
    if (!line.empty() && line.front() == u'@') return line;  // typed without an echo
    kv::kvLog::MessageOn(kv::kLogChannelFile, u">%s", line.c_str());
    return u"@" + line;
  }

 private:
  kv::kvString m_line;
};

}  // namespace

bool TerminalConsole::Start(hrxProcess& target) {
  if (!platform::StandardInputIsTerminal()) return false;
  const bool reading = m_reader.Start([&target](const std::string& line) {
    // Empty lines are neither run nor recorded, as at the console window.
    if (line.find_first_not_of(" \t") == std::string::npos) {
      ShowPrompt();
      return;
    }
    target.PostCommand(std::make_unique<TypedConsoleLine>(kv::kvString::FromUtf8(line)));
  });
  if (reading) ShowPrompt();
  return reading;
}

}  // namespace app
