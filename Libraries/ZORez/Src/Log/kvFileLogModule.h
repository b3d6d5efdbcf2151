#pragma once
// kv::kvFileLogModule: the log file. Opening it keeps the previous run's file once, with ".bak"
// appended to its name; every write goes straight to the file, in the process-wide code page.
// A file that cannot be created is no error: the module then writes nothing.
#include <cstdio>

#include "zorez/Log/kvLogModule.h"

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

 private:
  std::FILE* m_file = nullptr;
};

}  // namespace kv
