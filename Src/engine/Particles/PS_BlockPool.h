#pragma once
// crv::PS_BlockPool: fixed-size blocks carved from slabs, handed out and taken back through a
// free list. Batched particles are born and die by the thousand every second; taking them from
// here keeps them close together in memory and spares the heap a call per particle.
// Rules: main thread; a slab is kept for the life of the pool once made.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace crv {

class PS_BlockPool {
 public:
  // `blockSize` bytes per block (rounded up to the maximum alignment), `blocksPerSlab` a slab.
  PS_BlockPool(size_t blockSize, size_t blocksPerSlab);
  ~PS_BlockPool();
  PS_BlockPool(const PS_BlockPool&) = delete;
  PS_BlockPool& operator=(const PS_BlockPool&) = delete;

  void* Allocate();
  // `block` came from Allocate of this pool.
  void Release(void* block);

  size_t BlockSize() const { return m_blockSize; }
  size_t LiveBlocks() const { return m_live; }
  size_t Slabs() const { return m_slabs.size(); }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  void AddSlab();

  size_t m_blockSize;
  size_t m_blocksPerSlab;
  std::vector<std::unique_ptr<std::byte[]>> m_slabs;
  FreeBlock* m_free = nullptr;
  size_t m_live = 0;
};

}  // namespace crv
