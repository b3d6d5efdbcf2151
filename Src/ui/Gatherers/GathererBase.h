#pragma once
// gatherer::GathererBase: an object that copies, on the logic thread and at its executer's period,
// the part of the battle's combat state that one interface element needs into plain containers of
// its own, under its own lock; the interface reads those copies on the main thread under the same
// lock.
// Rules: Gather runs on the logic thread only, called by an executer; every other use is the main
// thread's. The lock is re-entrant (readers that lock by themselves may be called under it). The
// enabled flag is written only by the executer the gatherer is registered with; the changed flag
// is set by the logic thread and tested and cleared by the main thread. Both are atomics, because
// the two threads meet on them without a lock.
#include <atomic>
#include <mutex>

namespace logic {
class CombatState;
}

namespace gatherer {

class GathererBase {
 public:
  GathererBase() = default;
  GathererBase(const GathererBase&) = delete;
  GathererBase& operator=(const GathererBase&) = delete;
  virtual ~GathererBase() = default;

  // Copies this gatherer's part of the state; each implementation takes its own lock around its
  // writes.
  virtual void Gather(logic::CombatState& state) = 0;

  // The lock readers hold while they read the copies (wrap it in a scoped guard).
  std::recursive_mutex& GetLock() const { return m_lock; }
  void Lock() const { m_lock.lock(); }
  void Unlock() const { m_lock.unlock(); }

  bool IsChanged() const { return m_changed.load(std::memory_order_acquire); }
  void SetChanged(bool changed) { m_changed.store(changed, std::memory_order_release); }
  bool IsEnabled() const { return m_enabled.load(std::memory_order_acquire); }

 private:
  friend class Executer;
  void SetEnabled(bool enabled) { m_enabled.store(enabled, std::memory_order_release); }

  mutable std::recursive_mutex m_lock;
  std::atomic<bool> m_changed{false};
  std::atomic<bool> m_enabled{false};
};

}  // namespace gatherer
