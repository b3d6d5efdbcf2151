/*
 * Computes the numbers behind laying a group of companies out on a grid: spreading one line over
 * its columns, thinning candidate packs, picking a level, and deciding which cells each movement
 * type can enter. The free functions keep no state; what they need comes in as arguments. Both
 * line searches share one start that settles the end companies, and differ in how they distribute
 * the free columns among the inner ones. The grid must be built, then positioned, then refreshed,
 * because positioning writes the cell centres that the refresh samples. A refresh first samples
 * the ground and then floods outward from near the middle, blocking what the flood can't reach.
 */
#include "ui/Mission/LayoutMapperMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "logic/Core/Angles.h"

namespace mission {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Products of gap sizes saturate instead of wrapping; only lines far longer than any grid allows
// reach the cap.
uint64_t SatMul(uint64_t a, uint64_t b) {
  if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a) return std::numeric_limits<uint64_t>::max();
  return a * b;
}

// The column search toward a target: starts from the present column when it fits, and takes each
// fitting column from left to right - span + 1 that is strictly nearer.
template <typename Distance>
bool SearchColumn(int32_t present, int32_t span, int32_t left, int32_t right, Distance distance,
                  const std::function<bool(int32_t)>& fits, int32_t& out) {
  // When nothing fits, the present column is still written to the output, so callers must test the
  // return value before using it. A tie in distance keeps the earlier choice, which stops a
  // company from moving to a column that is no better.
  bool found = fits(present);
  int32_t best = present;
  for (int32_t c = left; c <= right - span + 1; ++c) {
    if (fits(c) && (!found || distance(c) < distance(best))) {
      best = c;
      found = true;
    }
  }
  out = best;
  return found;
}

// Places the first and the last company and counts the free columns between them.
bool PlaceEnds(std::vector<LineCompany>& line, int32_t left, int32_t right, const LineFits& fits, int32_t& free,
               bool* noRoom) {
  const size_t n = line.size();
  int32_t first = 0, last = 0;
  if (!SearchColumn(line[0].column, line[0].span, left, right, [&](int32_t c) { return std::abs(c - left); },
                    [&](int32_t c) { return fits(0, c); }, first))
    return false;
  const int32_t lastSpan = line[n - 1].span;
  if (!SearchColumn(line[n - 1].column, lastSpan, left, right,
                    [&](int32_t c) { return std::abs(c + lastSpan - 1 - right); },
                    [&](int32_t c) { return fits(n - 1, c); }, last))
    return false;
  int32_t spans = 0;
  for (const LineCompany& c : line) spans += c.span;
  // Free columns are the stretch from the first company's left cell to the last one's right cell,
  // less all spans. With first = 0, a last company of span 2 at column 8 and spans 2, 1, 2, that
  // is 10 - 5 = 5.
  free = last + lastSpan - 1 - spans - first + 1;
  // The two ends were searched independently, so they may overlap or leave too little space for
  // the inner companies; a negative count catches this. The noRoom flag tells this failure apart
  // from an end that found no fitting column.
  if (free < 0) {
    if (noRoom) *noRoom = true;
    return false;
  }
  line[0].column = first;
  line[n - 1].column = last;
  return true;
}

// The single company and the fixed ends: the shared start of both searches. 1 = done, 0 = go on
// with the inner companies, -1 = failed.
int32_t NormalizeStart(std::vector<LineCompany>& line, int32_t left, int32_t right, const LineFits& fits, int32_t& free,
                       bool* noRoom = nullptr) {
  if (line.empty()) return 1;
  if (line.size() == 1) {
    // The target is the middle of the range measured on cell edges, so it is compared with the
    // company's own middle. For columns 0 to 10 it is 5.5, and a company of span 1 is centred
    // exactly at column 5.
    const float target = float(left + right + 1) / 2.0f;
    const int32_t span = line[0].span;
    int32_t col = 0;
    if (!SearchColumn(line[0].column, span, left, right,
                      [&](int32_t c) { return std::fabs(float(c) + float(span) * 0.5f - target); },
                      [&](int32_t c) { return fits(0, c); }, col))
      return -1;
    line[0].column = col;
    return 1;
  }
  std::vector<LineCompany> trial = line;
  if (!PlaceEnds(trial, left, right, fits, free, noRoom)) return -1;
  line = trial;
  return line.size() == 2 ? 1 : 0;
}
}  // namespace

// An extent of 100 with cells of 10 gives 11, and an extent of 90 gives 10, which is raised to 11.
int32_t OddCellCount(float extent, float cellSize) {
  int32_t n = int32_t(extent / cellSize) + 1;
  return n % 2 == 0 ? n + 1 : n;
}

