/*
 * Pairs a recursive mutex with a count of its takes, and lets a guard repeat Lock or Unlock
 * without effect.
 */
#include "online/Online/gsLocable.h"

namespace gs {

void Locable::Lock() {
  m_mutex.lock();
  m_takes.fetch_add(1);
}

void Locable::Unlock() {
  // Counted down before the release, while this thread still owns the mutex.
  m_takes.fetch_sub(1);
  m_mutex.unlock();
}

LocableGuard::LocableGuard(Locable* target, bool lockNow) : m_target(target) {
  if (lockNow) Lock();
}

void LocableGuard::Lock() {
  if (m_held || m_target == nullptr) return;
  m_target->Lock();
  m_held = true;
}

void LocableGuard::Unlock() {
  if (!m_held) return;
  m_held = false;
  m_target->Unlock();
}

}  // namespace gs
