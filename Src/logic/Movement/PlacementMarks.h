#pragma once
// logic::PlacementMarks: the marks (tempflags) one placement search gives the figures of the grid
// cells around its candidates, and the figures it finds there.
//
// For every candidate it checks, the search walks the cells of a box around the candidate, by
// columns and then rows, each cell's figures in order. It passes a figure that carries the check's
// stamp (met in an earlier cell of the box) or the search's first stamp (grown in this search, or
// carrying that value before), and a figure whose owner is no obstacle to it; every other figure
// gets the check's stamp, and those whose inside boxes hold the candidate are found, in the order
// of the walk. At 500 units that walk was the search's largest cost: 15.7 million visits in 63,000
// checks, nine in ten of them to a figure that is passed, in boxes of up to 13 x 13 cells.
//
// A search's first checks walk the cells as above, marking in place (most searches in a battle end
// within a few checks). After that, each cell's figures are read once, when a box first covers the
// cell. A check only notes, per cell, that its box covered it; a figure's mark is what that implies:
// the stamp of the last check whose box covered one of its obstacle cells, the first stamp once
// grown, else the mark it had. The found figures are those of the search's figures whose inside
// boxes hold the candidate, have an obstacle cell in the box and are not passed, ordered by their
// first such cell and place in it. Meanwhile a read figure's tempflag holds the number of its
// record; the marks reach the figures when the search ends (writeBack), so every figure then holds
// what marking it in place would have left. Nothing else reads or writes a tempflag while a search
// runs. A check whose stamp equals the first stamp (which would make the figures it marks pass as
// grown) writes the marks back and walks in place from then on.
//
// Rules: logic thread only; the grid's cells, figures and owners, and the figures' radii, must not
// change between begin and writeBack, and writeBack must come before any other use of a tempflag.
// Keeps 8 bytes per grid cell from search to search. Records are numbered in the order first read.
#include <cstdint>
#include <vector>

#include "logic/Movement/Grid.h"
#include "logic/Orders/Figure.h"

namespace logic {

// The cells a check covers: columns i0..i1, rows j0..j1 (empty when i0 > i1 or j0 > j1).
struct PlacementBox {
  int32_t i0 = 0;
  int32_t i1 = -1;
  int32_t j0 = 0;
  int32_t j1 = -1;
};

class PlacementMarks {
 public:
  // Starts a search of the grid with nothing read: a figure is an obstacle to it when its owner's
  // properties share a bit with wanted (no owner: properties 0). first: the search's first stamp.
  void begin(const Grid& grid, uint32_t wanted, int32_t first);
  // One check at (x, y): marks the box's figures with stamp and adds the records of the newly
  // marked ones whose inside boxes hold (x, y) to found, in the order of the walk.
  void check(const PlacementBox& box, int32_t stamp, float x, float y, std::vector<uint32_t>& found);
  // The record's figure.
  Figure& figure(uint32_t at) const { return *m_figures[at]; }
  // The record's figure was grown by the search: it takes the first stamp.
  void grow(uint32_t at);
  // Writes every figure's mark into its tempflag.
  void writeBack();

 private:
  // One obstacle entry of a figure's in a cell: its column, row and place in the cell's list.
  struct Entry {
    int32_t i = 0;
    int32_t j = 0;
    uint32_t place = 0;
    uint32_t next = kNone;  // the figure's next entry
  };
  // What the search knows of a cell: read in this search when generation is the search's.
  struct CellState {
    uint32_t generation = 0;
    int32_t lastCheck = -1;  // the last check whose box covered it
  };
  static constexpr uint32_t kNone = UINT32_MAX;

  size_t cellIndex(int32_t i, int32_t j) const { return static_cast<size_t>(i) * m_rows + static_cast<size_t>(j); }
  uint32_t recordOf(Figure* figure);
  void readCell(int32_t i, int32_t j);
  int32_t lastCheckOf(uint32_t at) const;  // the last check whose box covered one of its cells
  int32_t markOf(uint32_t at) const;       // while the marks are kept here
  // The record's mark after the check last, or as read when no check covered it (last < 0).
  int32_t markAfter(uint32_t at, int32_t last) const {
    return last >= 0 ? m_stamps[static_cast<size_t>(last)] : m_before[at];
  }
  void flush();
  void keepApart();
  // A record whose inside box holds the check's point: found unless passed or outside the box.
  void noteHolder(uint32_t at, const PlacementBox& box, int32_t stamp);
  void walk(const PlacementBox& box, int32_t stamp, float x, float y, std::vector<uint32_t>& found);

  const Grid* m_grid = nullptr;
  uint32_t m_wanted = 0;
  int32_t m_first = 0;
  // The checks a search walks in place before it keeps the marks here: reading a cell costs more
  // than walking it once, and most searches in a battle end within a few checks.
  static constexpr int32_t kWalkedChecks = 8;
  bool m_walking = true;   // the marks live in the figures
  bool m_flushed = false;  // walking for good
  int32_t m_walkedChecks = 0;
  size_t m_rows = 0;
  std::vector<CellState> m_cells;  // by cellIndex
  uint32_t m_generation = 0;
  std::vector<int32_t> m_stamps;  // by check

  // The records.
  std::vector<Figure*> m_figures;
  std::vector<int32_t> m_before;    // the figure's tempflag when read
  std::vector<uint8_t> m_grown;     // carries the first stamp for good
  std::vector<uint32_t> m_entries;  // its first entry
  // The inside boxes (fixed while the radii are), four records a group: their minimum x, maximum
  // x, minimum y and maximum y rows; a group's unused lanes hold NaN, which no box test passes.
  std::vector<float> m_inside;
  std::vector<Entry> m_entryStore;
  // One check's work.
  struct Found {
    uint64_t position = 0;  // of the figure's first obstacle entry in the walk: (cell << 32) | place
    uint32_t record = 0;
  };
  std::vector<Found> m_found;
};

}  // namespace logic
