#include "logic/Movement/InflatedFigures.h"

#include "logic/Movement/FigureCrossings.h"

namespace logic {

void InflatedFigures::add(Figure& figure) { m_entries.push_back({InsideBounds(figure), figure.box, &figure}); }

bool InflatedFigures::containsPoint(float x, float y, size_t first) const {
  // The answer does not depend on the order the figures are asked in. Successive points of a
  // search lie near each other, so the figure that held the last one is asked first.
  const auto holds = [x, y](const Entry& entry) {
    return InsideBoundsHold(entry.inside, x, y) && entry.figure->isInside(x, y);
  };
  const size_t last = m_lastHolder;
  if (first <= last && last < m_entries.size() && holds(m_entries[last])) return true;
  for (size_t i = first; i < m_entries.size(); ++i) {
    if (i != last && holds(m_entries[i])) {
      m_lastHolder = i;
      return true;
    }
  }
  return false;
}

void InflatedFigures::intersectAll(Figure& figure, std::vector<common::PointT<float>>& points) const {
  const FigureBox box = figure.box;
  for (const Entry& entry : m_entries)
    if (FigureBoxesOverlap(box, entry.box)) Figure::intersectWith(figure, *entry.figure, points);
}

void InflatedFigures::intersectAll(Figure& figure, std::vector<common::PointT<float>>& points,
                                   FigureCrossings& crossings) const {
  const FigureBox box = figure.box;
  for (const Entry& entry : m_entries)
    if (FigureBoxesOverlap(box, entry.box)) crossings.intersect(figure, *entry.figure, points);
}

}  // namespace logic
