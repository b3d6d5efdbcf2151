/*
 * Gives each figure a small shape id by writing what its crossings depend on as 32-bit words, and
 * computes the crossings of a pair of ids the first time it is met. shapeOf gets the words from
 * ViewOf, tries the shape last recorded for the figure's address, then the chain of shapes with
 * the same hash, and adds a new shape only when both fail. Ids and ranges are positions in shared
 * vectors, so clear empties those vectors and the tables that index them together.
 */
#include "logic/Movement/FigureCrossings.h"

#include <bit>
#include <cstring>

namespace logic {

namespace {

// FNV-1a over the words taken two at a time (an odd last one alone).
uint64_t HashOf(const std::vector<uint32_t>& words) {
  uint64_t hash = 0xCBF29CE484222325ull;
  size_t i = 0;
  for (; i + 2 <= words.size(); i += 2)
    hash = (hash ^ (static_cast<uint64_t>(words[i]) << 32 | words[i + 1])) * 0x100000001B3ull;
  if (i < words.size()) hash = (hash ^ words[i]) * 0x100000001B3ull;
  return hash;
}

}  // namespace

void FigureCrossings::clear() {
  m_words.clear();
  m_shapes.clear();
  m_byHash.clear();
  m_ranges.clear();
  m_points.clear();
  m_byFigure.clear();
}

bool FigureCrossings::ViewOf(Figure& figure, ShapeView& view) {
  const int32_t kind = figure.getKind();
  view.head[0] = static_cast<uint32_t>(kind);
  const FigureBox& b = figure.box;
  // The floats are kept as bit patterns: 0.0 and -0.0 make two shapes, which costs a second entry
  // but never gives a wrong match.
  view.head[1] = std::bit_cast<uint32_t>(b.minX);
  view.head[2] = std::bit_cast<uint32_t>(b.maxY);
  view.head[3] = std::bit_cast<uint32_t>(b.maxX);
  view.head[4] = std::bit_cast<uint32_t>(b.minY);
  if (kind == Figure::kKindPolygon) {
    // The crossings read the grown corners 0 to n (the last repeats the first) and the box.
    const Polygon& polygon = static_cast<const Polygon&>(figure);
    // The tail covers n + 1 points (n = 4 gives 10 words), so a shorter list is refused and its
    // pairs are computed directly.
    if (polygon.n < 0 || polygon.points.size() < static_cast<size_t>(polygon.n) + 1) return false;
    static_assert(sizeof(common::PointT<float>) == 2 * sizeof(uint32_t));
    view.head[5] = static_cast<uint32_t>(polygon.n);
    view.headCount = 6;
    view.tail = polygon.points.data();
    view.tailWords = 2 * (static_cast<size_t>(polygon.n) + 1);
    return true;
  }
  if (kind == Figure::kKindCircle || kind == Figure::kKindInnerCircle) {
    const Circle& circle = static_cast<const Circle&>(figure);
    view.head[5] = std::bit_cast<uint32_t>(circle.center.x);
    view.head[6] = std::bit_cast<uint32_t>(circle.center.y);
    view.head[7] = std::bit_cast<uint32_t>(circle.radius);
    view.headCount = 8;
    view.tail = nullptr;
    view.tailWords = 0;
    return true;
  }
  return false;
}

bool FigureCrossings::sameWords(const Shape& shape, const ShapeView& view) const {
  const uint32_t* words = m_words.data() + shape.first;
  return shape.count == view.size() && std::memcmp(words, view.head, view.headCount * sizeof(uint32_t)) == 0 &&
         (view.tailWords == 0 ||
          std::memcmp(words + view.headCount, view.tail, view.tailWords * sizeof(uint32_t)) == 0);
}

uint32_t FigureCrossings::shapeOf(Figure& figure) {
  ShapeView view;
  if (!ViewOf(figure, view)) return kNoShape;
  uint32_t* const known = m_byFigure.emplace(reinterpret_cast<uintptr_t>(&figure)).first;
  // The address alone proves nothing, since the figure may have changed, so its words must still
  // match.
  if (*known != 0 && sameWords(m_shapes[*known - 1], view)) return *known - 1;
  m_asked.assign(view.head, view.head + view.headCount);
  const auto* tail = static_cast<const uint32_t*>(view.tail);
  m_asked.insert(m_asked.end(), tail, tail + view.tailWords);
  // Different words can share a hash, so each shape in the chain is compared in full.
  const auto [head, added] = m_byHash.emplace(HashOf(m_asked));
  for (uint32_t s = added ? 0 : *head; s != 0; s = m_shapes[s - 1].next) {
    if (sameWords(m_shapes[s - 1], view)) {
      *known = s;
      return s - 1;
    }
  }
  const auto id = static_cast<uint32_t>(m_shapes.size());
  // Links hold the id plus 1, so that 0 ends a chain: shape 0 is stored as 1. The word offset is
  // read here, before the words are appended.
  m_shapes.push_back({static_cast<uint32_t>(m_words.size()), static_cast<uint32_t>(m_asked.size()), *head});
  *head = id + 1;
  *known = id + 1;
  m_words.insert(m_words.end(), m_asked.begin(), m_asked.end());
  return id;
}

void FigureCrossings::enter(Figure& figure, Figure& other, uint64_t pair, std::vector<common::PointT<float>>& points) {
  // The caller's list may already hold other pairs' crossings: with 5 before and 8 after, points 5
  // to 7 are filed. A pair without crossings is filed too, with count 0, so it is not computed
  // again.
  const size_t before = points.size();
  Figure::intersectWith(figure, other, points);
  Range& range = *m_ranges.emplace(pair).first;
  range = {static_cast<uint32_t>(m_points.size()), static_cast<uint32_t>(points.size() - before)};
  m_points.insert(m_points.end(), points.begin() + static_cast<std::ptrdiff_t>(before), points.end());
}

}  // namespace logic
