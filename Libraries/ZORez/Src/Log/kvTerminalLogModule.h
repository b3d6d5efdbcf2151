#pragma once
// kv::kvTerminalLogModule: log records on the process's standard output, as UTF-8 lines; what a
// headless program shows of the console channel in place of the console window.
#include <string>

#include "zorez/Log/kvLogModule.h"

namespace kv {

class kvTerminalLogModule final : public kvLogModule {
 public:
  explicit kvTerminalLogModule(int32_t channels) : kvLogModule(u"<standard output>", channels) {}

  void WriteV(const char16_t* format, va_list args) override;
  // Writes the record's text, gathered since the last Flush, as one line.
  void Flush() override;

 private:
  std::string m_line;
};

}  // namespace kv