bool NeedsRefresh(float lastX, float lastY, float lastFacing, float x, float y, float facing) {
  // Wrapping the difference makes a turn from 179 to -179 degrees count as 2 degrees rather than
  // 358.
  const float turn = std::fabs(logic::WrapAngle(lastFacing - facing, kPi));
  return turn > kPi / 180.0f || std::hypot(x - lastX, y - lastY) > 1.0f;
}

float MeanDirection(const std::vector<float>& directions) {
  if (directions.empty()) return kPi / 2;
  const float first = directions.front();
  double sum = 0;
  // Each direction is added as an offset from the first, so values on both sides of the wrap point
  // don't cancel out. The sum can leave the range, hence the second wrap on the mean.
  for (float d : directions) sum += double(first + logic::WrapAngle(d - first, kPi));
  return logic::WrapAngle(float(sum / double(directions.size())), kPi);
}

// Finds the best gaps by dynamic programming from the last inner company back to the first, then
// walks forward to read off the columns. The work grows with the number of inner companies times
// the square of the free columns, where enumeration grows exponentially. All changes go to a copy
// that is assigned back at the end, so a failure leaves the caller's line as it was.
bool NormalizeLine(std::vector<LineCompany>& line, int32_t left, int32_t right, const LineFits& fits, bool* noRoom) {
  if (noRoom) *noRoom = false;
  std::vector<LineCompany> work = line;
  int32_t free = 0;
  const int32_t start = NormalizeStart(work, left, right, fits, free, noRoom);
  if (start < 0) return false;
  if (start == 0) {
    // best[i][used]: the largest product of the gaps of inner companies i ... and the last gap, with
    // `used` free columns spent before inner company i; 0 = no valid distribution.
    const size_t k = work.size() - 2;
    const size_t f = size_t(free);
    std::vector<int32_t> prefix(k + 1, 0);  // columns covered before inner company i, from the first
    prefix[0] = work[0].span;
    for (size_t i = 1; i <= k; ++i) prefix[i] = prefix[i - 1] + work[i].span;
    const int32_t lastEnd = work.back().column + work.back().span - 1;
    // Here `used` already includes the gap directly before inner company i, so the column depends
    // on the total spent and not on how earlier gaps shared it. That is what lets the table be
    // indexed by the total alone.
    auto columnOf = [&](size_t i, size_t used) { return work[0].column + prefix[i] + int32_t(used); };
    auto valid = [&](size_t i, size_t used) {
      const int32_t c = columnOf(i, used);
      return c + work[i + 1].span - 1 <= lastEnd && fits(i + 1, c);
    };
    std::vector<std::vector<uint64_t>> best(k + 1, std::vector<uint64_t>(f + 1, 0));
    // Past the last inner company, whatever is still free becomes the last gap, which contributes
    // its size + 1. This is at least 1, so 0 stays available to mean that no distribution works.
    for (size_t used = 0; used <= f; ++used) best[k][used] = uint64_t(f - used + 1);
    for (size_t i = k; i-- > 0;) {
      for (size_t used = 0; used <= f; ++used) {
        uint64_t b = 0;
        for (size_t g = 0; used + g <= f; ++g) {
          // With 4 free columns, two inner companies and no blocked cells, the best product is 2 *
          // 2 * 3 = 12, from gaps 1, 1, 2.
          if (best[i + 1][used + g] == 0 || !valid(i, used + g)) continue;
          b = std::max(b, SatMul(g + 1, best[i + 1][used + g]));
        }
        best[i][used] = b;
      }
    }
    if (best[0][0] == 0) return false;
    size_t used = 0;
    for (size_t i = 0; i < k; ++i) {
      // Trying gaps in ascending order and stopping at the first that reproduces the stored
      // product picks the smallest early gap among equals. In the case of gaps 1, 1, 2 this is why
      // 2, 1, 1 loses, and it matches the order the enumeration uses.
      for (size_t g = 0; used + g <= f; ++g) {
        if (best[i + 1][used + g] != 0 && valid(i, used + g) &&
            SatMul(g + 1, best[i + 1][used + g]) == best[i][used]) {
          used += g;
          break;
        }
      }
      work[i + 1].column = columnOf(i, used);
    }
  }
  line = work;
  return true;
}

