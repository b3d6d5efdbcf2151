/*
 * Checks the life of a thread object: it is started once with a body, may have its affinity set
 * from outside through its handle, and is then joined for the exit code or dropped. Events hold
 * the bodies back where the order matters.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>

#include "platform/System/Sync.h"
#include "platform/System/Thread.h"

namespace {

TEST(PlatformThread, JoinReturnsTheBodysExitCode) {
  platform::Thread thread;
  EXPECT_FALSE(thread.IsJoinable());
  // Joining a thread that was never started returns 0 at once instead of blocking.
  EXPECT_EQ(thread.Join(), 0u);
  ASSERT_TRUE(thread.Start([] { return 7u; }));
  EXPECT_TRUE(thread.IsJoinable());
  // The refused start must not disturb the running body, whose 7 is still returned by Join.
  EXPECT_FALSE(thread.Start([] { return 1u; }));  // one body per thread
  EXPECT_EQ(thread.Join(), 7u);
  EXPECT_FALSE(thread.IsJoinable());
  EXPECT_EQ(thread.Handle(), 0u);
}

TEST(PlatformThread, RunsOnAStackOfAtLeastTheRequestedSize) {
  platform::Thread thread;
  std::atomic<size_t> stack{0};
  ASSERT_TRUE(thread.Start(
      [&] {
        pthread_attr_t attr;
        size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
          pthread_attr_getstacksize(&attr, &size);
          pthread_attr_destroy(&attr);
        }
        // If the query fails, size stays 0 and the check after the join fails too.
        stack = size;
        return 0u;
      },
      4u << 20));
  thread.Join();
  EXPECT_GE(stack.load(), size_t{4} << 20);
}

TEST(PlatformThread, AnotherThreadCanSetItsAffinity) {
  platform::Thread thread;
  platform::ManualResetEvent go;
  ASSERT_TRUE(thread.Start([&] {
    // The body waits here so that the thread is still alive while its affinity is changed.
    go.Wait();
    return 0u;
  }));
  EXPECT_TRUE(platform::SetThreadAffinity(thread.Handle(), ~uint64_t{0}));
  EXPECT_FALSE(platform::SetThreadAffinity(thread.Handle(), 0));
  EXPECT_FALSE(platform::SetThreadAffinity(0, 1));
  go.Set();
  thread.Join();
}

TEST(PlatformThread, AThreadDroppedWithoutJoinRunsToItsEnd) {
  // Both events are declared outside the inner scope because the body uses them after the thread
  // object is gone.
  platform::ManualResetEvent go;
  platform::ManualResetEvent done;
  {
    platform::Thread thread;
    ASSERT_TRUE(thread.Start([&] {
      go.Wait();
      done.Set();
      return 0u;
    }));
  }
  // The body can finish only from here on, after the destructor has run, so that destructor must
  // not wait for it.
  go.Set();
  // The limit of five seconds turns a lost thread into a failure instead of a hang.
  EXPECT_EQ(done.Wait(5000), platform::WaitResult::Signalled);
}

}  // namespace
