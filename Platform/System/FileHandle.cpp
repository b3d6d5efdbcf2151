/*
 * Wraps one POSIX descriptor, with -1 for closed, and turns each outcome into a bool plus a kept
 * error code. Until an Open succeeds, transfers, seeks and size queries fail with EBADF. Most
 * failures pass through one helper that reads errno, so it has to run before another call can
 * change errno. A successful Open clears the kept code; a successful read or write leaves it
 * alone.
 */
#include "platform/System/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

FileHandle::~FileHandle() { Close(); }

// The source is left at -1, so its destructor closes nothing and the descriptor keeps a single
// owner.
FileHandle::FileHandle(FileHandle&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_lastError(other.m_lastError) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Without this test a self-move would close the file it is meant to keep.
  if (this != &other) {
    Close();
    m_fd = std::exchange(other.m_fd, -1);
    m_lastError = other.m_lastError;
  }
  return *this;
}

bool FileHandle::Fail() {
  // EIO stands in for a zero errno, because a kept code of 0 means that nothing failed.
  m_lastError = errno != 0 ? errno : EIO;
  return false;
}

bool FileHandle::Open(const std::string& path, uint32_t flags) {
  Close();
  int mode = O_RDONLY;
  if ((flags & kWrite) != 0) mode = (flags & kRead) != 0 ? O_RDWR : O_WRONLY;
  // kCreate wins when both creation flags are given: 0x30 empties an existing file.
  if ((flags & kCreate) != 0) {
    mode |= O_CREAT | O_TRUNC;
  } else if ((flags & kOpenOrCreate) != 0) {
    mode |= O_CREAT;
  }
  // Creating or emptying needs write access on POSIX; the original platform allowed it on a
  // read-only handle, so ask for it quietly in that case.
  if ((mode & O_CREAT) != 0 && (mode & O_ACCMODE) == O_RDONLY) mode = (mode & ~O_ACCMODE) | O_RDWR;
  // A successful fstat leaves errno alone, so a zero below means that the file type was refused,
  // which is reported as EISDIR.
  errno = 0;
  const int fd = ::open(path.c_str(), mode | O_CLOEXEC, 0644);
  if (fd < 0) return Fail();
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Taken before the close, which may overwrite errno.
    const int code = errno != 0 ? errno : EISDIR;
    ::close(fd);
    m_lastError = code;
    return false;
  }
  m_fd = fd;
  m_lastError = 0;
  return true;
}

void FileHandle::Close() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

bool FileHandle::Read(void* buffer, uint32_t count, uint32_t* done) {
  if (done != nullptr) *done = 0;
  if (m_fd < 0) {
    errno = EBADF;
    return Fail();
  }
  uint32_t total = 0;
  auto* out = static_cast<char*>(buffer);
  // One read may return less than asked, so the loop goes on until count is reached or read
  // returns 0 at the end of the file. With 10 bytes left and a count of 16, the reads give 10 and
  // then 0, and the call succeeds with 10 in done.
  while (total < count) {
    const ssize_t n = ::read(m_fd, out + total, count - total);
    if (n < 0) {
      // A signal interrupted the call before it moved any data, so the same request is repeated.
      if (errno == EINTR) continue;
      if (done != nullptr) *done = total;
      return Fail();
    }
    if (n == 0) break;
    total += static_cast<uint32_t>(n);
  }
  if (done != nullptr) *done = total;
  return true;
}

bool FileHandle::Write(const void* buffer, uint32_t count, uint32_t* done) {
  if (done != nullptr) *done = 0;
  if (m_fd < 0) {
    errno = EBADF;
    return Fail();
  }
  uint32_t total = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (total < count) {
    // A partial write resumes behind what was accepted: if 1000 of 4096 bytes went out, the next
    // call offers the remaining 3096.
    const ssize_t n = ::write(m_fd, in + total, count - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (done != nullptr) *done = total;
      return Fail();
    }
    total += static_cast<uint32_t>(n);
  }
  if (done != nullptr) *done = total;
  return true;
}

bool FileHandle::Seek(int64_t offset, int origin, uint64_t* newPosition) {
  int whence = 0;
  switch (origin) {
    case kBegin: whence = SEEK_SET; break;
    case kCurrent: whence = SEEK_CUR; break;
    case kEnd: whence = SEEK_END; break;
    // The origin is checked before the descriptor, so a bad origin gives EINVAL even on a closed
    // handle.
    default: errno = EINVAL; return Fail();
  }
  if (m_fd < 0) {
    errno = EBADF;
    return Fail();
  }
  const off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
  if (pos < 0) return Fail();
  if (newPosition != nullptr) *newPosition = static_cast<uint64_t>(pos);
  return true;
}

bool FileHandle::Tell(uint64_t* position) { return Seek(0, kCurrent, position); }

bool FileHandle::Size(uint64_t* size) {
  struct stat st{};
  if (m_fd < 0) {
    errno = EBADF;
    return Fail();
  }
  if (::fstat(m_fd, &st) != 0) return Fail();
  if (size != nullptr) *size = static_cast<uint64_t>(st.st_size);
  return true;
}

bool FileHandle::Flush() {
  if (m_fd < 0) {
    errno = EBADF;
    return Fail();
  }
  // Fail returns false, so the right-hand side both records the error and supplies the result.
  return ::fsync(m_fd) == 0 || Fail();
}

bool FileHandle::TruncateHere() {
  uint64_t pos = 0;
  if (!Tell(&pos)) return false;
  // The size is set to the position, so a position past the end extends the file with zero bytes:
  // 100 in a 40-byte file makes it 100 long.
  return ::ftruncate(m_fd, static_cast<off_t>(pos)) == 0 || Fail();
}

std::string FileHandle::ErrorText(int code) {
  if (code == 0) return {};
  char buffer[256] = {};
  // The GNU strerror_r returns the text, which may or may not be the buffer.
  return ::strerror_r(code, buffer, sizeof buffer);
}

}  // namespace platform
