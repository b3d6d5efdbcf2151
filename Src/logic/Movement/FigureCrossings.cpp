#include "logic/Movement/FigureCrossings.h"

namespace logic {

void FigureCrossings::intersect(Figure& figure, Figure& other, std::vector<common::PointT<float>>& points) {
  const auto [range, added] = m_ranges.emplace(Pair{&figure, &other});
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
