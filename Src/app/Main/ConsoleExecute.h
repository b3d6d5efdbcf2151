#pragma once
// InterprocessCmd_ConsoleExecute: a line typed into the console, at the console window's command
// line or at the terminal the program was started from, run on the main process's thread in its
// next tick as a typed line (kvConsole::ExecuteInteractive: the only kind of line that may start
// a program with "shell"). Lines of scripts, aliases, bound keys and "load" never come this way.
// Rules: posted from any thread; runs on the target process's thread. A line given to record is
// entered in the console history (app::ConsoleHistory) there first: the history is main-thread
// only, and a window records its own line when it is entered.
#include <memory>

#include "app/Process/hrxInterprocessCmd.h"
#include "zorez/Text/kvString.h"

class hrxProcess;

class InterprocessCmd_ConsoleExecute : public hrxInterprocessCmd {
 public:
  explicit InterprocessCmd_ConsoleExecute(kv::kvString text, kv::kvString record = kv::kvString())
      : m_text(std::move(text)), m_record(std::move(record)) {}
  void Run(hrxProcess& target) override;

  // Posts the line to the application's main process; without one it runs at once (tools, tests).
  static void Post(kv::kvString text, kv::kvString record = kv::kvString());
  const kv::kvString& GetText() const { return m_text; }

 private:
  kv::kvString m_text;
  kv::kvString m_record;
};
