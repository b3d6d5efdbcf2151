// The grid's map entities: filing their outlines as pieces and figures, neighbours, removal and
// lookups.
#include <algorithm>
#include <utility>

#include "engine/Math/FloatMath.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/GridStepping.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// In world units and compared with plain distances. addObstacleSegments compares squared distances
// with 0.01 instead, which is 0.1 units.
constexpr float kChainTolerance = 0.01f;

float Distance(common::PointT<float> a, common::PointT<float> b) { return FloatLength(a.x - b.x, a.y - b.y); }

float SquaredDistance(float ax, float ay, float bx, float by) {
  const float dx = ax - bx;
  const float dy = ay - by;
  return dx * dx + dy * dy;
}

GridSegment SegmentOf(const ObstacleSegment& r) { return {{r.x1, r.y1}, {r.x2, r.y2}}; }

// Float figure box bounds to a clamped cell range; false when it misses the grid or is not a
// number. trunc(low * k) to trunc(high * k) + 1.
bool FigureSpan(float low, float high, int32_t count, int32_t& first, int32_t& last) {
  // Fails when either bound is NaN, since NaN never equals itself.
  if (!(low == low) || !(high == high) || count < 1) return false;
  const float past = static_cast<float>(count);
  // Clamping comes before the cast because converting a float outside the integer's range is
  // undefined. With count 10, low 3.7 and high 5.2 give cells 3 to 6; low 12 gives first 10
  // against last 9, a miss.
  first = std::max(static_cast<int32_t>(std::clamp(low, -2.0f, past)), 0);
  last = std::min(static_cast<int32_t>(std::clamp(high, -2.0f, past)) + 1, count - 1);
  return first <= last;
}

}  // namespace

bool Grid::isClosedChain(const std::vector<GridSegment>& chain) {
  if (chain.size() < 3) return false;
  const common::PointT<float> origin{0.0f, 0.0f};
  for (size_t n = 0; n < chain.size(); ++n) {
    // A chain with an end at the entity's own origin does not count as an outline.
    if (Distance(chain[n].p0, origin) < kChainTolerance || Distance(chain[n].p1, origin) < kChainTolerance) return false;
    // Written as a negated comparison so that a NaN distance also breaks the chain.
    if (n > 0 && !(Distance(chain[n].p0, chain[n - 1].p1) <= kChainTolerance)) return false;
  }
  return Distance(chain.back().p1, chain.front().p0) < kChainTolerance;
}

// Stores a copy of data, places the local segments in the world and files them twice: as pieces
// for the segment lists and as figures for the cells. A negative id is accepted but not indexed,
// so removal by id cannot find such an entity.
bool Grid::addMapEntity(const MapEntityData& data, const std::vector<GridSegment>& localSegments) {
  if (data.ID >= 0 && m_mapEntityByID.count(data.ID) != 0) {
    kv::kvLog::ErrorA("%s - map entity id %d is already in use; the second entity is refused",
                      "Grid::addMapEntity", data.ID);
    return false;
  }
  // The copy is stored before anything is filed, because pieces and cell entries keep the address
  // of the stored entity, not of data.
  m_mapEntities.push_back(data);
  const EntityRef ref = std::prev(m_mapEntities.end());
  MapEntityData& e = *ref;
  if (e.ID >= 0) m_mapEntityByID[e.ID] = ref;

  // Rotation by the heading, then translation. With a heading of a quarter turn at (10, 5), the
  // local point (2, 0) lands on (10, 7).
  const float c = FloatCos(e.position.heading);
  const float s = FloatSin(e.position.heading);
  const float px = e.position.x;
  const float py = e.position.y;
  std::vector<GridSegment> placed;
  placed.reserve(localSegments.size());
  for (const GridSegment& local : localSegments) {
    placed.push_back({{c * local.p0.x - s * local.p0.y + px, s * local.p0.x + c * local.p0.y + py},
                      {c * local.p1.x - s * local.p1.y + px, s * local.p1.x + c * local.p1.y + py}});
  }
  for (const GridSegment& segment : placed) traceSegment(segment, e);
  // Tested on the local segments: the origin check inside is about the entity's own origin, which
  // the placed coordinates no longer show.
  if (isClosedChain(localSegments)) {
    addOutlineFigures(placed, e);
  } else {
    for (const GridSegment& segment : placed) addSegmentFigures(segment, e);
  }
  linkClassNeighbours(e);
  return true;
}

