#include "logic/Movement/InflatedFigures.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <typeinfo>

#include "logic/Core/FloatLanes.h"
#include "engine/Math/FloatMath.h"
#include "logic/Orders/PackedOutline.h"

namespace logic {

namespace {
constexpr float kFarthest = 1.0e9f;  // coordinates beyond this are not filed in cells
constexpr int32_t kEightPoints = 8;  // the point count of the outlines grown around footprints
}  // namespace

void InflatedFigures::clear() {
  m_entries.clear();
  m_insides.clear();
  m_boxes.clear();
  m_outlinesUsed = 0;
  m_outlineLinesUsed = 0;
  m_cells.clear();
  m_listsUsed = 0;
  m_wide.clear();
  m_filed = 0;
  m_lastHolder = 0;
  m_lastCell.known = false;
}

[[gnu::always_inline]] inline void InflatedFigures::PackedBoxes::push(const FigureBox& box, uint32_t member) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  static constexpr BoxQuad kEmpty{{kInf, kInf, kInf, kInf},
                                  {-kInf, -kInf, -kInf, -kInf},
                                  {kInf, kInf, kInf, kInf},
                                  {-kInf, -kInf, -kInf, -kInf},
                                  {UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX}};
  const uint32_t lane = count % lanes::kLanes;
  if (lane == 0) quads.push_back(kEmpty);
  BoxQuad& quad = quads.back();
  quad.minX[lane] = box.minX, quad.maxX[lane] = box.maxX, quad.minY[lane] = box.minY, quad.maxY[lane] = box.maxY;
  quad.members[lane] = member;
  ++count;
}

void InflatedFigures::add(Figure& figure, uint32_t shape) {
  const auto index = static_cast<uint32_t>(m_entries.size());
  Entry entry;
  entry.inside = InsideBounds(figure);
  entry.figure = &figure;
  entry.shape = shape;
  const int32_t kind = figure.getKind();
  if (kind == Figure::kKindPolygon) {
    const auto& polygon = static_cast<const Polygon&>(figure);
    entry.test = Test::kPolygon;
    if (polygon.n <= kMostPackedPoints) {
      // The rows' storage only grows: past the rows in use it holds what earlier sets left.
      const size_t corners = m_outlinesUsed, lines = m_outlineLinesUsed;
      const size_t cornersEnd = corners + PackedCornerFloats(polygon.n);
      const size_t linesEnd = lines + PackedLineFloats(polygon.n);
      if (m_outlines.size() < cornersEnd) m_outlines.resize(cornersEnd);
      if (m_outlineLines.size() < linesEnd) m_outlineLines.resize(linesEnd);
      if (PackOutline(polygon, m_outlines.data() + corners, m_outlineLines.data() + lines)) {
        entry.test = polygon.n == kEightPoints ? Test::kPackedEight : Test::kPacked;
        entry.n = polygon.n;
        entry.outline = static_cast<uint32_t>(corners);
        entry.lines = static_cast<uint32_t>(lines);
        m_outlinesUsed = cornersEnd;
        m_outlineLinesUsed = linesEnd;
      }
    }
  } else if (kind == Figure::kKindCircle && typeid(figure) == typeid(Circle)) {
    const auto& circle = static_cast<const Circle&>(figure);
    entry.test = Test::kCircle;
    entry.centre = circle.center;
    entry.radius = circle.radius;
  }
  m_entries.push_back(entry);
  m_insides.push(entry.inside, index);
  m_boxes.push(figure.box, index);
  if (m_entries.size() < kFileFrom) return;
  // The set has grown large enough for the cells: file what came before, then each newcomer.
  while (m_filed < m_entries.size()) file(static_cast<uint32_t>(m_filed++));
}

