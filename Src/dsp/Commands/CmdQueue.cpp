#include "dsp/Commands/CmdQueue.h"

#include <memory>

namespace dsp {

CmdQueue* CmdQueue::getInstance() {
  static const std::unique_ptr<CmdQueue> queue = std::make_unique<CmdQueue>();
  return queue.get();
}

CmdQueue::CmdQueue() = default;

CmdQueue::~CmdQueue() {
  platform::CriticalSectionLock guard(m_lock);
  m_nReserved = 0;
  Clear();
}

void CmdQueue::Push(CmdBase* command) {
  if (!command) return;
  if (command->m_queuedAtBattleTime < 0) command->m_queuedAtBattleTime = GetBattleTime();
  ++m_nCount;
  m_pTail->m_pNext = command;
  command->m_pPrev = m_pTail;
  command->m_pNext = nullptr;
  m_pTail = command;
}

void CmdQueue::PushLocked(CmdBase* command) {
  platform::CriticalSectionLock guard(m_lock);
  Push(command);
}

void CmdQueue::Clear() {
  uint32_t count = 0;
  CmdBase* command = TakeAll(count);
  while (command) {
    CmdBase* next = command->m_pNext;
    delete command;
    command = next;
  }
}

CmdBase* CmdQueue::TakeAll(uint32_t& count) {
  platform::CriticalSectionLock guard(m_lock);
  CmdBase* first = m_Head.m_pNext;
  count = m_nCount;
  if (first) first->m_pPrev = nullptr;
  m_Head.m_pNext = nullptr;
  m_pTail = &m_Head;
  m_nCount = 0;
  return first;
}

}  // namespace dsp