bool NormalizeLineByEnumeration(std::vector<LineCompany>& line, int32_t left, int32_t right,
                                const LineFits& fits) {
  std::vector<LineCompany> work = line;
  int32_t free = 0;
  const int32_t start = NormalizeStart(work, left, right, fits, free);
  if (start < 0) return false;
  if (start == 0) {
    const size_t k = work.size() - 2;
    const int32_t lastEnd = work.back().column + work.back().span - 1;
    std::vector<int32_t> gaps(k, 0), kept;
    uint64_t bestProduct = 0;
    for (;;) {
      int32_t sum = 0;
      for (int32_t g : gaps) sum += g;
      if (sum <= free) {
        bool ok = true;
        // The gap before the last company isn't enumerated; it takes the remaining columns and
        // starts off the product.
        uint64_t product = uint64_t(free - sum + 1);
        int32_t end = work[0].column + work[0].span - 1;
        for (size_t i = 0; i < k && ok; ++i) {
          const int32_t c = end + 1 + gaps[i];
          end = c + work[i + 1].span - 1;
          ok = end <= lastEnd && fits(i + 1, c);
          product = SatMul(product, uint64_t(gaps[i] + 1));
        }
        // The strict comparison keeps the first of equal products. A valid distribution has a
        // product of at least 1, so `kept` stays empty exactly when none was valid.
        if (ok && product > bestProduct) {
          bestProduct = product;
          kept = gaps;
        }
      }
      // Advances the gaps like an odometer with digits 0 to free, the last one fastest. Sums above
      // the free count are stepped through and skipped; when every digit has rolled over, the
      // search ends.
      size_t d = k;
      while (d > 0 && gaps[d - 1] == free) gaps[--d] = 0;
      if (d == 0) break;
      ++gaps[d - 1];
    }
    if (kept.empty()) return false;
    int32_t end = work[0].column + work[0].span - 1;
    for (size_t i = 0; i < k; ++i) {
      work[i + 1].column = end + 1 + kept[i];
      end = work[i + 1].column + work[i + 1].span - 1;
    }
  }
  line = work;
  return true;
}

std::vector<size_t> KeptCandidatePositions(size_t candidateCount, int32_t variantCount) {
  std::vector<size_t> kept;
  if (candidateCount == 0) return kept;
  kept.push_back(0);
  // Without variants there is no step between kept candidates (a step of 0 never passed the
  // last one): every candidate is kept.
  if (variantCount > 0 && candidateCount > size_t(variantCount)) {
    // A variant count of 6 gives a step of 3, so positions 4, 7, 10 and so on are taken. Twelve
    // candidates keep 0, 4, 7, 10 and 11.
    const double step = double(variantCount) / 2.0;
    for (int32_t m = 1;; ++m) {
      const size_t p = size_t(step * m + 1);
      // Stops short of the last position, which is added separately below and would otherwise
      // appear twice.
      if (p + 1 >= candidateCount) break;
      kept.push_back(p);
    }
  } else {
    for (size_t p = 1; p + 1 < candidateCount; ++p) kept.push_back(p);
  }
  if (candidateCount >= 2) kept.push_back(candidateCount - 1);
  return kept;
}

// Votes of 3 or 4 keep the present state, so small changes around the middle don't flip the layout
// back and forth.
bool VoteMirror(int32_t votes, bool mirrored) {
  if (votes > 4) return true;
  if (votes < 3) return false;
  return mirrored;
}

LevelChoice ChooseLevel(const std::vector<int32_t>& packFlags, int32_t level, bool firstPlacement) {
  LevelChoice out;
  // Without packs the result is level 0 and code 8, so the level can't be used as an index before
  // checking that packs exist.
  if (packFlags.empty()) return out;
  level = std::clamp(level, 0, int32_t(packFlags.size()) - 1);
  int32_t preferred = 0;
  for (size_t i = 0; i < packFlags.size(); ++i) {
    if (packFlags[i] & kPackPreferred) {
      preferred = int32_t(i);
      break;
    }
  }
  // The result code describes the requested level after clamping, even on first placement, when
  // the level returned is the preferred one. If no pack is marked preferred, level 0 stands in for
  // it.
  const int32_t flags = packFlags[size_t(level)];
  if (level < preferred || (flags & kPackScattered)) out.result = 4;
  else if (flags & kPackPreferred) out.result = 2;
  else out.result = 8;
  out.level = firstPlacement ? preferred : level;
  return out;
}

void MapperGrid::build(int32_t columns, int32_t rows, float cellSize) {
  m_columns = columns;
  m_rows = rows;
  m_cellSize = cellSize;
  // Replaces every cell, so centres and flags are zero until the grid is positioned and refreshed.
  // Dirty is set even if the size stays the same.
  m_cells.assign(size_t(columns * rows), Cell{});
  m_dirty = true;
}

