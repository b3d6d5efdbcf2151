/*
 * Forwards the program's Steam calls to the installed backend and keeps the process-wide list of
 * callbacks. A backend delivers events through Dispatch, which finds the registered objects by id.
 * The list has its own lock, while the backend pointer has none and relies on the rule for
 * installing.
 */
#include "platform/Steam/Steam.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform::steam {
namespace {

// Steam is not running: nothing starts and no interface exists.
class NotRunning final : public Backend {
 public:
  bool Init() override { return false; }
  Networking* GetNetworking() override { return nullptr; }
  User* GetUser() override { return nullptr; }
  void RunCallbacks() override {}
};

NotRunning g_notRunning;
// Never null, so the forwarding calls below need no check.
Backend* g_backend = &g_notRunning;

// Created on first use, so callbacks that are global objects can register during start-up.
// Recursive, because a running callback may register or unregister.
std::recursive_mutex& RegistrationLock() {
  static std::recursive_mutex lock;
  return lock;
}
std::vector<CallbackBase*>& Registrations() {
  static std::vector<CallbackBase*> list;
  return list;
}

}  // namespace

void InstallBackend(Backend* backend) { g_backend = backend != nullptr ? backend : &g_notRunning; }
// The default backend is reported as null, matching what InstallBackend takes to restore it.
Backend* InstalledBackend() { return g_backend == &g_notRunning ? nullptr : g_backend; }

bool Init() { return g_backend->Init(); }
Networking* GetNetworking() { return g_backend->GetNetworking(); }
User* GetUser() { return g_backend->GetUser(); }
void RunCallbacks() { g_backend->RunCallbacks(); }

void RegisterCallback(CallbackBase* callback, int32_t id) {
  if (callback == nullptr) return;
  std::lock_guard<std::recursive_mutex> hold(RegistrationLock());
  // Registering again moves the callback to the end under its new id instead of listing it twice.
  UnregisterCallback(callback);
  callback->m_id = id;
  callback->m_registered = true;
  Registrations().push_back(callback);
}

void UnregisterCallback(CallbackBase* callback) {
  if (callback == nullptr) return;
  std::lock_guard<std::recursive_mutex> hold(RegistrationLock());
  if (!callback->m_registered) return;
  auto& list = Registrations();
  list.erase(std::remove(list.begin(), list.end(), callback), list.end());
  callback->m_registered = false;
}

void Dispatch(int32_t id, const void* data) {
  // Held while the callbacks run, so another thread's unregistering waits until they are done.
  std::lock_guard<std::recursive_mutex> hold(RegistrationLock());
  // A callback may unregister itself or another one: run a snapshot, skipping the ones gone.
  const std::vector<CallbackBase*> snapshot = Registrations();
  for (CallbackBase* callback : snapshot) {
    const auto& now = Registrations();
    // Compares only the pointer, since the object may already be destroyed; it must come before Id
    // is called.
    if (std::find(now.begin(), now.end(), callback) == now.end()) continue;
    if (callback->Id() == id) callback->Run(data);
  }
}

int32_t RegisteredCallbackCount() {
  std::lock_guard<std::recursive_mutex> hold(RegistrationLock());
  return static_cast<int32_t>(Registrations().size());
}

}  // namespace platform::steam
