#pragma once
// ROAM::RoamSplitTree: a refined ROAM tree as one split bit per triangle, without triangle
// objects. A fully refined 1024-unit square holds two million triangles: as objects they cost
// hundreds of megabytes and most of a build's time; as bits they take 256 KB.
// A triangle is named by its root (0 the first, 1 the second) and its heap index below it: the
// root is 1, the left child of h is 2h and its right child 2h + 1. A triangle exists when it is
// a root or its parent is split. The neighbours across its edges at its own level follow from
// its parent's (as tBinTri::split and forceSplit link them), so they are computed, never stored.
// Rules: one thread at a time (the builder's worker while it builds); the readers only read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Math/crvVec.h"

namespace ROAM {

struct SplitNode {
  uint32_t root = 0;
  uint32_t index = 0;  // 0: no triangle (beyond the border)

  bool none() const { return index == 0; }
  SplitNode leftChild() const { return {root, index == 0 ? 0u : index * 2}; }
  SplitNode rightChild() const { return {root, index == 0 ? 0u : index * 2 + 1}; }
  SplitNode parent() const { return {root, index >> 1}; }
};

// The corners of a triangle, as tBinTri holds them.
struct RoamCorners {
  crvVec3 apex;
  crvVec3 leftCorner;
  crvVec3 rightCorner;
};

class RoamSplitTree {
 public:
  // The deepest tree kept: 2^26 bits (8 MB) a root. A rectangle that could refine deeper is
  // refused (reset returns false).
  static constexpr int32_t kMaxSplitLevels = 26;

  RoamSplitTree() = default;
  RoamSplitTree(const RoamSplitTree&) = delete;
  RoamSplitTree& operator=(const RoamSplitTree&) = delete;

  // An unrefined tree over the two roots, sized for every level at which a triangle of their
  // rectangle can reach `neverSplitSquared` (the split test's lower length bound). False (and an
  // inactive tree) when the roots' size is not a finite number or needs more than
  // kMaxSplitLevels levels.
  bool reset(const RoamCorners& first, const RoamCorners& second, float neverSplitSquared);
  // Whether reset succeeded: the bits then hold the refinement.
  bool active() const { return m_active; }
  const RoamCorners& rootCorners(uint32_t root) const { return m_roots[root & 1]; }
  // Heap indices below this may be split.
  uint32_t indexLimit() const { return m_limit; }

  bool isSplit(SplitNode node) const {
    return node.index != 0 && node.index < m_limit &&
           ((m_bits[node.root][node.index >> 6] >> (node.index & 63)) & 1) != 0;
  }
  bool exists(SplitNode node) const { return node.index == 1 || isSplit(node.parent()); }
  // The split triangles of both roots.
  size_t splitCount() const;

  // The triangles across each edge at the node's own level (none on the border): the base
  // neighbour shares the hypotenuse, the left one the edge apex-leftCorner, the right one the
  // edge rightCorner-apex. They may not exist yet.
  SplitNode baseNeighbour(SplitNode node) const;
  SplitNode leftNeighbour(SplitNode node) const;
  SplitNode rightNeighbour(SplitNode node) const;

  // tBinTri::forceSplit on the leaf `node`: its base neighbour's coarser parent is split first
  // (and so on up), then the node and its base neighbour split together.
  void forceSplit(SplitNode node);
  // Splits the base neighbour `base` of a split node (as its forced split would have), unless
  // it is none or split already.
  void splitBase(SplitNode base) {
    if (!base.none() && !isSplit(base)) splitMissingBase(base);
  }
  // The edges of a triangle.
  enum class Edge { kBase, kLeft, kRight };
  // splitBase on every triangle below `side`, down to `levels` levels below it (`side` itself
  // included), whose hypotenuse lies along the edge `edge` of `side`: what a subtree refined
  // `levels` levels deep across that edge forces. Coarser ones first (each one's forced split
  // then finds its coarser neighbours split).
  void splitAlongEdge(SplitNode side, Edge edge, int32_t levels);
  // Marks every triangle with an index in [first, last) below `root` split.
  void splitRange(uint32_t root, uint32_t first, uint32_t last);
  // Records that every triangle below `node` that the length bound lets split is split (and
  // stays so); whether that holds of `node` through itself or a triangle above it. Marks are
  // kept above the last kUnmarkedLevels levels only (a subtree that shallow is not worth one):
  // a mark below is dropped, and insideWhole answers for the triangles above.
  static constexpr int32_t kUnmarkedLevels = 3;
  void markWhole(SplitNode node);
  bool insideWhole(SplitNode node) const;

 private:
  // splitBase on a base that is not split.
  void splitMissingBase(SplitNode base);
  // Heap indices below this keep marks (at least the roots').
  uint32_t wholeLimit() const { return (m_limit >> kUnmarkedLevels) | 1u; }
  void setSplit(SplitNode node) {
    if (node.index < m_limit) m_bits[node.root][node.index >> 6] |= uint64_t{1} << (node.index & 63);
  }

  std::vector<uint64_t> m_bits[2];
  std::vector<uint64_t> m_whole[2];
  uint32_t m_limit = 0;  // heap indices below this may be split
  RoamCorners m_roots[2];
  bool m_active = false;
};

}  // namespace ROAM
