#pragma once
// Named locks between processes of one user: a lock file in the per-user runtime folder
// (UserFolders.h) held with flock. The system drops the lock when its holder ends in any way, so a
// holder that crashed never blocks the next one.
// Rules: one object per holder and name; not thread-safe; the file is never removed (removing a
// lock file that another process has open would split the lock in two).
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class NamedLockResult : uint8_t {
  Acquired,  // this object holds the lock now
  Busy,      // another holder has it
  Failed,    // the lock file could not be made or locked (see LastError)
};

class NamedLock {
 public:
  // name becomes the file name: characters that cannot stand in one ('/', NUL) become '_'.
  explicit NamedLock(std::string_view name);
  ~NamedLock();
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;

  // Takes the lock without waiting. Holding it already gives Acquired.
  NamedLockResult TryAcquire();
  // Gives the lock back (nothing when not held).
  void Release();
  bool IsHeld() const { return m_fd >= 0; }

  // The lock file's full path.
  const std::string& Path() const { return m_path; }
  // Why the last TryAcquire failed, for the caller's log record.
  const std::string& LastError() const { return m_lastError; }

 private:
  std::string m_path;
  std::string m_lastError;
  int m_fd = -1;
};

// The folder of the lock files: the runtime folder, created private (0700) when missing. Refuses
// (returns "") a folder that is not a real directory owned by this user, or one that every user
// may write to, because another user could plant the lock file there.
std::string LockFolder();

}  // namespace platform