// Links both ways in one pass, so each newcomer is compared with those already stored. The radius
// used is the newcomer's, even for the entry written into the other entity.
void Grid::linkClassNeighbours(MapEntityData& e) {
  if (e.MapEntityClassID == -1 || e.ID == -1) return;
  for (MapEntityData& f : m_mapEntities) {
    if (f.MapEntityClassID != e.MapEntityClassID || f.ID == -1 || f.ID == e.ID) continue;
    if (FloatLength(f.position.x - e.position.x, f.position.y - e.position.y) < e.neighbourClassRadius) {
      f.classNeighbours.push_back(e.ID);
      e.classNeighbours.push_back(f.ID);
    }
  }
}

void Grid::traceSegment(const GridSegment& s, MapEntityData& e) {
  // Recorded before the table check, so the entity keeps its outline even when the grid has no
  // cells.
  e.originalSegments.push_back(s);
  if (m_table.empty()) return;
  const float unit = static_cast<float>(m_interval);
  StepSegmentCells(s.p0.x, s.p0.y, s.p1.x, s.p1.y, m_interval, m_sizeX, m_sizeY, kFilingStepRule,
                   [&](int32_t i, int32_t j, float cx, float cy, float nx, float ny) {
                     GridSegmentEntry entry;
                     // The stepper reports the piece's ends in cell units; the lists hold world
                     // units.
                     entry.segment = LineSegmentAndLine::Make(cx * unit, cy * unit, nx * unit, ny * unit);
                     // Points at the entity's live flags, so a later change of mapProperties shows
                     // through every piece without refiling.
                     entry.ownerFlags = &e.mapProperties;
                     entry.owner = &e;
                     m_lineSegments.cells[IndexOf(i, j)].push_back(entry);
                     // unlinkMapEntity takes pieces out without clearing this bit, so a set bit
                     // means the cell may hold pieces.
                     m_unitHints[IndexOf(i, j)] |= kPieceLists;
                     e.occupiedItems.push_back({i, j});
                     return false;
                   });
}

// Moves ownership into m_geoms and returns a plain pointer. The pointer stays good while the map
// holds the figure, as the figure itself does not move.
Figure* Grid::registerFigure(std::unique_ptr<Figure> owned, MapEntityData& e) {
  Figure* figure = owned.get();
  if (e.mapProperties & kSmallObstacle) figure->small_obstacle = true;
  // After the figures of its id, as emplace would place it; the end as the hint costs no search
  // when no id above it is filed (the placement search's footprints, one after another).
  if (m_spareNodes.empty()) {
    m_geoms.emplace_hint(m_geoms.end(), e.ID, std::move(owned));
  } else {
    // A kept node takes the place emplace_hint would give a new one.
    auto node = std::move(m_spareNodes.back());
    m_spareNodes.pop_back();
    // A key may be changed only while its node is outside the map. The kept node's figure pointer
    // was emptied in unlinkMapEntity.
    node.key() = e.ID;
    node.mapped() = std::move(owned);
    m_geoms.insert(m_geoms.end(), std::move(node));
  }
  return figure;
}

// Writes both sides of the link. unlinkMapEntity visits just the cells in occupiedItems, so a cell
// entry without its item there would outlive the figure.
[[gnu::always_inline]] inline void Grid::fileFigureInCell(Figure* figure, MapEntityData& e, GridCellIndex cell) {
  m_table[IndexOf(cell.i, cell.j)].m_geoms.push_back({figure, &e});
  e.occupiedItems.push_back(cell);
}

