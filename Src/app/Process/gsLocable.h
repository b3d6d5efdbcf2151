#pragma once
// gs::Locable and gs::LocableGuard: the re-entrant lock of the online engine, of each online
// service and of the voice chat's classes, held around every operation that another thread may
// call (the transport thread ticks the engine and the voice service while the main thread reads
// and updates them), and the scoped take of it. It sits here, below both sound and online,
// because both derive from it.
// Rules:
// - The thread that holds the lock may take it again (the sound layer calls back into a playback
//   from inside a call made under its lock); it is free after as many releases as takes.
// - Where two are held, the outer object's lock is taken first (the engine before a service, the
//   chat before its recorder or playback), so no two threads wait on each other.
// - An operation that hands out a reference into the object's tables answers only while the
//   calling thread holds the lock (IsLockedByCaller): that some other thread holds it would not
//   keep the tables still for the caller.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace gs {

class Locable {
 public:
  Locable() = default;
  Locable(const Locable&) = delete;
  Locable& operator=(const Locable&) = delete;
  // Lock and Unlock come first among the virtual operations: what derives keeps that order.
  virtual void Lock() {
    m_section.lock();
    m_takes.fetch_add(1);
    // Only the holder changes the owner's count, so it needs no lock of its own.
    if (m_ownerTakes++ == 0) m_owner.store(std::this_thread::get_id());
  }
  virtual void Unlock() {
    if (--m_ownerTakes == 0) m_owner.store(std::thread::id());
    m_takes.fetch_sub(1);
    m_section.unlock();
  }
  virtual ~Locable() = default;

  // True while any thread holds the lock.
  bool IsLocked() const { return m_takes.load() > 0; }
  // True while the calling thread holds the lock (taken through Lock).
  bool IsLockedByCaller() const { return m_owner.load() == std::this_thread::get_id(); }

 protected:
  // The lock itself, for owners that hand it to code that takes a plain mutex.
  std::recursive_mutex& Section() { return m_section; }

 private:
  std::recursive_mutex m_section;
  std::atomic<int32_t> m_takes{0};
  // The thread that holds the lock (none while it is free) and its takes.
  std::atomic<std::thread::id> m_owner{};
  int32_t m_ownerTakes = 0;
};

// A take of one Locable: released by Unlock or at the end of the scope, never twice.
class LocableGuard {
 public:
  // Takes the lock at once.
  explicit LocableGuard(Locable& locable) : LocableGuard(&locable, true) {}
  // Takes the lock when `lockNow` is set (the target must not be null then).
  LocableGuard(Locable* target, bool lockNow) : m_target(target) {
    if (lockNow) Lock();
  }
  ~LocableGuard() { Unlock(); }
  LocableGuard(const LocableGuard&) = delete;
  LocableGuard& operator=(const LocableGuard&) = delete;

  void Lock() {
    if (m_held || m_target == nullptr) return;
    m_target->Lock();
    m_held = true;
  }
  void Unlock() {
    if (!m_held) return;
    m_held = false;
    m_target->Unlock();
  }
  bool IsHeld() const { return m_held; }

 private:
  bool m_held = false;
  Locable* m_target;
};

}  // namespace gs
