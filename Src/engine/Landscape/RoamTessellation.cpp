#include "engine/Landscape/RoamTessellation.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/LandscapeText.h"
#include "engine/Landscape/RoamHeightBound.h"
#include "engine/Landscape/RoamPatches.h"
#include "engine/Landscape/RoamSplitTree.h"
#include "zorez/Text/kvString.h"

namespace ROAM {
namespace {

std::atomic<bool>& FineSwitch() {
  static std::atomic<bool> fine{false};
  return fine;
}

std::atomic<uint32_t>& Visits() {
  static std::atomic<uint32_t> visits{0};
  return visits;
}

// Counts a tessellation's visits and adds them to the process-wide counter in batches (an
// atomic add costs more than most visits); every visit whose count is a multiple of
// kVisitsPerProgressLine posts the progress line (from any thread: the text travels through the
// locked posted queue), as if they had been counted one by one.
class VisitCounter {
 public:
  VisitCounter() = default;
  VisitCounter(const VisitCounter&) = delete;
  VisitCounter& operator=(const VisitCounter&) = delete;
  ~VisitCounter() { flush(); }

  void count(uint32_t visits = 1) {
    m_pending += visits;
    if (m_pending >= kBatch) flush();
  }

 private:
  static constexpr uint32_t kBatch = 4096;

  void flush() {
    if (m_pending == 0) return;
    const uint32_t before = Visits().fetch_add(m_pending, std::memory_order_relaxed);
    // The counts before + 1 to before + pending, split where the 32-bit counter wraps.
    constexpr uint64_t kWrap = uint64_t{1} << 32;
    const uint64_t first = uint64_t{before} + 1;
    const uint64_t last = uint64_t{before} + m_pending;
    for (const uint64_t wrapped : {uint64_t{0}, kWrap}) {
      const uint64_t low = std::max(first, wrapped) - wrapped;
      if (last < wrapped || std::max(first, wrapped) > std::min(last, wrapped + kWrap - 1)) continue;
      const uint64_t high = std::min(last, wrapped + kWrap - 1) - wrapped;
      for (uint64_t visits = (low + kVisitsPerProgressLine - 1) / kVisitsPerProgressLine * kVisitsPerProgressLine;
           visits <= high; visits += kVisitsPerProgressLine) {
        const kv::kvString line =
            kv::kvString::Format(u"points %i", static_cast<int32_t>(static_cast<uint32_t>(visits)));
        crv::crvPostLandscapeText(line.CStr());
      }
    }
    m_pending = 0;
  }

