#include "app/Process/hrxProcess.h"

#include <utility>

#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Memory/mmAllocator.h"
#include "app/Process/hrxInterprocessCmd.h"

// What the starting thread and the new thread share until Start returns. Shared ownership, so
// that the new thread may still be leaving its wait on `go` when Start has already returned.
struct hrxProcess::StartRecord {
  platform::ManualResetEvent ready;
  platform::ManualResetEvent go;
  std::atomic<bool> initFailed{false};
};

hrxProcess::hrxProcess() = default;

hrxProcess::~hrxProcess() {
  if (m_thread.IsJoinable()) {
    kv::kvLog::Error(u"hrxProcess::~hrxProcess: the thread is still running; stopping it");
    Stop();
  }
  const int32_t queue = m_queueId.exchange(-1);
  if (queue != -1) {
    if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->DestroyQueue(queue);
  }
  for (hrxInterprocessCmd* cmd = m_firstCommand; cmd;) {
    hrxInterprocessCmd* next = cmd->m_next;
    delete cmd;
    cmd = next;
  }
}

bool hrxProcess::StartThread() {
  if (GetQueueId() == -1) {
    kv::kvLog::Error(u"hrxProcess::StartThread: no event queue");
    return false;
  }
  return Start(0);
}

bool hrxProcess::Start(size_t stackSize) {
  if (m_thread.IsJoinable()) {
    kv::kvLog::Error(u"hrxProcess::Start: the process already has a thread");
    return false;
  }
  auto record = std::make_shared<StartRecord>();
  const bool created = m_thread.Start([this, record] { return ThreadRoutine(record); }, stackSize);
  if (!created) {
    kv::kvLog::Error(u"hrxProcess::Start: the thread cannot be created");
    return false;
  }
  record->ready.Wait();
  if (record->initFailed.load()) {
    SetStateBits(kStopRequested);
    record->go.Set();
    // The thread sees the stop request at its first turn; wait for it, so that it never runs
    // OnThreadExit on an object its owner is about to delete.
    m_exitCode = m_thread.Join();
    m_threadHandle.store(0, std::memory_order_release);
    m_threadId.store(0, std::memory_order_release);
    return false;
  }
  record->go.Set();
  return true;
}

uint32_t hrxProcess::ThreadRoutine(const std::shared_ptr<StartRecord>& record) {
  // Small blocks of this thread come from its own allocator slot.
  kv::mmSetThreadControllerIndex(kv::mmNextThreadSlot());
  m_threadId.store(platform::CurrentThreadId(), std::memory_order_release);
  m_threadHandle.store(platform::CurrentThreadHandle(), std::memory_order_release);
  const bool initFailed = !OnThreadInit();
  if (initFailed) record->initFailed.store(true);
  SetStateBits(kStarted);
  record->ready.Set();
  record->go.Wait();
  return RunLoop(initFailed);
}

uint32_t hrxProcess::RunLoop(bool initFailed) {
  for (;;) {
    const uint32_t state = GetState();
    // Stop before suspend: a process stopped while parked must end, not park again.
    if (state & kStopRequested) {
      OnThreadExit();
      return initFailed ? 1u : 0u;
    }
    if (state & kSuspendRequested) {
      Park();
      continue;
    }
    Tick();
  }
}

void hrxProcess::Tick() {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    const int32_t queue = GetQueueId();
    if (queue != -1) events->ProcessQueue(queue);
  }
  hrxInterprocessCmd* taken;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    taken = m_firstCommand;
    m_firstCommand = m_lastCommand = nullptr;
  }
  // Commands posted while these run wait for the next turn.
  while (taken) {
    std::unique_ptr<hrxInterprocessCmd> cmd(taken);
    taken = taken->m_next;
    cmd->m_next = nullptr;
    cmd->Run(*this);
  }
}

void hrxProcess::Step() {
  if (GetState() & kSuspendRequested) {
    Park();
    return;
  }
  // The events are delivered in Tick, once: the main process first waits there for the logic's
  // turn at a fixed frame rate, and events delivered before that wait would meet whatever part
  // of the turn had run.
  Tick();
}

int32_t hrxProcess::GetQueueId() {
  const int32_t queue = m_queueId.load(std::memory_order_acquire);
  if (queue != -1) return queue;
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_queueId.load() == -1) {
    if (kv::kvEventManager* events = kv::kvEventManager::Instance())
      m_queueId.store(events->CreateQueue(), std::memory_order_release);
  }
  return m_queueId.load();
}

