#include "engine/Landscape/RoamSplitTree.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace ROAM {
namespace {

double SquaredDistance(const crvVec3& a, const crvVec3& b) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dz = static_cast<double>(b.z) - a.z;
  return dx * dx + dz * dz;
}

// The levels at which a triangle of the roots can still be split. Two levels down a rectangle's
// triangle is similar to its grandparent at half the size: at even levels 2j every squared
// hypotenuse is the root's over 4^j, at odd levels 2j + 1 at most the longer leg's over 4^j.
// Returns -1 for sizes that are not finite numbers.
int32_t SplittableLevels(const RoamCorners& root, float neverSplitSquared) {
  const double hypotenuse = SquaredDistance(root.leftCorner, root.rightCorner);
  const double leg =
      std::max(SquaredDistance(root.apex, root.leftCorner), SquaredDistance(root.apex, root.rightCorner));
  if (!std::isfinite(hypotenuse) || !std::isfinite(leg)) return -1;
  // A little slack for the rounding of the corners' midpoints.
  const double bound = static_cast<double>(neverSplitSquared) * 0.999;
  int32_t levels = 0;
  for (double even = hypotenuse, odd = leg; levels <= RoamSplitTree::kMaxSplitLevels; even /= 4.0, odd /= 4.0) {
    if (even < bound) break;
    ++levels;
    if (odd < bound) break;
    ++levels;
  }
  return levels;
}

SplitNode LeftChildOf(SplitNode node) { return node.leftChild(); }
SplitNode RightChildOf(SplitNode node) { return node.rightChild(); }

// Below a triangle with its hypotenuse on an edge, the next triangles with theirs on it are the
// grandchildren by left then right and by right then left: the paths of `pairs` such steps are
// the pairs of bits 01 or 10, one for each bit of `choice`.
uint32_t AlongEdgePath(uint32_t choice, uint32_t pairs) {
  uint64_t spread = choice;  // bit i moved to bit 2i
  spread = (spread | (spread << 16)) & 0x0000FFFF0000FFFFull;
  spread = (spread | (spread << 8)) & 0x00FF00FF00FF00FFull;
  spread = (spread | (spread << 4)) & 0x0F0F0F0F0F0F0F0Full;
  spread = (spread | (spread << 2)) & 0x3333333333333333ull;
  spread = (spread | (spread << 1)) & 0x5555555555555555ull;
  const uint64_t low = 0x5555555555555555ull & ((uint64_t{1} << (2 * pairs)) - 1);
  return static_cast<uint32_t>((spread << 1) | (spread ^ low));
}

}  // namespace

bool RoamSplitTree::reset(const RoamCorners& first, const RoamCorners& second, float neverSplitSquared) {
  m_roots[0] = first;
  m_roots[1] = second;
  m_active = false;
  m_limit = 0;
  const int32_t levels =
      std::max(SplittableLevels(first, neverSplitSquared), SplittableLevels(second, neverSplitSquared));
  // One level more than the bound asks for, against its rounding.
  if (levels < 0 || levels + 1 > kMaxSplitLevels) {
    for (std::vector<uint64_t>& bits : m_bits) bits.clear();
    for (std::vector<uint64_t>& bits : m_whole) bits.clear();
    return false;
  }
  m_limit = uint32_t{1} << (levels + 1);
  for (std::vector<uint64_t>& bits : m_bits) bits.assign((m_limit + 63) / 64, 0);
  for (std::vector<uint64_t>& bits : m_whole) bits.assign((wholeLimit() + 63) / 64, 0);
  m_active = true;
  return true;
}

size_t RoamSplitTree::splitCount() const {
  size_t count = 0;
  for (const std::vector<uint64_t>& bits : m_bits) {
    for (const uint64_t word : bits) count += static_cast<size_t>(std::popcount(word));
  }
  return count;
}

