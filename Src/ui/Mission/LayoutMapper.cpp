/*
 * Fits a group's formation to the passable cells of a grid laid over the target place. SetLimits
 * sizes the grid and must run before Prepare, which divides by the cell size and turns the layout
 * into the pattern pack m_current. Map moves the grid, samples it again when needed, rebuilds the
 * variants when it is dirty, picks one by level and writes it back through Apply. The lists
 * m_packs and m_mirrored run in parallel: one index is the same variant, plain and mirrored.
 */
#include "ui/Mission/LayoutMapper.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "logic/Core/Angles.h"
#include "logic/Core/LineSegmentAndLine.h"
#include "zorez/Log/kvLog.h"

namespace mission {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Compares only which companies stand in which order; their columns may differ.
bool SameLines(const LayoutMapper::Pack& a, const LayoutMapper::Pack& b) {
  if (a.lines.size() != b.lines.size()) return false;
  for (size_t i = 0; i < a.lines.size(); ++i) {
    if (a.lines[i].size() != b.lines[i].size()) return false;
    for (size_t j = 0; j < a.lines[i].size(); ++j) {
      if (a.lines[i][j].companyId != b.lines[i][j].companyId) return false;
    }
  }
  return true;
}

void SortByLeftEdge(std::vector<LayoutMapper::ShapeInfo>& line) {
  std::stable_sort(line.begin(), line.end(), [](const auto& a, const auto& b) {
    return a.x - a.width / 2 < b.x - b.width / 2;
  });
}
}  // namespace

bool LayoutMapper::ShapeInfo::passable(const MapperGrid& grid, int32_t row, int32_t col) const {
  const int32_t flags = grid.cell(row, col).flags;
  // The low four bits of the class choose which one cell flag blocks the company. An unknown class
  // is logged and blocked by nothing.
  switch (unitClass & 0xF) {
    case 1: return !(flags & 1);
    case 2: return !(flags & 2);
    case 3: return !(flags & 4);
    default:
      kv::kvLog::ErrorA("LayoutMapper::ShapeInfo::CheckPassibilityFlag - unknown company movement type");
      return true;
  }
}

// The whole span must lie on the grid, but one passable cell in it is enough. Span 3 at column 2
// covers columns 2 to 4 and so needs at least 5 columns.
bool LayoutMapper::ShapeInfo::fits(const MapperGrid& grid) const {
  if (column < 0 || column + span - 1 >= grid.columns() || line < 0 || line >= grid.rows()) return false;
  for (int32_t c = column; c < column + span; ++c) {
    if (passable(grid, line, c)) return true;
  }
  return false;
}

// The order is line by line, and FormPack's stable sort keeps it for companies with equal keys.
std::vector<LayoutMapper::ShapeInfo> LayoutMapper::Pack::companies() const {
  std::vector<ShapeInfo> all;
  for (const auto& l : lines) all.insert(all.end(), l.begin(), l.end());
  return all;
}

void LayoutMapper::Pack::extents() {
  int32_t lo = 0, hi = 0;
  bool any = false;
  for (const auto& l : lines) {
    for (const ShapeInfo& s : l) {
      lo = any ? std::min(lo, s.column) : s.column;
      // The right end is exclusive: spans of 2 at columns 3 and 5 give 7 - 3 = 4.
      hi = any ? std::max(hi, s.column + s.span) : s.column + s.span;
      any = true;
    }
  }
  width = any ? hi - lo : 0;
  lineCount = int32_t(lines.size());
}

bool LayoutMapper::Pack::fits(const MapperGrid& grid) const {
  for (const auto& l : lines) {
    for (const ShapeInfo& s : l) {
      if (!s.fits(grid)) return false;
    }
  }
  return true;
}

// With sign 1 moves a pack from its own columns and lines to the grid's middle, with -1 back
// again. The two cancel out only while width and lineCount stay the same, as the offsets come from
// them: 11 columns and width 4 shift by 3.
void LayoutMapper::Pack::centre(const MapperGrid& grid, int32_t sign) {
  const int32_t dc = (grid.columns() - width) / 2, dl = (grid.rows() - lineCount) / 2;
  for (auto& l : lines) {
    for (ShapeInfo& s : l) {
      s.column += sign * dc;
      s.line += sign * dl;
    }
  }
}

