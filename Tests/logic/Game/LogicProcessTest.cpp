// The logic thread as it starts: its floating-point mode, its own block controller and the entry
// tree with the main menu under the root.
#include <gtest/gtest.h>

#include <cfenv>
#include <functional>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dsp/Commands/CmdDispatcherBase.h"
#include "logic/Game/GameConsoleCommands.h"
#include "logic/Game/MainProcess.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Memory/mmAllocator.h"
#include "app/Process/LogicProcess.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "app/Process/hrxLogicEntry.h"
#include "platform/System/Sync.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

// Starts the real logic thread and looks at it from inside: a posted command runs on that thread,
// copies what it finds into the test's variables and sets an event the test waits for. The event
// comes after the copying, since it tells the test that the results may be read. An event manager
// that publishes itself as the process-wide instance, with its queue 0 created, is in place before
// a thread starts and outlives the process object. Further tests treat the process as a registered
// subsystem, including a start that does not succeed, and call the console commands with no logic
// running.
class PublishedEventManager : public kv::kvEventManager {
 public:
  PublishedEventManager() { SetInstance(this); }
  // The instance is a bare pointer to this object, so it is withdrawn before the object goes.
  ~PublishedEventManager() override { SetInstance(nullptr); }
};

// What the logic thread sees of itself, read on that thread.
struct LogicThreadView {
  // FE_TONEAREST is never negative, so a view that was not filled in cannot pass for the right
  // mode.
  int rounding = -1;
  bool ownController = false;
  std::string firstChild;
  std::string firstChildClass;
  bool firstChildRegistered = false;
};

class LookAround : public hrxInterprocessCmd {
 public:
  // Both references point at the test's locals, so the test waits for the event before it leaves
  // their scope.
  LookAround(LogicThreadView& view, platform::ManualResetEvent& done) : m_view(view), m_done(done) {}
  void Run(hrxProcess&) override {
    m_view.rounding = std::fegetround();
    kv::AbstractMemoryController* mine = kv::mmGetController(kv::mmGetThreadControllerIndex());
    // A thread that fell back to the shared default controller counts as having none of its own.
    m_view.ownController = mine != nullptr && mine != kv::mmGetDefaultController();
    // With no root or no children the strings stay empty, and the test fails on a comparison
    // instead of crashing the logic thread.
    if (hrxLogicEntryMain* root = hrxLogicEntryMain::GetInstance(); root && !root->GetChildren().empty()) {
      const hrxLogicEntry* menu = root->GetChildren().front();
      m_view.firstChild = menu->GetName().ToUtf8();
      m_view.firstChildClass = menu->GetClassName().ToUtf8();
      m_view.firstChildRegistered = menu->IsRegistered();
    }
    // Last on purpose: the waiting test reads the view as soon as this is set.
    m_done.Set();
  }

 private:
  LogicThreadView& m_view;
  platform::ManualResetEvent& m_done;
};

TEST(LogicProcess, ItsThreadRoundsToNearestHasItsOwnControllerAndStartsTheMainMenu) {
  PublishedEventManager events;
  events.CreateQueue();  // queue 0 belongs to the main thread
  {
    // Scoped inside the event manager's lifetime, so the process is gone before the manager is,
    // and the check after the block sees the state it left.
    logic::MainProcess process;
    ASSERT_TRUE(process.StartThread());
    LogicThreadView view;
    platform::ManualResetEvent done;
    process.PostCommand(std::make_unique<LookAround>(view, done));
    // The limit turns a thread that never runs the command into a failed test instead of a hang.
    ASSERT_EQ(done.Wait(5000), platform::WaitResult::Signalled);

    EXPECT_EQ(view.rounding, FE_TONEAREST);
    EXPECT_TRUE(view.ownController);
    EXPECT_EQ(view.firstChild, "LeMainMenu");
    EXPECT_EQ(view.firstChildClass, "logic::LeMainMenu");
    EXPECT_TRUE(view.firstChildRegistered);
    process.Stop();
  }
  EXPECT_EQ(hrxLogicEntryMain::GetInstance(), nullptr);
}