void hrxProcess::PostCommand(std::unique_ptr<hrxInterprocessCmd> command) {
  if (!command) return;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_commandsClosed) {
      hrxInterprocessCmd* cmd = command.release();
      cmd->m_next = nullptr;
      if (m_lastCommand) m_lastCommand->m_next = cmd;
      else m_firstCommand = cmd;
      m_lastCommand = cmd;
      return;
    }
  }
  // Closed: deleted outside the lock, since its destructor may wake the thread that posted it.
  command.reset();
}

void hrxProcess::CloseCommands() {
  hrxInterprocessCmd* taken;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_commandsClosed = true;
    taken = m_firstCommand;
    m_firstCommand = m_lastCommand = nullptr;
  }
  // A thread waiting in Suspend for a park that can no longer come looks again and gives up.
  m_acknowledge.Set();
  while (taken) {
    hrxInterprocessCmd* next = taken->m_next;
    delete taken;
    taken = next;
  }
}

bool hrxProcess::CommandsClosed() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_commandsClosed;
}

platform::WaitResult hrxProcess::Suspend(uint32_t timeoutMs) {
  // A thread cannot wait for itself to park, a process without a thread has none to park, and
  // one whose loop has ended never parks again.
  if (IsOwnThread() || GetThreadId() == 0 || CommandsClosed()) return platform::WaitResult::TimedOut;
  m_acknowledge.Reset();
  SetStateBits(kSuspendRequested);
  // Closed after the look above: CloseCommands set the acknowledgement before the reset, or sets
  // it after the look below.
  platform::WaitResult result = platform::WaitResult::TimedOut;
  if (!CommandsClosed()) {
    result = timeoutMs == kInfinite ? (m_acknowledge.Wait(), platform::WaitResult::Signalled)
                                    : m_acknowledge.Wait(timeoutMs);
  }
  if (result == platform::WaitResult::Signalled && !CommandsClosed()) return result;
  // Withdraw the request; a thread that parked just now is woken by it.
  if (GetState() & kSuspendRequested) {
    ClearStateBits(kSuspendRequested);
    m_acknowledge.Reset();
  }
  return platform::WaitResult::TimedOut;
}

void hrxProcess::Resume() {
  if (!(GetState() & kSuspendRequested)) return;
  ClearStateBits(kSuspendRequested);
  m_acknowledge.Reset();
}

void hrxProcess::Stop() {
  SetStateBits(kStopRequested);
  if (IsOwnThread() || !m_thread.IsJoinable()) return;
  m_exitCode = m_thread.Join();
  m_threadHandle.store(0, std::memory_order_release);
  m_threadId.store(0, std::memory_order_release);
}

bool hrxProcess::SetAffinityMask(uint64_t mask) {
  const platform::ThreadHandle handle = m_threadHandle.load(std::memory_order_acquire);
  return handle != 0 && platform::SetThreadAffinity(handle, mask);
}

void hrxProcess::AdoptCallingThread() {
  m_threadId.store(platform::CurrentThreadId(), std::memory_order_release);
  m_threadHandle.store(platform::CurrentThreadHandle(), std::memory_order_release);
}

void hrxProcess::SetStateBits(uint32_t bits) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_state.fetch_or(bits, std::memory_order_acq_rel);
    ++m_stateChanges;
  }
  m_wake.notify_all();
}

void hrxProcess::ClearStateBits(uint32_t bits) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_state.fetch_and(~bits, std::memory_order_acq_rel);
    ++m_stateChanges;
  }
  m_wake.notify_all();
}

void hrxProcess::Park() {
  std::unique_lock<std::mutex> guard(m_lock);
  // Leave at the first change of the state word after parking and let the caller look again: a
  // Resume followed at once by another Suspend must see this thread park (and acknowledge) anew.
  const uint64_t seen = m_stateChanges;
  if (!(m_state.load() & kSuspendRequested) || (m_state.load() & kStopRequested)) return;
  m_acknowledge.Set();
  m_wake.wait(guard, [&] { return m_stateChanges != seen; });
}

bool hrxProcess::IsOwnThread() const {
  const uint64_t id = GetThreadId();
  return id != 0 && id == platform::CurrentThreadId();
}
