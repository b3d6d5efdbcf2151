#include "engine/Particles/PS_BlockPool.h"

#include <cstddef>
#include <new>

#include "platform/Memory/SanitizerPoison.h"

namespace crv {
namespace {

// A free block is poisoned for the address sanitizer, so that a particle used after its deletion
// is still reported although its memory stays in the pool.
void Poison(void* block, size_t size) { platform::PoisonMemory(block, size); }
void Unpoison(void* block, size_t size) { platform::UnpoisonMemory(block, size); }

size_t RoundedBlock(size_t size) {
  constexpr size_t kAlign = alignof(std::max_align_t);
  const size_t atLeast = size < sizeof(void*) ? sizeof(void*) : size;
  return (atLeast + kAlign - 1) / kAlign * kAlign;
}

}  // namespace

PS_BlockPool::PS_BlockPool(size_t blockSize, size_t blocksPerSlab)
    : m_blockSize(RoundedBlock(blockSize)), m_blocksPerSlab(blocksPerSlab == 0 ? 1 : blocksPerSlab) {}

PS_BlockPool::~PS_BlockPool() {
  // Blocks still in use (objects destroyed after the pool) keep their slabs: freeing them would
  // leave those objects in freed memory.
  if (m_live != 0) {
    for (auto& slab : m_slabs) static_cast<void>(slab.release());
    return;
  }
  for (auto& slab : m_slabs) Unpoison(slab.get(), m_blockSize * m_blocksPerSlab);
}

void PS_BlockPool::AddSlab() {
  // operator new[] of std::byte gives memory aligned for any fundamental type.
  m_slabs.push_back(std::make_unique<std::byte[]>(m_blockSize * m_blocksPerSlab));
  std::byte* base = m_slabs.back().get();
  // Threaded so that the lowest address is handed out first.
  for (size_t i = m_blocksPerSlab; i-- > 0;) {
    auto* block = new (base + i * m_blockSize) FreeBlock{m_free};
    m_free = block;
  }
  Poison(base, m_blockSize * m_blocksPerSlab);
}

void* PS_BlockPool::Allocate() {
  if (m_free == nullptr) AddSlab();
  FreeBlock* block = m_free;
  Unpoison(block, m_blockSize);
  m_free = block->next;
  ++m_live;
  return block;
}

void PS_BlockPool::Release(void* block) {
  if (block == nullptr) return;
  m_free = new (block) FreeBlock{m_free};
  Poison(block, m_blockSize);
  --m_live;
}

}  // namespace crv
