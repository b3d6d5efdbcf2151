#include "logic/Movement/FigureCrossings.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace logic {

namespace {

constexpr size_t kHeadWords = 5;  // the kind and the box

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
}

bool FigureCrossings::ShapeWords(Figure& figure, std::vector<uint32_t>& words) {
  const int32_t kind = figure.getKind();
  const auto head = [&](size_t count) {
    words.resize(count);
    words[0] = static_cast<uint32_t>(kind);
    const FigureBox& b = figure.box;
    words[1] = std::bit_cast<uint32_t>(b.minX);
    words[2] = std::bit_cast<uint32_t>(b.maxY);
    words[3] = std::bit_cast<uint32_t>(b.maxX);
    words[4] = std::bit_cast<uint32_t>(b.minY);
  };
  if (kind == Figure::kKindPolygon) {
    // The crossings read the grown corners 0 to n (the last repeats the first) and the box.
    const Polygon& polygon = static_cast<const Polygon&>(figure);
    if (polygon.n < 0 || polygon.points.size() < static_cast<size_t>(polygon.n) + 1) return false;
    const size_t corners = static_cast<size_t>(polygon.n) + 1;
    static_assert(sizeof(common::PointT<float>) == 2 * sizeof(uint32_t));
    head(kHeadWords + 1 + 2 * corners);
    words[kHeadWords] = static_cast<uint32_t>(polygon.n);
    std::memcpy(words.data() + kHeadWords + 1, polygon.points.data(), corners * sizeof(common::PointT<float>));
    return true;
  }
  if (kind == Figure::kKindCircle || kind == Figure::kKindInnerCircle) {
    const Circle& circle = static_cast<const Circle&>(figure);
    head(kHeadWords + 3);
    words[kHeadWords] = std::bit_cast<uint32_t>(circle.center.x);
    words[kHeadWords + 1] = std::bit_cast<uint32_t>(circle.center.y);
    words[kHeadWords + 2] = std::bit_cast<uint32_t>(circle.radius);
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
