#pragma once
// gs::Locable and gs::LocableGuard: the re-entrant lock the voice chat's classes hold around
// every operation that another thread may call (the online voice service calls them from the
// transport thread while the main thread updates them). It sits here, below both sound and
// online, because both derive from it.
// Rules:
// - The thread that holds the lock may take it again (the sound layer calls back into a playback
//   from inside a call made under its lock).
// - Where two are held, the outer object's lock is taken first (the chat before its recorder or
//   playback), so no two threads wait on each other.
#include <mutex>

namespace gs {

class Locable {
 public:
  Locable() = default;
  Locable(const Locable&) = delete;
  Locable& operator=(const Locable&) = delete;
  // Lock and Unlock come first among the virtual operations: what derives keeps that order.
  virtual void Lock() { m_section.lock(); }
  virtual void Unlock() { m_section.unlock(); }
  virtual ~Locable() = default;

 private:
  std::recursive_mutex m_section;
};

// Holds the lock of one Locable for its scope.
class LocableGuard {
 public:
  explicit LocableGuard(Locable& locable) : m_locable(locable) { m_locable.Lock(); }
  ~LocableGuard() { m_locable.Unlock(); }
  LocableGuard(const LocableGuard&) = delete;
  LocableGuard& operator=(const LocableGuard&) = delete;

 private:
  Locable& m_locable;
};

}  // namespace gs