void MapperGrid::setPosition(float x, float y, float facing) {
  m_facing = facing;
  // A facing of pi / 2 means no rotation: rows then run down the y axis from the front. In a 3 by
  // 3 grid with cells of 2, cell (0, 0) lies at (-2, 2) from the anchor. Flags aren't touched here
  // and still describe the old place until the next refresh.
  const float turn = facing - kPi / 2;
  const float cs = std::cos(turn), sn = std::sin(turn);
  for (int32_t i = 0; i < m_rows; ++i) {
    for (int32_t j = 0; j < m_columns; ++j) {
      const float dx = m_cellSize * (float(j) + 0.5f) - float(m_columns) * m_cellSize / 2;
      const float dy = -m_cellSize * (float(i) + 0.5f) + float(m_rows) * m_cellSize / 2;
      Cell& c = m_cells[size_t(i * m_columns + j)];
      c.x = x + dx * cs - dy * sn;
      c.y = y + dx * sn + dy * cs;
    }
  }
}

void MapperGrid::refresh() {
  const float c = std::cos(m_facing + kPi / 2) * m_cellSize / 4;
  const float s = std::sin(m_facing + kPi / 2) * m_cellSize / 4;
  for (Cell& cell : m_cells) {
    const float px[5] = {cell.x, cell.x + c, cell.x + c, cell.x - c, cell.x - c};
    const float py[5] = {cell.y, cell.y + s, cell.y - s, cell.y + s, cell.y - s};
    int32_t counts[3] = {0, 0, 0};
    for (int k = 0; k < 5; ++k) {
      const int32_t v = m_ground.battleGridCell(px[k], py[k]);
      // A sample off the map or outside the playable zone counts against all three movement types.
      if (v < 0 || !m_ground.isInPlayableZone(px[k], py[k])) {
        for (int32_t& n : counts) ++n;
      }
      if (v >= 0 && !(v & 0x800000)) {
        for (int b = 0; b < 3; ++b) counts[b] += (v >> b) & 1;
      }
    }
    // Saved before clearing, so the comparison at the end sees the previous refresh's final flags,
    // pockets included. That comparison has to follow the pocket pass, or cells blocked there
    // would be missed.
    cell.previousFlags = cell.flags;
    cell.flags = 0;
    for (int b = 0; b < 3; ++b) {
      if (counts[b] > 2) cell.flags |= 1 << b;
    }
  }
  for (int32_t bit : {1, 4, 2}) blockPockets(bit);
  for (const Cell& cell : m_cells) {
    if (cell.flags != cell.previousFlags) m_dirty = true;
  }
}

// Flood-fills from the free cell nearest the middle and blocks for this movement type whatever
// stays unvisited. Steps go to the four side neighbours, so areas touching only at a corner count
// as separate.
void MapperGrid::blockPockets(int32_t bit) {
  for (Cell& c : m_cells) c.visited = false;
  int32_t startRow = 0, startColumn = 0;
  // Starts at half the grid's diagonal. If every cell is blocked the start stays at (0, 0), where
  // push rejects it and the flood ends at once; push's bounds test does the same for an empty
  // grid.
  float nearest = std::hypot(float(m_rows), float(m_columns)) / 2;
  for (int32_t i = 0; i < m_rows; ++i) {
    for (int32_t j = 0; j < m_columns; ++j) {
      if (cell(i, j).flags & bit) continue;
      const float d = std::hypot(float(i - m_rows / 2), float(j - m_columns / 2));
      if (d < nearest) {
        nearest = d;
        startRow = i;
        startColumn = j;
      }
    }
  }
  std::vector<std::pair<int32_t, int32_t>> stack;
  auto push = [&](int32_t i, int32_t j) {
    if (i < 0 || j < 0 || i >= m_rows || j >= m_columns) return;
    Cell& c = m_cells[size_t(i * m_columns + j)];
    if (c.visited || (c.flags & bit)) return;
    // Marking on push rather than on pop puts each cell on the stack at most once.
    c.visited = true;
    stack.emplace_back(i, j);
  };
  push(startRow, startColumn);
  while (!stack.empty()) {
    auto [i, j] = stack.back();
    stack.pop_back();
    push(i + 1, j);
    push(i - 1, j);
    push(i, j + 1);
    push(i, j - 1);
  }
  for (Cell& c : m_cells) {
    if (!c.visited) c.flags |= bit;
  }
}

}  // namespace mission
