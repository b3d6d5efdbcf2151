// The logic thread as it starts: its floating-point mode, its own block controller and the entry
// tree with the main menu under the root.
#include <gtest/gtest.h>

#include <cfenv>
#include <memory>
#include <string>

#include "zorez/Events/kvEventManager.h"
#include "logic/Game/MainProcess.h"
#include "zorez/Memory/mmAllocator.h"
#include "app/Process/LogicProcess.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "app/Process/hrxLogicEntry.h"
#include "platform/System/Sync.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

class PublishedEventManager : public kv::kvEventManager {
 public:
  PublishedEventManager() { SetInstance(this); }
  ~PublishedEventManager() override { SetInstance(nullptr); }
};

// What the logic thread sees of itself, read on that thread.
struct LogicThreadView {
  int rounding = -1;
  bool ownController = false;
  std::string firstChild;
  std::string firstChildClass;
  bool firstChildRegistered = false;
};

class LookAround : public hrxInterprocessCmd {
 public:
  LookAround(LogicThreadView& view, platform::ManualResetEvent& done) : m_view(view), m_done(done) {}
  void Run(hrxProcess&) override {
    m_view.rounding = std::fegetround();
    kv::AbstractMemoryController* mine = kv::mmGetController(kv::mmGetThreadControllerIndex());
    m_view.ownController = mine != nullptr && mine != kv::mmGetDefaultController();
    if (hrxLogicEntryMain* root = hrxLogicEntryMain::GetInstance(); root && !root->GetChildren().empty()) {
      const hrxLogicEntry* menu = root->GetChildren().front();
      m_view.firstChild = menu->GetName().ToUtf8();
      m_view.firstChildClass = menu->GetClassName().ToUtf8();
      m_view.firstChildRegistered = menu->IsRegistered();
    }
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
    logic::MainProcess process;
    ASSERT_TRUE(process.StartThread());
    LogicThreadView view;
    platform::ManualResetEvent done;
    process.PostCommand(std::make_unique<LookAround>(view, done));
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
  app::LogicProcess* found = kv::SubsystemRegistry::Find<app::LogicProcess>();
  ASSERT_EQ(found, process);
  EXPECT_EQ(&found->GetProcess(), static_cast<hrxProcess*>(process)) << "whose thread takes the affinity mask";
  kv::SubsystemRegistry::ShutdownSubsystem(process);
  EXPECT_EQ(kv::SubsystemRegistry::Find<app::LogicProcess>(), nullptr);
}

}  // namespace
