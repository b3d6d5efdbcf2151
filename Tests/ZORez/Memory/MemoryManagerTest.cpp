/*
 * Exercises MemoryManager as a whole: a request goes by its size to the block controller of the
 * thread's slot, to the shared page controller or to the system, and a release finds the owner
 * from the address, whichever thread makes it. The tests follow blocks through these routes,
 * across threads and through Realloc, and check how slots and controllers are handed out and given
 * back. Byte counts that return to zero show that nothing leaked, and captured messages show which
 * misuse is reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "zorez/Memory/SystemBlockController.h"
#include "tests/ZORez/Memory/MemoryTestSupport.h"

namespace {

using kv::AbstractMemoryController;
using kv::MemoryManager;

enum class Route { Block, Page, System };

// One request and what must come of it; blockSize is the rounded size that GetBlockSize reports
// while the block is in use.
struct RouteCase {
  size_t size;
  Route route;
  size_t blockSize;
};

class MemoryManagerTest : public test::MemoryTest {};

// Clears the low 16 bits to get the start of the 64 KB page: 0x12345678 gives 0x12340000.
uintptr_t PageOf(const void* p) { return reinterpret_cast<uintptr_t>(p) & ~uintptr_t(0xFFFF); }

TEST_F(MemoryManagerTest, RoutesEachRequestSizeToItsControllerAndSizeClass) {
  // The cases sit on the edges between routes. Below 0x10000 sizes round up to a power of two, at
  // least 16, so 17 gives 32. Below 0x80000 they round up to whole 64 KB pages, so 0x7FFFF takes
  // 8. From 0x80000 on the system serves them, and no controller owns the block.
  const RouteCase cases[] = {
      {0, Route::Block, 16},           {16, Route::Block, 16},          {17, Route::Block, 32},
      {65535, Route::Block, 65536},    {0x10000, Route::Page, 0x10000}, {0x7FFFF, Route::Page, 8 * 0x10000},
      {0x80000, Route::System, 0x80000},
  };
  MemoryManager& m = Manager();
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.size);
    void* block = m.Alloc(c.size);
    ASSERT_NE(block, nullptr);
    AbstractMemoryController* owner = m.GetOwner(block);
    switch (c.route) {
      case Route::Block: EXPECT_EQ(owner, m.GetDefaultController()); break;
      case Route::Page: EXPECT_EQ(owner, m.GetSharedController()); break;
      case Route::System:
        EXPECT_EQ(owner, nullptr);
        EXPECT_EQ(m.GetHugeSize(block), c.size);
        break;
    }
    EXPECT_EQ(m.GetBlockSize(block), c.blockSize);
    // Writes every requested byte, so that a block shorter than its request has a chance to show
    // up as damage.
    std::memset(block, 0xAB, c.size);
    m.Free(block);
    EXPECT_EQ(m.GetBlockSize(block), 0u);
  }
  EXPECT_EQ(m.GetDefaultController()->GetAllocatedBytes(), 0u);
  EXPECT_EQ(m.GetSharedController()->GetAllocatedBytes(), 0u);
}

TEST_F(MemoryManagerTest, ZeroByteRequestsGiveDistinctBlocksAndNullReleaseDoesNothing) {
  MemoryManager& m = Manager();
  // Both blocks are in use at once, so they must differ although nothing was asked for; each takes
  // the smallest class of 16 bytes.
  void* a = m.Alloc(0);
  void* b = m.Alloc(0);
  EXPECT_NE(a, b);
  m.Free(nullptr);
  m.Free(a);
  m.Free(b);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MemoryManagerTest, ControllersTakeGranulesFromTheTopOfTheArenaDownward) {
  MemoryManager& m = Manager();
  void* small = m.Alloc(8);
  void* medium = m.Alloc(0x10000);
  // The block controller takes the top 16 granules first and the page controller the 16 below. The
  // first block of each lies in the lowest granule of its chunk, hence the distances of 16 and 32.
  EXPECT_EQ(m.GranuleOf(small), int32_t(kv::kMaxGranules - 16));
  EXPECT_EQ(m.GranuleOf(medium), int32_t(kv::kMaxGranules - 32));
  m.Free(small);
  m.Free(medium);
}

TEST_F(MemoryManagerTest, BlockReleasedOnAnotherThreadGoesBackToItsOwnerForReuse) {
  MemoryManager& m = Manager();
  AbstractMemoryController* own = m.CreateController("SBC", "6");
  ASSERT_TRUE(m.SetController(own, 7));
  void* block = nullptr;
  std::thread owner([&] {
    // The index belongs to the calling thread, so the second owner thread below has to set it
    // again to allocate from the same controller.
    MemoryManager::SetThreadControllerIndex(7);
    block = m.Alloc(40);
  });
  owner.join();
  ASSERT_EQ(m.GetOwner(block), own);
  std::thread other([&] { m.Free(block); });  // slot 0: the default controller
  other.join();
  // The block went back to its owner and not to the controller of the releasing thread's slot.
  EXPECT_EQ(own->GetAllocatedBytes(), 0u);
  void* again = nullptr;
  std::thread owner2([&] {
    MemoryManager::SetThreadControllerIndex(7);
    again = m.Alloc(40);
  });
  owner2.join();
  EXPECT_EQ(again, block);
  m.Free(again);
  delete own;
}

TEST_F(MemoryManagerTest, ManyThreadsAllocatingAndReleasingEachOthersBlocksLeaveNothingBehind) {
  MemoryManager& m = Manager();
  constexpr int kThreads = 8;
  std::vector<std::vector<void*>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      MemoryManager::SetThreadControllerIndex(m.NextThreadSlot());
      for (int i = 0; i < 2000; ++i) {
        // Sizes run from 16 to 16 << 12 = 65536, so the largest goes to the page controller and
        // the others to the block controller.
        const size_t size = size_t(16) << ((i + t) % 13);
        void* p = m.Alloc(size);
        ASSERT_NE(p, nullptr);
        std::memset(p, t, std::min<size_t>(size, 64));
        // Each thread appends only to its own list, so the lists need no lock. The join below
        // completes them before another thread reads them.
        made[t].push_back(p);
      }
    });
  }
  for (auto& t : threads) t.join();
  threads.clear();
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Shifting by one gives each list to exactly one other thread: thread 7 releases the blocks
      // of thread 0.
      for (void* p : made[(t + 1) % kThreads]) m.Free(p);  // another thread's blocks
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(m.GetDefaultController()->GetAllocatedBytes(), 0u);
  EXPECT_EQ(m.GetSharedController()->GetAllocatedBytes(), 0u);
}

TEST_F(MemoryManagerTest, ReleasingABlockTwiceChangesNothingTheSecondTime) {
  MemoryManager& m = Manager();
  // Keeps the page in use, so that the second release meets a free block in a live page and not a
  // page that went back to its chunk.
  void* keep = m.Alloc(64);
  void* block = m.Alloc(64);
  m.Free(block);
  const uint64_t before = m.GetDefaultController()->GetAllocatedBytes();
  m.Free(block);
  EXPECT_EQ(m.GetDefaultController()->GetAllocatedBytes(), before);
  void* a = m.Alloc(64);
  void* b = m.Alloc(64);
  EXPECT_NE(a, b);  // the doubly released block is handed out once
  void* page = m.Alloc(0x20000);
  m.Free(page);
  m.Free(page);
  EXPECT_EQ(m.GetSharedController()->GetAllocatedBytes(), 0u);
  m.Free(a);
  m.Free(b);
  m.Free(keep);
}

// The thread that a block controller's lock favours takes and releases blocks on an inline path of
// its own; every rule of a release must hold there as on the usual path: a second release, an
// address inside a block or in a page that went back to its chunk change nothing, a full page
// serves again after a release, an emptied page serves another class, and a block released on
// another thread (which withdraws the favour) goes back to its owner.
TEST_F(MemoryManagerTest, ReleaseRulesHoldForTheFavouredThreadAndForOthers) {
  for (const bool favoured : {false, true}) {
    SCOPED_TRACE(favoured ? "favoured thread" : "usual path");
    auto manager = std::make_unique<MemoryManager>();  // a fresh lock for each way
    MemoryManager& m = *manager;
    auto* controller = static_cast<kv::SystemBlockController*>(m.GetDefaultController());
    if (favoured) {
      // Taking the lock again and again from one thread earns the favour. A skip here ends the
      // whole test, but the usual path has been checked by then, since it comes first.
      for (int i = 0; i < 1000; ++i) m.Free(m.Alloc(48));
      if (!controller->FavoursCallingThread()) GTEST_SKIP() << "the system offers no process-wide barrier";
    }
    ASSERT_EQ(controller->FavoursCallingThread(), favoured);

    // A second release, and releases of addresses that are not blocks in use (with neighbours in
    // the page, so that no release empties it).
    void* keep[3] = {m.Alloc(64), m.Alloc(64), m.Alloc(64)};
    auto* block = static_cast<char*>(m.Alloc(64));
    m.Free(block + 16);
    EXPECT_EQ(m.GetBlockSize(block), 64u);
    m.Free(block);
    m.Free(block);
    // Only the three kept blocks count, 192 bytes: the release inside the block changed nothing
    // and the double release was counted once.
    EXPECT_EQ(controller->GetAllocatedBytes(), 3 * 64u);
    void* a = m.Alloc(64);
    void* b = m.Alloc(64);
    EXPECT_NE(a, b);
    for (void* p : {a, b, keep[0], keep[1], keep[2]}) m.Free(p);
    // The other blocks are gone, so this one is alone in its page and its release empties the
    // page.
    void* lone = m.Alloc(1024);
    m.Free(lone);                 // its page goes back to the chunk
    m.Free(lone);                 // a free page: ignored
    void* other = m.Alloc(4000);  // the page serves another class
    EXPECT_EQ(PageOf(other), PageOf(lone));
    EXPECT_EQ(m.GetBlockSize(other), 4096u);
    m.Free(other);
    EXPECT_EQ(controller->GetAllocatedBytes(), 0u);

    // A full page is skipped, and serves again once one of its blocks is released.
    std::vector<void*> blocks;
    // 65536 / 4096 = 16 blocks fill the first page, so the seventeenth opens a second one.
    for (int i = 0; i < 17; ++i) blocks.push_back(m.Alloc(4096));  // 16 to a page
    EXPECT_NE(PageOf(blocks[16]), PageOf(blocks[0]));
    m.Free(blocks[5]);
    void* again = m.Alloc(4096);
    void* next = m.Alloc(4096);
    // The second page has room as well, so either allocation may be the one that gets the released
    // block.
    EXPECT_TRUE(again == blocks[5] || next == blocks[5]);
    // Replaces the stale pointer, so that the loop below releases each live block exactly once.
    blocks[5] = again;
    blocks.push_back(next);
    for (void* p : blocks) m.Free(p);
    EXPECT_EQ(controller->GetAllocatedBytes(), 0u);

    // Released on another thread: back to the owner, handed out again.
    void* crossing = m.Alloc(256);
    // The join completes the release before the count is read, and the next allocation then runs
    // after the favour was withdrawn.
    std::thread([&] { m.Free(crossing); }).join();
    EXPECT_EQ(controller->GetAllocatedBytes(), 0u);
    EXPECT_EQ(m.Alloc(256), crossing);
    m.Free(crossing);
    EXPECT_EQ(controller->GetAllocatedBytes(), 0u);
  }
}

TEST_F(MemoryManagerTest, ReleasingAnUnknownAddressIsLoggedAndIgnored) {
  MemoryManager& m = Manager();
  int local = 0;
  m.Free(&local);
  void* huge = m.Alloc(0x100000);
  m.Free(huge);
  m.Free(huge);  // a system-path block released twice
  const auto messages = Messages();
  // The stack address and the second release of the huge block each leave one message; the proper
  // release in between leaves none.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("log: MemoryManager::Free:"), std::string::npos);
}

TEST_F(MemoryManagerTest, ThreadSlotsComeInOrderAndEndedThreadsGiveThemBack) {
  MemoryManager& m = Manager();
  EXPECT_EQ(m.NextThreadSlot(), 0);  // this thread keeps slot 0
  int32_t first = -1, second = -1;
  // Thread a is joined before b starts, so its slot is free again by then; otherwise b would get
  // 2.
  std::thread a([&] { first = m.NextThreadSlot(); });
  a.join();
  std::thread b([&] { second = m.NextThreadSlot(); });
  b.join();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);  // a's slot came back when a ended
}

TEST_F(MemoryManagerTest, ASlotGivenBackGetsTheDefaultControllerAgain) {
  MemoryManager& m = Manager();
  m.NextThreadSlot();  // this thread keeps slot 0
  AbstractMemoryController* own = m.CreateController("SBC", "6");
  ASSERT_NE(own, nullptr);
  int32_t slotOfA = -1;
  std::thread a([&] {
    slotOfA = m.NextThreadSlot();
    MemoryManager::SetThreadControllerIndex(slotOfA);
    // Changes the slot's entry, not just this thread's choice. Unless the entry were reset when
    // the thread ends, the next holder of the slot would allocate from this controller.
    ASSERT_TRUE(m.SetController(own, slotOfA));
    void* p = m.Alloc(100);
    EXPECT_EQ(m.GetOwner(p), own);
    m.Free(p);
  });
  a.join();
  int32_t slotOfB = -1;
  AbstractMemoryController* ownerOfB = nullptr;
  std::thread b([&] {
    slotOfB = m.NextThreadSlot();
    MemoryManager::SetThreadControllerIndex(slotOfB);
    void* p = m.Alloc(100);
    ownerOfB = m.GetOwner(p);
    m.Free(p);
  });
  b.join();
  EXPECT_EQ(slotOfB, slotOfA);
  EXPECT_EQ(ownerOfB, m.GetDefaultController());
  EXPECT_EQ(m.GetController(slotOfA), m.GetDefaultController());
  // The slot points to the default controller again, so nothing in the table refers to this one
  // when it is destroyed.
  delete own;
}

TEST_F(MemoryManagerTest, ShortLivedThreadsNeverExhaustTheSlots) {
  MemoryManager& m = Manager();
  int32_t highest = 0;
  bool allFromController = true;
  // 300 threads are more than the 256 slots, so slots that didn't come back would run out.
  for (int i = 0; i < 300; ++i) {
    std::thread t([&] {
      const int32_t slot = m.NextThreadSlot();
      MemoryManager::SetThreadControllerIndex(slot);
      // Plain variables are enough here: one thread runs at a time, and each join comes before the
      // next start.
      highest = std::max(highest, slot);
      void* p = m.Alloc(100);
      // A slot past the table has no controller and its blocks no owner, so this turns false if
      // the slots run out.
      allFromController = allFromController && m.GetOwner(p) != nullptr;
      m.Free(p);
    });
    t.join();
  }
  EXPECT_LT(highest, 2);
  EXPECT_TRUE(allFromController);
}

TEST_F(MemoryManagerTest, SlotsInUseAreNotHandedOutTwiceAndSlotsAbove255UseTheSystem) {
  MemoryManager& m = Manager();
  std::atomic<int> ready{0};
  std::atomic<bool> release{false};
  std::vector<std::thread> holders;
  // Two more threads than the table has slots. All of them stay alive until release is set,
  // because a thread that ends gives its slot back and another could get the same number.
  std::vector<int32_t> slots(kv::kThreadSlotCount + 2);
  for (size_t i = 0; i < slots.size(); ++i) {
    holders.emplace_back([&, i] {
      slots[i] = m.NextThreadSlot();
      ++ready;
      while (!release) std::this_thread::yield();
    });
  }
  while (ready < int(slots.size())) std::this_thread::yield();
  std::vector<int32_t> sorted = slots;
  std::sort(sorted.begin(), sorted.end());
  // With the numbers sorted, equal ones would be neighbours. No duplicates and a highest number of
  // size - 1 mean that the slots were given out without a gap.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_EQ(sorted.back(), int32_t(slots.size()) - 1);
  release = true;
  for (auto& t : holders) t.join();

  // With no controller at this index even 32 bytes come from the system, which is why the block
  // has a huge size but no owner.
  MemoryManager::SetThreadControllerIndex(300);
  EXPECT_EQ(m.GetController(300), nullptr);
  void* p = m.Alloc(32);
  EXPECT_EQ(m.GetOwner(p), nullptr);
  EXPECT_GT(m.GetHugeSize(p), 0u);
  m.Free(p);
}

TEST_F(MemoryManagerTest, ReallocMovesBlocksAcrossPoolsKeepingTheSmallerSize) {
  MemoryManager& m = Manager();
  auto* p = static_cast<unsigned char*>(m.Alloc(100));
  for (int i = 0; i < 100; ++i) p[i] = static_cast<unsigned char>(i);
  auto* q = static_cast<unsigned char*>(m.Realloc(p, 70000));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(m.GetOwner(q), m.GetSharedController());
  for (int i = 0; i < 100; ++i) ASSERT_EQ(q[i], i);
  // Marks the bytes past the first 100, so that the next move shows whether all 70000 were copied
  // and not just the original ones.
  std::memset(q + 100, 0x5A, 70000 - 100);
  auto* r = static_cast<unsigned char*>(m.Realloc(q, 0x90000));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(m.GetOwner(r), nullptr);
  EXPECT_EQ(r[99], 99);
  EXPECT_EQ(r[69999], 0x5A);
  // From the system path back to a small block: only the new size is copied.
  auto* s = static_cast<unsigned char*>(m.Realloc(r, 20));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(m.GetOwner(s), m.GetDefaultController());
  EXPECT_EQ(s[19], 19);
  // The old system block is no longer known, so Realloc released it after copying.
  EXPECT_EQ(m.GetHugeSize(r), 0u);
  // A block the allocator never handed out is left alone.
  int local = 7;
  // An unknown address gives null instead of a fresh block, since there is no known size to copy.
  EXPECT_EQ(m.Realloc(&local, 8), nullptr);
  m.Free(s);
}

TEST_F(MemoryManagerTest, AlignedRequestsAreAlignedOnEveryRoute) {
  MemoryManager& m = Manager();
  // The last two alignments are a whole 64 KB page and 2 MB, far more than the 24 bytes asked for
  // would bring by themselves.
  for (size_t alignment : {size_t(32), size_t(256), size_t(4096), size_t(0x10000), size_t(1) << 21}) {
    SCOPED_TRACE(alignment);
    void* p = m.AllocAligned(24, alignment);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
    m.Free(p);
  }
  // 3 is not a power of two, so the request is refused with null.
  EXPECT_EQ(m.AllocAligned(24, 3), nullptr);
}

TEST_F(MemoryManagerTest, ControllersAreMadeByClassNameAndInstalledIntoSlots) {
  MemoryManager& m = Manager();
  // The manager has registered "SBC" itself, so a second registration is refused and reported, and
  // the first one stays in force.
  EXPECT_FALSE(m.RegisterControllerClass(&kv::SystemBlockController::Create, "SBC"));
  EXPECT_EQ(m.CreateController("XYZ", "16"), nullptr);
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "log: MemoryManager::RegisterControllerClass: class \"SBC\" refused: the name is registered already");
  EXPECT_EQ(messages[1], "log: MemoryManager::CreateController: no controller class \"XYZ\"");
  AbstractMemoryController* c = m.CreateController("SBC", "6");
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->GetName(), "SBC");
  // The first chunk is taken when the controller is made, before any allocation: 6 granules of 1
  // MB.
  EXPECT_EQ(c->GetTotalMb(), 6u);
  EXPECT_FALSE(m.SetController(nullptr, 3));
  // The table ends at 255, so 256 is the first index refused.
  EXPECT_FALSE(m.SetController(c, 256));
  EXPECT_FALSE(m.SetController(c, -1));
  EXPECT_TRUE(m.SetController(c, 3));
  EXPECT_EQ(m.GetController(3), c);
  MemoryManager::SetThreadControllerIndex(3);
  void* p = m.Alloc(200);
  EXPECT_EQ(m.GetOwner(p), c);
  m.Free(p);
  // Points the slot back to the default before the delete; otherwise slot 3 would keep a pointer
  // to a destroyed controller.
  ASSERT_TRUE(m.SetController(m.GetDefaultController(), 3));
  delete c;  // its granules go back to the manager
  EXPECT_EQ(m.GetOwner(p), nullptr);
}

TEST_F(MemoryManagerTest, ShortBaseRegionsShowTheStartupMessageAndTheAllocatorGoesOn) {
  kv::MemoryConfig config;
  // 24 regions of 16 MB are the 384 MB named in the message. After two regions 8 granules remain,
  // too few for a third.
  config.arenaGranules = 40;  // room for two regions of 16 granules out of 24
  MemoryManager& m = Manager(config);
  m.ReportStartup();
  m.ReportStartup();  // once only
  auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "MessageBox (error) [ERROR: Not enough memory!] Can't allocate 384Mb of memory!\nYou have to increase "
            "system page file's size to solve the problem.");
  void* p = m.Alloc(16);
  EXPECT_NE(p, nullptr);
  m.Free(p);

  // Both default controllers hold the 32 granules there are: a new one finds none.
  AbstractMemoryController* starved = m.CreateController("SBC", "16");
  ASSERT_NE(starved, nullptr);
  // Making the controller succeeds without a chunk; the shortage shows only at the first request,
  // which gives null and a second message.
  EXPECT_EQ(starved->Alloc(16), nullptr);
  messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "MessageBox (error) [ERROR] Not enough memory!");
  delete starved;
}

TEST_F(MemoryManagerTest, SystemPathFailureShowsTheHugeBlockMessage) {
  MemoryManager& m = Manager();
  // 1 << 50 is the 1125899906842624 bytes in the message. The failure comes back as null, together
  // with a single message box.
  EXPECT_EQ(m.Alloc(size_t(1) << 50), nullptr);
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "MessageBox (error) [ERROR: Can't allocate huge block!] Can't allocate 1125899906842624 bytes of memory!");
}

}  // namespace
