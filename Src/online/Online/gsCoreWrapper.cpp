/*
 * Counts the users of the shared core: the first Acquire initialises it, Think ticks it, and the
 * Release that brings the count to zero, a direct Shutdown or the destructor takes it down.
 */
#include "online/Online/gsCoreWrapper.h"

#include <chrono>
#include <thread>

#include "platform/GameSpy/Services.h"

namespace gs {

CoreWrapper::~CoreWrapper() { Shutdown(); }

void CoreWrapper::Think() {
  LocableGuard hold(*this);
  if (m_state == 2) platform::gamespy::CoreThink(0);
}

void CoreWrapper::Acquire() {
  LocableGuard hold(*this);
  ++m_users;
  if (m_state == 2) return;
  if (m_state == 0) {
    ClearError();
    platform::gamespy::CoreInitialize();
    m_state = 1;
  }
  ClearError();
  m_state = 2;
}

void CoreWrapper::Release() {
  LocableGuard hold(*this);
  if (m_users > 0) --m_users;
  if (m_users == 0) Shutdown();
}

void CoreWrapper::Shutdown() {
  LocableGuard hold(*this);
  if (m_state == 0) return;
  platform::gamespy::CoreShutdown();
  while (platform::gamespy::CoreIsShutdownPending()) {
    platform::gamespy::CoreThink(0);
    // Asking again right after the tick skips a needless last sleep: a shutdown that ends on the
    // third tick sleeps twice, about 200 ms, with the lock held throughout.
    if (!platform::gamespy::CoreIsShutdownPending()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ClearError();
  m_state = 0;
  m_users = 0;
}

int32_t CoreWrapper::GetState() {
  LocableGuard hold(*this);
  return m_state;
}

int32_t CoreWrapper::GetUsers() {
  LocableGuard hold(*this);
  return m_users;
}

}  // namespace gs
