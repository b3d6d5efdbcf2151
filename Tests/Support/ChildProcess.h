#pragma once
// test::ChildProcess: a program the tests start as a child process (the real program, a probe), with
// its input and output on pipes or its error output silenced, and its end awaited with a time limit.
// The operating-system calls stay in Tests/Support, beside the other helpers over the system.
// Rules: one thread; the destructor closes the input and reaps the child.
#include <chrono>
#include <string>
#include <vector>

namespace test {

class ChildProcess {
 public:
  enum class Streams {
    Piped,         // stdin on a pipe (CloseInput), stdout and stderr together read by ReadLine/ReadAll
    SilentErrors,  // stdin and stdout inherited, stderr to /dev/null
  };
  // Where the child's standard streams go and which folder it starts in.
  struct Redirects {
    std::string standardOutput;               // a file; empty: inherited
    std::string standardError = "/dev/null";  // a file
    int terminal = -1;                        // a terminal's descriptor for standard output
    bool terminalInput = false;               // standard input from that terminal (else /dev/null)
    std::string folder;                       // empty: the test's own
  };
  // Exit results that are no exit code.
  static constexpr int kNotStarted = 1000;
  static constexpr int kNotExited = 1001;  // ended by a signal
  static constexpr int kHung = 1002;       // killed after the time limit

  // Starts the program; arguments follow the program's path (which is also its argv[0]).
  ChildProcess(const std::string& path, const std::vector<std::string>& arguments, Streams streams);
  ChildProcess(const std::string& path, const std::vector<std::string>& arguments, const Redirects& redirects);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return m_pid > 0; }
  // Piped: one line of output without its end ("" at the end of the output), or all that is left.
  std::string ReadLine();
  std::string ReadAll();
  // Piped: closes the child's input.
  void CloseInput();
  // Asks the child to end, as Ctrl-C or closing its window would (SIGTERM).
  void Terminate();
  // Interrupts the child, as Ctrl-C in its terminal would (SIGINT).
  void Interrupt();
  // Hangs the child up, as closing its terminal would (SIGHUP).
  void HangUp();
  // Waits for the end; the exit status as a signed byte, or one of the results above. A child that
  // has not ended within the limit is killed.
  int Wait(std::chrono::milliseconds limit = std::chrono::seconds(30));

 private:
  int m_pid = -1;
  int m_input = -1;
  int m_output = -1;
  int m_result = kNotStarted;
};

// A pseudo-terminal: the child writes to Terminal(), the test reads what it showed from the other
// side. Rules: one thread; CloseTerminal after the child started so that ReadAll ends with it.
class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool Opened() const { return m_master >= 0 && m_terminal >= 0; }
  int Terminal() const { return m_terminal; }
  void CloseTerminal();
  // Types text at the terminal, as a user's keys would.
  void Type(const std::string& text);
  // Everything shown until the last writer closed the terminal.
  std::string ReadAll();

 private:
  int m_master = -1;
  int m_terminal = -1;
};

}  // namespace test