// The figure is registered even when the table is empty or its box misses the grid, so removal and
// setFigureRadii still reach it. Cells are appended to filed, which is not cleared first.
void Grid::addFigure(std::unique_ptr<Figure> owned, MapEntityData& e, std::vector<GridCellIndex>* filed) {
  Figure* figure = registerFigure(std::move(owned), e);
  if (m_table.empty()) return;
  const float k = 1.0f / static_cast<float>(m_interval);
  const FigureBox box = figure->box;
  int32_t i0 = 0, i1 = 0, j0 = 0, j1 = 0;
  // The range is clamped to the grid before the loop: a huge or broken box costs nothing.
  if (!FigureSpan(box.minX * k, box.maxX * k, m_sizeX, i0, i1) ||
      !FigureSpan(box.minY * k, box.maxY / static_cast<float>(m_interval), m_sizeY, j0, j1)) {
    return;
  }
  const float unit = static_cast<float>(m_interval);
  // The box picks candidate cells and isWithin decides. With an interval of 10, a box from x 23 to
  // 41 tries columns 2 to 5.
  for (int32_t i = i0; i <= i1; ++i) {
    for (int32_t j = j0; j <= j1; ++j) {
      if (figure->isWithin(static_cast<float>(i) * unit, static_cast<float>(j) * unit, unit)) {
        fileFigureInCell(figure, e, {i, j});
        if (filed != nullptr) filed->push_back({i, j});
      }
    }
  }
}

void Grid::addSegmentFigures(const GridSegment& s, MapEntityData& e) {
  addFigure(std::make_unique<Circle>(s.p0.x, s.p0.y, 0.0f), e);
  addFigure(std::make_unique<Circle>(s.p1.x, s.p1.y, 0.0f), e);
  // The segment runs there and back, giving a two-sided polygon that closes on itself.
  std::vector<FigureSegment> sides{{s.p0.x, s.p0.y, s.p1.x, s.p1.y}, {s.p1.x, s.p1.y, s.p0.x, s.p0.y}};
  addFigure(std::make_unique<Polygon>(sides, 0.0f), e);
}

// One circle per segment start covers every corner, since each segment ends where the next begins.
// Four closed sides make one polygon and four circles; four open segments make four polygons and
// eight circles.
void Grid::addOutlineFigures(const std::vector<GridSegment>& chain, MapEntityData& e) {
  std::vector<FigureSegment> sides;
  sides.reserve(chain.size());
  for (const GridSegment& s : chain) sides.push_back({s.p0.x, s.p0.y, s.p1.x, s.p1.y});
  auto polygon = std::make_unique<Polygon>(sides, 0.0f);
  // A non-owning pointer, taken before the move below. A later outline under the same id replaces
  // it, and the map obstacles all share id -1.
  m_polygons[e.ID] = polygon.get();
  addFigure(std::move(polygon), e);
  for (const GridSegment& s : chain) addFigure(std::make_unique<Circle>(s.p0.x, s.p0.y, 0.0f), e);
}

// Map obstacles with equal properties share one anonymous entity, which is absent from
// m_mapEntityByID.
Grid::MapEntityData& Grid::findOrAddPropertiesEntity(uint32_t mapProperties) {
  auto found = m_mapEntityByMapProperties.find(mapProperties);
  if (found != m_mapEntityByMapProperties.end()) return *found->second;
  m_mapEntities.emplace_back(mapProperties, -1);
  const EntityRef ref = std::prev(m_mapEntities.end());
  m_mapEntityByMapProperties.emplace(mapProperties, ref);
  return *ref;
}

// Pieces are filed at once, but figures wait until the chain is known to be closed or open.
// Records (0,0)-(4,0), (4,0)-(4,3), (4,3)-(0,0) with equal properties become one outline; without
// the third, the two are filed as separate segments.
void Grid::addObstacleSegments(const std::vector<ObstacleSegment>& records) {
  std::vector<const ObstacleSegment*> chain;
  const ObstacleSegment* first = nullptr;
  const ObstacleSegment* previous = nullptr;
  auto flushOpen = [&] {
    for (const ObstacleSegment* r : chain)
      addSegmentFigures(SegmentOf(*r), findOrAddPropertiesEntity(r->properties));
    chain.clear();
  };
  for (const ObstacleSegment& r : records) {
    const uint32_t properties = r.properties;
    traceSegment(SegmentOf(r), findOrAddPropertiesEntity(properties));
    const bool breaks = previous == nullptr || SquaredDistance(r.x1, r.y1, previous->x2, previous->y2) > 0.01f ||
                        r.properties != previous->properties;
    if (breaks) {
      // The old chain is filed before the new one starts, or its records would be joined to it.
      flushOpen();
      first = &r;
    }
    chain.push_back(&r);
    previous = &r;
    if (SquaredDistance(r.x2, r.y2, first->x1, first->y1) < 0.01f) {
      std::vector<GridSegment> closed;
      closed.reserve(chain.size());
      for (const ObstacleSegment* c : chain) closed.push_back(SegmentOf(*c));
      addOutlineFigures(closed, findOrAddPropertiesEntity(properties));
      chain.clear();
    }
  }
  // The last chain has no following record to flush it.
  flushOpen();
}

