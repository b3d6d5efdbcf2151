#pragma once
// dsp::CmdQueue: the one display command queue between the threads that produce display commands
// and the dispatcher on the main thread. A producer creates and fills a command, then Lock, Push,
// Unlock; from Push on the queue owns the command. Once per frame the dispatcher takes the whole
// list in one locked step and runs the commands outside the lock.
// Rules: any thread, every list operation under the queue's recursive lock. The queue exists
// before a second thread calls getInstance (start-up creates it), since its creation is unlocked.
#include <atomic>
#include <cstdint>

#include "dsp/Commands/CmdBase.h"
#include "platform/System/Sync.h"

namespace dsp {

class CmdQueue {
 public:
  static constexpr const char* kTypeName = "class dsp::CmdQueue";
  // The one queue, created on the first call; it deletes its commands at exit.
  static CmdQueue* getInstance();

  CmdQueue();
  CmdQueue(const CmdQueue&) = delete;
  CmdQueue& operator=(const CmdQueue&) = delete;
  // Deletes the commands still queued.
  virtual ~CmdQueue();

  void Lock() { m_lock.lock(); }
  void Unlock() { m_lock.unlock(); }
  // Appends the command at the tail and counts it; the caller holds the lock. Null is ignored.
  void Push(CmdBase* command);
  // Lock, Push, Unlock.
  void PushLocked(CmdBase* command);
  // Deletes every queued command and empties the queue (takes the lock).
  void Clear();
  // Detaches the whole list (takes the lock): the first command, linked by m_pNext, now belongs
  // to the caller; the queue is empty afterwards. Null when nothing was queued.
  CmdBase* TakeAll(uint32_t& count);

  // The saved form: the count and the reserved word (neither with a field name), then the
  // commands first to last as owned objects. Loading deletes the queued commands first and
  // appends the loaded ones in the saved order. Holds the lock throughout.
  void Serialize(kv::Archive& ar);

  // Number of queued commands; read under the lock for a stable answer.
  uint32_t GetCount() const { return m_nCount; }

  // The battle's game time in ms, which the battle's evaluation queue sets as its clock moves
  // (-1: no battle); Push stamps it on each command not stamped yet.
  void SetBattleTime(int32_t ms) { m_battleTime.store(ms, std::memory_order_relaxed); }
  int32_t GetBattleTime() const { return m_battleTime.load(std::memory_order_relaxed); }

 private:
  platform::CriticalSection m_lock;
  uint32_t m_nReserved = 0;
  uint32_t m_nCount = 0;
  std::atomic<int32_t> m_battleTime{-1};
  // The sentinel: its m_pNext is the first command; never processed or deleted.
  CmdBase m_Head;
  CmdBase* m_pTail = &m_Head;
};

}  // namespace dsp
