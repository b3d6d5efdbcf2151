#pragma once
// platform::TerminalLineReader: the lines a user types at the terminal the program was started
// from, read on a thread of their own. Headless programs have no console window; this is how a
// user types console commands into them.
// Rules: Start and Stop on one thread (the main thread); the callback runs on the reader's thread,
// one whole line at a time without its line end, and must only hand the line over. Stop wakes
// the reader at once and joins it; the destructor stops.
#include <functional>
#include <string>
#include <thread>

namespace platform {

// True when standard input is a terminal (not a file, pipe or nothing) and the process runs in its
// foreground (a background job that read it would be stopped).
bool StandardInputIsTerminal();

class TerminalLineReader {
 public:
  using LineHandler = std::function<void(const std::string& line)>;

  TerminalLineReader() = default;
  ~TerminalLineReader();
  TerminalLineReader(const TerminalLineReader&) = delete;
  TerminalLineReader& operator=(const TerminalLineReader&) = delete;

  // Starts reading standard input. False (nothing started) when it runs already or the reader
  // cannot be made. The reader ends by itself at the end of the input.
  bool Start(LineHandler handler);
  // Ends the reader and waits for it; a partly typed line is dropped.
  void Stop();
  bool IsRunning() const { return m_thread.joinable(); }

  // Longest line kept; longer input is cut there (the rest of the line is dropped).
  static constexpr size_t kMaxLine = 4096;

 private:
  void Read(LineHandler handler);

  std::thread m_thread;
  int m_wake[2] = {-1, -1};  // Stop writes to [1]; the reader polls [0] beside standard input
};

}  // namespace platform
