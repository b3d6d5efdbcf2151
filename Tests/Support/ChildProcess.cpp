/*
 * Starts programs with posix_spawn and gives the tests their pipes, signals and exit results, plus
 * a pseudo-terminal to run them on. The ChildProcess constructors describe the child's streams as
 * file actions, which are carried out in the child in the order they were added. m_pid is positive
 * only while there is a child to reap: Wait() collects it, keeps the answer in m_result and sets
 * m_pid to -1, after which the signal methods do nothing.
 */
#include "tests/Support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace test {

namespace {

// Starts the program with the file actions the caller adds; the child's pid, or -1.
template <class AddActions>
int Spawn(const std::string& path, const std::vector<std::string>& arguments, AddActions addActions) {
  // The pointers borrow from path and arguments, which outlive the call. The list must end with a
  // null pointer.
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  addActions(actions);
  pid_t pid = -1;
  // posix_spawn answers an error number, and pid can't be relied on after a failure, so it is set
  // back to -1.
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& arguments, Streams streams) {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  if (streams == Streams::Piped && (::pipe(in) != 0 || ::pipe(out) != 0)) return;
  m_pid = Spawn(path, arguments, [&](posix_spawn_file_actions_t& actions) {
    if (streams == Streams::Piped) {
      posix_spawn_file_actions_adddup2(&actions, in[0], 0);
      posix_spawn_file_actions_adddup2(&actions, out[1], 1);
      posix_spawn_file_actions_adddup2(&actions, out[1], 2);
      // The child gives up the test's ends. If it kept in[1], its own standard input would never
      // reach the end.
      posix_spawn_file_actions_addclose(&actions, in[1]);
      posix_spawn_file_actions_addclose(&actions, out[0]);
    } else {
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
  });
  // The test gives up the child's ends in turn: while out[1] stayed open here, ReadAll would wait
  // forever.
  if (streams == Streams::Piped) {
    ::close(in[0]);
    ::close(out[1]);
    m_input = in[1];
    m_output = out[0];
  }
}

ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& arguments,
                           const Redirects& redirects) {
  m_pid = Spawn(path, arguments, [&](posix_spawn_file_actions_t& actions) {
    posix_spawn_file_actions_addopen(&actions, 2, redirects.standardError.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!redirects.standardOutput.empty())
      posix_spawn_file_actions_addopen(&actions, 1, redirects.standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    // Added after the output file, so the terminal wins if both are given.
    if (redirects.terminal >= 0) posix_spawn_file_actions_adddup2(&actions, redirects.terminal, 1);
    // The program reads a terminal on its standard input: a test run from a developer's terminal
    // must not hand it the developer's keys.
    if (redirects.terminal >= 0 && redirects.terminalInput) {
      posix_spawn_file_actions_adddup2(&actions, redirects.terminal, 0);
    } else {
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    // Added last, so relative paths of the output files still start from the test's own folder.
    if (!redirects.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, redirects.folder.c_str());
  });
}

ChildProcess::~ChildProcess() {
  // Closing the input first lets a child that reads to the end finish by itself. The output stays
  // open until the child is reaped, so its last writes don't meet a broken pipe.
  CloseInput();
  if (m_pid > 0) Wait();
  if (m_output >= 0) ::close(m_output);
}

// Reads byte by byte so that nothing after the line end is taken from the pipe; the next read
// continues there.
std::string ChildProcess::ReadLine() {
  std::string line;
  char c;
  while (m_output >= 0 && ::read(m_output, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

std::string ChildProcess::ReadAll() {
  std::string all;
  char buffer[512];
  ssize_t n;
  while (m_output >= 0 && (n = ::read(m_output, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<size_t>(n));
  return all;
}

void ChildProcess::CloseInput() {
  if (m_input >= 0) ::close(m_input);
  m_input = -1;
}

void ChildProcess::Terminate() {
  if (m_pid > 0) ::kill(m_pid, SIGTERM);
}

void ChildProcess::HangUp() {
  if (m_pid > 0) ::kill(m_pid, SIGHUP);
}

void ChildProcess::Interrupt() {
  if (m_pid > 0) ::kill(m_pid, SIGINT);
}

int ChildProcess::Wait(std::chrono::milliseconds limit) {
  // A second call answers the stored result, and a child that never started gives kNotStarted.
  if (m_pid <= 0) return m_result;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  pid_t done = 0;
  // waitpid answers 0 while the child runs. It is asked before the clock, so even a limit of zero
  // checks once.
  while ((done = ::waitpid(m_pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (done == 0) {
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &status, 0);
    m_result = kHung;
  } else if (done != m_pid || !WIFEXITED(status)) {
    m_result = kNotExited;
  } else {
    // An exit code of -1 arrives as 255, and the cast makes it -1 again. The range -128 to 127
    // can't collide with the special results from 1000 up.
    m_result = static_cast<int8_t>(WEXITSTATUS(status));
  }
  m_pid = -1;
  return m_result;
}

PseudoTerminal::PseudoTerminal() {
  // O_NOCTTY keeps the new terminal from becoming the test's controlling terminal.
  m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (m_master < 0) return;
  if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) return;
  m_terminal = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY);
}

PseudoTerminal::~PseudoTerminal() {
  CloseTerminal();
  if (m_master >= 0) ::close(m_master);
}

void PseudoTerminal::CloseTerminal() {
  if (m_terminal >= 0) ::close(m_terminal);
  m_terminal = -1;
}

void PseudoTerminal::Type(const std::string& text) {
  size_t done = 0;
  // A write may take only part of the text, so the loop goes on from there.
  while (m_master >= 0 && done < text.size()) {
    const ssize_t written = ::write(m_master, text.data() + done, text.size() - done);
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

std::string PseudoTerminal::ReadAll() {
  std::string shown;
  char buffer[4096];
  // On Linux the read fails once the last descriptor of the terminal side is closed, which ends
  // the loop as an end of file would.
  for (ssize_t got; m_master >= 0 && (got = ::read(m_master, buffer, sizeof buffer)) > 0;)
    shown.append(buffer, static_cast<size_t>(got));
  return shown;
}

}  // namespace test
