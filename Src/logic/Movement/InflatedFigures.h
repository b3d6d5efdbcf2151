#pragma once
// logic::InflatedFigures: the obstacle figures a placement search has grown around its candidates,
// in the order they were grown. Each keeps a copy of its boxes beside the pointer, so that the
// many point tests of one search run over a packed array and reach a figure only where the point
// lies within the box outside of which the figure answers "not inside"; every answer is the one
// the figures themselves give. A point once found outside the set need only be asked of the
// members added since.
// Rules: logic thread only; the figures must outlive the set and keep their radii while in it.
#include <vector>

#include "logic/Core/PointT.h"
#include "logic/Orders/Figure.h"

namespace logic {

class FigureCrossings;

class InflatedFigures {
 public:
  void clear() {
    m_entries.clear();
    m_lastHolder = 0;
  }
  bool empty() const { return m_entries.empty(); }
  size_t size() const { return m_entries.size(); }

  // Appends the figure (its boxes as they are now).
  void add(Figure& figure);
  // Whether some figure of the set has the point inside (Figure::isInside).
  bool containsPoint(float x, float y) const { return containsPoint(x, y, 0); }
  // The same, asking only the members from index first on: for a point already found outside
  // the first members (the set only grows and its figures keep their radii while in it).
  bool containsPoint(float x, float y, size_t first) const;
  // Figure::intersectWith(figure, member, points) for every member in the order they were added.
  void intersectAll(Figure& figure, std::vector<common::PointT<float>>& points) const;
  // The same, each pair's crossings taken from (or entered in) the pass's record.
  void intersectAll(Figure& figure, std::vector<common::PointT<float>>& points, FigureCrossings& crossings) const;

 private:
  struct Entry {
    FigureBox inside;  // InsideBounds of the figure
    FigureBox box;     // the figure's own box, for the outline crossings
    Figure* figure = nullptr;
  };
  std::vector<Entry> m_entries;
  mutable size_t m_lastHolder = 0;  // the member that last held a point; asked first
};

}  // namespace logic