bool InflatedFigures::CellOf(float v, int64_t& cell) {
  if (!(FloatAbs(v) < kFarthest)) return false;
  // The quotient by the side through its inverse: a power of two, so the same rounding, tiny
  // quotients included. Its floor in integers: the truncation, less one where that lies above.
  // A quotient too large for a fraction is whole, so its truncation converts back exactly.
  static_assert(kCellSide >= 1.0f && static_cast<float>(static_cast<uint32_t>(kCellSide)) == kCellSide &&
                std::has_single_bit(static_cast<uint32_t>(kCellSide)));
  const float q = v * (1.0f / kCellSide);
  const auto whole = static_cast<int64_t>(q);
  cell = whole - (q < static_cast<float>(whole) ? 1 : 0);
  return true;
}

void InflatedFigures::file(uint32_t index) {
  const FigureBox& b = m_entries[index].inside;
  int64_t i0 = 0, i1 = 0, j0 = 0, j1 = 0;
  if (!CellOf(b.minX, i0) || !CellOf(b.maxX, i1) || !CellOf(b.minY, j0) || !CellOf(b.maxY, j1) ||
      (i1 - i0 + 1) * (j1 - j0 + 1) > kMostCells) {
    m_wide.push(b, index);
    return;
  }
  // A point inside the box lies in one of these cells: the cell of a coordinate never decreases
  // as the coordinate grows. An empty box (minimum above maximum) holds no point and no cell.
  for (int64_t i = i0; i <= i1; ++i)
    for (int64_t j = j0; j <= j1; ++j) {
      const auto [list, added] = m_cells.emplace(KeyOf(i, j));
      if (added) {
        m_lastCell.known = false;  // it may have been looked up as a cell of no members
        if (m_listsUsed == m_lists.size()) m_lists.emplace_back();
        m_lists[m_listsUsed].clear();
        *list = static_cast<uint32_t>(m_listsUsed++);
      }
      m_lists[*list].push(b, index);
    }
}

[[gnu::always_inline]] inline bool InflatedFigures::holdsWithin(const Entry& entry, float x, float y) const {
  // Nearly every member is a grown footprint's packed outline: it is told apart first.
  const float* const corners = m_outlines.data() + entry.outline;
  const float* const lines = m_outlineLines.data() + entry.lines;
  if (entry.test == Test::kPackedEight) return packed_outline::WholeLanesHolds<kEightPoints>(corners, lines, x, y);
  switch (entry.test) {
    case Test::kCircle: return Circle::Holds(entry.centre, entry.radius, x, y);
    case Test::kPackedEight: break;
    case Test::kPacked: return PackedOutlineHolds(corners, lines, entry.n, x, y);
    // Within the inside box a polygon's own box test passes too (the same comparisons).
    case Test::kPolygon: return static_cast<const Polygon*>(entry.figure)->isInsideInBounds(x, y);
    case Test::kFigure: break;
  }
  return entry.figure->isInside(x, y);
}

[[gnu::always_inline]] inline bool InflatedFigures::holdsAny(const PackedBoxes& list, size_t first, size_t skip,
                                                             float x, float y) const {
  // The quads before the first one reaching index first hold only members not asked (a short
  // list is stepped over, cheaper than a search). The members ascend, so past that quad
  // every member is from index first on.
  auto from = list.quads.begin();
  if (list.quads.size() > kSteppedQuads) {
    from = std::partition_point(list.quads.begin(), list.quads.end(),
                                [first](const BoxQuad& q) { return q.members[lanes::kLanes - 1] < first; });
  } else {
    while (from != list.quads.end() && from->members[lanes::kLanes - 1] < first) ++from;
  }
  if (from == list.quads.end()) return false;
  const lanes::Lanes xs = lanes::Splat(x), ys = lanes::Splat(y);
  lanes::LaneMask asked{-1, -1, -1, -1};
  if (from->members[0] < first) asked = lanes::LoadIndices(from->members) >= static_cast<uint32_t>(first);
  for (auto q = from; q != list.quads.end(); ++q) {
    const lanes::LaneMask within = (lanes::LoadLanes(q->minX) <= xs) & (xs <= lanes::LoadLanes(q->maxX)) &
                                   (lanes::LoadLanes(q->minY) <= ys) & (ys <= lanes::LoadLanes(q->maxY)) &
                                   asked;
    asked = lanes::LaneMask{-1, -1, -1, -1};
    if (!lanes::AnyLane(within)) continue;
    for (uint32_t bits = lanes::BitsOf(within); bits != 0; bits &= bits - 1) {
      const uint32_t k = q->members[std::countr_zero(bits)];
      if (k == skip || !holdsWithin(m_entries[k], x, y)) continue;
      m_lastHolder = k;
      return true;
    }
  }
  return false;
}

