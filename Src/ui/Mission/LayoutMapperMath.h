#pragma once
// The layout mapper's building blocks that stand apart from the interface: the grid's odd cell
// counts, the refresh thresholds, the facing of a group of shapes, the spreading of one line of
// companies over its columns, the thinning of the candidate packs, the level's result and the
// mirror vote; and MapperGrid's passability refresh over a ground query.
// Rules: main thread only; no state beyond the grid's cells.
#include <cstdint>
#include <functional>
#include <vector>

namespace mission {

// int(extent / cellSize) + 1, raised by one when even, so the grid has a middle cell.
int32_t OddCellCount(float extent, float cellSize);

// True when the anchor moved more than 1.0 or the facing turned more than one degree.
bool NeedsRefresh(float lastX, float lastY, float lastFacing, float x, float y, float facing);

// The mean of the directions, each first brought within pi of the first one, wrapped into
// [-pi, pi): 179 and -179 degrees give 180, not 0. An empty list gives pi / 2.
float MeanDirection(const std::vector<float>& directions);

// One company of a line: its span in cells and its column.
struct LineCompany {
  int32_t span = 1;
  int32_t column = 0;
};
// Whether company `index` of the line can stand at `column`.
using LineFits = std::function<bool(size_t index, int32_t column)>;

// Spreads the line's companies over the columns left ... right so that each fits: the first
// nearest to left, the last with its right end nearest to right, the free columns between them
// distributed over the gaps as evenly as the fits allow (largest product of gap sizes + 1, the
// first in odometer order among equal ones). False (columns unchanged) when it cannot.
// noRoom (when given) is set when the fixed ends leave negative room between them.
bool NormalizeLine(std::vector<LineCompany>& line, int32_t left, int32_t right, const LineFits& fits,
                   bool* noRoom = nullptr);
// The same answer by enumerating every gap distribution; exponential, kept for the tests.
bool NormalizeLineByEnumeration(std::vector<LineCompany>& line, int32_t left, int32_t right,
                                const LineFits& fits);

// The candidate positions the packs vector keeps, ascending: the first, the last and, with more
// candidates than the variant count, every (variant count / 2)-th after the first. A variant
// count of 0 or less keeps every candidate.
std::vector<size_t> KeptCandidatePositions(size_t candidateCount, int32_t variantCount);

// The mirror after a vote over seven test angles: more than 4 votes switch it on, fewer than 3 off.
bool VoteMirror(int32_t votes, bool mirrored);

// Pack flags.
inline constexpr int32_t kPackBuilt = 1;
inline constexpr int32_t kPackPreferred = 2;
inline constexpr int32_t kPackScattered = 4;
// The level clamped to the packs, the result code (4 below the preferred pack or on a scattered
// one, 2 on the preferred one, else 8) and the level shown (the preferred one on first placement).
struct LevelChoice {
  int32_t level = 0;
  int32_t result = 8;
};
LevelChoice ChooseLevel(const std::vector<int32_t>& packFlags, int32_t level, bool firstPlacement);

// What the grid asks of the ground: the battle grid's cell value at a map point (negative outside
// the map) and the HUD's playable-zone test.
class MapperGround {
 public:
  virtual ~MapperGround() = default;
  virtual int32_t battleGridCell(float x, float y) const = 0;
  virtual bool isInPlayableZone(float x, float y) const = 0;
};

// The square cells laid over the ground at an anchor and a facing; bits 0, 1, 2 of a cell's flags
// block movement types 1, 2, 3.
class MapperGrid {
 public:
  struct Cell {
    float x = 0, y = 0;  // centre on the map
    int32_t flags = 0;
    int32_t previousFlags = 0;
    bool visited = false;
  };
  explicit MapperGrid(const MapperGround& ground) : m_ground(ground) {}
  void build(int32_t columns, int32_t rows, float cellSize);
  // Row 0 is the front row, columns run across the front, the grid centred on (x, y).
  void setPosition(float x, float y, float facing);
  // Samples every cell five times, blocks what 3 of 5 samples block and the pockets cut off from
  // the centre; marks the grid dirty when a cell changed.
  void refresh();
  const Cell& cell(int32_t row, int32_t column) const { return m_cells[size_t(row * m_columns + column)]; }
  int32_t columns() const { return m_columns; }
  int32_t rows() const { return m_rows; }
  float facing() const { return m_facing; }
  float cellSize() const { return m_cellSize; }
  bool takeDirty() {
    bool d = m_dirty;
    m_dirty = false;
    return d;
  }

 private:
  void blockPockets(int32_t bit);
  const MapperGround& m_ground;
  std::vector<Cell> m_cells;
  int32_t m_columns = 0, m_rows = 0;
  float m_cellSize = 0;
  float m_facing = 0;
  bool m_dirty = true;
};

}  // namespace mission
