// The gatherer framework: periods on the engine timer's unscaled clock, the logic entry that the
// posted command adds under the game client and removes again, and an executer that goes while
// the logic thread still holds its entry or a command for it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "app/Process/hrxLogicEntry.h"
#include "app/Process/hrxProcess.h"
#include "logic/Combat/CombatState.h"
#include "logic/Lockstep/GameClient.h"
#include "tests/app/Process/PublishedEventManager.h"
#include "tests/ui/Gatherers/GathererClock.h"
#include "ui/Gatherers/Executer.h"
#include "ui/Gatherers/GathererBase.h"

namespace {

class CountingGatherer : public gatherer::GathererBase {
 public:
  void Gather(logic::CombatState&) override {
    std::lock_guard<std::recursive_mutex> guard(GetLock());
    runs.fetch_add(1);
  }
  std::atomic<int> runs{0};
};

// A process without a thread: its Tick runs the posted commands on the calling thread.
class CommandSink : public hrxProcess {};

class ExecuterTest : public testing::Test {
 protected:
  ExecuterTest() {
    root = new hrxLogicEntryMain(events.CreateQueue());
    client = new logic::GameClient(root, u"uid", u"local://x", false);
    gatherer::Executer::SetCommandTargetForTests(&sink);
  }
  ~ExecuterTest() override {
    gatherer::Executer::SetCommandTargetForTests(nullptr);
    sink.Tick();  // commands still queued run against whatever is left
    if (root != nullptr) root->Destroy();
  }
  // The executer's entries under the client.
  size_t EntriesUnderClient() const {
    size_t count = 0;
    if (client == nullptr) return 0;
    for (hrxLogicEntry* child : client->GetChildren())
      if (dynamic_cast<gatherer::Executer::LogicEntry*>(child) != nullptr) ++count;
    return count;
  }

  PublishedEventManager events;
  hrxLogicEntryMain* root = nullptr;
  logic::GameClient* client = nullptr;
  CommandSink sink;
  gatherer_test::TestClock clock;
};

TEST_F(ExecuterTest, APeriodOfOneSecondRunsAtTheFirstTickThenNotBeforeASecondHasPassed) {
  CountingGatherer counted;
  CountingGatherer quarter;
  gatherer::Executer executer;
  executer.AddGatherer(&counted, 1.0f);
  executer.AddGatherer(&quarter, 0.25f);
  EXPECT_FALSE(counted.IsEnabled());
  executer.SetEnabled(true);
  EXPECT_TRUE(counted.IsEnabled());
  logic::CombatState state;

  clock.Set(5.0);
  executer.RunDue(state);
  EXPECT_EQ(counted.runs, 1);
  clock.Set(5.5);
  executer.RunDue(state);
  clock.Set(5.99);
  executer.RunDue(state);
  EXPECT_EQ(counted.runs, 1);
  clock.Set(6.0);
  executer.RunDue(state);
  EXPECT_EQ(counted.runs, 2);
  // A late run is not repeated: the next due time counts from the run.
  clock.Set(9.0);
  executer.RunDue(state);
  clock.Set(9.5);
  executer.RunDue(state);
  EXPECT_EQ(counted.runs, 3);
  // Asked for, it runs at the next tick; an unregistered gatherer changes nothing.
  CountingGatherer stranger;
  executer.RequestGather(&stranger);
  executer.RequestGather(&counted);
  executer.RunDue(state);
  EXPECT_EQ(counted.runs, 4);
  EXPECT_EQ(stranger.runs, 0);
  EXPECT_EQ(quarter.runs, 5);
  executer.SetEnabled(false);
}

TEST_F(ExecuterTest, QuickTogglesBeforeTheLogicRunsLeaveOneEntryAndDisablingTwicePostsOneCommand) {
  gatherer::Executer executer;
  EXPECT_TRUE(executer.SetEnabled(true));
  EXPECT_TRUE(executer.SetEnabled(false));
  EXPECT_TRUE(executer.SetEnabled(true));
  sink.Tick();  // three commands, each reading the flag as it stands: one entry
  EXPECT_EQ(EntriesUnderClient(), 1u);
  const int32_t id = executer.GetLogicEntryId();
  EXPECT_NE(id, -1);
  EXPECT_FALSE(executer.SetEnabled(true));  // no change, no command
  sink.Tick();
  EXPECT_EQ(executer.GetLogicEntryId(), id);

  EXPECT_TRUE(executer.SetEnabled(false));
  EXPECT_FALSE(executer.SetEnabled(false));
  sink.Tick();
  EXPECT_EQ(EntriesUnderClient(), 0u);
  EXPECT_EQ(executer.GetLogicEntryId(), -1);
}

TEST_F(ExecuterTest, WithTheClientDestroyedDisablingResetsTheIdWithoutFindingAnEntry) {
  gatherer::Executer executer;
  executer.SetEnabled(true);
  sink.Tick();
  ASSERT_NE(executer.GetLogicEntryId(), -1);
  client->Destroy();  // the battle ends: its entry goes with the client
  client = nullptr;
  executer.SetEnabled(false);
  sink.Tick();
  EXPECT_EQ(executer.GetLogicEntryId(), -1);
  // Without a game client enabling makes no entry at all: it could never be ticked nor found.
  executer.SetEnabled(true);
  sink.Tick();
  EXPECT_EQ(executer.GetLogicEntryId(), -1);
}

TEST_F(ExecuterTest, ALateCommandOrTickOfADestroyedExecuterDoesNothing) {
  auto executer = std::make_unique<gatherer::Executer>();
  executer->SetEnabled(true);
  sink.Tick();
  ASSERT_EQ(EntriesUnderClient(), 1u);
  auto* entry = dynamic_cast<gatherer::Executer::LogicEntry*>(client->GetChildren().front());
  ASSERT_NE(entry, nullptr);
  executer->SetEnabled(false);  // the command is still queued when the executer goes
  executer.reset();
  sink.Tick();
  entry->Tick();  // no battle: nothing; and the executer is gone anyway
  EXPECT_EQ(EntriesUnderClient(), 1u);  // the tree keeps it until the client goes
}

TEST_F(ExecuterTest, TogglingWhileAnotherThreadRunsTheCommandsAndTheGatherers) {
  CountingGatherer counted;
  gatherer::Executer executer;
  executer.AddGatherer(&counted, 0.0f);
  logic::CombatState state;
  std::atomic<bool> stop{false};
  std::thread logicThread([&] {
    while (!stop.load()) {
      sink.Tick();
      executer.RunDue(state);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    executer.SetEnabled(i % 2 == 0);
    if (i % 7 == 0) executer.RequestGather(&counted);
    (void)counted.IsChanged();
  }
  executer.SetEnabled(false);
  stop.store(true);
  logicThread.join();
  sink.Tick();
  EXPECT_EQ(executer.GetLogicEntryId(), -1);
  EXPECT_EQ(EntriesUnderClient(), 0u);
}

}  // namespace
