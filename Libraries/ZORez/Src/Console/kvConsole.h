#pragma once
// kv::kvConsole: the developer's command line inside the running game and the interpreter of the
// console scripts run at start-up.
//
// Rules:
// - Main thread only (the console window, the start-up scripts, the main loop). Commands that must
//   act on another thread hand their work over as interprocess commands.
// - One console per process, made on the first call of getInstance (at the latest during static
//   initialisation, when the console variables register) and deleted at process exit.
// - Every output goes to the log on the console channel (kLogChannelConsole); nothing here stops
//   the program: a failed line returns false and says so on that channel.
// - Command names compare by UTF-16 code unit (case-sensitive); the first registration of a name
//   wins. Providers are not owned: a provider's destructor removes its commands.
// - Executions, script runs and built-in command runs nest at most kMaxNesting deep, so an alias
//   or a script that invokes itself stops. One line typed, run from outside or read from a
//   top-level script runs at most kMaxCommandsPerLine commands, aliases and scripts included: an
//   alias or a script that invokes itself twice would otherwise run 2^100 of them. Past that,
//   one error line is written and the rest of that line's work is skipped.
// - "shell" starts a program only for a line typed at the interactive console (ExecuteInteractive)
//   while shell access is allowed (the command-line switch "cheats" with the value 1); from a
//   script, an alias or "load" it is refused.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "zorez/Subsystem/kvSingleton.h"
#include "zorez/Text/kvString.h"
#include "zorez/Text/kvVariant.h"

namespace kv {

// The words of one command line; word 0 is the command name.
class kvConsoleArgs {
 public:
  kvConsoleArgs() = default;
  explicit kvConsoleArgs(std::vector<kvString> words) : m_words(std::move(words)) {}

  int32_t GetCount() const { return static_cast<int32_t>(m_words.size()); }
  // The word as a variant of wide text (pointing into these arguments); "" out of range.
  variant GetArg(int32_t index) const { return variant::FromWide(Word(index).c_str()); }
  // The word; "" out of range.
  const kvString& Word(int32_t index) const;
  const std::vector<kvString>& Words() const { return m_words; }

 private:
  std::vector<kvString> m_words;
};

// Base of objects that handle console commands. Destroying a provider removes its commands.
class kvConsoleCommandProvider {
 public:
  kvConsoleCommandProvider() = default;
  virtual ~kvConsoleCommandProvider();
  kvConsoleCommandProvider(const kvConsoleCommandProvider&) = delete;
  kvConsoleCommandProvider& operator=(const kvConsoleCommandProvider&) = delete;

  // Runs a command of this provider; the base writes "Not implemented" and returns false.
  virtual bool Execute(const kvConsoleArgs& arguments);
};

class kvConsole : public kvSingleton<kvConsole> {
 public:
  using Callback = std::function<bool(const kvConsoleArgs&)>;
  static constexpr int32_t kMaxNesting = 100;
  static constexpr int32_t kMaxCommandsPerLine = 10000;

  // The process's console, made on the first call.
  static kvConsole* getInstance() { return &Instance(); }
  // The process's console if it exists now (null before the first getInstance and after exit).
  static kvConsole* Existing();

  // Registers the built-in commands "alias", "load", "shell", "beep", "help" and "set" (which fills
  // the settings store, Settings/kvEnvironmentVariables.h). Shell access
  // starts as the command line's switch "cheats" has it.
  kvConsole();
  virtual ~kvConsole();
  kvConsole(const kvConsole&) = delete;
  kvConsole& operator=(const kvConsole&) = delete;

  // Runs one command line (null allowed). False for empty lines, comments, unknown commands,
  // failed commands and lines beyond the nesting limit.
  virtual bool Execute(const char16_t* line);
  // Enters a command handled by `provider` (not owned); nothing changes when the name is taken.
  virtual void RegisterVariable(const kvString& name, const kvString& help, kvConsoleCommandProvider* provider);
  // Enters a command handled by `callback`; nothing changes when the name is taken.
  virtual void RegisterCommand(const kvString& name, const kvString& help, Callback callback);
  // Removes the command of that name.
  virtual void Unregister(const kvString& name);
  // Removes every command handled by the provider.
  virtual void RemoveProvider(kvConsoleCommandProvider* provider);
  // Runs every line of a script file, read through the resource manager or, with
  // `throughResources` false, from the local file system. A failing line does not stop the rest.
  // False when the path is empty or the file cannot be read (said on the console channel).
  virtual bool ExecuteFile(const kvString& path, bool throughResources);