TEST(LogicProcess, TheApplicationFindsItsProcessThroughItsInterface) {
  EXPECT_EQ(kv::SubsystemRegistry::Find<app::LogicProcess>(), nullptr);
  auto* process = static_cast<logic::MainProcess*>(kv::SubsystemRegistry::RegisterSubsystem(new logic::MainProcess()));
  // Looked up by the interface and not by the concrete class, the way a caller that knows only
  // app::LogicProcess would ask.
  app::LogicProcess* found = kv::SubsystemRegistry::Find<app::LogicProcess>();
  ASSERT_EQ(found, process);
  // The process is one object with two bases, so GetProcess has to give its own hrxProcess part.
  EXPECT_EQ(&found->GetProcess(), static_cast<hrxProcess*>(process)) << "whose thread takes the affinity mask";
  kv::SubsystemRegistry::ShutdownSubsystem(process);
  EXPECT_EQ(kv::SubsystemRegistry::Find<app::LogicProcess>(), nullptr);
}

// Runs a function on the logic thread as a posted command.
class RunOnLogicThread : public hrxInterprocessCmd {
 public:
  // Work passed in usually captures the test's locals by reference, so the test must wait for it
  // or stop the process before those locals go.
  explicit RunOnLogicThread(std::function<void(hrxProcess&)> work) : m_work(std::move(work)) {}
  void Run(hrxProcess& target) override { m_work(target); }

 private:
  std::function<void(hrxProcess&)> m_work;
};

// An entry that notes every tick of the tree in a shared journal.
class TickProbe : public hrxLogicEntry {
 public:
  // The base is given the parent and hangs the probe in the tree, which is why the test can create
  // it without keeping a pointer.
  TickProbe(hrxLogicEntry* parent, std::vector<std::string>& journal, std::mutex& lock)
      : hrxLogicEntry(parent, u"TickProbe"), m_journal(journal), m_lock(lock) {}
  void Tick() override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_journal.push_back("tree");
  }

 private:
  std::vector<std::string>& m_journal;
  std::mutex& m_lock;
};

class LogicThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { m_events.CreateQueue(); }  // queue 0 belongs to the main thread
  PublishedEventManager m_events;
};

TEST_F(LogicThreadTest, APostedCommandRunsAfterTheTreeTickOfItsTurn) {
  logic::MainProcess process;
  ASSERT_TRUE(process.StartThread());
  std::vector<std::string> journal;
  std::mutex lock;
  platform::ManualResetEvent done;
  // Posted from a command, the marker runs in the next turn: after that turn's tree tick.
  process.PostCommand(std::make_unique<RunOnLogicThread>([&](hrxProcess& target) {
    // Created after the tree tick of the current turn, so the probe's first tick belongs to the
    // next turn, the same one the nested command runs in. Were commands run before the tree,
    // "command" would stand first in the journal.
    new TickProbe(hrxLogicEntryMain::GetInstance(), journal, lock);
    target.PostCommand(std::make_unique<RunOnLogicThread>([&](hrxProcess&) {
      std::lock_guard<std::mutex> guard(lock);
      journal.push_back("command");
      done.Set();
    }));
  }));
  ASSERT_EQ(done.Wait(5000), platform::WaitResult::Signalled);
  // Stopped before the journal is read, because the checks below read it without the lock while a
  // running tree would go on adding to it.
  process.Stop();
  // The tree may tick again before the stop, so more entries are allowed and only the first two
  // are compared.
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[0], "tree");
  EXPECT_EQ(journal[1], "command");
}

TEST_F(LogicThreadTest, TheReadyWaitEndsAtOnceWhenSetAndWithinASliceOfAStop) {
  logic::MainProcess process;
  // Created already set, so the wait returns true even though no thread has been started.
  platform::ManualResetEvent ready(true);
  EXPECT_TRUE(process.WaitReadyEvent(ready));

  ASSERT_TRUE(process.StartThread());
  platform::ManualResetEvent neverSet;
  platform::ManualResetEvent waiting;
  // Starts as true, so the false expected below must come from the wait itself.
  bool result = true;
  process.PostCommand(std::make_unique<RunOnLogicThread>([&](hrxProcess&) {
    waiting.Set();
    result = process.WaitReadyEvent(neverSet);
  }));
  // Makes sure the command has reached the logic thread before the stop is asked for; a stop that
  // came earlier would test nothing.
  ASSERT_EQ(waiting.Wait(5000), platform::WaitResult::Signalled);
  const auto stopAsked = std::chrono::steady_clock::now();
  process.Stop();
  const auto waited = std::chrono::steady_clock::now() - stopAsked;
  EXPECT_FALSE(result);
  // One slice is the longest the wait may take to notice the stop; the other 500 ms allow for a
  // busy machine.
  EXPECT_LE(waited, std::chrono::milliseconds(logic::MainProcess::kReadyWaitSliceMs + 500));
}

