#pragma once
// logic::FigureCrossings: the outline crossings of figure pairs, remembered for one placement pass.
// The searches of one pass grow the same houses and footprints again and again at one clearance;
// each pair's crossings are computed once and then copied, in the order the figures give them.
// The record keeps its storage from pass to pass: a pass that meets no more pairs than an earlier
// one allocates nothing.
// Rules: logic thread only. The figures must outlive the record and keep their outlines (radius,
// points, box) until clear(): whoever changes a radius clears the record first. Lookups only; the
// record is never iterated, so its hashing order cannot reach the battle.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "logic/Core/GenerationTable.h"
#include "logic/Core/PointT.h"
#include "logic/Orders/Figure.h"

namespace logic {

class FigureCrossings {
 public:
  // Forgets every pair.
  void clear() {
    m_ranges.clear();
    m_points.clear();
  }
  size_t pairs() const { return m_ranges.size(); }

  // Appends to points what Figure::intersectWith(figure, other, points) appends.
  void intersect(Figure& figure, Figure& other, std::vector<common::PointT<float>>& points);

 private:
  struct Pair {
    const Figure* figure = nullptr;
    const Figure* other = nullptr;
    friend bool operator==(const Pair& a, const Pair& b) { return a.figure == b.figure && a.other == b.other; }
  };
  struct PairHash {
    uint64_t operator()(const Pair& pair) const {
      const auto a = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pair.figure));
      const auto b = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pair.other));
      return a * 0xC2B2AE3D27D4EB4Full + b;
    }
  };
  struct Range {
    uint32_t first = 0;
    uint32_t count = 0;
  };
  GenerationTable<Pair, Range, PairHash> m_ranges;
  std::vector<common::PointT<float>> m_points;  // every pair's crossings, pair after pair
};

}  // namespace logic
