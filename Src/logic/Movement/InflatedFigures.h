#pragma once
// logic::InflatedFigures: the obstacle figures a placement search has grown around its candidates,
// in the order they were grown. Each keeps a copy of its boxes beside the pointer, so that the
// many point tests of one search run over a packed array and reach a figure only where the point
// lies within the box outside of which the figure answers "not inside" (four boxes tested at
// once); a circle or small polygon is then asked through copies of its centre and radius or of
// its grown outline, packed beside the boxes. Every answer is the one the figures themselves
// give. A point once found outside the set need only be asked of the members added since. A
// large set also files its members by the square cells their inside boxes reach, so that a point
// asks only the members filed under its own cell (and those too wide or unbounded for the cells).
// Rules: logic thread only; the figures must outlive the set and keep their radii while in it.
// The cells are only looked up, never iterated: their hashing order cannot reach an answer. The
// cell table and the member lists keep their storage from search to search.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "logic/Core/GenerationTable.h"
#include "logic/Core/PointT.h"
#include "logic/Movement/FigureCrossings.h"
#include "logic/Orders/Figure.h"

namespace logic {

class InflatedFigures {
 public:
  void clear();
  bool empty() const { return m_entries.empty(); }
  size_t size() const { return m_entries.size(); }

  // Appends the figure (its boxes as they are now) with its shape in the crossings record the set
  // is asked with (FigureCrossings::shapeOf), if any.
  void add(Figure& figure, uint32_t shape = FigureCrossings::kNoShape);
  // Whether some figure of the set has the point inside (Figure::isInside).
  bool containsPoint(float x, float y) const { return containsPoint(x, y, 0); }
  // The same, asking only the members from index first on: for a point already found outside
  // the first members (the set only grows and its figures keep their radii while in it).
  bool containsPoint(float x, float y, size_t first) const;
  // Figure::intersectWith(figure, member, points) for every member in the order they were added.
  void intersectAll(Figure& figure, std::vector<common::PointT<float>>& points) const;
  // The same, each pair's crossings taken from (or entered in) the record, which gave the figure's
  // shape and the members' (kept since they were added).
  void intersectAll(Figure& figure, uint32_t shape, std::vector<common::PointT<float>>& points,
                    FigureCrossings& crossings) const;

  // The side of the filing cells, and the most cells a member is filed under before it counts
  // as wide. Cells about the size of a vehicle's grown footprint: a member is filed under few
  // cells, and a crowd's lists stay short enough that a point meets few members whose box misses
  // it (cells of half the side filed each member under about four times the cells and cost more
  // in all).
  static constexpr float kCellSide = 16.0f;
  static constexpr int64_t kMostCells = 64;
  // The cell column (or row) of a coordinate, floor(v / kCellSide); false when it is not a
  // number or too far out to be filed.
  static bool CellOf(float v, int64_t& cell);

 private:
  // How a member answers for a point within its inside box.
  enum class Test : uint8_t {
    kCircle,       // Circle::Holds of the copied centre and radius
    kPackedEight,  // kPacked of eight points (a grown footprint): its steps compiled in place
    kPacked,       // PackedOutlineHolds of the outline copied into m_outlines and m_outlineLines
    kPolygon,      // Polygon::isInsideInBounds
    kFigure,       // Figure::isInside
  };
  struct Entry {
    FigureBox inside;  // InsideBounds of the figure
    Figure* figure = nullptr;
    uint32_t shape = FigureCrossings::kNoShape;
    Test test = Test::kFigure;
    int32_t n = 0;         // kPacked (and kPackedEight): the polygon's point count
    uint32_t outline = 0;  // kPacked (and kPackedEight): where its corner rows start in m_outlines
    uint32_t lines = 0;    // kPacked (and kPackedEight): where its line rows start in m_outlineLines
    common::PointT<float> centre;  // kCircle
    float radius = 0.0f;           // kCircle
  };
  // Four members' boxes lane by lane, and the members' indices; a lane no member fills holds an
  // empty box (minimum above maximum), which holds no point and overlaps no box, NaN included.
  struct BoxQuad {
    float minX[4], maxX[4], minY[4], maxY[4];
    uint32_t members[4];
  };
  // Members in ascending index with a box each, packed four by four.
  struct PackedBoxes {
    std::vector<BoxQuad> quads;
    uint32_t count = 0;
    void clear() {
      quads.clear();
      count = 0;
    }
    void push(const FigureBox& box, uint32_t member);
  };
  // Whether the entry holds the point, its inside box already holding it.
  bool holdsWithin(const Entry& entry, float x, float y) const;
  // Whether a member of the list from index first on, other than skip, holds the point; the
  // one found becomes m_lastHolder.
  bool holdsAny(const PackedBoxes& list, size_t first, size_t skip, float x, float y) const;
  // Calls cross(entry) for every member whose own box overlaps the box, in the order they were
  // added.
  template <typename Cross>
  void forOverlapping(const FigureBox& box, Cross&& cross) const;
  // Files the entry under its cells, or as wide.
  void file(uint32_t index);
  static uint64_t KeyOf(int64_t i, int64_t j) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(i)) << 32) | static_cast<uint32_t>(j);
  }

  std::vector<Entry> m_entries;
  PackedBoxes m_insides;  // every member's inside box
  PackedBoxes m_boxes;    // every member's own box, for the outline crossings
  // The small polygons' packed outlines: the corner rows every asked point reads, together, and
  // apart the line rows only a point counted inside reads; the first m_outlinesUsed and
  // m_outlineLinesUsed floats are the members' (the storage is kept from set to set).
  std::vector<float> m_outlines;
  std::vector<float> m_outlineLines;
  size_t m_outlinesUsed = 0;
  size_t m_outlineLinesUsed = 0;
  struct CellHash {
    uint64_t operator()(uint64_t key) const { return key; }
  };
  // Members by cell (the cell's list in m_lists, the first m_listsUsed of which are in use), and
  // the wide ones; each list in ascending index. A set is filed once it holds kFileFrom members
  // (a smaller one is scanned whole).
  GenerationTable<uint64_t, uint32_t, CellHash> m_cells;
  std::vector<PackedBoxes> m_lists;
  size_t m_listsUsed = 0;
  PackedBoxes m_wide;
  size_t m_filed = 0;  // the members filed so far (all of them once the set has grown large)
  mutable size_t m_lastHolder = 0;  // the member that last held a point; asked first
  // The cell last looked up and its list (kNoList: none), while known: successive points of a
  // search mostly share a cell. Forgotten when the set is emptied or a cell gains its first member.
  static constexpr uint32_t kNoList = UINT32_MAX;
  struct LastCell {
    uint64_t key = 0;
    uint32_t list = kNoList;
    bool known = false;
  };
  mutable LastCell m_lastCell;
  static constexpr size_t kFileFrom = 24;
  // Lists of more quads are searched for the first member asked, shorter ones stepped over.
  static constexpr size_t kSteppedQuads = 16;
  // Polygons of more points are asked themselves.
  static constexpr int32_t kMostPackedPoints = 32;
};

}  // namespace logic
