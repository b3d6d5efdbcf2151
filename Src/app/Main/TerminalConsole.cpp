#include "app/Main/TerminalConsole.h"

#include <memory>

#include "app/Main/ConsoleHistory.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "app/Process/hrxProcess.h"
#include "zorez/Console/kvConsole.h"

namespace app {
namespace {

// A typed line, run on the main thread as the console window's command line runs it.
class TypedConsoleLine : public hrxInterprocessCmd {
 public:
  explicit TypedConsoleLine(kv::kvString line) : m_line(std::move(line)) {}
  void Run(hrxProcess&) override {
    ConsoleHistory::Record(m_line);
    kv::kvConsole::getInstance()->ExecuteInteractive(m_line);
  }

 private:
  kv::kvString m_line;
};

}  // namespace

bool TerminalConsole::Start(hrxProcess& target) {
  if (!platform::StandardInputIsTerminal()) return false;
  return m_reader.Start([&target](const std::string& line) {
    // Empty lines are neither run nor recorded, as at the console window.
    if (line.find_first_not_of(" \t") == std::string::npos) return;
    target.PostCommand(std::make_unique<TypedConsoleLine>(kv::kvString::FromUtf8(line)));
  });
}

}  // namespace app