void LayoutMapper::Pack::sortKeys() {
  for (auto& l : lines) {
    for (ShapeInfo& s : l) {
      int32_t c = width / 2 - s.column;
      int32_t d = c - s.span;
      if (c < 0) c = 1 - c;
      if (d < 0) d = 1 - d;
      s.sortKey = width * s.line + std::min(c, d);
    }
  }
}

void LayoutMapper::Pack::mirror(const MapperGrid& grid) {
  centre(grid, -1);
  for (auto& l : lines) {
    // In width 6 a span of 2 at column 0 goes to column 4. Each line is then reversed so that it
    // still runs from left to right.
    for (ShapeInfo& s : l) s.column = width - s.span - s.column;
    std::reverse(l.begin(), l.end());
  }
  sortKeys();
  centre(grid, 1);
}

LayoutMapper::LayoutMapper(const MapperHud& hud, std::function<int32_t(int32_t)> unitClassOf)
    : m_grid(hud), m_hud(hud), m_unitClassOf(std::move(unitClassOf)) {}

void LayoutMapper::SetLimits(const logic::Layout&, float maxFront, float maxDepth, float cellSize) {
  m_columns = OddCellCount(maxFront, cellSize);
  m_rows = OddCellCount(maxDepth, cellSize);
  m_cellSize = cellSize;
  m_grid.build(m_columns, m_rows, cellSize);
}

void LayoutMapper::Reset() {
  m_grid.build(0, 0, 0);
  m_cellSize = 0;
  m_columns = m_rows = 0;
  m_lastX = m_lastY = m_lastFacing = 0;
  m_current = Pack{};
  m_packs.clear();
  m_mirrored.clear();
}

void LayoutMapper::refresh() {
  m_grid.refresh();
  ++m_refreshes;
}

