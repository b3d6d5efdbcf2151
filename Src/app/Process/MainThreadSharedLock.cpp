#include "app/Process/MainThreadSharedLock.h"

#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"

namespace app {
namespace {

struct Held {
  MainThreadSharedLock* lock;
  int32_t levels;
};

// The shared locks the thread holds, in the order it first took them. Plain data, so that a lock
// taken while the program's statics end still finds it.
struct HeldTable {
  Held entries[MainThreadWaitRelease::kMaxHeld];
  int32_t count;
};

thread_local HeldTable t_held{};

Held* Find(const MainThreadSharedLock* lock) {
  for (int32_t i = 0; i < t_held.count; ++i)
    if (t_held.entries[i].lock == lock) return &t_held.entries[i];
  return nullptr;
}

// One level more for the thread, which has just taken the lock.
void NoteTaken(MainThreadSharedLock* lock) {
  if (Held* held = Find(lock)) {
    ++held->levels;
    return;
  }
  if (t_held.count == MainThreadWaitRelease::kMaxHeld) {
    kv::kvLog::Error(
        u"app::MainThreadSharedLock: a thread holds more than %d shared locks; a wait for the main "
        u"thread keeps the newest",
        MainThreadWaitRelease::kMaxHeld);
    return;
  }
  t_held.entries[t_held.count++] = {lock, 1};
}

// One level less, before the thread lets go of it.
void NoteReleased(const MainThreadSharedLock* lock) {
  Held* held = Find(lock);
  if (held == nullptr || --held->levels > 0) return;
  const int32_t index = static_cast<int32_t>(held - t_held.entries);
  for (int32_t i = index + 1; i < t_held.count; ++i) t_held.entries[i - 1] = t_held.entries[i];
  --t_held.count;
}

}  // namespace

void MainThreadSharedLock::lock() {
  m_mutex.lock();
  NoteTaken(this);
}

void MainThreadSharedLock::unlock() {
  NoteReleased(this);
  m_mutex.unlock();
}

bool MainThreadSharedLock::try_lock() {
  if (!m_mutex.try_lock()) return false;
  NoteTaken(this);
  return true;
}

int32_t MainThreadSharedLock::HeldLevels() const {
  const Held* held = Find(this);
  return held != nullptr ? held->levels : 0;
}

MainThreadWaitRelease::MainThreadWaitRelease() {
  // The data lock comes last in the order: it goes first.
  if (kv::kvDataManager* data = kv::kvDataManager::Instance()) m_dataLevels = data->ReleaseHeldData();
  m_count = t_held.count;
  for (int32_t i = m_count - 1; i >= 0; --i) {
    const Held held = t_held.entries[i];
    m_released[i] = {held.lock, held.levels};
    for (int32_t level = 0; level < held.levels; ++level) held.lock->m_mutex.unlock();
  }
  t_held.count = 0;
}

MainThreadWaitRelease::~MainThreadWaitRelease() {
  // Taken back in the order first taken, ahead of whatever the thread took meanwhile.
  for (int32_t i = 0; i < m_count; ++i)
    for (int32_t level = 0; level < m_released[i].levels; ++level) m_released[i].lock->m_mutex.lock();
  if (m_count > 0) {
    if (t_held.count + m_count > kMaxHeld) {
      kv::kvLog::Error(u"app::MainThreadSharedLock: a thread took shared locks while it waited for the main thread");
      t_held.count = kMaxHeld - m_count;
    }
    for (int32_t i = t_held.count - 1; i >= 0; --i) t_held.entries[i + m_count] = t_held.entries[i];
    for (int32_t i = 0; i < m_count; ++i) t_held.entries[i] = {m_released[i].lock, m_released[i].levels};
    t_held.count += m_count;
  }
  if (m_dataLevels > 0)
    if (kv::kvDataManager* data = kv::kvDataManager::Instance()) data->RetakeHeldData(m_dataLevels);
}

}  // namespace app
