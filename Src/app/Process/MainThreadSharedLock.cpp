#include "app/Process/MainThreadSharedLock.h"

#include "zorez/Data/kvDataManager.h"

namespace app {
namespace {

// The shared locks the thread holds, in the order it first took them, linked through the locks
// themselves: a thread holds any number of them, and plain data, so that a lock taken while the
// program's statics end still finds it.
struct HeldList {
  MainThreadSharedLock* first;
  MainThreadSharedLock* last;
};

thread_local HeldList t_held{};

}  // namespace

void MainThreadSharedLock::NoteTaken() {
  // Levels already there are the thread's own: whoever held the lock before left them at 0.
  if (m_levels++ > 0) return;
  m_heldPrevious = t_held.last;
  m_heldNext = nullptr;
  if (t_held.last != nullptr) {
    t_held.last->m_heldNext = this;
  } else {
    t_held.first = this;
  }
  t_held.last = this;
}

void MainThreadSharedLock::NoteReleased() {
  if (m_levels <= 0 || --m_levels > 0) return;
  (m_heldPrevious != nullptr ? m_heldPrevious->m_heldNext : t_held.first) = m_heldNext;
  (m_heldNext != nullptr ? m_heldNext->m_heldPrevious : t_held.last) = m_heldPrevious;
  m_heldPrevious = nullptr;
  m_heldNext = nullptr;
}

void MainThreadSharedLock::lock() {
  m_mutex.lock();
  NoteTaken();
}

void MainThreadSharedLock::unlock() {
  NoteReleased();
  m_mutex.unlock();
}

bool MainThreadSharedLock::try_lock() {
  if (!m_mutex.try_lock()) return false;
  NoteTaken();
  return true;
}

int32_t MainThreadSharedLock::HeldLevels() const {
  // Only the thread's own list is walked: another thread's lock is read by nobody but its holder.
  for (const MainThreadSharedLock* held = t_held.first; held != nullptr; held = held->m_heldNext)
    if (held == this) return m_levels;
  return 0;
}

MainThreadWaitRelease::MainThreadWaitRelease() {
  // The data lock comes last in the order: it goes first.
  if (kv::kvDataManager* data = kv::kvDataManager::Instance()) m_dataLevels = data->ReleaseHeldData();
  for (MainThreadSharedLock* held = t_held.first; held != nullptr; held = held->m_heldNext)
    m_released.push_back({held, held->m_levels});
  // The newest first; each left as a lock nobody holds before it goes.
  for (auto it = m_released.rbegin(); it != m_released.rend(); ++it) {
    MainThreadSharedLock& lock = *it->lock;
    lock.m_levels = 0;
    lock.m_heldPrevious = nullptr;
    lock.m_heldNext = nullptr;
    for (int32_t level = 0; level < it->levels; ++level) lock.m_mutex.unlock();
  }
  t_held = HeldList{};
}

MainThreadWaitRelease::~MainThreadWaitRelease() {
  // Taken back in the order first taken, ahead of whatever the thread took meanwhile.
  const HeldList meanwhile = t_held;
  HeldList back{};
  for (const Released& released : m_released) {
    MainThreadSharedLock& lock = *released.lock;
    for (int32_t level = 0; level < released.levels; ++level) lock.m_mutex.lock();
    // One the thread took again meanwhile and still holds keeps its place in that list.
    if (lock.m_levels > 0) {
      lock.m_levels += released.levels;
      continue;
    }
    lock.m_levels = released.levels;
    lock.m_heldPrevious = back.last;
    lock.m_heldNext = nullptr;
    (back.last != nullptr ? back.last->m_heldNext : back.first) = &lock;
    back.last = &lock;
  }
  if (back.first != nullptr) {
    back.last->m_heldNext = meanwhile.first;
    if (meanwhile.first != nullptr) meanwhile.first->m_heldPrevious = back.last;
    t_held = {back.first, meanwhile.last != nullptr ? meanwhile.last : back.last};
  }
  if (m_dataLevels > 0)
    if (kv::kvDataManager* data = kv::kvDataManager::Instance()) data->RetakeHeldData(m_dataLevels);
}

}  // namespace app