  uint32_t m_pending = 0;
};

void Tessellate(tBinTri& triangle, const crv::HeightMap& heightSource, VisitCounter& visits) {
  // Down the left children by recursion, along the right children by the loop: every leaf is met.
  for (tBinTri* t = &triangle; t != nullptr;) {
    visits.count();
    if (t->leftChild) {
      Tessellate(*t->leftChild, heightSource, visits);
      t = t->rightChild.get();
      continue;
    }
    if (!hypotenuseNeedsSplit(*t, heightSource)) return;
    t->forceSplit();
    Tessellate(*t->leftChild, heightSource, visits);
    t = t->rightChild.get();
  }
}

// Tessellate on a split tree. Every corner carries height 0, so a split test's error is the
// height source's height at the hypotenuse midpoint.
class SplitTreeWalk {
 public:
  SplitTreeWalk(RoamSplitTree& tree, const crv::HeightMap& heightSource, const RoamHeightBound* certainSplits,
                VisitCounter& visits)
      : m_tree(tree), m_heightSource(heightSource), m_visits(visits) {
    const RoamCorners& root = tree.rootCorners(0);
    const RoamCorners& other = tree.rootCorners(1);
    const auto legSquared = [](const crvVec3& a, const crvVec3& b) {
      const float dx = b.x - a.x;
      const float dz = b.z - a.z;
      return dx * dx + dz * dz;
    };
    float magnitude = 0.0f;
    bool flat = true;
    for (const RoamCorners* corners : {&root, &other}) {
      for (const crvVec3* c : {&corners->apex, &corners->leftCorner, &corners->rightCorner}) {
        magnitude = std::max({magnitude, std::fabs(c->x), std::fabs(c->z)});
        flat = flat && c->y == 0.0f;
      }
    }
    // Only a square's triangles halve their squared hypotenuse at every level, so that a
    // subtree's shape follows from its root's size alone.
    const bool square = legSquared(root.apex, root.leftCorner) == legSquared(root.apex, root.rightCorner) &&
                        legSquared(other.apex, other.leftCorner) == legSquared(other.apex, other.rightCorner);
    if (certainSplits != nullptr && square && flat && std::isfinite(magnitude)) m_certainSplits = certainSplits;
    m_fine = fineTessellation();
    if (m_certainSplits == nullptr) return;
    // The levels of split triangles of a subtree, by the level of its root: each level halves the
    // squared hypotenuse. A level near the bound (where the corners' rounding could decide) is
    // left to the walk (0).
    const double ulp = std::nextafter(magnitude, std::numeric_limits<float>::infinity()) - magnitude;
    const double neverSplit = m_fine ? kNeverSplitSquaredFine : kNeverSplitSquared;
    const float dx = root.rightCorner.x - root.leftCorner.x;
    const float dz = root.rightCorner.z - root.leftCorner.z;
    double squared = static_cast<double>(dx * dx + dz * dz);
    for (int32_t& whole : m_wholeLevels) {
      int32_t levels = 0;
      for (double level = squared; level >= neverSplit * 0.5 && levels <= RoamSplitTree::kMaxSplitLevels;
           level /= 2.0) {
        const double slack = 200.0 * ulp * std::sqrt(level) + 1e-5 * neverSplit;
        if (std::fabs(level - neverSplit) <= slack) {
          levels = 0;
          break;
        }
        if (level < neverSplit) break;
        ++levels;
      }
      whole = levels;
      squared /= 2.0;
    }
  }

  uint32_t wholeVisits() const { return m_wholeVisits; }

  void walk(SplitNode node, RoamCorners corners) {
    // Down the left children by recursion, along the right children by the loop.
    for (;;) {
      if (m_certainSplits != nullptr && refineWhole(node, corners)) return;
      m_visits.count();
      if (!m_tree.isSplit(node)) {
        if (!hypotenuseNeedsSplit(corners.leftCorner, corners.rightCorner, m_heightSource)) return;
        m_tree.forceSplit(node);
      }
      const crvVec3& l = corners.leftCorner;
      const crvVec3& r = corners.rightCorner;
      const crvVec3 middle{(l.x + r.x) / 2.0f, 0.0f, (l.z + r.z) / 2.0f};
      walk(node.leftChild(), {middle, corners.apex, corners.leftCorner});
      corners = RoamCorners{middle, corners.rightCorner, corners.apex};
      node = node.rightChild();
    }
  }

 private:
  // Subtrees smaller than this are walked: the proof would cost more than their tests.
  static constexpr int32_t kLeastWholeLevels = 4;

