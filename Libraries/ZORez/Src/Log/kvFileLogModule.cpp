#include "zorez/Log/kvFileLogModule.h"

#include "platform/System/Files.h"
#include "zorez/Text/CodePage.h"

namespace kv {

kvFileLogModule::kvFileLogModule(kvString name, int32_t channels)
    : kvLogModule(std::move(name), channels) {
  const std::string path = Name().ToUtf8();
  const std::string backup = path + ".bak";
  platform::RemoveFile(backup);
  platform::RenameFile(path, backup);
  m_file = std::fopen(path.c_str(), "wb");
}

kvFileLogModule::~kvFileLogModule() {
  if (m_file) std::fclose(m_file);
}

void kvFileLogModule::WriteV(const char16_t* format, va_list args) {
  if (!m_file || !format || !*format) return;
  kvString text;
  text.FormatV(format, args);
  const std::string narrow = text.ToNarrow();
  if (narrow.empty()) return;
  std::fwrite(narrow.data(), 1, narrow.size(), m_file);
  std::fflush(m_file);
}

}  // namespace kv