// The children's neighbours as tBinTri::split and forceSplit link them: the left child's base
// neighbour is the right child of the parent's left neighbour, its right neighbour the right
// child of the parent's base neighbour; the right child mirrors that. A left child's left
// neighbour and a right child's right neighbour are their sibling. So a base neighbour is found
// by climbing two levels at a time while the two steps differ (left then right, or right then
// left: the hypotenuse lies along the grandparent's), until two equal steps (their sibling
// link) end the climb, and descending again by the opposite children: the steps up to that
// pair, inverted. A climb to the root crosses to the other root; one to a root's child ends on
// the border.
SplitNode RoamSplitTree::baseNeighbour(SplitNode node) const {
  if (node.index == 0) return {};
  const uint32_t steps = static_cast<uint32_t>(std::bit_width(node.index)) - 1;  // below the root
  // Bit 2m set where steps 2m and 2m + 1 (from the last) are equal, for the pairs below the root.
  const uint32_t equalPairs = ~(node.index ^ (node.index >> 1)) & 0x55555555u & (((uint32_t{1} << steps) - 1u) >> 1);
  if (equalPairs != 0) {
    const uint32_t inverted = static_cast<uint32_t>(std::countr_zero(equalPairs)) + 2;
    return {node.root, node.index ^ ((uint32_t{1} << inverted) - 1u)};
  }
  if (steps % 2 != 0) return {};
  return {1u - (node.root & 1), node.index ^ ((uint32_t{1} << steps) - 1u)};
}

SplitNode RoamSplitTree::leftNeighbour(SplitNode node) const {
  if (node.index <= 1) return {};
  if ((node.index & 1) == 0) return {node.root, node.index + 1};
  return LeftChildOf(baseNeighbour(node.parent()));
}

SplitNode RoamSplitTree::rightNeighbour(SplitNode node) const {
  if (node.index <= 1) return {};
  if ((node.index & 1) == 0) return RightChildOf(baseNeighbour(node.parent()));
  return {node.root, node.index - 1};
}

void RoamSplitTree::forceSplit(SplitNode node) {
  const SplitNode base = baseNeighbour(node);
  // A base neighbour that does not exist yet lies inside a coarser triangle: that one is split
  // first, so that the two form a diamond.
  if (!base.none() && !exists(base)) forceSplit(base.parent());
  setSplit(node);
  if (!base.none()) setSplit(base);
}

void RoamSplitTree::splitMissingBase(SplitNode base) {
  if (!exists(base)) forceSplit(base.parent());
  setSplit(base);
}

void RoamSplitTree::splitAlongEdge(SplitNode side, Edge edge, int32_t levels) {
  if (side.none()) return;
  // A left child's hypotenuse lies along its parent's left edge, a right child's along the
  // right edge.
  uint32_t first = side.index;
  int32_t depth = 0;
  if (edge != Edge::kBase) {
    first = first * 2 + (edge == Edge::kRight ? 1u : 0u);
    depth = 1;
  }
  for (uint32_t pairs = 0; depth < levels; ++pairs, depth += 2) {
    const uint32_t level = first << (2 * pairs);
    for (uint32_t choice = 0; choice < (uint32_t{1} << pairs); ++choice) {
      splitBase({side.root, level | AlongEdgePath(choice, pairs)});
    }
  }
}

void RoamSplitTree::splitRange(uint32_t root, uint32_t first, uint32_t last) {
  last = std::min(last, m_limit);
  if (first >= last) return;
  std::vector<uint64_t>& bits = m_bits[root & 1];
  const uint32_t firstWord = first >> 6;
  const uint32_t lastWord = (last - 1) >> 6;
  const uint64_t head = ~uint64_t{0} << (first & 63);
  const uint64_t tail = ~uint64_t{0} >> (63 - ((last - 1) & 63));
  if (firstWord == lastWord) {
    bits[firstWord] |= head & tail;
    return;
  }
  bits[firstWord] |= head;
  std::fill(bits.begin() + firstWord + 1, bits.begin() + lastWord, ~uint64_t{0});
  bits[lastWord] |= tail;
}

void RoamSplitTree::markWhole(SplitNode node) {
  if (node.index != 0 && node.index < wholeLimit()) {
    m_whole[node.root & 1][node.index >> 6] |= uint64_t{1} << (node.index & 63);
  }
}

bool RoamSplitTree::insideWhole(SplitNode node) const {
  if (node.root > 1) return false;
  const std::vector<uint64_t>& whole = m_whole[node.root];
  uint32_t index = node.index;
  // No mark lies deeper than the marks kept.
  while (index >= wholeLimit()) index >>= 1;
  for (; index != 0; index >>= 1) {
    if (((whole[index >> 6] >> (index & 63)) & 1) != 0) return true;
  }
  return false;
}

}  // namespace ROAM
