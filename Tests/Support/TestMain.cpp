// The one main() of every test executable: it sends headless message boxes to the log only,
// so a test run's stderr shows failures rather than expected boxes, runs the start-up steps the
// test areas added (ProcessStartUp.h) before the first test, and after every test it resets the
// process-wide objects the test areas registered (ProcessReset.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/System/MessageBox.h"
#include "tests/Support/ProcessReset.h"
#include "tests/Support/ProcessStartUp.h"

#if defined(__SANITIZE_ADDRESS__)
// The leak checker's tracer crashed now and then on a loaded machine, scanning a bogus record of
// the graphics driver's dynamic thread-local storage that its __tls_get_addr hook had made. Without
// the hook those blocks are still scanned, as heap blocks the thread's storage points to. The
// environment's ASAN_OPTIONS still win (scripts/test.sh sets the same).
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

namespace test {
namespace {

std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}

struct StartUp {
  bool (*step)();
  const char* name;
};

std::vector<StartUp>& StartUps() {
  static std::vector<StartUp> startUps;
  return startUps;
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

void AddProcessStartUp(bool (*step)(), const char* name) { StartUps().push_back({step, name}); }

bool RunProcessStartUps() {
  for (const StartUp& startUp : StartUps()) {
    if (startUp.step()) continue;
    std::fprintf(stderr, "test start-up failed: %s\n", startUp.name);
    return false;
  }
  return true;
}

}  // namespace test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  platform::SetMessageBoxEcho(false);
  if (!test::RunProcessStartUps()) return 1;
  testing::UnitTest::GetInstance()->listeners().Append(new test::ProcessResetListener());
  return RUN_ALL_TESTS();
}
