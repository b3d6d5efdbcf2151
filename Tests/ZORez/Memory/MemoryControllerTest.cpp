#include <gtest/gtest.h>

#include <vector>

#include "zorez/Memory/SystemBlockController.h"
#include "zorez/Memory/SystemPageController.h"
#include "tests/ZORez/Memory/MemoryTestSupport.h"

namespace {

using kv::AbstractMemoryController;
using kv::SystemBlockController;

class MemoryControllerTest : public test::MemoryTest {
 protected:
  AbstractMemoryController* Block() { return Manager().GetDefaultController(); }
  AbstractMemoryController* Pages() { return Manager().GetSharedController(); }
};

uintptr_t PageOf(void* p) { return reinterpret_cast<uintptr_t>(p) & ~uintptr_t(0xFFFF); }

TEST(SystemBlockControllerParameter, ReadsGranulesPerChunkOrFallsBackTo16) {
  const struct {
    const char* text;
    uint32_t granules;
  } cases[] = {{"6", 6}, {"16", 16}, {"1", 1}, {"", 16}, {nullptr, 16}, {"abc", 16}, {"6x", 16},
               {"0", 16}, {"-3", 16}, {"40", 16}, {"99999999999", 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_EQ(SystemBlockController::GranulesPerChunk(c.text), c.granules);
  }
}

TEST_F(MemoryControllerTest, BlocksOfAClassAreAlignedToTheirSizeAndFillAPageInOrder) {
  std::vector<void*> blocks;
  for (int i = 0; i < 4; ++i) blocks.push_back(Block()->Alloc(100));  // class 7: 128 bytes
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % 128, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i]), reinterpret_cast<uintptr_t>(blocks[0]) + 128 * i);
  }
  EXPECT_EQ(Block()->GetAllocatedBytes(), 4u * 128);
  Block()->Free(blocks[1]);
  EXPECT_EQ(Block()->Alloc(128), blocks[1]);  // the lowest free block first
  for (void* p : blocks) Block()->Free(p);
}

TEST_F(MemoryControllerTest, AnEmptiedPageServesAnotherSizeClass) {
  void* small = Block()->Alloc(16);
  const uintptr_t page = PageOf(small);
  Block()->Free(small);
  EXPECT_EQ(Block()->GetBlockSize(small), 0u);
  void* other = Block()->Alloc(4000);
  EXPECT_EQ(PageOf(other), page);
  EXPECT_EQ(Block()->GetBlockSize(other), 4096u);
  Block()->Free(other);
}

TEST_F(MemoryControllerTest, AFullPageIsSkippedAndRefilledAfterARelease) {
  std::vector<void*> blocks;
  for (int i = 0; i < 17; ++i) blocks.push_back(Block()->Alloc(4096));  // 16 per page
  EXPECT_NE(PageOf(blocks[16]), PageOf(blocks[0]));
  Block()->Free(blocks[3]);
  // The released block is in use again before anything else of its page is handed out twice.
  void* again = Block()->Alloc(4096);
  std::vector<void*> later = {again, Block()->Alloc(4096)};
  EXPECT_TRUE(again == blocks[3] || later[1] == blocks[3]);
  blocks[3] = nullptr;
  for (void* p : blocks) Block()->Free(p);
  for (void* p : later) Block()->Free(p);
  EXPECT_EQ(Block()->GetAllocatedBytes(), 0u);
}

TEST_F(MemoryControllerTest, ControllersRefuseSizesOfTheOtherRouteWithoutAMessage) {
  EXPECT_EQ(Block()->Alloc(0x10000), nullptr);
  EXPECT_EQ(Pages()->Alloc(0xFFFF), nullptr);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MemoryControllerTest, AddressesThatAreNotBlocksAreIgnoredOnRelease) {
  auto* block = static_cast<char*>(Block()->Alloc(64));
  Block()->Free(block + 8);  // inside the block
  int local = 0;
  Block()->Free(&local);     // not the controller's
  EXPECT_EQ(Block()->GetBlockSize(block), 64u);
  EXPECT_EQ(Block()->GetBlockSize(&local), 0u);
  Block()->Free(block);
  EXPECT_EQ(Block()->GetAllocatedBytes(), 0u);
}

TEST_F(MemoryControllerTest, PageRunsAreFirstFitAndReleasedOnlyFromTheirFirstPage) {
  auto* a = static_cast<char*>(Pages()->Alloc(0x10000));
  auto* b = static_cast<char*>(Pages()->Alloc(0x7FFFF));
  auto* c = static_cast<char*>(Pages()->Alloc(0x20000));
  EXPECT_EQ(b, a + 0x10000);
  EXPECT_EQ(c, b + 8 * 0x10000);
  EXPECT_EQ(Pages()->GetBlockSize(b), 8u * 0x10000);
  EXPECT_EQ(Pages()->GetAllocatedBytes(), 11u * 0x10000);
  Pages()->Free(b + 0x10000);  // not the first page of the run
  EXPECT_EQ(Pages()->GetAllocatedBytes(), 11u * 0x10000);
  Pages()->Free(b);
  EXPECT_EQ(Pages()->Alloc(0x30000), b);  // first fit reuses the hole
  EXPECT_EQ(Pages()->Alloc(0x50000), b + 0x30000);  // the rest of the hole exactly
  Pages()->Free(a);
  Pages()->Free(b);
  Pages()->Free(b + 0x30000);
  Pages()->Free(c);
  EXPECT_EQ(Pages()->GetAllocatedBytes(), 0u);
}

