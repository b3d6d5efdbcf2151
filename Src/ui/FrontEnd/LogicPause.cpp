/*
 * A scope guard over the logic thread and two locks, whose members record what the constructor
 * obtained so that the destructor gives back just that.
 */
#include "ui/FrontEnd/LogicPause.h"

#include "app/Process/LogicProcess.h"
#include "app/Process/hrxProcess.h"
#include "logic/Game/LGameBase.h"
#include "platform/System/Thread.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

LogicPause::LogicPause() {
  auto* logic = kv::SubsystemRegistry::Find<app::LogicProcess>();
  hrxProcess* process = logic != nullptr ? &logic->GetProcess() : nullptr;
  const uint64_t thread = process != nullptr ? process->GetThreadId() : 0;
  if (thread == 0 || thread == platform::CurrentThreadId()) {
    m_parked = true;
  } else if (process->Suspend(kWaitMs) == platform::WaitResult::Signalled) {
    // Set only after a successful park, so the destructor never resumes a process this object did
    // not suspend.
    m_suspended = process;
    m_parked = true;
  } else {
    kv::kvLog::Error(u"LogicPause: the logic thread did not pause within %u ms", kWaitMs);
  }
  // Taken after a timeout as well, so holding the locks does not imply Parked().
  logic::LockCurrentGame();
  m_data = kv::kvDataManager::Instance();
  if (m_data != nullptr) m_data->LockData();
}

LogicPause::~LogicPause() {
  if (m_data != nullptr) m_data->UnlockData();
  logic::UnlockCurrentGame();
  if (m_suspended != nullptr) m_suspended->Resume();
}
