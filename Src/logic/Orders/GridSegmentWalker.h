#pragma once
// logic::GridSegmentWalker: does a straight segment cross an obstacle segment filed in the grid
// whose owner carries a set of property flags and lacks another? Path edge costs, free straight
// runs, the traffic controller and placement searches ask it; it visits only the cells the
// segment passes through, from its start, and stops at the first match.
// Rules: logic thread only; reads the cells, never changes them, never allocates.
#include <cstdint>
#include <vector>

#include "logic/Core/LineSegmentAndLine.h"
#include "logic/Movement/GridStepping.h"

namespace logic {

// One obstacle piece filed in a cell and its owner's property flag word.
struct GridSegmentEntry {
  LineSegmentAndLine segment;
  const uint32_t* ownerFlags = nullptr;  // the owner's record; never null in a filed entry
  const void* owner = nullptr;           // the filing grid's record of the owner (its own bookkeeping)
};

// The grid's obstacle cells as the segment query reads them.
struct GridSegmentCells {
  int32_t m_sizeX = 0;
  int32_t m_sizeY = 0;
  int32_t m_interval = 1;  // cell edge in world units
  std::vector<std::vector<GridSegmentEntry>> cells;  // index column * m_sizeY + row

  // Sizes the table to sizeX x sizeY empty cells.
  void resize(int32_t sizeX, int32_t sizeY, int32_t interval);
};

class GridSegmentWalker {
 public:
  explicit GridSegmentWalker(const GridSegmentCells& grid) : m_grid(grid) {}

  // True when the segment (x0, y0)-(x1, y1) (world units) crosses an entry that testCell accepts
  // with the masks, in one of the cells it passes through. A segment with a non-finite end
  // answers false.
  bool walk(float x0, float y0, float x1, float y1, int32_t required, int32_t forbidden) const;
  // Whether the walk of any of the segments answers true, asked in their order. When there are
  // at most kMostSegments, the entries of the cells around all of them (at most maxCells) are
  // read first: a box whose entries meet none of the segments answers false for all.
  struct Segment {
    float x0, y0, x1, y1;
  };
  static constexpr size_t kMostSegments = 8;
  bool walkAny(const Segment* segments, size_t count, int32_t required, int32_t forbidden, int32_t maxCells) const;
  // False when no walk of a segment with both ends in [x0, x1] x [y0, y1] (x0 <= x1, y0 <= y1) can
  // answer true, since every cell it could pass holds no entry; true when one may (or the box
  // covers more than maxCells cells and is not looked at).
  // Reading a cell's list bounds costs a few instructions, a step of a walk some dozens.
  static constexpr int32_t kBoxCellsForOneWalk = 24;
  bool mayMeetInBox(float x0, float y0, float x1, float y1, int32_t maxCells = kBoxCellsForOneWalk) const;
  // What the cells that walks of segments with both ends in [x0, x1] x [y0, y1] (x0 <= x1,
  // y0 <= y1) can pass hold, asked of accept(const GridSegmentEntry&) in cell and list order
  // until it answers true: kNone when no entry there is accepted (so no such walk meets one),
  // kSome when one is (a walk may still pass by its cell), kUnread when the box covers more than
  // maxCells cells or is not bounded.
  enum class BoxVerdict { kNone, kSome, kUnread };
  template <class Accept>
  BoxVerdict scanBox(float x0, float y0, float x1, float y1, int32_t maxCells, Accept&& accept) const;
  // A walk answers for the cells it passes in any order, so a box of at most this many cells,
  // read at a few instructions a cell, saves the stepping whenever none of its entries is met.
  static constexpr int32_t kBoxCellsForTheEntries = 48;
  // True when cell (i, j) lies inside the grid and holds, in list order, an entry whose owner's
  // flags f satisfy (f & required) == required and (f & forbidden) == 0 and whose segment
  // intersects the query's.
  bool testCell(int32_t i, int32_t j, const LineSegmentAndLine& query, int32_t required, int32_t forbidden) const;

 private:
  const GridSegmentCells& m_grid;
};

template <class Accept>
GridSegmentWalker::BoxVerdict GridSegmentWalker::scanBox(float x0, float y0, float x1, float y1, int32_t maxCells,
                                                         Accept&& accept) const {
  bool bounded = false;
  GridCellRange range;
  if (!QueryBoxCells(x0, y0, x1, y1, m_grid.m_interval, m_grid.m_sizeX, m_grid.m_sizeY, bounded, range))
    return bounded ? BoxVerdict::kNone : BoxVerdict::kUnread;
  const int32_t rows = range.j1 - range.j0 + 1;
  if (int64_t{range.i1 - range.i0 + 1} * rows > maxCells) return BoxVerdict::kUnread;
  const size_t sizeY = static_cast<size_t>(m_grid.m_sizeY);
  if (static_cast<size_t>(range.i1) * sizeY + static_cast<size_t>(range.j1) >= m_grid.cells.size())
    return BoxVerdict::kUnread;
  for (int32_t i = range.i0; i <= range.i1; ++i) {
    const std::vector<GridSegmentEntry>* cell = m_grid.cells.data() + static_cast<size_t>(i) * sizeY + range.j0;
    for (int32_t j = 0; j < rows; ++j)
      for (const GridSegmentEntry& entry : cell[j])
        if (accept(entry)) return BoxVerdict::kSome;
  }
  return BoxVerdict::kNone;
}

}  // namespace logic
