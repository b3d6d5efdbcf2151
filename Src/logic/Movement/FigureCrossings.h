#pragma once
// logic::FigureCrossings: the outline crossings of figure pairs, remembered for one placement pass.
// The searches of one pass grow the same houses and footprints again and again at one clearance;
// each pair's crossings are computed once and then copied, in the order the figures give them.
// Rules: logic thread only. The figures must outlive the record and keep their outlines (radius,
// points, box) until clear(): whoever changes a radius clears the record first. Lookups only; the
// record is never iterated, so its hashing order cannot reach the battle.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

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
    size_t operator()(const Pair& pair) const {
      const size_t a = std::hash<const Figure*>()(pair.figure);
      return a ^ (std::hash<const Figure*>()(pair.other) + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    }
  };
  struct Range {
    uint32_t first = 0;
    uint32_t count = 0;
  };
  std::unordered_map<Pair, Range, PairHash> m_ranges;
  std::vector<common::PointT<float>> m_points;  // every pair's crossings, pair after pair
};

}  // namespace logic
