#include "logic/Game/GameConsoleCommands.h"

#include <memory>

#include "app/Process/hrxInterprocessCmd.h"
#include "logic/Game/MainProcess.h"
#include "zorez/Log/kvLog.h"

namespace logic {
namespace console {

// A console line of "game" or "shop" carried to the logic thread.
class InterprocessCmdConsole : public hrxInterprocessCmd {
 public:
  explicit InterprocessCmdConsole(kv::kvConsoleArgs arguments) : m_arguments(std::move(arguments)) {}
  // Runs the command; "failed" on the console when it fails.
  void Run(hrxProcess& /*target*/) override {
    if (!ExecuteGameConsoleCommand(m_arguments)) kv::kvLog::ErrorOn(kv::kLogChannelConsole, u"failed");
  }

 private:
  kv::kvConsoleArgs m_arguments;
};

}  // namespace console

namespace {

constexpr const char16_t* kGameHelp =
    u"The Game control routine. Syntax:\n  game fps [<value>|show|hide]\n  game ratio <timer_ratio>\n"
    u"  game pause [1|0]\n  game 2D\n  game borders [impassability|projectile|off]\n  game pause_logic [1|0]\n"
    u"  game start <SCENARIO|REPLAY_FILE> [no_ai] [no_decorations] [difficulty=0|1|2]\n"
    u"             [modeX=ai|human|neutral] where X is combatant number\n  game win|lose";
constexpr const char16_t* kShopHelp =
    u"The Shop control routine. Syntax:\n  shop add <company_name> <combatantID>\n"
    u"  shop off <company_name> <combatantID>\n  shop money <digit> \n";

}  // namespace

void RegisterGameConsoleCommands() {
  kv::kvConsole* console = kv::kvConsole::getInstance();
  console->RegisterCommand(u"game", kGameHelp, OnGameConsoleCommand);
  console->RegisterCommand(u"shop", kShopHelp, OnGameConsoleCommand);
}

void UnregisterGameConsoleCommands() {
  if (kv::kvConsole* console = kv::kvConsole::Existing()) {
    console->Unregister(u"game");
    console->Unregister(u"shop");
  }
}

bool OnGameConsoleCommand(const kv::kvConsoleArgs& arguments) {
  MainProcess* process = MainProcess::Instance();
  if (!process || static_cast<const kv::Subsystem&>(*process).GetState() != kv::Subsystem::State::Active) return false;
  process->PostCommand(std::make_unique<console::InterprocessCmdConsole>(arguments));
  return true;
}

bool ExecuteGameConsoleCommand(const kv::kvConsoleArgs& /*arguments*/) {
  kv::kvLog::MessageOn(kv::kLogChannelConsole, u"Error: Parameters format not correct");
  return false;
}

}  // namespace logic
