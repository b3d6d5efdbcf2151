#include "zorez/Console/kvConsole.h"

#include <mutex>
#include <string>

#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Console/kvConsoleLine.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Log/kvLogCapture.h"
#include "zorez/Resource/kvFileStream_RM.h"
#include "zorez/Stream/ReadWholeStream.h"
#include "zorez/Stream/kvFileStream_FS.h"
#include "zorez/Text/CodePage.h"

namespace kv {

namespace {

kvConsole* g_console = nullptr;

std::mutex& ScriptFailureLock() {
  static std::mutex lock;
  return lock;
}
std::optional<kvConsole::ScriptFailure>& KeptScriptFailure() {
  static std::optional<kvConsole::ScriptFailure> failure;
  return failure;
}

// Scripts are small text files; anything larger is refused rather than read into memory.
constexpr uint32_t kMaxScriptBytes = 16u << 20;

bool ReadScript(const kvString& path, bool throughResources, std::string& bytes) {
  if (throughResources) {
    kvFileStream_RM stream;
    return stream.Open(path, kvOpenRead) && ReadWholeStream(stream, bytes, kMaxScriptBytes);
  }
  kvFileStream_FS stream;
  return stream.Open(path.c_str(), kvOpenRead) && ReadWholeStream(stream, bytes, kMaxScriptBytes);
}

}  // namespace

const kvString& kvConsoleArgs::Word(int32_t index) const {
  static const kvString empty;
  if (index < 0 || static_cast<size_t>(index) >= m_words.size()) return empty;
  return m_words[static_cast<size_t>(index)];
}

kvConsoleCommandProvider::~kvConsoleCommandProvider() {
  if (kvConsole* console = kvConsole::Existing()) console->RemoveProvider(this);
}

bool kvConsoleCommandProvider::Execute(const kvConsoleArgs&) {
  kvLog::MessageOn(kLogChannelConsole, u"Not implemented");
  return false;
}

kvConsole* kvConsole::Existing() { return g_console; }

kvConsole::kvConsole() {
  g_console = this;
  m_shellAllowed = kvCommandLine::Instance().GetOption("cheats").AsInt() == 1;
  const Callback builtin = [this](const kvConsoleArgs& arguments) { return RunBuiltin(arguments); };
  RegisterCommand(u"alias", u"Declare alias for commands.\n Syntax: alias name command_list", builtin);
  RegisterCommand(u"load", u"Load commands from file\nSyntax: load filename", builtin);
  RegisterCommand(u"shell", u"Execute shell command\nSyntax: shell file [parameters]", builtin);
  RegisterCommand(u"beep", u"Play a sound\nSyntax: beep <frequency> <duration>", builtin);
  RegisterCommand(u"help", u"List the commands or show the help of one\nSyntax: help [command | -a]", builtin);
  RegisterCommand(u"set", u"Environment Variables", builtin);
}

kvConsole::~kvConsole() {
  if (g_console == this) g_console = nullptr;
}

bool kvConsole::Execute(const char16_t* line) {
  Nesting nesting(m_nesting);
  if (!nesting.ok()) return false;
  if (!line || !*line || IsConsoleComment(line)) return false;
  if (m_nesting == 1) StartOutermostLine();
  if (!TakeCommand()) return false;

  kvConsoleLine parsed = ParseConsoleLine(line);
  if (parsed.words.empty()) return false;
  if (parsed.echo) kvLog::MessageOn(kLogChannelConsole, u">%s", parsed.text.c_str());

  const kvString name = parsed.words.front();
  if (const kvString* commandList = GetAlias(name)) {
    // A copy: the alias may redefine itself while it runs.
    RunAlias(kvString(*commandList));
    return true;
  }
  const auto it = m_commands.find(name);
  if (it == m_commands.end()) {
    if (m_reportsUnknown) {
      const kvString reason = kvString::Format(u"'%s' is not recognized as a command", name.c_str());
      kvLog::MessageOn(kLogChannelConsole, u"%s", reason.c_str());
      kvLog::MessageOn(kLogChannelConsole, u"failed");
      if (RunsScriptLine()) NoteScriptFailure(parsed.text, reason);
    }
    return false;
  }
  // A copy of the entry: the command may unregister itself while it runs.
  const Command command = it->second;
  const kvConsoleArgs arguments(std::move(parsed.words));
  bool ok = false;
  kvString reason;
  {
    const kvLogCapture capture;
    if (command.provider) {
      ok = command.provider->Execute(arguments);
    } else if (command.callback) {
      ok = command.callback(arguments);
    }
    reason = capture.Last();
  }
  // The first pass of the start-up scripts runs before the services its lines drive are up; the
  // second pass runs the same lines and says what fails then.
  if (!ok && m_reportsUnknown) {
    kvLog::MessageOn(kLogChannelConsole, u"failed");
    if (RunsScriptLine()) NoteScriptFailure(parsed.text, reason);
  }
  return ok;
}

void kvConsole::NoteScriptFailure(const kvString& line, const kvString& reason) {
  std::lock_guard<std::mutex> hold(ScriptFailureLock());
  if (!KeptScriptFailure()) KeptScriptFailure() = ScriptFailure{line, reason};
}

std::optional<kvConsole::ScriptFailure> kvConsole::FirstScriptFailure() {
  std::lock_guard<std::mutex> hold(ScriptFailureLock());
  return KeptScriptFailure();
}

void kvConsole::ClearScriptFailure() {
  std::lock_guard<std::mutex> hold(ScriptFailureLock());
  KeptScriptFailure().reset();
}

void kvConsole::StartOutermostLine() {
  m_commandsLeft = kMaxCommandsPerLine;
  m_commandLimitReported = false;
}

bool kvConsole::TakeCommand() {
  if (m_commandsLeft > 0) {
    --m_commandsLeft;
    return true;
  }
  if (!m_commandLimitReported) {
    m_commandLimitReported = true;
    kvLog::ErrorOn(kLogChannelConsole | kLogChannelFile, u"%S: one line runs at most %d commands; the rest is skipped",
                   "kv::kvConsole::Execute", kMaxCommandsPerLine);
  }
  return false;
}

bool kvConsole::ExecuteInteractive(const kvString& line) {
  const int32_t saved = m_interactiveNesting;
  m_interactiveNesting = m_nesting + 1;
  const bool ok = Execute(line.c_str());
  m_interactiveNesting = saved;
  return ok;
}

bool kvConsole::InInteractiveLine() const {
  // The interactive Execute raised the count once and the built-in command once more; anything
  // deeper (an alias, a script, "load") is not what the user typed.
  return m_interactiveNesting >= 0 && m_nesting == m_interactiveNesting + 1;
}

void kvConsole::RegisterVariable(const kvString& name, const kvString& help, kvConsoleCommandProvider* provider) {
  if (!provider || m_commands.count(name)) return;
  m_commands.emplace(name, Command{provider, nullptr, help});
}

std::vector<kvString> kvConsole::VariableNames() const {
  std::vector<kvString> names;
  for (const auto& [name, command] : m_commands) {
    if (command.provider) names.push_back(name);
  }
  return names;
}

void kvConsole::RegisterCommand(const kvString& name, const kvString& help, Callback callback) {
  if (!callback || m_commands.count(name)) return;
  m_commands.emplace(name, Command{nullptr, std::move(callback), help});
}

void kvConsole::Unregister(const kvString& name) { m_commands.erase(name); }

void kvConsole::RemoveProvider(kvConsoleCommandProvider* provider) {
  if (!provider) return;
  std::erase_if(m_commands, [provider](const auto& entry) { return entry.second.provider == provider; });
}

const kvString* kvConsole::GetAlias(const kvString& name) const {
  const auto it = m_aliases.find(name);
  return it == m_aliases.end() ? nullptr : &it->second;
}

bool kvConsole::RunAlias(const kvString& commandList) {
  size_t start = 0;
  while (start <= commandList.size()) {
    size_t end = commandList.find(u';', start);
    if (end == kvString::npos) end = commandList.size();
    kvString piece(commandList.substr(start, end - start));
    piece.Trim(u" \t\n\r");
    if (!piece.empty()) Execute(piece.c_str());
    start = end + 1;
  }
  return true;
}

bool kvConsole::ExecuteFile(const kvString& path, bool throughResources) {
  Nesting nesting(m_nesting);
  if (!nesting.ok()) return true;
  if (path.empty()) {
    kvLog::MessageOn(kLogChannelConsole, u"Syntax error");
    return false;
  }
  std::string bytes;
  if (!ReadScript(path, throughResources, bytes)) {
    kvLog::MessageOn(kLogChannelConsole, u"Error: can't open file: '%s'", path.c_str());
    return false;
  }
  const kvString text(NarrowToWide(bytes));
  // The lines of a script run from outside count as the program's own (RunsScriptLine).
  struct ScriptScope {
    int32_t& depth;
    const bool counts;
    ~ScriptScope() {
      if (counts) --depth;
    }
  } scope{m_scriptDepth, m_interactiveNesting < 0};
  if (scope.counts) ++m_scriptDepth;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(u"\n\r", start);
    if (end == kvString::npos) end = text.size();
    kvString line(text.substr(start, end - start));
    line.Trim(u" \t\n\r");
    // The results are not looked at: a failing line does not stop the script. Each line of a
    // script run from outside has its own command budget, as if typed.
    if (!line.empty()) {
      if (m_nesting == 1) StartOutermostLine();
      Execute(line.c_str());
    }
    start = end + 1;
  }
  return true;
}

}  // namespace kv
