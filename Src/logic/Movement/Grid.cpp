// The grid's cells: sizing, filing units and the cell queries.
#include "logic/Movement/Grid.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <tuple>
#include <utility>

#include "logic/Combat/CombatState.h"
#include "engine/Math/FloatMath.h"
#include "logic/Movement/GridStepping.h"
#include "logic/Units/Unit.h"

namespace logic {

namespace {

// Rounds up without counting an extra cell at an exact multiple: with interval 32, extent 96 gives
// 95 / 32 + 1 = 3 cells and extent 97 gives 4.
int32_t CellCount(int32_t extent, int32_t interval) { return extent < 1 ? 0 : (extent - 1) / interval + 1; }

// The rectangle query's clamp: the cell range the two cell coordinates span, clamped to
// [0, count - 1] in float so that no out-of-range or NaN value reaches the integer conversion
// (NaN counts as 0, a range beyond one side takes the edge cells).
std::pair<int32_t, int32_t> ClampedRange(float a, float b, int32_t count) {
  if (!(a == a)) a = 0.0f;
  if (!(b == b)) b = 0.0f;
  if (b < a) std::swap(a, b);
  // Needs a count of at least 1, or the clamp's bounds would cross; rectangleCells turns back
  // first when there are no cells.
  const float top = static_cast<float>(count - 1);
  return {static_cast<int32_t>(std::clamp(a, 0.0f, top)), static_cast<int32_t>(std::clamp(b, 0.0f, top))};
}

const Unit* FindUnit(int32_t unitID) {
  CombatState* state = GetCurrentCombatState();
  return state != nullptr ? state->GetUnit(unitID) : nullptr;
}

}  // namespace

Grid::Grid() = default;

Grid::Grid(int32_t width, int32_t height, int32_t interval) { init(width, height, interval); }

Grid::~Grid() = default;

void Grid::init(int32_t width, int32_t height, int32_t interval) {
  if (interval < 1) interval = 1;
  m_interval = interval;
  m_sizeX = CellCount(width, interval);
  m_sizeY = CellCount(height, interval);
  // Cleared first because resize alone would keep the entries of cells that already exist. Cells,
  // hints and segment table must all have their new size before the border is filed below.
  m_table.clear();
  m_table.resize(static_cast<size_t>(m_sizeX) * static_cast<size_t>(m_sizeY));
  m_unitHints.assign(m_table.size() + kHintPadding, 0);
  m_lineSegments.resize(m_sizeX, m_sizeY, m_interval);
  m_mapEntities.emplace_back();  // the anonymous first entity
  // The inset keeps the far edges inside the last cells: with width 100 and interval 10, x = 100
  // would fall in column 10 of 0 to 9, while 99.9 falls in column 9.
  const float w = static_cast<float>(width) - 0.1f;
  const float h = static_cast<float>(height) - 0.1f;
  const uint32_t border = static_cast<uint32_t>(kImpassableAll);
  addObstacleSegments({{0.1f, 0.1f, w, 0.1f, border},
                       {w, 0.1f, w, h, border},
                       {0.1f, h, w, h, border},
                       {0.1f, h, 0.1f, 0.1f, border}});
}

void Grid::Reset() {
  m_sizeX = 1;
  m_sizeY = 1;
  m_interval = 1;
  m_table.clear();
  m_unitHints.clear();
  m_lineSegments.resize(0, 0, 1);
  // The outline pointers go before the figures they point to, and further down the id and property
  // maps go before the list their iterators point into.
  m_polygons.clear();
  m_geoms.clear();
  m_spareNodes.clear();
  m_mapEntityByID.clear();
  m_mapEntityByMapProperties.clear();
  m_mapEntities.clear();
  m_RemovedEntities.clear();
  m_taggedEntity.clear();
  m_defaultEntity = MapEntityData();
}

bool Grid::CellOf(float x, float y, GridCellIndex& cell) const {
  const float k = 1.0f / static_cast<float>(m_interval);
  const float cx = x * k;
  const float cy = y * k;
  // Truncation toward zero: (-1, 0) belongs to cell 0. The float test keeps NaN, infinities and
  // values beyond the int range away from the conversion.
  if (!(cx > -1.0f && cy > -1.0f && cx < static_cast<float>(m_sizeX) && cy < static_cast<float>(m_sizeY))) {
    return false;
  }
  cell = {static_cast<int32_t>(cx), static_cast<int32_t>(cy)};
  // Before init and after Reset the size is 1 x 1 without storage, so a point in cell (0, 0)
  // passes the range test and has to be refused here.
  return !m_table.empty();
}

bool Grid::CellSpan(float a, float b, int32_t count, int32_t& low, int32_t& high) {
  if (!(a == a) || !(b == b) || count < 1) return false;
  if (b < a) std::swap(a, b);
  // Values beyond the grid only matter as "beyond": clamp them one cell past it before truncation.
  const float past = static_cast<float>(count);
  // A span wholly beyond one side comes out empty: with 10 cells, 12 to 15 gives low 10 and high
  // 9, and -5 to -3 gives low 0 and high -2. A span from -0.5 to 0.5 still gives cell 0.
  low = std::max(static_cast<int32_t>(std::clamp(a, -2.0f, past)), 0);
  high = std::min(static_cast<int32_t>(std::clamp(b, -2.0f, past)), count - 1);
  return low <= high;
}

Grid::Item* Grid::GetCell(int32_t x, int32_t y) {
  if (!HasCell(x, y)) return nullptr;
  const size_t index = IndexOf(x, y);
  m_unitHints[index] |= kVehicleLists | kInfantryLists;  // the caller may fill any list
  return &m_table[index];
}

const std::vector<GridSegmentEntry>* Grid::GetCellSegments(int32_t x, int32_t y) const {
  if (!HasCell(x, y)) return nullptr;
  return &m_lineSegments.cells[IndexOf(x, y)];
}

void Grid::RefreshUnitHints(size_t index) {
  const Item& item = m_table[index];
  uint8_t hints = 0;
  // m_units is read for either kind of unit, so an entry there raises both bits.
  if (!item.m_units.empty() || !item.m_units_vehicle.empty()) hints |= kVehicleLists;
  if (!item.m_units.empty() || !item.m_units_infantry.empty()) hints |= kInfantryLists;
  if (!m_lineSegments.cells[index].empty()) hints |= kPieceLists;
  m_unitHints[index] = hints;
}

void Grid::RefreshAllUnitHints() {
  m_unitHints.assign(m_table.size() + kHintPadding, 0);
  for (size_t index = 0; index < m_table.size(); ++index) RefreshUnitHints(index);
}

// ---- units ----

void Grid::fileUnit(int32_t unitID, float x, float y) {
  const Unit* unit = FindUnit(unitID);
  GridCellIndex cell;
  // No check is made for an entry already present: filing a unit twice lists it twice, and queries
  // then report it twice.
  if (unit == nullptr || !CellOf(x, y, cell)) return;
  const size_t index = IndexOf(cell.i, cell.j);
  Item& item = m_table[index];
  constexpr uint32_t kInfantry = 1;
  const bool infantry = unit->getPassabilityClass() == kInfantry;
  (infantry ? item.m_units_infantry : item.m_units_vehicle).push_back({unitID});
  m_unitHints[index] |= infantry ? kInfantryLists : kVehicleLists;
}

void Grid::moveUnit(int32_t unitID, float x, float y) {
  const Unit* unit = FindUnit(unitID);
  if (unit == nullptr) return;
  GridCellIndex from{-1, -1};
  GridCellIndex to{-1, -1};
  // The old cell is worked out from m_position. Were the new position written first, both cells
  // would be the same and the entry would stay behind in the old one.
  const bool wasInside = CellOf(unit->m_position.x, unit->m_position.y, from);
  const bool isInside = CellOf(x, y, to);
  // CellOf leaves its result alone for a point out of range, so two outside points both keep (-1,
  // -1) and the move ends here. A move across the edge goes on, and only removes or only files.
  if (wasInside == isInside && from == to) return;
  if (wasInside) removeUnitFromCell(unitID, from);
  fileUnit(unitID, x, y);
}

void Grid::unfileUnit(int32_t unitID) {
  const Unit* unit = FindUnit(unitID);
  GridCellIndex cell;
  // The cell comes from the unit's current position, so the unit must still be known to the combat
  // state and stand where it was last filed; otherwise its entry stays in the grid.
  if (unit != nullptr && CellOf(unit->m_position.x, unit->m_position.y, cell)) removeUnitFromCell(unitID, cell);
}

void Grid::removeUnitFromCell(int32_t unitID, GridCellIndex cell) {
  if (!HasCell(cell.i, cell.j)) return;
  const size_t index = IndexOf(cell.i, cell.j);
  Item* item = &m_table[index];
  // All three lists are searched instead of asking for the passability class, so the removal does
  // not depend on the unit still being known. Only the first match goes; a second entry would
  // remain.
  for (std::vector<UnitDescription>* list : {&item->m_units, &item->m_units_infantry, &item->m_units_vehicle}) {
    auto found = std::find_if(list->begin(), list->end(),
                              [unitID](const UnitDescription& unit) { return unit.m_unitID == unitID; });
    if (found != list->end()) {
      list->erase(found);
      // Other units may still be in the lists, so the hints are worked out anew rather than
      // cleared: a bit cleared too early would hide those units from the queries.
      RefreshUnitHints(index);
      return;
    }
  }
}

void Grid::refreshUnit(int32_t unitID) {
  const Unit* unit = FindUnit(unitID);
  if (unit != nullptr) fileUnit(unitID, unit->m_position.x, unit->m_position.y);
}

// ---- queries ----

bool Grid::isRectangleClear(float ax, float ay, float bx, float by, uint32_t mask) const {
  // A rectangle wholly outside the grid visits no piece and so counts as clear, and a piece
  // without owner flags never blocks.
  bool clear = true;
  forEachPieceInRect(ax, ay, bx, by, [&](const GridSegmentEntry& piece) {
    if (piece.ownerFlags != nullptr && (*piece.ownerFlags & mask) != 0) clear = false;
  });
  return clear;
}

bool Grid::rectangleCells(float ax, float ay, float bx, float by, int32_t& i0, int32_t& i1, int32_t& j0,
                          int32_t& j1) const {
  if (m_table.empty()) return false;
  const float scale = 1.0f / static_cast<float>(m_interval);
  // Unlike cellsOfRect, this gives edge cells for a rectangle beyond the grid: with interval 10
  // and 10 columns, x from 120 to 150 yields column 9, where cellsOfRect answers false.
  std::tie(i0, i1) = ClampedRange(ax * scale, bx * scale, m_sizeX);
  std::tie(j0, j1) = ClampedRange(ay * scale, by * scale, m_sizeY);
  return true;
}

void Grid::collectInRect(float ax, float ay, float bx, float by, GridCollector& collector, uint32_t flags) const {
  int32_t lowX = 0, highX = 0, lowY = 0, highY = 0;
  if (!rectangleCells(ax, ay, bx, by, lowX, highX, lowY, highY)) return;
  const uint8_t wanted = HintsFor(flags);
  // In the order of the lists in takeUnits: the shared list for either unit bit, then vehicles,
  // then infantry.
  const bool take[3] = {(flags & 3) != 0, (flags & 1) != 0, (flags & 2) != 0};
  const auto takeUnits = [&](size_t index) {
    const Item& cell = m_table[index];
    const std::vector<UnitDescription>* lists[3] = {&cell.m_units, &cell.m_units_vehicle, &cell.m_units_infantry};
    for (size_t list = 0; list < 3; ++list) {
      if (!take[list]) continue;
      for (const UnitDescription& unit : *lists[list]) collector.units.push_back(unit.m_unitID);
    }
  };
  for (int32_t x = lowX; x <= highX; ++x) {
    // The rows of a column lie side by side, so a column is one run of indexes: with 10 rows,
    // column 3 and rows 2 to 5 are indexes 32 to 35, and end is 36.
    const size_t column = IndexOf(x, 0);
    const size_t end = column + static_cast<size_t>(highY) + 1;
    if ((flags & 4) == 0) {
      // Most cells of a unit's wide neighbourhood hold none of the lists asked for.
      for (size_t index = nextHintedCell(column + static_cast<size_t>(lowY), end, wanted); index < end;
           index = nextHintedCell(index + 1, end, wanted))
        takeUnits(index);
      continue;
    }
    // With pieces asked for, every cell is looked at, because wanted holds only the unit bits and
    // would pass over a cell that has pieces but no units.
    for (size_t index = column + static_cast<size_t>(lowY); index < end; ++index) {
      if ((m_unitHints[index] & wanted) != 0) takeUnits(index);
      for (const GridSegmentEntry& entry : m_lineSegments.cells[index]) {
        const MapEntityData* entity = EntityOf(entry);
        // The id test leaves out anonymous entities such as the map's own lines. An entity with
        // pieces in several cells is recorded once, as the ids go into a set.
        if (entity != nullptr && entity->ID >= 0 && entity->HP > 0) collector.mapEntities.insert(entity->ID);
      }
    }
    // The figures (bit 3) hold nothing a collector takes.
  }
}

// The walk shared by intersectSegment and hasCrossingBeyond. The visitor's answer steers it: false
// goes on to the next piece, so a visitor that only answers false sees all crossings, and true
// ends the walk at once.
template <class Visit>
bool Grid::visitCrossings(float x0, float y0, float x1, float y1, uint32_t required, uint32_t excluded,
                          Visit&& visit) const {
  if (m_table.empty()) return false;
  // Asked before stepping, so that a segment whose bounding box can meet no piece costs no walk.
  // The corners are ordered because the segment may run in any direction.
  if (!GridSegmentWalker(m_lineSegments).mayMeetInBox(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1),
                                                      std::max(y0, y1)))
    return false;
  const LineSegmentAndLine query = LineSegmentAndLine::Make(x0, y0, x1, y1);
  return StepGridCells(x0, y0, x1, y1, m_interval, m_sizeX, m_sizeY, [&](int32_t i, int32_t j) {
    for (const GridSegmentEntry& entry : m_lineSegments.cells[IndexOf(i, j)]) {
      const uint32_t properties = entry.ownerFlags != nullptr ? *entry.ownerFlags : 0u;
      // With required 3 and excluded 8, properties 7 pass, 1 fail for lacking bit 2, and 11 fail
      // for holding bit 8. A piece without owner flags counts as 0 and passes only when nothing is
      // required.
      if ((properties & required) != required || (properties & excluded) != 0) continue;
      common::PointT<float> crossing;
      if (entry.segment.crossingPoint(query, crossing.x, crossing.y) && visit(crossing)) return true;
    }
    return false;
  });
}