bool InflatedFigures::containsPoint(float x, float y, size_t first) const {
  // The answer does not depend on the order the figures are asked in. Successive points of a
  // search lie near each other, so the figure that held the last one is asked first.
  const size_t last = m_lastHolder;
  if (first <= last && last < m_insides.count) {
    const Entry& entry = m_entries[last];
    if (InsideBoundsHold(entry.inside, x, y) && holdsWithin(entry, x, y)) return true;
  }
  int64_t i = 0, j = 0;
  const PackedBoxes* list = &m_insides;
  if (m_filed != 0 && CellOf(x, i) && CellOf(y, j)) {
    // Every member is filed: under the point's cell, or as wide.
    if (m_wide.count != 0 && holdsAny(m_wide, first, last, x, y)) return true;
    const uint64_t key = KeyOf(i, j);
    if (key != m_lastCell.key || !m_lastCell.known) {
      const uint32_t* found = m_cells.find(key);
      m_lastCell = {key, found != nullptr ? *found : kNoList, true};
    }
    if (m_lastCell.list == kNoList) return false;
    list = &m_lists[m_lastCell.list];
  }
  return holdsAny(*list, first, last, x, y);
}

template <typename Cross>
void InflatedFigures::forOverlapping(const FigureBox& box, Cross&& cross) const {
  // FigureBoxesOverlap four members at a time. Along x, with the box's p = minX and r = maxX and
  // a member's q = minX and s = maxX, it asks max(p, q) <= min(r, s), where max(p, q) is p unless
  // p < q and min(r, s) is r unless s < r: false when p or r is not a number, a member's q or s
  // that is not a number then left out. That is the answer of p <= r and not s < p, r < q or
  // s < q (each false where a NaN takes part), case by case; the same along y. The box's own
  // p <= r holds for every member or for none.
  if (!(box.minX <= box.maxX) || !(box.minY <= box.maxY)) return;
  const lanes::Lanes minX = lanes::Splat(box.minX), maxX = lanes::Splat(box.maxX);
  const lanes::Lanes minY = lanes::Splat(box.minY), maxY = lanes::Splat(box.maxY);
  for (const BoxQuad& q : m_boxes.quads) {
    const lanes::Lanes qMinX = lanes::LoadLanes(q.minX), qMaxX = lanes::LoadLanes(q.maxX);
    const lanes::Lanes qMinY = lanes::LoadLanes(q.minY), qMaxY = lanes::LoadLanes(q.maxY);
    const lanes::LaneMask apart = (qMaxX < minX) | (maxX < qMinX) | (qMaxX < qMinX) | (qMaxY < minY) |
                                  (maxY < qMinY) | (qMaxY < qMinY);
    const lanes::LaneMask overlap = ~apart;
    if (!lanes::AnyLane(overlap)) continue;
    for (uint32_t bits = lanes::BitsOf(overlap); bits != 0; bits &= bits - 1)
      cross(m_entries[q.members[std::countr_zero(bits)]]);
  }
}

void InflatedFigures::intersectAll(Figure& figure, std::vector<common::PointT<float>>& points) const {
  forOverlapping(figure.box, [&](const Entry& entry) { Figure::intersectWith(figure, *entry.figure, points); });
}

void InflatedFigures::intersectAll(Figure& figure, uint32_t shape, std::vector<common::PointT<float>>& points,
                                   FigureCrossings& crossings) const {
  // A figure of no shape has every pair computed: as without the record.
  if (shape == FigureCrossings::kNoShape) {
    intersectAll(figure, points);
    return;
  }
  forOverlapping(figure.box, [&](const Entry& entry) {
    crossings.intersect(figure, shape, *entry.figure, entry.shape, points);
  });
}

}  // namespace logic