// What the logic reaches of the display dispatcher, registered under the dispatcher's name.
class FakeDispatcher : public kv::SubsystemImpl<FakeDispatcher>, public dsp::CmdDispatcherBase {
 public:
  // Registered under the real dispatcher's name, so a lookup by that name finds this one.
  static constexpr const char* kTypeName = "dsp::CmdDispatcher";
  void DestroyEntities() override {}
  // Any address other than null will do, as the test only compares the pointer with null.
  void AttachGraphics() override { m_pGraphics = reinterpret_cast<dsp::InterfaceGraphic*>(&m_backEnd); }
  bool IsEmpty() const override { return true; }

 private:
  int m_backEnd = 0;
};

TEST_F(LogicThreadTest, DisplayCommandsFindTheGraphicsBackEndExactlyWhileTheThreadRuns) {
  auto* dispatcher = static_cast<FakeDispatcher*>(kv::SubsystemRegistry::RegisterSubsystem(new FakeDispatcher()));
  {
    logic::MainProcess process;
    ASSERT_TRUE(process.StartThread());
    bool attached = false;
    platform::ManualResetEvent done;
    process.PostCommand(std::make_unique<RunOnLogicThread>([&](hrxProcess&) {
      // Read on the logic thread while it runs; the check after Stop shows that the pointer is
      // cleared again although the process object still exists.
      attached = dispatcher->GetGraphics() != nullptr;
      done.Set();
    }));
    ASSERT_EQ(done.Wait(5000), platform::WaitResult::Signalled);
    EXPECT_TRUE(attached);
    process.Stop();
    EXPECT_EQ(dispatcher->GetGraphics(), nullptr);
  }
  kv::SubsystemRegistry::ShutdownSubsystem(dispatcher);
}

TEST_F(LogicThreadTest, WithoutTheTransportTheProcessDoesNotStartNorRegisterItsCommands) {
  auto* data = kv::SubsystemRegistry::RegisterSubsystem(new kv::kvDataManager());
  // Registered but without app::Transport beside it, which is the dependency Initialize has to
  // miss.
  auto* process = static_cast<logic::MainProcess*>(kv::SubsystemRegistry::RegisterSubsystem(new logic::MainProcess()));
  test::LogCapture log;
  EXPECT_FALSE(process->Initialize());
  EXPECT_EQ(log.Lines().back(), u"ERROR: logic::MainProcess::Initialize: subsystem activation failed (app::Transport)");
  EXPECT_FALSE(kv::kvConsole::getInstance()->HasCommand(u"game"));
  EXPECT_FALSE(kv::kvConsole::getInstance()->HasCommand(u"shop"));
  // Id 0 stands for no thread: the failed start did not leave one running, just as it left no
  // console commands behind.
  EXPECT_EQ(process->GetThreadId(), 0u);
  // Shut down in the reverse order of registration, the process before the data manager.
  kv::SubsystemRegistry::ShutdownSubsystem(process);
  kv::SubsystemRegistry::ShutdownSubsystem(data);
}

TEST(GameConsoleCommands, AreRefusedWhileTheLogicIsNotActiveAndUnavailableFormsFailOnTheLogicThread) {
  EXPECT_FALSE(logic::OnGameConsoleCommand(kv::kvConsoleArgs({u"game", u"pause"})));
  test::LogCapture console(kv::kLogChannelConsole);
  // Calls the executing function directly, past the check for active logic that stopped the line
  // above, so the refusal comes from the command's own form and is written to the console.
  EXPECT_FALSE(logic::ExecuteGameConsoleCommand(kv::kvConsoleArgs({u"shop", u"money", u"500"})));
  EXPECT_EQ(console.Lines(),
            std::vector<std::u16string>{u"Error: Parameters format not correct: 'shop' needs the switch -cheats=1"});
}

}  // namespace
