/*
 * Walks address space through reserve, commit, decommit and release, then checks blocks that are
 * mapped and committed in one call.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Memory/VirtualMemory.h"

namespace {

TEST(VirtualMemory, ReservedSpaceIsAlignedAndUsableOnceCommitted) {
  constexpr size_t kSize = size_t(8) << 20;
  constexpr size_t kAlign = size_t(1) << 20;
  void* base = platform::ReserveAddressSpace(kSize, kAlign);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % kAlign, 0u);
  // Only the second of the eight MiB is committed, which shows that a part inside a reservation
  // can be used alone.
  auto* middle = static_cast<char*>(base) + kAlign;
  ASSERT_TRUE(platform::CommitAddressSpace(middle, kAlign));
  std::memset(middle, 0x11, kAlign);
  EXPECT_EQ(middle[kAlign - 1], 0x11);
  EXPECT_TRUE(platform::DecommitAddressSpace(middle, kAlign));
  ASSERT_TRUE(platform::CommitAddressSpace(middle, kAlign));
  EXPECT_EQ(middle[0], 0);  // decommitted pages come back empty
  EXPECT_TRUE(platform::ReleaseAddressSpace(base, kSize));
}

TEST(VirtualMemory, MappedBlocksHonourTheirAlignmentAndRefuseImpossibleSizes) {
  // An alignment of 0 asks for none; 2 MiB lies far above the usual page size.
  for (size_t alignment : {size_t(0), size_t(4096), size_t(1) << 16, size_t(1) << 21}) {
    SCOPED_TRACE(alignment);
    void* p = platform::MapCommitted(100000, alignment);
    ASSERT_NE(p, nullptr);
    if (alignment != 0) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
    }
    // The last byte requested, in a page that 100000 bytes fill only partly.
    static_cast<char*>(p)[99999] = 1;
    EXPECT_TRUE(platform::ReleaseAddressSpace(p, 100000));
  }
  EXPECT_EQ(platform::MapCommitted(0, 0), nullptr);
  // Rounding this size up to whole pages would wrap around to a small number.
  EXPECT_EQ(platform::MapCommitted(size_t(-1) - 10, 0), nullptr);
  // 3000 is not a power of two.
  EXPECT_EQ(platform::MapCommitted(4096, 3000), nullptr);
}

}  // namespace
