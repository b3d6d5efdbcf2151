/*
 * Commands travel through a doubly linked list behind a sentinel head: producers append at the
 * tail, and TakeAll detaches the whole chain, which Clear and the destructor reuse to delete what
 * remains. One recursive lock guards the links and the count, so locked methods may call each
 * other. Serialize holds that lock while it writes the list or rebuilds it.
 */
#include "dsp/Commands/CmdQueue.h"

#include <memory>
#include <typeinfo>

#include "zorez/Log/kvLog.h"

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
  // Only a negative stamp is replaced, so a command stamped earlier keeps its time; with no battle
  // the value stays -1.
  if (command->m_queuedAtBattleTime < 0) command->m_queuedAtBattleTime = GetBattleTime();
  ++m_nCount;
  // On an empty queue the tail is the sentinel, so this also sets the first command without a
  // special case.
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
    // The link is read before the delete frees the command that holds it.
    CmdBase* next = command->m_pNext;
    delete command;
    command = next;
  }
}

void CmdQueue::Serialize(kv::Archive& ar) {
  platform::CriticalSectionLock guard(m_lock);
  if (ar.IsSaving()) {
    // The count comes first and the reserved word after it, so the list's own count is written
    // by hand here rather than by SaveCommandList.
    uint32_t count = 0;
    // This test must match the one in the writing loop, or the count would disagree with the
    // stream: three queued commands, one without a saved form, give a count of 2.
    for (CmdBase* command = m_Head.m_pNext; command; command = command->m_pNext)
      if (HasSavedForm(*command)) ++count;
    ar.Unnamed(count);
    ar.Unnamed(m_nReserved);
    for (CmdBase* command = m_Head.m_pNext; command && !ar.Failed(); command = command->m_pNext) {
      if (!HasSavedForm(*command)) {
        kv::kvLog::WarningA("dsp::CmdQueue::Serialize: a queued command of class %s has no saved form and is left out "
                            "of the save",
                            typeid(*command).name());
        continue;
      }
      CmdBase* saved = command;
      ar.Unnamed(kv::Owner(saved));
    }
    return;
  }
  Clear();
  uint32_t count = 0;
  ar.Unnamed(count);
  ar.Unnamed(m_nReserved);
  if (ar.Failed()) return;
  // Every command takes at least its class identity in the stream.
  if (!ar.CheckCount(count, ar.MinItemBytes(kv::Chunk::TypeOwnerPointer, 0), "dsp::CmdQueue::Serialize")) return;
  for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
    CmdBase* command = nullptr;
    ar.Unnamed(kv::Owner(command));
    if (command == nullptr) {
      if (!ar.Failed()) ar.MarkFailed("dsp::CmdQueue::Serialize", "a queued command is missing");
      return;
    }
    // Takes the lock a second time on this thread. If a later command fails to load, those already
    // appended stay queued.
    PushLocked(command);
  }
}

CmdBase* CmdQueue::TakeAll(uint32_t& count) {
  platform::CriticalSectionLock guard(m_lock);
  CmdBase* first = m_Head.m_pNext;
  count = m_nCount;
  // The first command still points back at the sentinel, which must not leave with the detached
  // chain.
  if (first) first->m_pPrev = nullptr;
  m_Head.m_pNext = nullptr;
  m_pTail = &m_Head;
  m_nCount = 0;
  return first;
}

}  // namespace dsp
