#pragma once
// hrxApplication: the process object of the main thread and the program's guard against running
// twice. Its construction adopts the calling (main) thread, so that other threads can suspend it
// at its frame step, and takes a per-user named lock that only one running copy can hold.
// Rules: construct once, on the main thread, during start-up; the lock is held until the object
// is destroyed or the program ends in any way (a crashed copy never blocks the next start).
#include <memory>

#include "app/Process/hrxProcess.h"
#include "zorez/Text/kvString.h"

namespace platform {
class NamedLock;
}

class hrxApplication : public hrxProcess {
 public:
  // Takes the lock named after the program's maker and product texts (CommandLine/ProductNames.h).
  hrxApplication();
  // Takes the lock named after the given texts (tests and tools that guard another name).
  hrxApplication(const kv::kvString& maker, const kv::kvString& product);
  ~hrxApplication() override;

  // The longest another thread waits for the main thread to park (ParkMainThread): far above a
  // frame's time, and above the main thread's own wait for the logic thread to pause (5 s), so
  // that of two such waits crossing the main thread's gives up first and then parks.
  static constexpr uint32_t kParkWaitMs = 10000;

  // The process's main loop for the whole run. The base does nothing and returns 0.
  virtual int Run() { return 0; }

  // Another thread's request that the main thread park at its frame step (Resume lets it go),
  // waited for up to kParkWaitMs: a main thread that is itself waiting for the caller (for a lock
  // it holds, or to pause it) parks only once that wait ends, and one whose loop has ended never
  // does. True once parked. False at once on the main thread and once the loop has ended; false,
  // with one warning naming the caller, when the main thread did not park in time: the caller
  // then goes on while it runs.
  bool ParkMainThread(const char* caller);

  // True when this copy holds the instance lock.
  bool IsFirstInstance() const;

  // The product text that names the lock, and the title of the first copy's window.
  const kv::kvString& GetProductText() const { return m_product; }

  // The application process of this program (the first one constructed), null before and after.
  static hrxApplication* GetInstance();

 private:
  kv::kvString m_product;
  // Held while this copy is the first instance; null otherwise.
  std::unique_ptr<platform::NamedLock> m_instanceLock;
};
