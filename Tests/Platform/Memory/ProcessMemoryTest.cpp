/*
 * Checks the figures a process reads about its own memory: totals, C heap usage and the address
 * map. Map lines are first parsed as fixed strings, and then the live map is read, both at rest
 * and while another thread changes it.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/Memory/ProcessMemory.h"

namespace {

TEST(ProcessMemory, ReportsTheTotalsOfThisProcess) {
  const auto status = platform::ReadProcessMemoryStatus();
  ASSERT_TRUE(status.has_value());
  EXPECT_GT(status->residentBytes, 0u);
  // Resident pages are part of the mapped space, and the peak can never lie below the present
  // size.
  EXPECT_GE(status->virtualBytes, status->residentBytes);
  EXPECT_GE(status->peakVirtualBytes, status->virtualBytes);
}

TEST(ProcessMemory, RuntimeHeapFiguresSeeABlockOfTheCLibrary) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's own heap replaces the C library's";
#endif
  const auto before = platform::ReadRuntimeHeapFigures();
  void* block = std::malloc(1 << 20);
  ASSERT_NE(block, nullptr);
  // Read while the block is still held; after the free the 1 MiB could be gone from the figures.
  const auto during = platform::ReadRuntimeHeapFigures();
  std::free(block);
  EXPECT_GE(during.allocatedBytes, before.allocatedBytes + (1 << 20));
  EXPECT_GE(during.heapBytes, during.allocatedBytes);
}

TEST(ProcessMemory, ParsesAddressMapLinesAndRejectsMalformedOnes) {
  // Addresses and offset are hexadecimal, the inode is decimal, and the p in the fourth place
  // means private, so shared is false.
  const auto r = platform::ParseAddressMapLine(
      "7f1c2a000000-7f1c2a021000 r-xp 00002000 08:01 1234567                    /usr/lib/libz.so.1.2.13");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->start, 0x7f1c2a000000u);
  EXPECT_EQ(r->end, 0x7f1c2a021000u);
  EXPECT_TRUE(r->readable);
  EXPECT_FALSE(r->writable);
  EXPECT_TRUE(r->executable);
  EXPECT_FALSE(r->shared);
  EXPECT_EQ(r->fileOffset, 0x2000u);
  EXPECT_EQ(r->inode, 1234567u);
  EXPECT_EQ(r->path, "/usr/lib/libz.so.1.2.13");

  const auto anonymous = platform::ParseAddressMapLine("00400000-00401000 ---p 00000000 00:00 0 ");
  ASSERT_TRUE(anonymous.has_value());
  EXPECT_EQ(anonymous->path, "");

  // In turn: empty, no fields, an end below the start, a digit that is not hexadecimal, only three
  // permission letters, and an inode that is no number.
  for (const char* bad : {"", "garbage", "00401000-00400000 r--p 0 00:00 0", "0040-zz r--p 0 00:00 0",
                          "00400000-00401000 r-p 0 00:00 0", "00400000-00401000 r--p 0 00:00 x"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(platform::ParseAddressMapLine(bad).has_value());
  }
}

TEST(ProcessMemory, ReadsTheAddressMapOfThisProcessInOrder) {
  const auto ranges = platform::ReadAddressMap(platform::CurrentProcessId());
  ASSERT_TRUE(ranges.has_value());
  ASSERT_FALSE(ranges->empty());
  // Ends are exclusive, so neighbours may touch but not overlap.
  for (size_t i = 1; i < ranges->size(); ++i) EXPECT_LE((*ranges)[i - 1].end, (*ranges)[i].start);
  EXPECT_FALSE(platform::ReadAddressMap(0).has_value());
}

TEST(ProcessMemory, TheAddressMapStaysInOrderWhileAnotherThreadMapsAndUnmaps) {
  std::atomic<bool> stop{false};
  std::thread mapper([&stop] {
    while (!stop.load()) {
      // Maps and unmaps 64 KiB without pause, so the 50 readings below meet a map that keeps
      // changing.
      void* p = mmap(nullptr, 1 << 16, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p != MAP_FAILED) munmap(p, 1 << 16);
    }
  });
  for (int attempt = 0; attempt < 50; ++attempt) {
    const auto ranges = platform::ReadAddressMap(platform::CurrentProcessId());
    ASSERT_TRUE(ranges.has_value());
    for (size_t i = 1; i < ranges->size(); ++i) ASSERT_LE((*ranges)[i - 1].end, (*ranges)[i].start);
  }
  // Must come before the join, as the thread loops until it sees the flag.
  stop = true;
  mapper.join();
}

}  // namespace
