#include "logic/Movement/InflatedFigures.h"

namespace logic {

void InflatedFigures::add(Figure& figure) { m_entries.push_back({InsideBounds(figure), figure.box, &figure}); }

bool InflatedFigures::containsPoint(float x, float y) const {
  // The answer does not depend on the order; the latest figures lie nearest the search's newest
  // candidates and hold the point most often, so they are asked first.
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
    if (InsideBoundsHold(it->inside, x, y) && it->figure->isInside(x, y)) return true;
  return false;
}

void InflatedFigures::intersectAll(Figure& figure, std::vector<common::PointT<float>>& points) const {
  const FigureBox box = figure.box;
  for (const Entry& entry : m_entries)
    if (FigureBoxesOverlap(box, entry.box)) Figure::intersectWith(figure, *entry.figure, points);
}

}  // namespace logic
