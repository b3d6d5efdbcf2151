/*
 * Checks a lock that is known by name and backed by a path in the runtime folder of a temporary
 * home. Two lock objects with the same name compete even inside one process, and a lock also comes
 * free when its process dies. The folder itself matters: a missing one is created for the owner
 * alone, and one open to everybody is refused.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/System/NamedLock.h"
#include "tests/Support/TempHome.h"

namespace {

class NamedLockTest : public test::TempHomeTest {};

TEST_F(NamedLockTest, OnlyOneHolderAtATimeAndReleaseLetsTheNextIn) {
  platform::NamedLock first("Maker.Product.OneInstance32.Default");
  platform::NamedLock second("Maker.Product.OneInstance32.Default");
  EXPECT_EQ(first.TryAcquire(), platform::NamedLockResult::Acquired);
  // Asking again while already holding the lock succeeds and changes nothing, so one Release is
  // enough below.
  EXPECT_EQ(first.TryAcquire(), platform::NamedLockResult::Acquired);
  EXPECT_EQ(second.TryAcquire(), platform::NamedLockResult::Busy);
  EXPECT_FALSE(second.IsHeld());
  first.Release();
  EXPECT_EQ(second.TryAcquire(), platform::NamedLockResult::Acquired);
  EXPECT_EQ(second.Path(), InHome("run/Maker.Product.OneInstance32.Default"));
}

TEST_F(NamedLockTest, DifferentNamesDoNotMeet) {
  platform::NamedLock a("A.B.OneInstance32.Default");
  platform::NamedLock b("A.B.OneInstance32.CriticalSection");
  EXPECT_EQ(a.TryAcquire(), platform::NamedLockResult::Acquired);
  EXPECT_EQ(b.TryAcquire(), platform::NamedLockResult::Acquired);
}

TEST_F(NamedLockTest, NamesCannotLeaveTheLockFolder) {
  platform::NamedLock lock("../escape/name");
  // Each slash becomes an underscore, so the name stays a single file name inside the folder.
  EXPECT_EQ(lock.Path(), InHome("run/.._escape_name"));
  EXPECT_EQ(lock.TryAcquire(), platform::NamedLockResult::Acquired);
}

TEST_F(NamedLockTest, AHolderThatDiedReleasesTheLock) {
  // A real second process is needed, since the point is what the system does with a lock whose
  // holder is gone.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::NamedLock lock("Crash.Test");
    // _exit skips the test framework's cleanup in the child, and a normal exit makes the
    // WIFSIGNALED check in the parent fail.
    if (lock.TryAcquire() != platform::NamedLockResult::Acquired) ::_exit(2);
    // abort runs no destructors, so the lock is never released by its own code.
    std::abort();  // dies holding the lock
  }
  int status = 0;
  // The parent waits for the child to end before trying, otherwise the lock could still be held.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  platform::NamedLock lock("Crash.Test");
  EXPECT_EQ(lock.TryAcquire(), platform::NamedLockResult::Acquired);
}

TEST_F(NamedLockTest, AFolderEveryoneMayWriteToIsRefused) {
  ASSERT_EQ(::chmod(InHome("run").c_str(), 0777), 0);
  platform::NamedLock lock("X");
  EXPECT_EQ(lock.TryAcquire(), platform::NamedLockResult::Failed);
  EXPECT_FALSE(lock.LastError().empty());
}

TEST_F(NamedLockTest, AMissingRuntimeFolderIsCreatedPrivate) {
  ::setenv("XDG_RUNTIME_DIR", InHome("fresh/run").c_str(), 1);
  platform::NamedLock lock("X");
  EXPECT_EQ(lock.TryAcquire(), platform::NamedLockResult::Acquired);
  struct stat st {};
  ASSERT_EQ(::stat(InHome("fresh/run").c_str(), &st), 0);
  // The mask keeps just the permission bits, and 0700 gives access to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
