#pragma once
// app::TerminalConsole: the console window's stand-in while the program runs headless. When the
// program was started from a terminal, every line typed there runs as a line typed at the console
// window: posted as InterprocessCmd_ConsoleExecute, recorded in the console's one history and
// executed on the main thread in its next frame.
// The terminal shows each typed line once, as typed (the console's own echo of it goes to the log
// file only), after the prompt "> ", which is shown again once the line has run.
// Without a terminal on standard input (CI, scripts, pipes) it reads nothing.
// Rules: Start and Stop on the main thread; lines reach the console only through the target
// process's command queue.
#include <string>

#include "platform/System/TerminalInput.h"

class hrxProcess;

namespace app {

class TerminalConsole {
 public:
  static constexpr const char* kPrompt = "> ";
  // Starts reading when standard input is a terminal; the lines go to `target` (the main
  // process), which runs them in its tick. True when reading.
  bool Start(hrxProcess& target);
  // One line read at the terminal (the reader's thread): posted to `target` as a typed console
  // line (InterprocessCmd_ConsoleExecute, recorded in the history when it runs), then the prompt.
  static void Post(hrxProcess& target, const std::string& line);
  // Ends the reading; lines already handed over run or are dropped with the target's queue.
  void Stop() { m_reader.Stop(); }

 private:
  platform::TerminalLineReader m_reader;
};

}  // namespace app
