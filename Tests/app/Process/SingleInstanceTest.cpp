// The single-instance guard between real processes.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/Process/SingleInstance.h"
#include "app/Process/hrxApplication.h"
#include "platform/System/Files.h"
#include "platform/System/MessageBox.h"
#include "tests/Support/TempHome.h"

extern char** environ;

namespace {

// A probe process with its stdin and its stdout and stderr (together) on pipes.
class Probe {
 public:
  explicit Probe(const char* mode) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string path = platform::JoinPath(platform::ExecutableDirectory(), "single_instance_probe");
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(mode), nullptr};
    if (posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv, environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    m_stdin = in[1];
    m_stdout = out[0];
  }
  ~Probe() {
    CloseInput();
    if (m_pid > 0) Wait();
    if (m_stdout >= 0) ::close(m_stdout);
  }

  bool Started() const { return m_pid > 0; }
  // Reads one line of output ("" at the end of the output).
  std::string ReadLine() {
    std::string line;
    char c;
    while (::read(m_stdout, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  std::string ReadAll() {
    std::string all;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(m_stdout, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<size_t>(n));
    return all;
  }
  void CloseInput() {
    if (m_stdin >= 0) ::close(m_stdin);
    m_stdin = -1;
  }
  // The raw wait status.
  int Wait() {
    int status = 0;
    if (m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid) m_status = status;
    m_pid = -1;
    return m_status;
  }

 private:
  pid_t m_pid = -1;
  int m_stdin = -1;
  int m_stdout = -1;
  int m_status = -1;
};

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1000; }

class SingleInstanceTest : public test::TempHomeTest {};

TEST_F(SingleInstanceTest, ASecondCopyIsRefusedWithTheWarningAndExitsWithMinusOne) {
  Probe first("hold");
  ASSERT_TRUE(first.Started());
  ASSERT_EQ(first.ReadLine(), "ready");

  Probe second("start");
  ASSERT_TRUE(second.Started());
  const std::string output = second.ReadAll();
  EXPECT_EQ(ExitCode(second.Wait()), 255);  // -1
  EXPECT_NE(output.find("MSG_APP_ALREADY_STARTED"), std::string::npos) << output;
  EXPECT_NE(output.find("(warning) [MSG_WARNING_CAPTION]"), std::string::npos) << output;

  first.CloseInput();
  EXPECT_EQ(ExitCode(first.Wait()), 0);
  Probe again("start");  // the first copy closed normally: the next one starts
  EXPECT_EQ(ExitCode(again.Wait()), 0);
}

TEST_F(SingleInstanceTest, ACopyThatCrashedDoesNotBlockTheNextStart) {
  Probe crashing("crash");
  ASSERT_TRUE(crashing.Started());
  const int status = crashing.Wait();
  ASSERT_TRUE(WIFSIGNALED(status));
  Probe next("start");
  EXPECT_EQ(ExitCode(next.Wait()), 0);
}

TEST_F(SingleInstanceTest, InOneProcessTheFirstApplicationObjectHoldsTheLockUntilDestroyed) {
  platform::SetMessageBoxEcho(false);
  std::vector<std::string> boxes;
  platform::SetMessageBoxSink([&](std::string_view line) { boxes.emplace_back(line); });
  {
    hrxApplication first;
    EXPECT_TRUE(first.IsFirstInstance());
    EXPECT_TRUE(app::CheckSingleInstance(first));
    EXPECT_EQ(hrxApplication::GetInstance(), &first);
    hrxApplication second;
    EXPECT_FALSE(second.IsFirstInstance());
    EXPECT_FALSE(app::CheckSingleInstance(second, [](const char* key) {
      return std::string(key) == "MSG_APP_ALREADY_STARTED" ? kv::kvString(u"Already running")
                                                           : kv::kvString(u"Warning");
    }));
    hrxApplication otherProduct(u"Kelvane.Net", u"OTHER");
    EXPECT_TRUE(otherProduct.IsFirstInstance());
  }
  hrxApplication later;
  EXPECT_TRUE(later.IsFirstInstance());
  platform::SetMessageBoxSink(nullptr);
  platform::SetMessageBoxEcho(true);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "MessageBox (warning) [Warning] Already running");
  EXPECT_TRUE(platform::FileExists(InHome("run/Kelvane.Net.IRONVALE.OneInstance32.Default")));
}

TEST_F(SingleInstanceTest, ACopyThatCannotMakeItsLockCountsAsASecondOne) {
  ::setenv("XDG_RUNTIME_DIR", InHome("not-a-folder").c_str(), 1);
  ASSERT_TRUE(platform::WriteFileAtomically(InHome("not-a-folder"), "x"));
  hrxApplication application;
  EXPECT_FALSE(application.IsFirstInstance());
}

}  // namespace