// Makes the group's present formation the pattern. The shapes are turned to one facing, so that x
// gives columns and y gives lines, then sorted into lines and columns. At the end Apply puts the
// snapped formation back at the old reference and mean facing.
void LayoutMapper::Prepare(logic::Layout& layout) {
  std::vector<float> directions;
  for (int32_t id : layout.getCompanyIds()) {
    logic::Shape* s = layout.getShape(id);
    // Read before the shape is turned, since the mean facing is taken from the old directions.
    directions.push_back(s->getDirection());
    s->setPosition(s->getX(), s->getY(), kPi / 2);
  }
  const float mean = MeanDirection(directions);
  layout.transform(layout.getX(), layout.getY(), mean, false);
  const float refX = layout.getX(), refY = layout.getY();
  layout.transform(refX, refY, kPi / 2, true);

  std::vector<ShapeInfo> infos;
  for (int32_t id : layout.getCompanyIds()) {
    const logic::Shape* s = layout.getShape(id);
    ShapeInfo info;
    info.companyId = id;
    // Without a class lookup the class is 0, which passable logs as unknown and lets through
    // everywhere.
    info.unitClass = m_unitClassOf ? m_unitClassOf(id) : 0;
    info.x = s->getX();
    info.y = s->getY();
    info.direction = s->getDirection();
    // The shape's size has the depth in x and the front in y, so the two are swapped here.
    info.width = s->getSize().y;
    info.depth = s->getSize().x;
    // Rounded down plus one, so a span is at least 1: with cells of 10, a width of 25 takes 3
    // cells, and so does exactly 20.
    info.span = int32_t(info.width / m_cellSize) + 1;
    infos.push_back(info);
  }
  // Lines: front to back; a company that overlaps one already in the newest line opens a new one.
  std::vector<ShapeInfo> byY = infos;
  std::stable_sort(byY.begin(), byY.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
  std::vector<std::vector<ShapeInfo>> lines;
  for (ShapeInfo& s : byY) {
    bool overlaps = false;
    if (!lines.empty()) {
      for (const ShapeInfo& o : lines.back()) {
        // The comparisons are strict, so companies that merely touch stay in one line.
        if (s.x - s.width / 2 < o.x + o.width / 2 && o.x - o.width / 2 < s.x + s.width / 2) overlaps = true;
      }
    }
    if (lines.empty() || overlaps) {
      if (!lines.empty()) SortByLeftEdge(lines.back());
      lines.emplace_back();
    }
    s.line = int32_t(lines.size()) - 1;
    lines.back().push_back(s);
  }
  if (!lines.empty()) SortByLeftEdge(lines.back());
  // Columns, left to right over all lines.
  std::vector<ShapeInfo*> all;
  // These pointers go into the vectors of lines, which must not grow or be sorted again while they
  // are in use.
  for (auto& l : lines) {
    for (ShapeInfo& s : l) all.push_back(&s);
  }
  std::stable_sort(all.begin(), all.end(), [](const ShapeInfo* a, const ShapeInfo* b) {
    return a->x - a->width / 2 < b->x - b->width / 2;
  });
  for (size_t i = 0; i < all.size(); ++i) {
    if (i == 0) {
      all[i]->column = 0;
      continue;
    }
    const ShapeInfo& p = *all[i - 1];
    // Starts with the company's middle on that of its left neighbour, whatever line that one is
    // in, and goes one column further if it stands more than half a cell to the right. After a
    // neighbour at column 4 with span 3, a span of 1 starts at 4 + 1 = 5, or 6 when it stands
    // further right.
    int32_t k = p.column + int32_t(float(p.span - all[i]->span + 1) * 0.5f);
    if (all[i]->x > p.x + m_cellSize * 0.5f) ++k;
    int32_t e = -1;
    // Finds the end of the nearest company to the left in the same line, so the two can't overlap:
    // one at column 2 with span 3 allows column 5 at the earliest.
    for (size_t j = i; j-- > 0;) {
      if (all[j]->line == all[i]->line) {
        e = all[j]->column + all[j]->span;
        break;
      }
    }
    all[i]->column = std::max(k, e);
  }
  m_current = Pack{};
  m_current.lines = lines;
  // The order matters: the keys need the width and the pack's own columns, and centring needs
  // width and line count.
  m_current.extents();
  m_current.sortKeys();
  m_current.centre(m_grid, 1);
  m_current.extents();
  m_current.requestedWidth = m_current.width;
  m_current.requestedLineCount = m_current.lineCount;
  m_current.flags = kPackPreferred;
  // The grid and the companies go back to the group's own facing.
  m_grid.setPosition(refX, refY, mean);
  m_lastX = refX;
  m_lastY = refY;
  m_lastFacing = mean;
  refresh();
  Apply(layout, m_current, refX, refY, mean);
}

// Works on copies of the columns and writes them back only on success, so a line that can't be
// arranged is left as it was.
bool LayoutMapper::NormalizeLine(std::vector<ShapeInfo>& line, int32_t left, int32_t right) const {
  std::vector<LineCompany> cols;
  for (const ShapeInfo& s : line) cols.push_back({s.span, s.column});
  auto fits = [&](size_t i, int32_t c) {
    ShapeInfo probe = line[i];
    probe.column = c;
    return probe.fits(m_grid);
  };
  bool noRoom = false;
  if (!mission::NormalizeLine(cols, left, right, fits, &noRoom)) {
    if (noRoom) kv::kvLog::ErrorA("LayoutMapper::NormalizeLine - something wrong with pack");
    return false;
  }
  for (size_t i = 0; i < line.size(); ++i) line[i].column = cols[i].column;
  return true;
}

// Tries to place the companies in n lines of at most w columns, centred on the grid. They come in
// key order, and each goes to the first line that can still be laid out with it. With 11 columns
// and w 5 the lines use columns 3 to 7. On failure out is not touched.
bool LayoutMapper::FormPack(Pack& out, std::vector<ShapeInfo> companies, int32_t w, int32_t n) const {
  std::stable_sort(companies.begin(), companies.end(), [](const auto& a, const auto& b) { return a.sortKey < b.sortKey; });
  const int32_t b = (m_columns - w) / 2;
  if (m_rows < n) return false;
  // Each line keeps its companies with their pattern column, the left-to-right order.
  std::vector<std::vector<std::pair<int32_t, ShapeInfo>>> lines(static_cast<size_t>(n));
  // Lays the line out again from the left in pattern order, moving each company right until it
  // fits the ground. In w 5 a span of 3 may start at offset 2 at the latest.
  auto pack = [&](std::vector<std::pair<int32_t, ShapeInfo>>& line, int32_t row) {
    std::stable_sort(line.begin(), line.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    int32_t s = 0;
    for (auto& [pattern, info] : line) {
      info.line = row;
      for (;; ++s) {
        if (s > w - info.span) return false;
        info.column = b + s;
        if (info.fits(m_grid)) break;
      }
      s += info.span;
    }
    return true;
  };
  for (const ShapeInfo& c : companies) {
    bool placed = false;
    for (int32_t j = 0; j < n && !placed; ++j) {
      // The attempt is made on a copy, so a line that can't take the company keeps its earlier
      // arrangement.
      auto trial = lines[size_t(j)];
      trial.emplace_back(c.column, c);
      if (pack(trial, (m_rows - n) / 2 + j)) {
        lines[size_t(j)] = std::move(trial);
        placed = true;
      }
    }
    if (!placed) return false;
  }
  out = Pack{};
  // Lines that got no company are kept too, so lineCount comes out as n and the rows stay where
  // they were tested.
  for (auto& l : lines) {
    std::vector<ShapeInfo> line;
    for (auto& [pattern, info] : l) line.push_back(info);
    if (!NormalizeLine(line, b, b + w - 1)) kv::kvLog::ErrorA("LayoutMapper::FormPack - something wrong");
    out.lines.push_back(std::move(line));
  }
  out.requestedWidth = w;
  out.requestedLineCount = n;
  out.extents();
  return true;
}

// Tries widths from w upwards and for each of them line counts from 1, so the result is the
// narrowest arrangement that works, in the fewest lines. It may be wider than asked for; the
// caller reads requestedWidth to find out. If none works, the companies are scattered.
LayoutMapper::Pack LayoutMapper::MakeVariant(const Pack& pattern, int32_t w) const {
  const std::vector<ShapeInfo> companies = pattern.companies();
  for (; w <= m_columns; ++w) {
    for (int32_t n = 1; n < m_rows; ++n) {
      Pack out;
      if (FormPack(out, companies, w, n)) return out;
    }
    if (w >= m_columns) break;
  }
  return Scatter(companies);
}

LayoutMapper::Pack LayoutMapper::Scatter(std::vector<ShapeInfo> companies) const {
  // The spiral that walks the outer ring first, reversed: from the centre outward.
  std::vector<std::pair<int32_t, int32_t>> spiral;
  std::vector<char> seen(size_t(m_rows * m_columns), 0);
  // Rings share their corners, and a ring of one row or column is walked both ways, so each cell
  // is recorded only on its first visit.
  auto visit = [&](int32_t i, int32_t j) {
    char& s = seen[size_t(i * m_columns + j)];
    if (!s) spiral.emplace_back(i, j);
    s = 1;
  };
  for (int32_t top = 0, bottom = m_rows - 1, l = 0, r = m_columns - 1; top <= bottom && l <= r;
       ++top, --bottom, ++l, --r) {
    for (int32_t j = l; j <= r; ++j) visit(top, j);
    for (int32_t i = top; i <= bottom; ++i) visit(i, r);
    for (int32_t j = r; j >= l; --j) visit(bottom, j);
    for (int32_t i = bottom; i >= top; --i) visit(i, l);
  }
  std::reverse(spiral.begin(), spiral.end());
  size_t next = 0;
  for (ShapeInfo& c : companies) {
    bool found = false;
    for (size_t k = 0; k < spiral.size() && !found; ++k) {
      // The search goes on after the cell taken last and wraps round, so a cell is not offered
      // again before the others have been tried.
      const size_t at = (next + k) % spiral.size();
      const auto [row, col] = spiral[at];
      if (c.passable(m_grid, row, col)) {
        // Only the cell tested above is known to be passable; the span is laid around it, so a
        // span of 3 found at column 5 covers 4 to 6.
        c.column = col - c.span / 2;
        c.line = row;
        next = at + 1;
        found = true;
      }
    }
    // With no passable cell at all the company still gets a place, the grid's middle, and so is
    // not lost from the pack.
    if (!found) {
      c.column = m_columns / 2;
      c.line = m_rows / 2;
    }
  }
  // Sorted by row, so the loop below can open a new line whenever the row changes.
  std::stable_sort(companies.begin(), companies.end(), [](const auto& a, const auto& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  Pack out;
  for (const ShapeInfo& c : companies) {
    if (out.lines.empty() || out.lines.back().back().line != c.line) out.lines.emplace_back();
    out.lines.back().push_back(c);
  }
  // Reporting the full width ends the loop over widths in rebuildPacks, as a wider request could
  // not do better.
  out.requestedWidth = m_columns;
  out.requestedLineCount = m_rows;
  out.flags = kPackBuilt | kPackScattered;
  out.extents();
  return out;
}

// Collects the different variants from narrow to wide, keeps a selection, adds or marks the one
// closest to the group's own formation, and mirrors each of them.
void LayoutMapper::rebuildPacks() {
  ++m_rebuilds;
  // Makes Map vote on mirroring again even if the level number stays the same, since it may now
  // mean another pack.
  m_chosenLevel = -1;
  std::vector<Pack> candidates;
  for (int32_t w = 1; w < m_columns;) {
    Pack v = MakeVariant(m_current, w);
    const int32_t requested = v.requestedWidth;
    if (candidates.empty()) {
      candidates.push_back(std::move(v));
    } else {
      const Pack& p = candidates.back();
      // A variant counts as new only if its width and its order of companies both differ from the
      // last one kept, and the two are not both single lines.
      if (v.width != p.width && !SameLines(v, p) && !(v.lineCount == 1 && p.lineCount == 1))
        candidates.push_back(std::move(v));
    }
    // Skips the widths already found not to work: if 3 was asked for and 5 was the first to work,
    // the next request is 6.
    w = std::max(w, requested) + 1;
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const Pack& a, const Pack& b) { return a.width < b.width; });
  m_packs.clear();
  for (size_t p : KeptCandidatePositions(candidates.size(), m_variantCount)) m_packs.push_back(candidates[p]);
  // The group's own formation joins as an extra level if the ground allows it. Otherwise the first
  // pack at least as wide takes over its mark, or the last one if all are narrower: width 7 among
  // 4, 6 and 9 marks the 9.
  if (m_current.fits(m_grid)) {
    m_packs.push_back(m_current);
  } else if (!m_packs.empty()) {
    auto it = std::find_if(m_packs.begin(), m_packs.end(), [&](const Pack& p) { return p.width >= m_current.width; });
    (it == m_packs.end() ? m_packs.back() : *it).flags |= kPackPreferred;
  }
  std::stable_sort(m_packs.begin(), m_packs.end(), [](const Pack& a, const Pack& b) { return a.width < b.width; });
  // Copied after the sort, so both lists have the same order.
  m_mirrored = m_packs;
  for (Pack& p : m_mirrored) {
    const Pack plain = p;
    int32_t left = 0;
    bool any = false;
    for (const ShapeInfo& s : plain.companies()) {
      left = any ? std::min(left, s.column) : s.column;
      any = true;
    }
    p.mirror(m_grid);
    if (p.fits(m_grid)) continue;
    for (auto& line : p.lines) {
      // A mirrored pack that meets blocked ground is shifted line by line within its columns. If
      // one line can't be arranged, the plain pack takes this place in the list.
      if (!NormalizeLine(line, left, left + p.width)) {
        p = plain;
        // The assignment has replaced the lines being walked, so the loop must end here.
        break;
      }
    }
  }
}

// Counts the pairs of companies whose straight ways from their start points to their shapes in the
// layout cross. Nearly parallel ways are not counted, and a company without a shape has no way.
int32_t LayoutMapper::crossings(const logic::Layout& layout,
                                const std::vector<std::pair<int32_t, std::pair<float, float>>>& starts) const {
  std::vector<logic::LineSegmentAndLine> paths;
  for (const auto& [id, start] : starts) {
    const logic::Shape* s = layout.getShape(id);
    if (s) paths.push_back(logic::LineSegmentAndLine::Make(start.first, start.second, s->getX(), s->getY()));
  }
  int32_t count = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    for (size_t j = i + 1; j < paths.size(); ++j) {
      const float cross = (paths[i].x1 - paths[i].x0) * (paths[j].y1 - paths[j].y0) -
                          (paths[i].y1 - paths[i].y0) * (paths[j].x1 - paths[j].x0);
      if (std::fabs(cross) < 0.025f) continue;
      if (paths[i].intersects(paths[j])) ++count;
    }
  }
  return count;
}

// Places the layout at (x, y) in the variant for the level. It returns 4 and leaves the layout
// alone when there are no packs, otherwise the result that came with the chosen level.
int32_t LayoutMapper::Map(logic::Layout& layout, int32_t level, float x, float y, float facing, bool firstPlacement,
                          int32_t variantCount, bool shiftHeld) {
  // Read only by rebuildPacks, so a new count shows once the packs are next rebuilt.
  m_variantCount = variantCount;
  facing = logic::WrapAngle(facing, kPi);
  m_grid.setPosition(x, y, facing);
  bool changed = false;
  if (NeedsRefresh(m_lastX, m_lastY, m_lastFacing, x, y, facing)) {
    m_lastX = x;
    m_lastY = y;
    m_lastFacing = facing;
    refresh();
    changed = true;
  }
  if (m_grid.takeDirty()) rebuildPacks();
  if (m_packs.empty()) return 4;
  std::vector<int32_t> flags;
  for (const Pack& p : m_packs) flags.push_back(p.flags);
  // A level beyond the ends takes the nearest pack: level 9 of 4 packs becomes 3.
  const int32_t clamped = std::clamp(level, 0, int32_t(m_packs.size()) - 1);
  const LevelChoice choice = ChooseLevel(flags, clamped, firstPlacement);
  level = choice.level;
  // The vote is held only when the level or the sampled ground changed; otherwise the last choice
  // of side stands.
  if (level != m_chosenLevel || changed) {
    m_chosenLevel = level;
    std::vector<std::pair<int32_t, std::pair<float, float>>> starts;
    for (int32_t id : layout.getCompanyIds()) {
      if (auto p = m_hud.startPoint(id, shiftHeld)) starts.emplace_back(id, *p);
    }
    int32_t votes = 0;
    // Compares both sides at seven facings 5 degrees apart, from 15 degrees below the wanted one
    // to 15 above, so the choice doesn't hang on one exact angle. A tie gives the mirrored side no
    // vote.
    for (int32_t k = -3; k <= 3; ++k) {
      const float angle = logic::WrapAngle(facing + float(k) * 2 * kPi / 72, kPi);
      // The layout serves as scratch space here; the last Apply below gives it the real facing
      // again.
      Apply(layout, m_packs[size_t(level)], x, y, angle);
      const int32_t plain = crossings(layout, starts);
      Apply(layout, m_mirrored[size_t(level)], x, y, angle);
      if (crossings(layout, starts) < plain) ++votes;
    }
    m_isMirrored = VoteMirror(votes, m_isMirrored);
  }
  Apply(layout, (m_isMirrored ? m_mirrored : m_packs)[size_t(level)], x, y, facing);
  return choice.result;
}

void LayoutMapper::Apply(logic::Layout& layout, const Pack& pack, float x, float y, float facing) const {
  const float cs = m_cellSize;
  // The reference is the grid's own middle, where the grid stood when its cells were sampled, so
  // every company lands on the cells its pack was fitted to. Centring the pack's own middle on
  // (x, y) instead would move a pack of even width or line count half a cell off its cells, onto
  // ground that was never tested (a blocked cell, or beyond the map's edge).
  const float refX = cs * float(m_columns) / 2;
  const float refY = -cs * float(m_rows) / 2;
  // The shapes are set in the grid's local frame around the reference, then carried to (x, y).
  layout.transform(refX, refY, kPi / 2, false);
  for (const auto& line : pack.lines) {
    for (const ShapeInfo& s : line) {
      if (logic::Shape* shape = layout.getShape(s.companyId)) {
        shape->setPosition(cs * (float(s.column) + float(s.span) * 0.5f), -(cs * (float(s.line) + 0.5f) - s.depth / 2),
                           kPi / 2);
      }
    }
  }
  layout.transform(x, y, facing, true);
}

}  // namespace mission
