#include "zorez/Log/kvTerminalLogModule.h"

#include "platform/System/Terminal.h"

namespace kv {

void kvTerminalLogModule::WriteV(const char16_t* format, va_list args) {
  if (!format || !*format) return;
  kvString text;
  text.FormatV(format, args);
  m_line += text.ToUtf8();
}

void kvTerminalLogModule::Flush() {
  // Records end in "\r\n"; a terminal wants "\n".
  if (m_line.size() >= 2 && m_line.compare(m_line.size() - 2, 2, "\r\n") == 0) m_line.erase(m_line.size() - 2, 1);
  platform::WriteStandardOutput(m_line);
  m_line.clear();
}

}  // namespace kv
