#include "logic/Movement/FigureCrossings.h"

#include <algorithm>
#include <bit>

namespace logic {

namespace {

void PutFloat(std::vector<uint32_t>& words, float value) { words.push_back(std::bit_cast<uint32_t>(value)); }

// FNV-1a over the words.
uint64_t HashOf(const std::vector<uint32_t>& words) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (const uint32_t word : words) hash = (hash ^ word) * 0x100000001B3ull;
  return hash;
}

}  // namespace

void FigureCrossings::clear() {
  m_words.clear();
  m_shapes.clear();
  m_byHash.clear();
  m_ranges.clear();
  m_points.clear();
}

bool FigureCrossings::ShapeWords(Figure& figure, std::vector<uint32_t>& words) {
  words.clear();
  const int32_t kind = figure.getKind();
  words.push_back(static_cast<uint32_t>(kind));
  PutFloat(words, figure.box.minX);
  PutFloat(words, figure.box.maxY);
  PutFloat(words, figure.box.maxX);
  PutFloat(words, figure.box.minY);
  if (kind == Figure::kKindPolygon) {
    // The crossings read the grown corners 0 to n (the last repeats the first) and the box.
    const Polygon& polygon = static_cast<const Polygon&>(figure);
    if (polygon.n < 0 || polygon.points.size() < static_cast<size_t>(polygon.n) + 1) return false;
    words.push_back(static_cast<uint32_t>(polygon.n));
    for (int32_t i = 0; i <= polygon.n; ++i) {
      PutFloat(words, polygon.points[static_cast<size_t>(i)].x);
      PutFloat(words, polygon.points[static_cast<size_t>(i)].y);
    }
    return true;
  }
  if (kind == Figure::kKindCircle || kind == Figure::kKindInnerCircle) {
    const Circle& circle = static_cast<const Circle&>(figure);
    PutFloat(words, circle.center.x);
    PutFloat(words, circle.center.y);
    PutFloat(words, circle.radius);
    return true;
  }
  return false;
}

bool FigureCrossings::sameWords(const Shape& shape, const std::vector<uint32_t>& words) const {
  return shape.count == words.size() && std::equal(words.begin(), words.end(), m_words.begin() + shape.first);
}

uint32_t FigureCrossings::shapeOf(Figure& figure) {
  if (!ShapeWords(figure, m_asked)) return kNoShape;
  const auto [head, added] = m_byHash.emplace(HashOf(m_asked));
  for (uint32_t s = added ? 0 : *head; s != 0; s = m_shapes[s - 1].next)
    if (sameWords(m_shapes[s - 1], m_asked)) return s - 1;
  const auto id = static_cast<uint32_t>(m_shapes.size());
  m_shapes.push_back({static_cast<uint32_t>(m_words.size()), static_cast<uint32_t>(m_asked.size()), *head});
  *head = id + 1;
  m_words.insert(m_words.end(), m_asked.begin(), m_asked.end());
  return id;
}

void FigureCrossings::intersect(Figure& figure, uint32_t shape, Figure& other, uint32_t otherShape,
                                std::vector<common::PointT<float>>& points) {
  if (shape == kNoShape || otherShape == kNoShape) {
    Figure::intersectWith(figure, other, points);
    return;
  }
  const auto [range, added] = m_ranges.emplace((static_cast<uint64_t>(shape) << 32) | otherShape);
  if (added) {
    const size_t before = points.size();
    Figure::intersectWith(figure, other, points);
    *range = {static_cast<uint32_t>(m_points.size()), static_cast<uint32_t>(points.size() - before)};
    m_points.insert(m_points.end(), points.begin() + static_cast<std::ptrdiff_t>(before), points.end());
    return;
  }
  const auto first = m_points.begin() + range->first;
  points.insert(points.end(), first, first + range->count);
}

}  // namespace logic