// Returns the entity of the id, creating one with kImpassableAll when the id is new; null is
// returned for negative ids alone.
Grid::MapEntityData* Grid::figureEntity(int32_t id, const char* caller) {
  if (id < 0) {
    // Negative ids are the anonymous entities' (-1 shares the map obstacles' figures): removal by
    // such an id would delete figures that other entities' cells still point at.
    kv::kvLog::ErrorA("%s - a figure under the negative id %d is refused", caller, id);
    return nullptr;
  }
  auto found = m_mapEntityByID.find(id);
  if (found == m_mapEntityByID.end()) {
    m_mapEntities.emplace_back(kImpassableAll, id);
    found = m_mapEntityByID.emplace(id, std::prev(m_mapEntities.end())).first;
  }
  return &*found->second;
}

void Grid::addFigureForEntity(std::unique_ptr<Figure> figure, int32_t id, std::vector<GridCellIndex>* filed) {
  if (figure == nullptr) return;
  if (MapEntityData* e = figureEntity(id, "Grid::addFigureForEntity")) addFigure(std::move(figure), *e, filed);
}

// Files the figure in the given cells without asking isWithin, so the list must suit this figure's
// place and size, such as one collected through filed by addFigureForEntity.
void Grid::refileFigureForEntity(std::unique_ptr<Figure> figure, int32_t id, const std::vector<GridCellIndex>& cells) {
  if (figure == nullptr) return;
  MapEntityData* e = figureEntity(id, "Grid::refileFigureForEntity");
  if (e == nullptr) return;
  Figure* filed = registerFigure(std::move(figure), *e);
  // HasCell and IndexOf with the sizes read once: the filing below writes memory the compiler
  // cannot tell apart from them.
  const uint32_t columns = CheckedColumns(), rows = static_cast<uint32_t>(m_sizeY);
  for (const GridCellIndex& cell : cells) {
    // The unsigned cast turns -1 into 4294967295, so one comparison rejects both negative and too
    // large indices.
    if (static_cast<uint32_t>(cell.i) >= columns || static_cast<uint32_t>(cell.j) >= rows) continue;
    m_table[static_cast<size_t>(cell.i) * rows + static_cast<size_t>(cell.j)].m_geoms.push_back({filed, e});
    e->occupiedItems.push_back(cell);
  }
}

// Leaves no copy in m_RemovedEntities, unlike removeMapEntity, and can hand the figures to the
// caller. An unknown id does nothing.
void Grid::discardMapEntity(int32_t id, std::vector<std::unique_ptr<Figure>>* released) {
  auto found = m_mapEntityByID.find(id);
  if (found != m_mapEntityByID.end()) unlinkMapEntity(found, false, released);
}

void Grid::removeMapEntity(int32_t id) {
  auto found = m_mapEntityByID.find(id);
  if (found != m_mapEntityByID.end()) unlinkMapEntity(found, true);
}