  bool Execute(const kvString& line) { return Execute(line.c_str()); }
  // A line the user typed at the console window: the only way "shell" may start a program.
  bool ExecuteInteractive(const kvString& line);

  // How deep executions nest now: 0 while no line runs.
  int32_t ExecutionDepth() const { return m_nesting; }
  // Aliases: the command list of a name, or null.
  const kvString* GetAlias(const kvString& name) const;
  // True when a command of that name is registered.
  bool HasCommand(const kvString& name) const { return m_commands.count(name) != 0; }
  // The names of the registered console variables (entries with a provider), in name order.
  std::vector<kvString> VariableNames() const;

  // Whether an unknown command or a failed line says so ("'x' is not recognized as a command",
  // "failed"). The first pass of the start-up scripts runs before most services have registered
  // their commands or can do what a line asks (the cursors need the renderer), and the second
  // pass reports what is still unknown or failing then. Either way the line returns false.
  void SetReportsUnknownCommands(bool reports) { m_reportsUnknown = reports; }
  bool ReportsUnknownCommands() const { return m_reportsUnknown; }

  // Whether "shell" may start programs (from interactive lines only).
  void SetShellAllowed(bool allowed) { m_shellAllowed = allowed; }
  bool IsShellAllowed() const { return m_shellAllowed; }

  // A failed line of a script the program ran by itself (the start-up scripts, not a "load"
  // typed by the user), once unknown commands are reported: the first one of the run is kept, with
  // the last error or console record written while it ran, so that the program can end with a
  // failure that says what failed and why.
  struct ScriptFailure {
    kvString line;
    kvString reason;
  };
  // True while the command now running comes from such a script line; commands carried out later
  // (on another thread) take this along and note their own failure.
  bool RunsScriptLine() const { return m_scriptDepth > 0 && m_interactiveNesting < 0 && m_reportsUnknown; }
  // Keeps the failure unless one is kept already. Any thread.
  static void NoteScriptFailure(const kvString& line, const kvString& reason);
  // The first failure of the run, if any. Any thread.
  static std::optional<ScriptFailure> FirstScriptFailure();
  // Forgets it (tests).
  static void ClearScriptFailure();

 private:
  struct Command {
    kvConsoleCommandProvider* provider = nullptr;
    Callback callback;
    kvString help;
  };
  // Raises the nesting count for one scope; `ok` is false when the limit was passed.
  class Nesting {
   public:
    explicit Nesting(int32_t& count) : m_count(count) { ++m_count; }
    ~Nesting() { --m_count; }
    bool ok() const { return m_count <= kMaxNesting; }

   private:
    int32_t& m_count;
  };

  bool RunBuiltin(const kvConsoleArgs& arguments);
  bool Help(const kvConsoleArgs& arguments) const;
  bool Alias(const kvConsoleArgs& arguments);
  bool Shell(const kvConsoleArgs& arguments);
  bool Beep(const kvConsoleArgs& arguments);
  bool Set(const kvConsoleArgs& arguments);
  bool RunAlias(const kvString& commandList);
  // Gives the outermost line (typed, run from outside, or of a top-level script) a full budget.
  void StartOutermostLine();
  // Counts one command of the current outermost line; false (with one error line per outermost
  // line) once that line has run kMaxCommandsPerLine commands.
  bool TakeCommand();
  // True while the built-in command now running came from a line typed at the console window.
  bool InInteractiveLine() const;

  std::map<kvString, Command> m_commands;
  std::map<kvString, kvString> m_aliases;
  int32_t m_nesting = 0;
  int32_t m_commandsLeft = kMaxCommandsPerLine;  // of the outermost line being run
  bool m_commandLimitReported = false;
  int32_t m_interactiveNesting = -1;  // nesting of the interactive line being run, -1 when none
  bool m_shellAllowed = false;
  bool m_reportsUnknown = true;
  int32_t m_scriptDepth = 0;  // script files running from outside
};

}  // namespace kv
