#pragma once
// Files that are not regular files, for tests of readers that must refuse them, and a file system
// that runs out of room, for tests of writers that must not leave half a file.
#include <cstdint>
#include <string>

namespace test {

// Makes a named pipe (FIFO) at the path, readable and writable by the user; false when it failed.
bool MakeFifo(const std::string& path);

// While it lives, no file of the process grows past `bytes`: a write that would is cut there and
// the next one fails (EFBIG, as on a full disk; the signal the limit raises is ignored). It works
// for a privileged user too, whom folder permissions do not stop. Keep the scope to the write
// under test: the limit is the whole process's (sockets and pipes are not limited).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  // False when the limit could not be set (nothing is limited then).
  bool Active() const { return m_active; }

 private:
  bool m_active = false;
  uint64_t m_previousSoft = 0;
  void (*m_previousHandler)(int) = nullptr;
};

}  // namespace test
