// "meminfo" run by the display side: the allocator report at its interval of frame time, the heap
// report every frame; and the dispatcher's idle test that a game restart waits for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Engine/EngineTimeControl.h"
#include "app/Hooks/Diagnostics.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/MemInfo.h"
#include "dsp/Display/DisplayServices.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

// Gives the commands a fixed frame time in place of the engine's clock. At 4 time units a frame,
// an interval of 10 runs out on the third frame after a report: 10, 6, 2, -2. The two setters do
// nothing, so a frame time changes only if a test writes the field.
class FrameTimer : public app::EngineTimeControl {
 public:
  void ShowFrameRate(bool) override {}
  void SetTimeMode(int32_t, float) override {}
  float GetFrameTime() const override { return frame; }
  float frame = 4.0f;
};

// Searching backwards from position 0 can only match at the start of a line, so a prefix found in
// the middle of a line is not counted.
size_t Count(const std::vector<std::u16string>& lines, std::u16string_view prefix) {
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                           [&](const std::u16string& l) { return l.rfind(prefix, 0) == 0; }));
}

TEST(MemInfo, TheAllocatorReportComesAtItsIntervalAndTheHeapReportEveryFrame) {
  FrameTimer timer;
  app::EngineTimeControl::Install(&timer);
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  dsp::cmd::MemInfo repeating(10.0f);
  // A repeating command returns false from each run, which keeps it going; the interval of 0
  // further down returns true and is done after one.
  for (int frame = 0; frame < 4; ++frame) EXPECT_FALSE(repeating.Process(nullptr));
  // Frames at remaining -1 - 4 (report), 10 - 4, 6 - 4, 2 - 4 (report).
  const std::vector<std::u16string> lines = file.Lines();
  EXPECT_EQ(Count(lines, u"Process heaps (1):"), 4u);
  EXPECT_EQ(Count(lines, u"heap[0]: type=crt heap_size="), 4u);
  // Allocator lines per frame: what stands before each frame's heap report.
  std::vector<size_t> before;
  size_t run = 0;
  // Both kinds of heap line are left out of the run, so the heap[0] line that follows one frame's
  // header is not taken for the next frame's allocator report.
  for (const std::u16string& line : lines) {
    if (line.rfind(u"Process heaps", 0) == 0) {
      before.push_back(run);
      run = 0;
    } else if (line.rfind(u"heap[", 0) != 0) {
      ++run;
    }
  }
  ASSERT_EQ(before.size(), 4u);
  EXPECT_GT(before[0], 0u);
  EXPECT_EQ(before[1], 0u);
  EXPECT_EQ(before[2], 0u);
  EXPECT_GT(before[3], 0u);
  file.Clear();
  dsp::cmd::MemInfo once(0.0f);
  EXPECT_TRUE(once.Process(nullptr));
  EXPECT_EQ(Count(file.Lines(), u"Process heaps (1):"), 1u);
  // With one heap the heap report is two lines, its header and heap[0], so a third line must come
  // from the allocator report.
  EXPECT_GT(file.Lines().size(), 2u) << "the allocator report came first";
  // The timer lives on this test's stack, so it must be uninstalled before the test returns.
  app::EngineTimeControl::Install(nullptr);
}

TEST(MemInfo, TheConsoleHandsItToAnActiveDispatcherWhichRunsItOnItsFrames) {
  app::RegisterDiagnosticCommands();
  auto* dispatcher = new dsp::CmdDispatcher();
  kv::SubsystemRegistry::RegisterSubsystem(dispatcher);
  dispatcher->SetState(kv::Subsystem::State::Active);
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  // The console only queues the command here; the Update below runs it, and as it finishes in that
  // one frame the dispatcher is idle again.
  ASSERT_TRUE(kv::kvConsole::getInstance()->Execute(u"meminfo"));
  EXPECT_EQ(Count(file.Lines(), u"Process heaps"), 0u) << "queued, not run yet";
  EXPECT_FALSE(dispatcher->IsEmpty());
  dispatcher->Update();
  EXPECT_EQ(Count(file.Lines(), u"Process heaps (1):"), 1u);
  EXPECT_TRUE(dispatcher->IsEmpty());
  kv::SubsystemRegistry::ShutdownSubsystem(dispatcher);
}

}  // namespace
