#include "zorez/Log/kvFileLogModule.h"

#include <cinttypes>

#include "platform/System/Files.h"
#include "platform/System/NamedLock.h"
#include "zorez/Text/CodePage.h"

namespace kv {
namespace {

// The lock's name: the file's own name and a hash of the whole path, short enough for one file
// name whatever the path's length.
std::string LockNameFor(const std::string& path) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
  const size_t slash = path.find_last_of('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016" PRIx64, hash);
  return file + "." + hex + ".lock";
}

}  // namespace

kvFileLogModule::kvFileLogModule(kvString name, int32_t channels)
    : kvLogModule(std::move(name), channels) {
  const std::string path = Name().ToUtf8();
  m_lock = std::make_unique<platform::NamedLock>(LockNameFor(path));
  // A lock that cannot be made cannot tell: the file is written as it always was.
  if (m_lock->TryAcquire() == platform::NamedLockResult::Busy) {
    m_inUseElsewhere = true;
    return;
  }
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
