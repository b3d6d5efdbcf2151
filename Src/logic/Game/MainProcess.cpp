#include "Game/MainProcess.h"

#include "Data/kvDataManager.h"
#include "Events/kvEventManager.h"
#include "Main/MainProcess.h"
#include "Process/hrxLogicEntry.h"
#include "Resource/kvResourceManager.h"
#include "Subsystem/SubsystemRegistry.h"
#include "System/Clock.h"
#include "Transport/hrxTransport.h"

namespace logic {

MainProcess::~MainProcess() { Stop(); }

bool MainProcess::Initialize() {
  constexpr const char* kMethod = "logic::MainProcess::Initialize";
  if (!kv::SubsystemRegistry::Require(this, kv::kvDataManager::Instance(), kMethod, "kv::kvDataManager") ||
      !kv::SubsystemRegistry::Require(this, kv::kvEventManager::Instance(), kMethod, "kv::kvEventManager") ||
      !kv::SubsystemRegistry::Require(this, hrxTransport::Instance(), kMethod, "app::Transport") ||
      !kv::SubsystemRegistry::Require(this, app::MainProcess::Instance(), kMethod, "app::MainProcess")) {
    return false;
  }
  return StartThread();
}

bool MainProcess::Shutdown() {
  Stop();
  return true;
}

bool MainProcess::OnThreadInit() {
  m_root = new hrxLogicEntryMain(GetQueueId());
  return m_root->Start();
}

void MainProcess::OnThreadExit() {
  if (m_root) m_root->Destroy();
  m_root = nullptr;
}

void MainProcess::Tick() {
  if (m_root) m_root->Tick();
  hrxProcess::Tick();
  platform::SleepMilliseconds(kTickSleepMs);
}

bool ReplayManager::Initialize() {
  return kv::SubsystemRegistry::Require(this, kv::kvResourceManager::Instance(), "logic::ReplayManager::Initialize",
                                        "kv::kvResourceManager");
}

}  // namespace logic
