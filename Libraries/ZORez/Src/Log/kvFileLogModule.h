#pragma once
// kv::kvFileLogModule: the log file. Opening it keeps the previous run's file once, with ".bak"
// appended to its name; every write goes straight to the file, in the process-wide code page.
// A file that cannot be created is no error: the module then writes nothing.
// While a module writes a file it holds a per-user lock named after that path, so a second copy of
// a program never turns the running copy's log into the backup or deletes it: a module that finds
// the lock held leaves the file alone, writes nothing and says so (IsInUseElsewhere).
#include <cstdio>
#include <memory>

#include "zorez/Log/kvLogModule.h"

namespace platform {
class NamedLock;
}

namespace kv {

class kvFileLogModule final : public kvLogModule {
 public:
  // `name` is the file's path (relative to the current folder or absolute).
  kvFileLogModule(kvString name, int32_t channels);
  ~kvFileLogModule() override;

  void WriteV(const char16_t* format, va_list args) override;
  void Flush() override {}

  // True when the file is open for writing.
  bool IsOpen() const { return m_file != nullptr; }
  // True when another live module (of this or another process) writes the same path.
  bool IsInUseElsewhere() const { return m_inUseElsewhere; }

 private:
  std::unique_ptr<platform::NamedLock> m_lock;
  std::FILE* m_file = nullptr;
  bool m_inUseElsewhere = false;
};

}  // namespace kv
