#include "logic/Game/MainProcess.h"

#include <string_view>

#include "app/Main/MainProcess.h"
#include "app/Process/FixedFrameTurns.h"
#include "app/Process/ScreenFactory.h"
#include "app/Process/hrxLogicEntry.h"
#include "app/Transport/hrxTransport.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "logic/Game/GameConsoleCommands.h"
#include "logic/Game/LeMainMenu.h"
#include "platform/System/FloatingPoint.h"
#include "platform/System/Sleep.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Memory/mmAllocator.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace logic {

static_assert(std::string_view(MainProcess::kTypeName) == app::LogicProcess::kTypeName,
              "the application finds the logic process under the name of its interface");

MainProcess::~MainProcess() { Stop(); }

bool MainProcess::Initialize() {
  constexpr const char* kMethod = "logic::MainProcess::Initialize";
  if (!kv::SubsystemRegistry::Require(this, kv::kvDataManager::Instance(), kMethod, "kv::kvDataManager") ||
      !kv::SubsystemRegistry::Require(this, kv::kvEventManager::Instance(), kMethod, "kv::kvEventManager") ||
      !kv::SubsystemRegistry::Require(this, hrxTransport::Instance(), kMethod, "app::Transport") ||
      !kv::SubsystemRegistry::Require(this, app::MainProcess::Instance(), kMethod, "app::MainProcess")) {
    return false;
  }
  // The thread uses the dispatcher until it ends, so the dispatcher shuts down after this process.
  if (auto* dispatcher = dynamic_cast<kv::Subsystem*>(kv::SubsystemRegistry::Find<dsp::CmdDispatcherBase>()))
    kv::SubsystemRegistry::AddDependency(this, dispatcher);
  // The thread makes screens until it ends: the interface's screen factory boots first and shuts
  // down after this process.
  if (auto* screens = dynamic_cast<kv::Subsystem*>(kv::SubsystemRegistry::Find<app::ScreenFactory>());
      screens != nullptr && !kv::SubsystemRegistry::Require(this, screens, kMethod, app::ScreenFactory::kTypeName)) {
    return false;
  }
  RegisterGameConsoleCommands();
  return StartThread();
}

bool MainProcess::Shutdown() {
  UnregisterGameConsoleCommands();
  Stop();
  return true;
}

bool MainProcess::OnThreadInit() {
  platform::SetSinglePrecisionRoundToNearest();
  // The battle allocates many small blocks: the logic thread gets a block controller of its own
  // instead of sharing the one of every other thread.
  if (kv::AbstractMemoryController* own = kv::mmCreateController("SBC", "6")) {
    kv::mmSetThreadController(own, kv::mmGetThreadControllerIndex());
  } else {
    kv::kvLog::Error(u"%S: the logic thread keeps the shared block controller", "logic::MainProcess::OnThreadInit");
  }
  m_root = new hrxLogicEntryMain(GetQueueId());
  // The main menu starts at the thread's first tick: its screen is made on the main thread, which
  // waits in Start until this returns. The main thread waits there, so the registry holds still
  // meanwhile.
  m_dispatcher = kv::SubsystemRegistry::Find<dsp::CmdDispatcherBase>();
  if (m_dispatcher) m_dispatcher->AttachGraphics();
  return true;
}

void MainProcess::OnThreadExit() {
  if (m_root) m_root->Destroy();
  m_root = nullptr;
  if (m_dispatcher) m_dispatcher->DetachGraphics();
  m_dispatcher = nullptr;
}

void MainProcess::Tick() {
  if (!m_mainMenuStarted && m_root != nullptr) {
    m_mainMenuStarted = true;
    // The menu's own start result does not stop the thread: an entry that could not register is
    // registered again by its parent's next tick.
    (new LeMainMenu(m_root))->Start();
  }
  // At a fixed frame rate a turn answers one frame of the main thread (app/Process/FixedFrameTurns.h).
  app::FixedFrameTurns& turns = app::FixedFrameTurns::Instance();
  const auto askedToPark = [this] { return (hrxProcess::GetState() & (kStopRequested | kSuspendRequested)) != 0; };
  if (!turns.AwaitFrame(askedToPark)) return;
  if (m_root) m_root->Tick();
  hrxProcess::Tick();
  if (turns.TurnDone()) return;
  platform::SleepMilliseconds(kTickSleepMs);
}

bool MainProcess::WaitReadyEvent(platform::ManualResetEvent& readyEvent) {
  const app::FixedFrameTurns::MainThreadAwaited awaited(readyEvent);
  while (readyEvent.Wait(kReadyWaitSliceMs) == platform::WaitResult::TimedOut) {
    if ((hrxProcess::GetState() & kStopRequested) != 0) return false;
  }
  return true;
}

}  // namespace logic
