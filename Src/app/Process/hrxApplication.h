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

  // The process's main loop for the whole run. The base does nothing and returns 0.
  virtual int Run() { return 0; }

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
