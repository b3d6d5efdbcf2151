#include "app/Process/hrxApplication.h"

#include <atomic>

#include "zorez/CommandLine/ProductNames.h"
#include "zorez/Log/kvLog.h"
#include "platform/System/NamedLock.h"
#include "platform/System/Thread.h"

namespace {

std::atomic<hrxApplication*> g_application{nullptr};

std::string LockName(const kv::kvString& maker, const kv::kvString& product, const char16_t* kind) {
  return kv::kvString::Format(u"%s.%s.OneInstance32.%s", maker.c_str(), product.c_str(), kind)
      .ToUtf8();
}

}  // namespace

hrxApplication::hrxApplication() : hrxApplication(kv::kMakerText, kv::kProductText) {}

hrxApplication::hrxApplication(const kv::kvString& maker, const kv::kvString& product)
    : m_product(product) {
  AdoptCallingThread();
  hrxApplication* expected = nullptr;
  g_application.compare_exchange_strong(expected, this);

  // The guard makes test-and-take one step for other copies starting at the same moment: a copy
  // that finds it held counts as a second instance. A guard that cannot be made does not stop
  // the test.
  platform::NamedLock guard(LockName(maker, product, u"CriticalSection"));
  const platform::NamedLockResult guardResult = guard.TryAcquire();
  if (guardResult == platform::NamedLockResult::Busy) return;
  if (guardResult == platform::NamedLockResult::Failed)
    kv::kvLog::WarningA("hrxApplication::hrxApplication: %s", guard.LastError().c_str());

  auto instance = std::make_unique<platform::NamedLock>(LockName(maker, product, u"Default"));
  switch (instance->TryAcquire()) {
    case platform::NamedLockResult::Acquired:
      m_instanceLock = std::move(instance);
      break;
    case platform::NamedLockResult::Busy:
      break;
    case platform::NamedLockResult::Failed:
      // Without the lock this copy cannot tell whether it is alone: it counts as a second one.
      kv::kvLog::ErrorA("hrxApplication::hrxApplication: %s", instance->LastError().c_str());
      break;
  }
}

hrxApplication::~hrxApplication() {
  m_instanceLock.reset();
  hrxApplication* expected = this;
  g_application.compare_exchange_strong(expected, nullptr);
}

bool hrxApplication::IsFirstInstance() const { return m_instanceLock != nullptr; }

hrxApplication* hrxApplication::GetInstance() { return g_application.load(); }

bool hrxApplication::ParkMainThread(const char* caller) {
  if (Suspend(kParkWaitMs) == platform::WaitResult::Signalled) return true;
  // The main thread itself, a process without a thread and a loop that has ended answer at once.
  if (GetThreadId() != 0 && GetThreadId() != platform::CurrentThreadId() && !CommandsClosed())
    kv::kvLog::Warning(u"%S: the main thread did not park within %u ms; going on while it runs", caller, kParkWaitMs);
  return false;
}
