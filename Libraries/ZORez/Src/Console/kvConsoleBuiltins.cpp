// The console's own commands: "help", "load", "alias", "shell", "beep" and "set".
#include <string>
#include <vector>

#include "zorez/Console/kvConsole.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "platform/Shell/StartProgram.h"

namespace kv {

namespace {

// Words from `first` onward, joined by single spaces.
kvString JoinWords(const kvConsoleArgs& arguments, int32_t first) {
  kvString joined;
  for (int32_t i = first; i < arguments.GetCount(); ++i) {
    if (i > first) joined += u' ';
    joined += arguments.Word(i);
  }
  return joined;
}

}  // namespace

bool kvConsole::RunBuiltin(const kvConsoleArgs& arguments) {
  Nesting nesting(m_nesting);
  if (!nesting.ok()) return false;
  const kvString& name = arguments.Word(0);
  if (name == u"help") return Help(arguments);
  if (name == u"load") {
    ExecuteFile(arguments.Word(1), true);
    return true;
  }
  if (name == u"alias") return Alias(arguments);
  if (name == u"shell") return Shell(arguments);
  if (name == u"beep") return Beep(arguments);
  if (name == u"set") return Set(arguments);
  kvLog::MessageOn(kLogChannelConsole, u"Error: Not implemented yet");
  return false;
}

bool kvConsole::Help(const kvConsoleArgs& arguments) const {
  const kvString& topic = arguments.Word(1);
  if (const auto it = m_commands.find(topic); !topic.empty() && it != m_commands.end()) {
    kvLog::MessageOn(kLogChannelConsole, u"%s - %s", it->first.c_str(), it->second.help.c_str());
    return true;
  }
  kvLog::MessageOn(kLogChannelConsole, u"The syntax of this command is: help <command>\nCommands available are:");
  // Console variables have help texts that begin with a space: only "-a" lists them.
  const bool all = topic == u"-a";
  kvString line;
  for (const auto& [commandName, command] : m_commands) {
    if (!all && (command.help.empty() || command.help.front() == u' ')) continue;
    line += kvString::Format(u"%-8s ", commandName.c_str());
    if (line.size() > 100) {
      kvLog::MessageOn(kLogChannelConsole, u"%s", line.c_str());
      line.clear();
    }
  }
  if (!line.empty()) kvLog::MessageOn(kLogChannelConsole, u"%s", line.c_str());
  return true;
}

bool kvConsole::Alias(const kvConsoleArgs& arguments) {
  const kvString& name = arguments.Word(1);
  kvString commandList = JoinWords(arguments, 2);
  if (name.empty() || commandList.empty()) return false;
  m_aliases[name] = std::move(commandList);
  return true;
}

bool kvConsole::Shell(const kvConsoleArgs& arguments) {
  if (!m_shellAllowed || !InInteractiveLine()) {
    kvLog::MessageOn(kLogChannelConsole,
                     u"Error: shell runs only lines typed at the console, with the switch cheats set to 1");
    return false;
  }
  const kvString& program = arguments.Word(1);
  if (program.empty()) {
    kvLog::MessageOn(kLogChannelConsole, u"Syntax error");
    return false;
  }
  // Each word is one argument of the program; no shell ever reads them.
  std::vector<std::string> words;
  for (int32_t i = 2; i < arguments.GetCount(); ++i) words.push_back(arguments.Word(i).ToUtf8());
  const kvString parameters = JoinWords(arguments, 2);
  int pid = 0;
  if (!platform::StartProgram(program.ToUtf8(), words, &pid)) {
    kvLog::ErrorOn(kLogChannelConsole | kLogChannelFile, u"%S: can't start '%s' with '%s'", "kv::kvConsole::Shell",
                   program.c_str(), parameters.c_str());
    return false;
  }
  kvLog::MessageOn(kLogChannelConsole | kLogChannelFile, u"Shell: started '%s' with '%s' (process %d)",
                   program.c_str(), parameters.c_str(), pid);
  return true;
}

bool kvConsole::Beep(const kvConsoleArgs& arguments) {
  int32_t frequency = 1000;
  int32_t duration = 50;
  if (arguments.GetCount() >= 3) {
    frequency = arguments.GetArg(1).AsInt();
    duration = arguments.GetArg(2).AsInt();
  }
  // There is no tone generator here: the beep is a line on the console.
  kvLog::MessageOn(kLogChannelConsole, u"Beep: %d Hz, %d ms", frequency, duration);
  return true;
}

// "set name value": exactly a name and a value, into the settings store.
bool kvConsole::Set(const kvConsoleArgs& arguments) {
  if (arguments.GetCount() != 3) {
    kvLog::MessageOn(kLogChannelConsole, u"Error: Parameters format not correct");
    return false;
  }
  kvEnvironmentVariables::getInstance()->Set(arguments.Word(1), arguments.Word(2));
  return true;
}

}  // namespace kv
