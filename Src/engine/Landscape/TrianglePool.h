#pragma once
// ROAM::TrianglePool: the storage of one ROAM tree's split triangles. A build makes about two
// million of them; one heap block each, and a destructor walk of the whole tree to free them,
// cost far more than the refinement itself. The pool hands them out in order from large blocks
// and frees the blocks when it goes, without running the triangles' destructors: a triangle in
// the pool makes its children in the same pool (tBinTri.h), so nothing it holds needs freeing.
// Rules: one thread at a time (the thread that splits the tree's triangles); the triangles die
// with the pool.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace ROAM {

class TrianglePool {
 public:
  TrianglePool() = default;
  TrianglePool(const TrianglePool&) = delete;
  TrianglePool& operator=(const TrianglePool&) = delete;

  // A new T (a triangle type) in the pool.
  template <class T>
  T* make() {
    static_assert(alignof(T) <= kAlignment && sizeof(T) <= kBlockBytes);
    return new (allocate(sizeof(T))) T();
  }
  // The triangles made so far.
  size_t count() const { return m_count; }

 private:
  static constexpr size_t kAlignment = alignof(std::max_align_t);
  static constexpr size_t kBlockBytes = size_t{1} << 20;

  void* allocate(size_t bytes) {
    bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
    if (m_blocks.empty() || m_used + bytes > kBlockBytes) {
      m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockBytes));
      m_used = 0;
    }
    void* place = m_blocks.back().get() + m_used;
    m_used += bytes;
    ++m_count;
    return place;
  }

  std::vector<std::unique_ptr<std::byte[]>> m_blocks;
  size_t m_used = 0;
  size_t m_count = 0;
};

}  // namespace ROAM
