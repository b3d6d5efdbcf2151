#pragma once
// gs::Locable and gs::LocableGuard: the recursive lock of the online engine and of each online
// service, and the scoped take of it that every caller uses. The transport thread ticks the
// engine under this lock; the interface and the logic take it before they read a service slot.
// Rules: any thread; a thread that holds the lock may take it again and frees it after as many
// releases as takes. Lock order: the engine's lock before a service's.
#include <atomic>
#include <cstdint>
#include <mutex>

namespace gs {

class Locable {
 public:
  Locable() = default;
  Locable(const Locable&) = delete;
  Locable& operator=(const Locable&) = delete;

  // Waits for and takes the lock.
  virtual void Lock();
  // Releases one take.
  virtual void Unlock();
  // True while any thread holds the lock.
  bool IsLocked() const { return m_takes.load() > 0; }

 protected:
  ~Locable() = default;
  std::recursive_mutex& Mutex() { return m_mutex; }

 private:
  std::recursive_mutex m_mutex;
  std::atomic<int32_t> m_takes{0};
};

// A scoped take of a Locable: released by Unlock or at the end of the scope, never twice.
class LocableGuard {
 public:
  // The target must not be null when `lockNow` is set.
  LocableGuard(Locable* target, bool lockNow);
  ~LocableGuard() { Unlock(); }
  LocableGuard(const LocableGuard&) = delete;
  LocableGuard& operator=(const LocableGuard&) = delete;

  void Lock();
  void Unlock();
  bool IsHeld() const { return m_held; }

 private:
  bool m_held = false;
  Locable* m_target;
};

}  // namespace gs