  // When every split test in the subtree is certain to say yes, splits every triangle in it
  // that the length bound lets split (the walk would reach each of them while a leaf or split
  // already, and split it), counts the visits of its every triangle and splits what those
  // forced splits split across its borders; true then.
  bool refineWhole(SplitNode node, const RoamCorners& corners) {
    const crvVec3& l = corners.leftCorner;
    const crvVec3& r = corners.rightCorner;
    const float dx = r.x - l.x;
    const float dz = r.z - l.z;
    const float squared = dx * dx + dz * dz;
    const int32_t levels = m_wholeLevels[std::min<size_t>(std::bit_width(node.index) - 1, m_wholeLevels.size() - 1)];
    if (levels < kLeastWholeLevels) return false;
    if (((uint64_t{node.index} + 1) << (levels - 1)) > m_tree.indexLimit()) return false;
    // The largest tested error bound of the subtree, against the least |height| under it.
    float bound = std::min(squared, kAlwaysSplitSquared) / 400.0f;
    if (m_fine) bound *= 0.025f;
    const float height =
        m_certainSplits->minAbsHeight(std::min({corners.apex.x, l.x, r.x}), std::min({corners.apex.z, l.z, r.z}),
                                      std::max({corners.apex.x, l.x, r.x}), std::max({corners.apex.z, l.z, r.z}));
    if (!(static_cast<double>(bound) * 1.001 < static_cast<double>(height) * height)) return false;

    for (int32_t depth = 0; depth < levels; ++depth) {
      m_tree.splitRange(node.root, node.index << depth, (node.index + 1) << depth);
    }
    m_visits.count((uint32_t{2} << levels) - 1);
    m_wholeVisits += (uint32_t{2} << levels) - 1;
    m_tree.markWhole(node);
    // Each split triangle with its hypotenuse on the subtree's border splits its base neighbour
    // across it: the triangles of the neighbour at the node's level whose hypotenuse lies along
    // the shared edge (the node's legs meet its neighbours' opposite legs). The result does not
    // depend on their order. Along a neighbour refined whole before, they are all split already.
    const SplitNode base = m_tree.baseNeighbour(node);
    const SplitNode left = m_tree.leftNeighbour(node);
    const SplitNode right = m_tree.rightNeighbour(node);
    if (!base.none() && !m_tree.insideWhole(base)) m_tree.splitAlongEdge(base, RoamSplitTree::Edge::kBase, levels);
    if (!left.none() && !m_tree.insideWhole(left)) m_tree.splitAlongEdge(left, RoamSplitTree::Edge::kRight, levels);
    if (!right.none() && !m_tree.insideWhole(right)) m_tree.splitAlongEdge(right, RoamSplitTree::Edge::kLeft, levels);
    return true;
  }

  RoamSplitTree& m_tree;
  const crv::HeightMap& m_heightSource;
  VisitCounter& m_visits;
  const RoamHeightBound* m_certainSplits = nullptr;
  std::array<int32_t, RoamSplitTree::kMaxSplitLevels + 1> m_wholeLevels{};
  bool m_fine = false;
  uint32_t m_wholeVisits = 0;
};

}  // namespace

void tXRBinTree::collectPatch(tBinTri& root, int32_t /*depthLeft*/, RoamPatchList& patches) { patches.append(root); }

tBinTri::ChildPointer makeLandscapeChild(TrianglePool* pool, uint32_t parentFlags) {
  tBinTri::ChildPointer child = tBinTri::makeChild<tXRBinTree>(pool);
  child->flags = (parentFlags & ~0x1Eu) | tBinTri::kCoordinates;
  return child;
}

void setFineTessellation(bool fine) { FineSwitch().store(fine, std::memory_order_relaxed); }
bool fineTessellation() { return FineSwitch().load(std::memory_order_relaxed); }

bool hypotenuseNeedsSplit(const tBinTri& triangle, const crv::HeightMap& heightSource) {
  return hypotenuseNeedsSplit(triangle.leftCorner, triangle.rightCorner, heightSource);
}

bool hypotenuseNeedsSplit(const crvVec3& l, const crvVec3& r, const crv::HeightMap& heightSource) {
  const float dx = r.x - l.x;
  const float dz = r.z - l.z;
  const float squared = dx * dx + dz * dz;
  if (squared > kAlwaysSplitSquared) return true;
  const bool fine = fineTessellation();
  if (squared < (fine ? kNeverSplitSquaredFine : kNeverSplitSquared)) return false;
  // Only the length bounds decide most triangles (the finest ones above all): the height is
  // asked for when it matters.
  const float height = heightSource.heightAt((l.x + r.x) / 2.0f, (l.z + r.z) / 2.0f, nullptr);
  float bound = squared / 400.0f;
  if (fine) bound *= 0.025f;
  const float error = height - (l.y + r.y) / 2.0f;
  return bound < error * error;
}

void tessellate(tBinTri& triangle, const crv::HeightMap& heightSource) {
  VisitCounter visits;
  Tessellate(triangle, heightSource, visits);
}

uint32_t tessellate(RoamSplitTree& tree, uint32_t root, const crv::HeightMap& heightSource,
                    const RoamHeightBound* certainSplits) {
  VisitCounter visits;
  SplitTreeWalk walk(tree, heightSource, certainSplits, visits);
  walk.walk({root & 1, 1}, tree.rootCorners(root));
  return walk.wholeVisits();
}

uint32_t tessellationVisits() { return Visits().load(std::memory_order_relaxed); }

}  // namespace ROAM
