#include "tests/Support/SpecialFiles.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

namespace test {

bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
  m_previousSoft = limit.rlim_cur;
  // Ignored, a write past the limit fails with EFBIG instead of ending the process.
  m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  limit.rlim_cur = bytes;
  m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  if (!m_active) std::signal(SIGXFSZ, m_previousHandler);
}

FileSizeLimit::~FileSizeLimit() {
  if (!m_active) return;
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = m_previousSoft;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, m_previousHandler);
}

}  // namespace test