// The page controller finds free runs in a bitmap of 64 pages a word: runs cross the words'
// edges, runs longer than a word are found too, and the pages past a chunk's end are never free.
TEST_F(MemoryControllerTest, PageRunsCrossTheBitmapsWordsButNeverTheChunksEnd) {
  AbstractMemoryController* c = Manager().CreateController("SPC", "5");  // 80 pages per chunk
  ASSERT_NE(c, nullptr);
  std::vector<char*> singles;
  for (int i = 0; i < 62; ++i) singles.push_back(static_cast<char*>(c->Alloc(0x10000)));
  char* base = singles[0];
  auto* crossing = static_cast<char*>(c->Alloc(4 * 0x10000));  // pages 62..65
  EXPECT_EQ(crossing, base + 62 * 0x10000);
  auto* last = static_cast<char*>(c->Alloc(8 * 0x10000));  // pages 66..73
  EXPECT_EQ(last, base + 66 * 0x10000);
  // Freeing every other single page leaves no run of two below page 74; freeing a page between
  // two free ones makes a run of three.
  for (int i = 0; i < 62; i += 2) c->Free(singles[i]);
  EXPECT_EQ(c->Alloc(2 * 0x10000), base + 74 * 0x10000);
  c->Free(singles[11]);
  EXPECT_EQ(c->Alloc(3 * 0x10000), singles[10]);  // pages 10, 11, 12: the lowest run of three
  auto* next = static_cast<char*>(c->Alloc(8 * 0x10000));  // 76..83 would pass the end
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next < base || next >= base + 80 * 0x10000);
  // A run longer than a word of the bitmap.
  AbstractMemoryController* wide = Manager().CreateController("SPC", "5");
  ASSERT_NE(wide, nullptr);
  auto* one = static_cast<char*>(wide->Alloc(0x10000));
  EXPECT_EQ(wide->Alloc(70 * 0x10000), one + 0x10000);
  EXPECT_EQ(wide->Alloc(9 * 0x10000), one + 71 * 0x10000);  // exactly the rest of the chunk
  delete wide;
  delete c;
}

// A release finds its page from the address's granule: pages in every granule of several chunks
// are found (sizes, releases through the manager, reuse), and once free they count as no block.
TEST_F(MemoryControllerTest, BlocksInEveryGranuleOfEveryChunkAreFoundOnRelease) {
  kv::MemoryManager& m = Manager();
  AbstractMemoryController* c = m.CreateController("SBC", "2");  // 32 pages per chunk
  ASSERT_NE(c, nullptr);
  std::vector<void*> pages;
  for (int i = 0; i < 40; ++i) pages.push_back(c->Alloc(65535));  // one block per page, 2 chunks
  ASSERT_EQ(c->GetTotalMb(), 4u);
  for (void* p : pages) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(c->GetBlockSize(p), 65536u);
    EXPECT_EQ(c->GetBlockSize(static_cast<char*>(p) + 1000), 65536u);
    EXPECT_EQ(m.GetOwner(p), c);
  }
  void* last = pages.back();
  m.Free(last);  // through the manager's owner table
  EXPECT_EQ(c->GetBlockSize(last), 0u);
  EXPECT_EQ(c->Alloc(65535), last);
  for (void* p : pages) m.Free(p);
  EXPECT_EQ(c->GetAllocatedBytes(), 0u);
  for (void* p : pages) EXPECT_EQ(c->GetBlockSize(p), 0u);
  m.Free(pages[20]);  // a page that is free again: ignored
  EXPECT_EQ(c->GetAllocatedBytes(), 0u);
  delete c;
}

TEST_F(MemoryControllerTest, ControllersGrowByChunksAndGiveThemBackWhenDestroyed) {
  kv::MemoryManager& m = Manager();
  AbstractMemoryController* c = m.CreateController("SPC", "1");  // 16 pages per chunk
  ASSERT_NE(c, nullptr);
  void* first = c->Alloc(0x80000);
  void* second = c->Alloc(0x80000);
  void* third = c->Alloc(0x80000);  // needs a second chunk
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(c->GetTotalMb(), 2u);
  EXPECT_EQ(c->Alloc(17 * 0x10000), nullptr);  // larger than a chunk
  EXPECT_EQ(m.GetOwner(first), c);
  delete c;
  EXPECT_EQ(m.GetOwner(first), nullptr);
  EXPECT_EQ(m.GetOwner(second), nullptr);
}

}  // namespace