void Grid::intersectSegment(float x0, float y0, float x1, float y1, uint32_t required, uint32_t excluded,
                            std::vector<common::PointT<float>>& out) const {
  out.clear();
  visitCrossings(x0, y0, x1, y1, required, excluded, [&](common::PointT<float> crossing) {
    out.push_back(crossing);
    return false;
  });
}

bool Grid::hasCrossingBeyond(float x0, float y0, float x1, float y1, uint32_t required, uint32_t excluded,
                             float beyond) const {
  return visitCrossings(x0, y0, x1, y1, required, excluded, [&](common::PointT<float> c) {
    // From (10, 10) a crossing at (13, 14) measures 3 + 4 = 7, so it ends the walk for a limit of
    // 6 but not for 7.
    return FloatAbs(c.x - x0) + FloatAbs(c.y - y0) > beyond;
  });
}

size_t Grid::GetObstacleSegmentCount() const {
  size_t count = 0;
  for (const auto& [properties, entity] : m_mapEntityByMapProperties) count += entity->originalSegments.size();
  return count;
}

Grid::EntityList Grid::TakeRemovedEntities() {
  EntityList taken;
  // The swap hands over the list's nodes without copying a record and leaves the member empty for
  // later removals.
  taken.swap(m_RemovedEntities);
  return taken;
}

}  // namespace logic
