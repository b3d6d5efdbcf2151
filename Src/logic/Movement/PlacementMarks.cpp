#include "logic/Movement/PlacementMarks.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "logic/Core/FloatLanes.h"

namespace logic {

namespace {
// The floats of a group of inside boxes: four rows of one lane per record.
constexpr size_t kGroupFloats = 4 * lanes::kLanes;
}  // namespace

void PlacementMarks::begin(const Grid& grid, uint32_t wanted, int32_t first) {
  m_grid = &grid;
  m_wanted = wanted;
  m_first = first;
  m_walking = true;
  m_walkedChecks = 0;
  m_flushed = false;
  m_figures.clear();
}

void PlacementMarks::keepApart() {
  const int32_t columns = m_grid->GetCellsX();
  const int32_t rows = m_grid->GetCellsY();
  const size_t cells = columns > 0 && rows > 0 ? static_cast<size_t>(columns) * static_cast<size_t>(rows) : 0;
  m_rows = rows > 0 ? static_cast<size_t>(rows) : 0;
  if (m_cells.size() != cells) {
    m_cells.assign(cells, CellState{});
    m_generation = 0;
  }
  if (++m_generation == 0) {
    // The mark wrapped: cells read long ago could pass for read ones, so wipe them once.
    for (CellState& cell : m_cells) cell.generation = 0;
    m_generation = 1;
  }
  // The records of the walk so far served their checks only: the marks are in the figures.
  m_stamps.clear();
  m_figures.clear();
  m_before.clear();
  m_grown.clear();
  m_entries.clear();
  m_inside.clear();
  m_entryStore.clear();
  m_walking = false;
}

uint32_t PlacementMarks::recordOf(Figure* figure) {
  const uint32_t at = static_cast<uint32_t>(m_figures.size());
  if (m_walking) {
    // A walk's record is its figure, for the check that found it.
    m_figures.push_back(figure);
    return at;
  }
  // While the marks are kept here, a figure's tempflag holds the number of its record: a number
  // whose record is another figure's, or none, is a tempflag from before, and the figure is new.
  const uint32_t tagged = static_cast<uint32_t>(figure->tempflag);
  if (tagged < at && m_figures[tagged] == figure) return tagged;
  m_figures.push_back(figure);
  m_before.push_back(figure->tempflag);
  // Carrying the first stamp already, it is passed at every visit: as if grown.
  m_grown.push_back(figure->tempflag == m_first ? 1 : 0);
  m_entries.push_back(kNone);
  figure->tempflag = static_cast<int32_t>(at);
  const size_t lane = at % lanes::kLanes;
  if (lane == 0) m_inside.resize(m_inside.size() + kGroupFloats, std::numeric_limits<float>::quiet_NaN());
  float* const group = m_inside.data() + m_inside.size() - kGroupFloats;
  const FigureBox inside = InsideBounds(*figure);
  group[lane] = inside.minX;
  group[lanes::kLanes + lane] = inside.maxX;
  group[2 * lanes::kLanes + lane] = inside.minY;
  group[3 * lanes::kLanes + lane] = inside.maxY;
  return at;
}

void PlacementMarks::readCell(int32_t i, int32_t j) {
  CellState& state = m_cells[cellIndex(i, j)];
  state.generation = m_generation;
  state.lastCheck = -1;
  const Grid::Item& cell = *m_grid->GetCell(i, j);
  for (size_t place = 0; place < cell.m_geoms.size(); ++place) {
    const Grid::GeomEntry& geom = cell.m_geoms[place];
    // An owner that is no obstacle: the figure is passed here at every visit.
    const uint32_t properties = geom.entity != nullptr ? geom.entity->mapProperties : 0;
    if ((properties & m_wanted) == 0) continue;
    const uint32_t record = recordOf(geom.figure);
    m_entryStore.push_back({i, j, static_cast<uint32_t>(place), m_entries[record]});
    m_entries[record] = static_cast<uint32_t>(m_entryStore.size() - 1);
  }
}

int32_t PlacementMarks::lastCheckOf(uint32_t at) const {
  int32_t last = -1;
  for (uint32_t e = m_entries[at]; e != kNone; e = m_entryStore[e].next)
    last = std::max(last, m_cells[cellIndex(m_entryStore[e].i, m_entryStore[e].j)].lastCheck);
  return last;
}

int32_t PlacementMarks::markOf(uint32_t at) const { return m_grown[at] ? m_first : markAfter(at, lastCheckOf(at)); }

void PlacementMarks::check(const PlacementBox& box, int32_t stamp, float x, float y, std::vector<uint32_t>& found) {
  // A search of many checks reads its cells once: after its first checks it keeps the marks here.
  if (m_walking && !m_flushed && m_walkedChecks == kWalkedChecks) keepApart();
  // The figures such a check marks would pass as grown from then on: walk as marking in place does.
  if (!m_walking && stamp == m_first) flush();
  if (m_walking) {
    ++m_walkedChecks;
    walk(box, stamp, x, y, found);
    return;
  }
  const int32_t check = static_cast<int32_t>(m_stamps.size());
  m_stamps.push_back(stamp);
  // Out of the grid, or a grid without cells: no cell to walk.
  if (box.i0 > box.i1 || box.j0 > box.j1 || m_grid->GetCell(box.i0, box.j0) == nullptr) return;
  for (int32_t i = box.i0; i <= box.i1; ++i)
    for (int32_t j = box.j0; j <= box.j1; ++j)
      if (m_cells[cellIndex(i, j)].generation != m_generation) readCell(i, j);

  m_found.clear();
  const lanes::Lanes xs = lanes::Splat(x);
  const lanes::Lanes ys = lanes::Splat(y);
  for (size_t g = 0; g < m_inside.size(); g += kGroupFloats) {
    const float* const group = m_inside.data() + g;
    const uint32_t firstRecord = static_cast<uint32_t>(g / kGroupFloats * lanes::kLanes);
    const lanes::LaneMask holds = (lanes::LoadLanes(group) <= xs) & (xs <= lanes::LoadLanes(group + lanes::kLanes)) &
                                  (lanes::LoadLanes(group + 2 * lanes::kLanes) <= ys) &
                                  (ys <= lanes::LoadLanes(group + 3 * lanes::kLanes));
    for (uint32_t bits = lanes::BitsOf(holds); bits != 0; bits &= bits - 1)
      noteHolder(firstRecord + static_cast<uint32_t>(std::countr_zero(bits)), box, stamp);
  }
  for (int32_t i = box.i0; i <= box.i1; ++i)
    for (int32_t j = box.j0; j <= box.j1; ++j) m_cells[cellIndex(i, j)].lastCheck = check;
  std::sort(m_found.begin(), m_found.end(), [](const Found& a, const Found& b) { return a.position < b.position; });
  for (const Found& f : m_found) found.push_back(f.record);
}

void PlacementMarks::noteHolder(uint32_t r, const PlacementBox& box, int32_t stamp) {
  if (m_grown[r]) return;
  uint64_t position = UINT64_MAX;
  int32_t last = -1;
  for (uint32_t e = m_entries[r]; e != kNone; e = m_entryStore[e].next) {
    const Entry& entry = m_entryStore[e];
    const size_t cell = cellIndex(entry.i, entry.j);
    last = std::max(last, m_cells[cell].lastCheck);
    if (entry.i >= box.i0 && entry.i <= box.i1 && entry.j >= box.j0 && entry.j <= box.j1)
      position = std::min(position, (static_cast<uint64_t>(cell) << 32) | entry.place);
  }
  if (position == UINT64_MAX) return;  // no obstacle cell in this box
  // Its mark before this check: carrying this check's stamp, it was met in this check already.
  if (markAfter(r, last) == stamp) return;
  m_found.push_back({position, r});
}

void PlacementMarks::walk(const PlacementBox& box, int32_t stamp, float x, float y, std::vector<uint32_t>& found) {
  for (int32_t i = box.i0; i <= box.i1; ++i) {
    for (int32_t j = box.j0; j <= box.j1; ++j) {
      const Grid::Item* cell = m_grid->GetCell(i, j);
      if (cell == nullptr) continue;
      for (const Grid::GeomEntry& geom : cell->m_geoms) {
        Figure& figure = *geom.figure;
        if (figure.tempflag == stamp || figure.tempflag == m_first) continue;
        const uint32_t properties = geom.entity != nullptr ? geom.entity->mapProperties : 0;
        if ((properties & m_wanted) == 0) continue;
        figure.tempflag = stamp;
        if (InsideBoundsHold(figure, x, y)) found.push_back(recordOf(&figure));
      }
    }
  }
}

void PlacementMarks::grow(uint32_t at) {
  if (m_walking) {
    m_figures[at]->tempflag = m_first;
  } else {
    m_grown[at] = 1;
  }
}

void PlacementMarks::flush() {
  for (uint32_t at = 0; at < m_figures.size(); ++at) m_figures[at]->tempflag = markOf(at);
  m_walking = true;
  m_flushed = true;
}

void PlacementMarks::writeBack() {
  if (!m_walking) flush();
}

}  // namespace logic
