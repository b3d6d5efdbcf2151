// The one main() of every test executable: it sends headless message boxes to the log only,
// so a test run's stderr shows failures rather than expected boxes, and after every test it resets
// the process-wide objects the test areas registered (ProcessReset.h).
#include <gtest/gtest.h>

#include <vector>

#include "platform/System/MessageBox.h"
#include "tests/Support/ProcessReset.h"

namespace test {
namespace {

std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}

// Runs the resets once the test, its fixture included, is gone.
class ProcessResetListener : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { RunProcessResets(); }
};

}  // namespace

void AddProcessReset(void (*reset)()) { Resets().push_back(reset); }

void RunProcessResets() {
  for (void (*reset)() : Resets()) reset();
}

}  // namespace test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  platform::SetMessageBoxEcho(false);
  testing::UnitTest::GetInstance()->listeners().Append(new test::ProcessResetListener());
  return RUN_ALL_TESTS();
}
