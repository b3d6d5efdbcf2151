/*
 * Turns a name into a file path in a private folder and holds an exclusive flock on that file. The
 * constructor prepares folder and path, and TryAcquire opens and locks the file. m_fd is the open
 * descriptor while the lock is held and -1 otherwise.
 */
#include "platform/System/NamedLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/System/Files.h"
#include "platform/System/UserFolders.h"

namespace platform {
namespace {

std::string FileNameFor(std::string_view name) {
  std::string file(name);
  for (char& c : file)
    if (c == '/' || c == '\0') c = '_';
  // These names would mean a directory, not a file: "" becomes "_" and ".." becomes "_..".
  if (file.empty() || file == "." || file == "..") file.insert(0, "_");
  return file;
}

std::string ErrnoText(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

}  // namespace

std::string LockFolder() {
  const std::string folder = RuntimeFolder();
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    // A missing parent (an unusual XDG_RUNTIME_DIR): create the chain, still private.
    if (!CreateDirectories(folder)) return {};
    ::chmod(folder.c_str(), 0700);
  }
  struct stat st {};
  // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
  // test below.
  if (::lstat(folder.c_str(), &st) != 0) return {};
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & S_IWOTH) != 0)
    return {};
  return folder;
}

NamedLock::NamedLock(std::string_view name) {
  const std::string folder = LockFolder();
  // When the folder is refused the path stays empty, and TryAcquire then reports Failed.
  if (!folder.empty()) m_path = JoinPath(folder, FileNameFor(name));
}

NamedLock::~NamedLock() { Release(); }

NamedLockResult NamedLock::TryAcquire() {
  if (m_fd >= 0) return NamedLockResult::Acquired;
  if (m_path.empty()) {
    m_lastError = "no private runtime folder for lock files (" + RuntimeFolder() + ")";
    return NamedLockResult::Failed;
  }
  // O_CLOEXEC matters for the lock itself: a program started by exec would otherwise inherit the
  // descriptor and could keep the lock after this holder ended.
  const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    m_lastError = ErrnoText("cannot open", m_path);
    return NamedLockResult::Failed;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // errno is read before close, which may overwrite it.
    const bool busy = errno == EWOULDBLOCK;
    m_lastError = busy ? std::string() : ErrnoText("cannot lock", m_path);
    ::close(fd);
    return busy ? NamedLockResult::Busy : NamedLockResult::Failed;
  }
  m_fd = fd;
  m_lastError.clear();
  return NamedLockResult::Acquired;
}

void NamedLock::Release() {
  if (m_fd < 0) return;
  ::flock(m_fd, LOCK_UN);
  ::close(m_fd);
  m_fd = -1;
}

}  // namespace platform
