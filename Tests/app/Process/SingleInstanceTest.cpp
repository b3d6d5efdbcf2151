// The single-instance guard between real processes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Process/SingleInstance.h"
#include "app/Process/hrxApplication.h"
#include "platform/System/Files.h"
#include "platform/System/MessageBox.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TempHome.h"

namespace {

// A probe process with its stdin and its stdout and stderr (together) on pipes.
class Probe : public test::ChildProcess {
 public:
  // The probe is looked for beside the test executable, so the working directory does not matter.
  // The mode becomes its one argument.
  explicit Probe(const char* mode)
      : ChildProcess(platform::JoinPath(platform::ExecutableDirectory(), "single_instance_probe"), {mode},
                     Streams::Piped) {}
};

class SingleInstanceTest : public test::TempHomeTest {};

TEST_F(SingleInstanceTest, ASecondCopyIsRefusedWithTheWarningAndExitsWithMinusOne) {
  Probe first("hold");
  ASSERT_TRUE(first.Started());
  // The probe prints this after it has passed its check, so the lock is surely held before the
  // second copy starts.
  ASSERT_EQ(first.ReadLine(), "ready");

  Probe second("start");
  ASSERT_TRUE(second.Started());
  // Reads until the output ends, so the warning is complete before the exit code is collected.
  const std::string output = second.ReadAll();
  EXPECT_EQ(second.Wait(), -1);
  EXPECT_NE(output.find("MSG_APP_ALREADY_STARTED"), std::string::npos) << output;
  EXPECT_NE(output.find("(warning) [MSG_WARNING_CAPTION]"), std::string::npos) << output;

  // The held probe reads stdin until it ends. Closing the pipe lets main return 0 and destroy the
  // application object.
  first.CloseInput();
  EXPECT_EQ(first.Wait(), 0);
  Probe again("start");  // the first copy closed normally: the next one starts
  EXPECT_EQ(again.Wait(), 0);
}

TEST_F(SingleInstanceTest, ACopyThatCrashedDoesNotBlockTheNextStart) {
  Probe crashing("crash");
  ASSERT_TRUE(crashing.Started());
  // A process killed by SIGABRT has no exit code of its own, which Wait reports as kNotExited. No
  // destructor ran in it, so the lock has to go with the process itself.
  ASSERT_EQ(crashing.Wait(), test::ChildProcess::kNotExited);
  Probe next("start");
  EXPECT_EQ(next.Wait(), 0);
}

TEST_F(SingleInstanceTest, InOneProcessTheFirstApplicationObjectHoldsTheLockUntilDestroyed) {
  platform::SetMessageBoxEcho(false);
  std::vector<std::string> boxes;
  platform::MessageBoxSink previous = platform::GetMessageBoxSink();  // the log's, given back
  // The lambda refers to the local boxes, so the earlier sink must be put back before the test
  // ends.
  platform::SetMessageBoxSink([&](std::string_view line) { boxes.emplace_back(line); });
  {
    hrxApplication first;
    EXPECT_TRUE(first.IsFirstInstance());
    EXPECT_TRUE(app::CheckSingleInstance(first));
    EXPECT_EQ(hrxApplication::GetInstance(), &first);
    hrxApplication second;
    // The lock is refused even within one process, so it belongs to the application object and not
    // to the process as a whole.
    EXPECT_FALSE(second.IsFirstInstance());
    // This overload gets its texts from a lookup by key, and the box checked below shows the
    // results in place of the keys.
    EXPECT_FALSE(app::CheckSingleInstance(second, [](const char* key) {
      return std::string(key) == "MSG_APP_ALREADY_STARTED" ? kv::kvString(u"Already running")
                                                           : kv::kvString(u"Warning");
    }));
    // Another product name means another lock, so this object is a first instance while the other
    // one is still held.
    hrxApplication otherProduct(u"Kelvane.Net", u"OTHER");
    EXPECT_TRUE(otherProduct.IsFirstInstance());
  }
  hrxApplication later;
  EXPECT_TRUE(later.IsFirstInstance());
  platform::SetMessageBoxSink(std::move(previous));
  // One box in all: the checks that passed showed nothing.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "MessageBox (warning) [Warning] Already running");
  EXPECT_TRUE(platform::FileExists(InHome("run/Kelvane.Net.IRONVALE.OneInstance32.Default")));
}

TEST_F(SingleInstanceTest, ACopyThatCannotMakeItsLockCountsAsASecondOne) {
  ::setenv("XDG_RUNTIME_DIR", InHome("not-a-folder").c_str(), 1);
  // An ordinary file now stands where the runtime folder should be, so no lock file can be made
  // below it. Failing to lock is treated as a refusal.
  ASSERT_TRUE(platform::WriteFileAtomically(InHome("not-a-folder"), "x"));
  hrxApplication application;
  EXPECT_FALSE(application.IsFirstInstance());
}

}  // namespace