void Grid::unlinkMapEntity(std::map<int32_t, EntityRef>::iterator found, bool keepCopy,
                           std::vector<std::unique_ptr<Figure>>* released) {
  // Both are copied out because the index entry is erased before the list element.
  const int32_t id = found->first;
  const EntityRef ref = found->second;
  MapEntityData* entity = &*ref;
  // An entity that gathers many figures (the placement search's footprints) lists a cell once per
  // figure that reached it; each cell is cleared once, which removes the same entries.
  // A cell is taken at its first mention (the clearing order changes nothing).
  std::vector<size_t>& cells = m_unlinkScratch;
  cells.clear();
  m_unlinkMarks.resize(m_table.size(), 0);
  const uint32_t columns = CheckedColumns(), rows = static_cast<uint32_t>(m_sizeY);
  for (const GridCellIndex& cell : entity->occupiedItems) {
    // HasCell and IndexOf with the sizes read once.
    if (static_cast<uint32_t>(cell.i) >= columns || static_cast<uint32_t>(cell.j) >= rows) continue;
    const size_t index = static_cast<size_t>(cell.i) * rows + static_cast<size_t>(cell.j);
    if (m_unlinkMarks[index] != 0) continue;
    m_unlinkMarks[index] = 1;
    cells.push_back(index);
  }
  // Marks must be all zero between calls; resetting just the touched ones avoids sweeping the
  // whole grid.
  for (const size_t index : cells) m_unlinkMarks[index] = 0;
  // Entries are matched by entity address, so this must finish before the figures and the entity
  // are destroyed.
  for (const size_t index : cells) {
    auto& pieces = m_lineSegments.cells[index];
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                [entity](const GridSegmentEntry& piece) { return piece.owner == entity; }),
                 pieces.end());
    auto& figures = m_table[index].m_geoms;
    figures.erase(std::remove_if(figures.begin(), figures.end(),
                                 [entity](const GeomEntry& figure) { return figure.entity == entity; }),
                  figures.end());
  }
  m_polygons.erase(id);
  auto [it, last] = m_geoms.equal_range(id);
  while (it != last) {
    // The iterator steps on before the extraction, which would otherwise leave it on a node
    // outside the map.
    auto node = m_geoms.extract(it++);
    if (released != nullptr) released->push_back(std::move(node.mapped()));
    // Destroys the figure unless the line above moved it out, so a spare node never keeps one
    // alive.
    node.mapped().reset();
    if (m_spareNodes.size() < kMostSpareNodes) m_spareNodes.push_back(std::move(node));
  }
  if (keepCopy) {
    // Copied while the entity still exists. A positive HP becomes 0 in the copy; zero or less
    // stays as it is.
    m_RemovedEntities.push_back(*entity);
    if (m_RemovedEntities.back().HP > 0) m_RemovedEntities.back().HP = 0;
  }
  m_mapEntityByID.erase(found);
  m_mapEntities.erase(ref);
}

// Negative ids take radiusMatching whatever their properties; an id without an entity counts as
// having none and takes radiusOther. With mask 2, properties 6 match and 5 do not. No cell list is
// rewritten here.
void Grid::setFigureRadii(float radiusMatching, float radiusOther, uint32_t mask) {
  // The figures come in id order: each entity's properties are looked up once for all its figures.
  bool known = false;
  int32_t knownID = -1;
  float knownRadius = radiusMatching;
  for (auto& [id, figure] : m_geoms) {
    float radius = radiusMatching;
    if (id >= 0) {
      if (!known || id != knownID) {
        auto found = m_mapEntityByID.find(id);
        const uint32_t properties = found != m_mapEntityByID.end() ? found->second->mapProperties : 0u;
        knownRadius = (properties & mask) != 0 ? radiusMatching : radiusOther;
        knownID = id;
        known = true;
      }
      radius = knownRadius;
    }
    figure->setRadius(radius);
  }
}

// On a miss the shared m_defaultEntity is reset and returned, so anything written to it is lost at
// the next miss.
Grid::MapEntityData& Grid::getMapEntityData(int32_t id) {
  auto found = m_mapEntityByID.find(id);
  if (found != m_mapEntityByID.end()) return *found->second;
  m_defaultEntity = MapEntityData();
  return m_defaultEntity;
}

int32_t Grid::getTaggedEntityID(const kv::kvString& tag) const {
  auto found = m_taggedEntity.find(tag);
  return found != m_taggedEntity.end() ? found->second : -1;
}

// Null when no closed outline was filed under the id. The grid keeps ownership, and removing the
// entity ends the pointer's life unless the figures were released to a caller.
Polygon* Grid::getPolygon(int32_t id) const {
  auto found = m_polygons.find(id);
  return found != m_polygons.end() ? found->second : nullptr;
}

}  // namespace logic
