// The block pool batched particles live in: blocks are reused, slabs grow on demand and blocks
// never overlap; batched particles come from it and go back to it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>


#include "engine/Particles/PS_BlockPool.h"
#include "platform/Memory/SanitizerPoison.h"
#include "engine/Particles/tPS_Particle.h"

namespace {

using crv::PS_BlockPool;

TEST(ParticlePool, BlocksAreAlignedDistinctAndGrowBySlab) {
  PS_BlockPool pool(3, 4);
  EXPECT_EQ(pool.BlockSize() % alignof(std::max_align_t), 0u);
  std::vector<void*> blocks;
  for (int i = 0; i < 9; ++i) {
    void* b = pool.Allocate();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % alignof(std::max_align_t), 0u);
    // Writing a whole block must not touch another one (ASan and the check below see overlaps).
    std::memset(b, i, pool.BlockSize());
    blocks.push_back(b);
  }
  EXPECT_EQ(pool.Slabs(), 3u);
  EXPECT_EQ(pool.LiveBlocks(), 9u);
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(static_cast<unsigned char*>(blocks[i])[pool.BlockSize() - 1], i);
  }
  EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
  for (void* b : blocks) pool.Release(b);
  EXPECT_EQ(pool.LiveBlocks(), 0u);
}

TEST(ParticlePool, AReleasedBlockIsHandedOutAgainWithoutANewSlab) {
  PS_BlockPool pool(64, 2);
  void* a = pool.Allocate();
  void* b = pool.Allocate();
  pool.Release(a);
  EXPECT_EQ(pool.Allocate(), a);
  EXPECT_EQ(pool.Slabs(), 1u);
  pool.Release(nullptr);
  EXPECT_EQ(pool.LiveBlocks(), 2u);
  pool.Release(a);
  pool.Release(b);
}

#if defined(__SANITIZE_ADDRESS__)
// A block in the free list stays poisoned, so the sanitizer still reports a particle used after
// its deletion; a block handed out is usable whole.
TEST(ParticlePool, FreeBlocksArePoisonedForTheSanitizerAndHandedOutOnesAreNot) {
  crv::PS_BlockPool pool(48, 4);
  void* block = pool.Allocate();
  for (size_t i = 0; i < 48; ++i) ASSERT_FALSE(platform::IsPoisoned(static_cast<char*>(block) + i));
  void* spare = pool.Allocate();
  EXPECT_TRUE(platform::IsPoisoned(static_cast<char*>(spare) + 48)) << "the next free block";
  pool.Release(block);
  EXPECT_TRUE(platform::IsPoisoned(block));
  EXPECT_TRUE(platform::IsPoisoned(static_cast<char*>(block) + 47));
  pool.Release(spare);
}
#endif

TEST(ParticlePool, BatchedParticlesReuseTheBlocksOfDeletedOnes) {
  auto* first = new crv::tPS_Particle_Fx(0, {});
  const int32_t live = crv::tPS_Particle_Fx::LiveCount();
  delete first;
  EXPECT_EQ(crv::tPS_Particle_Fx::LiveCount(), live - 1);
  auto* second = new crv::tPS_Particle_Fx(1, {});
  EXPECT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  EXPECT_EQ(second->ShaderId(), 1);
  delete second;
}

}  // namespace
