#pragma once
// logic::Grid: the battlefield's spatial grid. Square cells of m_interval map units keep the units
// standing in them (vehicles and infantry apart), the pieces of obstacle segments that cross them
// and the obstacle figures that reach them; the grid also keeps one record per map entity, links
// entities of one class that stand close together, names tagged entities and removes entities
// from every cell they touched.
// Rules: logic thread only; owned by the combat state, saved and loaded with it. Float maths in
// float through engine/Math/FloatMath.h. A point whose cell coordinates are not finite or beyond
// the int range lies outside the grid. Cell (i, j) is stored at i * m_sizeY + j (x-major).
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "logic/Combat/Map.h"
#include "logic/Core/Position.h"
#include "logic/Orders/Figure.h"
#include "logic/Orders/GridSegmentWalker.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Text/kvString.h"

namespace logic {

struct GridSegmentCells;

// What a rectangle query gathers: unit ids in visiting order (repeats kept) and map-entity ids.
struct GridCollector {
  std::vector<int32_t> units;
  std::set<int32_t> mapEntities;
};

// What the movement reviewer's box query gathers: unit ids and obstacle pieces with the ids of
// their entities (-1 for the map's own obstacle lines), in cell order.
struct GridBoxSegment {
  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
  int32_t entityID = -1;
};
struct GridBoxCollection {
  std::vector<int32_t> units;
  std::vector<GridBoxSegment> segments;
};

// A cell's column and row ("x", "y").
struct GridCellIndex {
  int32_t i = 0;
  int32_t j = 0;
  void Serialize(kv::Archive& ar) { ar.Member("x", i).Member("y", j); }
  friend bool operator==(const GridCellIndex& a, const GridCellIndex& b) { return a.i == b.i && a.j == b.j; }
};

// What, besides a figure, decides the cells the grid files it in: grids alike in it file a figure
// alike.
struct GridFilingLayout {
  int32_t sizeX = 0;
  int32_t sizeY = 0;
  int32_t interval = 0;
  bool cells = false;  // whether the grid has cell storage
  friend bool operator==(const GridFilingLayout&, const GridFilingLayout&) = default;
};

// A segment of the map plane from p0 to p1 ("p0", "p1").
struct GridSegment {
  common::PointT<float> p0;
  common::PointT<float> p1;
  void Serialize(kv::Archive& ar) { ar.Member("p0", p0).Member("p1", p1); }
};

class Grid {
 public:
  static constexpr const char* kTypeName = "class logic::Grid";
  // The map property bits the grid itself reads.
  static constexpr uint32_t kImpassableAll = 0x7;
  static constexpr uint32_t kSmallObstacle = 0x800000;

  struct UnitDescription {
    int32_t m_unitID = -1;
    void Serialize(kv::Archive& ar) { ar.Member("m_unitID", m_unitID); }
  };

  // The grid's record of one map entity. Saved with the grid.
  struct MapEntityData {
    MapEntityData() = default;
    // An anonymous or placeholder record: the two fields set, all others default.
    MapEntityData(uint32_t properties, int32_t id) : ID(id), mapProperties(properties) {}

    int32_t ID = -1;                 // -1 for anonymous entities
    uint32_t mapProperties = 0;      // map property bits of the class
    uint32_t entityProperties = 0;   // entity property bits of the class
    int32_t HP = -1;
    int32_t max_HP = -1;
    int32_t MapEntityClassID = -1;   // destroy class number; -1 for none
    Position position;               // x, y and heading in radians
    int32_t nArmorClass = 2;
    std::vector<GridCellIndex> occupiedItems;  // every cell that received a piece or a figure, per insertion
    std::list<GridSegment> originalSegments;  // the segments as traced, in map coordinates
    std::list<int32_t> classNeighbours;       // ids of close entities of the same class
    std::vector<int32_t> limits;              // copied from the class; kept only
    float neighbourClassRadius = 0.0f;

    // The archive order, which differs from the field order.
    void Serialize(kv::Archive& ar);
  };
  using EntityList = std::list<MapEntityData>;
  using EntityRef = EntityList::iterator;

  // A figure filed in a cell, with its entity; neither owned by the cell.
  struct GeomEntry {
    Figure* figure = nullptr;
    MapEntityData* entity = nullptr;
  };
  // One cell. Its obstacle pieces (m_lineSegments) live in the segment table the segment walk
  // reads, at the same index.
  struct Item {
    std::vector<UnitDescription> m_units;           // only filled by archives of format version 1
    std::vector<UnitDescription> m_units_vehicle;
    std::vector<UnitDescription> m_units_infantry;
    std::vector<GeomEntry> m_geoms;
  };

  // 1 x 1 cells of interval 1 without cell storage; the combat state's grid before a battle.
  Grid();
  // init(width, height, interval) on an empty grid.
  Grid(int32_t width, int32_t height, int32_t interval);
  ~Grid();
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  // Sizes the cells ((width - 1) / interval + 1 columns, likewise rows; an interval below 1 counts
  // as 1, an extent below 1 gives no column), appends the anonymous first entity and files the
  // map border (properties 7) 0.1 inside the edges. Entities are not cleared.
  void init(int32_t width, int32_t height, int32_t interval);

  // ---- units (ids of existing units of the current combat state) ----
  // Appends the unit to the infantry or vehicle list of the cell under p; outside does nothing.
  void fileUnit(int32_t unitID, float x, float y);
  // Moves the unit's entry from the cell of its m_position to the cell of (x, y) when they differ;
  // called before the position is written.
  void moveUnit(int32_t unitID, float x, float y);
  // Removes the unit's entry from the cell of its m_position.
  void unfileUnit(int32_t unitID);
  // The same name the combat state calls on removal.
  void removeUnit(int32_t unitID) { unfileUnit(unitID); }
  // Removes the first entry of the unit from m_units, then m_units_infantry, then m_units_vehicle.
  void removeUnitFromCell(int32_t unitID, GridCellIndex cell);
  // Files the unit at its m_position (removes nothing).
  void refreshUnit(int32_t unitID);

  // ---- queries ----
  // Visits the unit lists of the cells of the rectangle a-b (clamped to the grid), columns outer:
  // kinds bit 1 vehicles, bit 2 infantry, either of them also m_units. visit(const UnitDescription&).
  template <class Visit>
  void forEachInRect(float ax, float ay, float bx, float by, Visit&& visit, int32_t kinds) const;
  // The cells forEachInRect visits for the rectangle a-b: columns i0 to i1, rows j0 to j1.
  struct CellRange {
    int32_t i0 = 0, i1 = -1, j0 = 0, j1 = -1;
    bool contains(const CellRange& other) const {
      return i0 <= other.i0 && other.i1 <= i1 && j0 <= other.j0 && other.j1 <= j1;
    }
  };
  // False, the range left empty, when the rectangle covers no cell.
  bool cellsOfRect(float ax, float ay, float bx, float by, CellRange& range) const;
  // forEachInRect over those cells: visit(column, row, const UnitDescription&), in the same order.
  template <class Visit>
  void forEachInCells(const CellRange& range, Visit&& visit, int32_t kinds) const;
  // Visits the obstacle pieces of the cells of the rectangle a-b (clamped to the grid), columns
  // outer, one call per piece: visit(const GridSegmentEntry&).
  template <class Visit>
  void forEachPieceInRect(float ax, float ay, float bx, float by, Visit&& visit) const;
  // True when no obstacle piece in the cells the rectangle a-b touches (clamped to the grid)
  // belongs to an entity whose map properties share a bit with mask.
  bool isRectangleClear(float ax, float ay, float bx, float by, uint32_t mask) const;
  // Gathers the entries of the cells under the rectangle: flag bit 0 or 1 takes m_units, bit 0
  // m_units_vehicle, bit 1 m_units_infantry into units; bit 2 takes the ids of the entities of
  // the cells' obstacle pieces that have an id of 0 or more and hit points above 0; bit 3 walks
  // the figures, which add nothing.
  void collectInRect(float ax, float ay, float bx, float by, GridCollector& collector, uint32_t flags) const;
  void collectAllInRect(float ax, float ay, float bx, float by, GridCollector& collector) const {
    collectInRect(ax, ay, bx, by, collector, 15);
  }
  // The cells collectInRect reads for the rectangle a-b: columns i0 to i1 and rows j0 to j1,
  // clamped to the grid; false when the grid has no cells.
  bool rectangleCells(float ax, float ay, float bx, float by, int32_t& i0, int32_t& i1, int32_t& j0,
                      int32_t& j1) const;
  // Visits, in storage order (columns outer), every cell whose unit lists the kinds may hold
  // entries (bit 1 vehicles, bit 2 infantry, either of them also m_units), passing over the
  // others: visit(column, row, const Item&).
  template <class Visit>
  void forEachUnitCell(uint32_t kinds, Visit&& visit) const;
  // Appends to out the entries of the cells of the box p-q (truncated cell coordinates, ordered and
  // clamped), columns outer: what bit 0 or 1 m_units, bit 0 vehicles, bit 1 infantry, bit 2 the
  // obstacle pieces; bit 3 (the figures) adds nothing.
  void collectInBox(float px, float py, float qx, float qy, GridBoxCollection& out, uint32_t what) const;
  // Empties out, then appends the crossing point of the segment with every obstacle piece along
  // it whose entity's map properties hold all required bits and no excluded bit, in stepping
  // order and list order (a point on a cell border may come twice).
  void intersectSegment(float x0, float y0, float x1, float y1, uint32_t required, uint32_t excluded,
                        std::vector<common::PointT<float>>& out) const;
  // Whether intersectSegment would list a crossing farther than `beyond` from (x0, y0) (the sum of
  // the axis distances): the same cells, pieces and crossing points, asked one at a time and only
  // until the first such crossing.
  bool hasCrossingBeyond(float x0, float y0, float x1, float y1, uint32_t required, uint32_t excluded,
                         float beyond) const;
  // The obstacle pieces as the segment walk (GridSegmentWalker) reads them.
  const GridSegmentCells& GetSegmentCells() const { return m_lineSegments; }

  // ---- map entities ----
  // Adds an entity whose segments are given in its own frame (relative to position, unrotated).
  // An id of 0 or more already in use is refused with an error line (false): replacing it would
  // leave cells pointing at figures that removing either entity deletes.
  bool addMapEntity(const MapEntityData& data, const std::vector<GridSegment>& localSegments);
  // Files the map's obstacle lines under one anonymous entity per map-properties value (the
  // record's owner); closed runs of equal properties become polygons, the rest segment figures.
  void addObstacleSegments(const std::vector<ObstacleSegment>& records);
  // Registers a figure under the id (taking ownership), creating an entity with properties 7 when
  // none has the id. A negative id is refused with an error line (the figure is deleted).
  void addFigureForEntity(std::unique_ptr<Figure> figure, int32_t id) { addFigureForEntity(std::move(figure), id, nullptr); }
  // The same, appending to filed (when given) the cells the figure went into, in filing order.
  void addFigureForEntity(std::unique_ptr<Figure> figure, int32_t id, std::vector<GridCellIndex>* filed);
  // The same for a figure equal (outline, box and radius) to one that addFigureForEntity filed in
  // cells on a grid of this filing layout: filed in those cells again, in their order, without
  // the figure's reach tests.
  void refileFigureForEntity(std::unique_ptr<Figure> figure, int32_t id, const std::vector<GridCellIndex>& cells);
  GridFilingLayout filingLayout() const { return {m_sizeX, m_sizeY, m_interval, !m_table.empty()}; }
  // Removes the entity as removeMapEntity does but keeps no copy: for the placement search's
  // temporary footprints, which must not pile up in the saved state. With released, the entity's
  // figures are handed over there (in filing order) instead of deleted, for the caller to reuse.
  // Unknown ids do nothing.
  void discardMapEntity(int32_t id, std::vector<std::unique_ptr<Figure>>* released = nullptr);
  // Removes the entity from every cell it touched, deletes its figures and keeps a copy (hit
  // points at most 0) in the removed list. Unknown ids do nothing.
  void removeMapEntity(int32_t id);
  // Sets every figure's radius: radiusMatching for anonymous entities and for entities whose map
  // properties share a bit with mask, radiusOther for the rest.
  void setFigureRadii(float radiusMatching, float radiusOther, uint32_t mask);
  // The entity's record; for an unknown id a shared default record, reset before it is returned
  // so that no write through an earlier answer is ever seen.
  MapEntityData& getMapEntityData(int32_t id);
  MapEntityData& findMapEntityData(int32_t id) { return getMapEntityData(id); }
  bool hasMapEntity(int32_t id) const { return m_mapEntityByID.count(id) != 0; }
  // The entity's record, or null for an unknown id.
  const MapEntityData* findMapEntity(int32_t id) const {
    auto found = m_mapEntityByID.find(id);
    return found != m_mapEntityByID.end() ? &*found->second : nullptr;
  }
  // Records (or replaces) the id of a tag name.
  void setTaggedEntity(const kv::kvString& tag, int32_t id) { m_taggedEntity[tag] = id; }
  // The id of the tag, or -1.
  int32_t getTaggedEntityID(const kv::kvString& tag) const;
  // The outline polygon recorded for the id, or null.
  Polygon* getPolygon(int32_t id) const;

  // The saved members in their fixed order; a damaged archive fails the pass (error state) and
  // leaves an empty 1 x 1 grid.
  void Serialize(kv::Archive& ar);

  int32_t GetCellsX() const { return m_sizeX; }
  int32_t GetCellsY() const { return m_sizeY; }
  int32_t GetInterval() const { return m_interval; }
  // The cell at (column x, row y); null outside or without storage. A cell handed out for writing
  // may have units put in its lists, so the rectangle query looks at its lists from then on.
  Item* GetCell(int32_t x, int32_t y);
  const Item* GetCell(int32_t x, int32_t y) const { return HasCell(x, y) ? &m_table[IndexOf(x, y)] : nullptr; }
  // The obstacle pieces of cell (x, y); null outside.
  const std::vector<GridSegmentEntry>* GetCellSegments(int32_t x, int32_t y) const;
  // The number of map obstacle lines traced (the border's four included).
  size_t GetObstacleSegmentCount() const;
  // The entities in list order (the anonymous first entity first).
  const EntityList& GetMapEntities() const { return m_mapEntities; }
  const EntityList& GetRemovedEntities() const { return m_RemovedEntities; }
  // Takes the removed entities' copies, emptying the list.
  EntityList TakeRemovedEntities();
  // The figures keyed by entity id, in id and insertion order.
  const std::multimap<int32_t, std::unique_ptr<Figure>>& GetFigures() const { return m_geoms; }
  const std::map<kv::kvString, int32_t>& GetTaggedEntities() const { return m_taggedEntity; }
  // The entity owning a filed obstacle piece.
  static const MapEntityData* EntityOf(const GridSegmentEntry& entry) {
    return static_cast<const MapEntityData*>(entry.owner);
  }

  // The cell of a point; false (outside) when the cell coordinates are not finite or beyond the
  // int range, or the cell is not inside the grid.
  bool CellOf(float x, float y, GridCellIndex& cell) const;
  // True when the list is a closed chain: at least 3 segments, each starting within 0.01 of the
  // previous end, no end within 0.01 of the frame's origin, the last end within 0.01 of the start.
  static bool isClosedChain(const std::vector<GridSegment>& chain);

 private:
  friend struct GridArchive;

  void traceSegment(const GridSegment& s, MapEntityData& e);
  void addFigure(std::unique_ptr<Figure> figure, MapEntityData& e, std::vector<GridCellIndex>* filed = nullptr);
  // Appends the figure to the cell's figures and the cell to the entity's occupied cells.
  void fileFigureInCell(Figure* figure, MapEntityData& e, GridCellIndex cell);
  // Keeps the figure under the entity's id (its cells not yet filed).
  Figure* registerFigure(std::unique_ptr<Figure> figure, MapEntityData& e);
  // The entity of id for addFigureForEntity (made with properties 7 when none has it); null, with
  // an error line, for a negative id.
  MapEntityData* figureEntity(int32_t id, const char* caller);
  void addSegmentFigures(const GridSegment& s, MapEntityData& e);
  void addOutlineFigures(const std::vector<GridSegment>& chain, MapEntityData& e);
  MapEntityData& findOrAddPropertiesEntity(uint32_t mapProperties);
  void linkClassNeighbours(MapEntityData& e);
  // Takes the entity out of every cell it touched, deletes its figures (or hands them to released)
  // and forgets it; with keepCopy its record goes to the removed list first (hit points at most 0).
  void unlinkMapEntity(std::map<int32_t, EntityRef>::iterator found, bool keepCopy,
                       std::vector<std::unique_ptr<Figure>>* released = nullptr);
  // The cell range [low, high] of two cell coordinates, clamped to [0, count - 1]; false when it
  // is empty (both beyond one side, or not a number).
  static bool CellSpan(float a, float b, int32_t count, int32_t& low, int32_t& high);
  // Whether (i, j) is a cell of the grid's storage.
  bool HasCell(int32_t i, int32_t j) const {
    return i >= 0 && j >= 0 && i < m_sizeX && j < m_sizeY && !m_table.empty();
  }
  // The column count for HasCell's test as unsigned comparisons of a column below it and a row
  // below m_sizeY: 0 (no cell passes) when the grid has no cell storage or a size below 1.
  uint32_t CheckedColumns() const {
    return m_table.empty() || m_sizeX < 1 || m_sizeY < 1 ? 0u : static_cast<uint32_t>(m_sizeX);
  }
  // Brings the cell's hints up to date after its lists changed.
  void RefreshUnitHints(size_t index);
  // Sizes the hints to the cells and brings all of them up to date (after a load).
  void RefreshAllUnitHints();
  // The hint bits of the unit lists a query's kinds read (1: vehicles, 2: infantry; the shared
  // list goes with either).
  static uint8_t HintsFor(uint32_t kinds) {
    return static_cast<uint8_t>(((kinds & 1) != 0 ? kVehicleLists : 0) | ((kinds & 2) != 0 ? kInfantryLists : 0));
  }
  // The first cell index in [from, end) whose hints share a bit with wanted, end when none: a
  // column's empty cells are passed eight at a time. Inline: the rectangle visits call it for
  // every hinted cell.
  size_t nextHintedCell(size_t from, size_t end, uint8_t wanted) const;
  size_t IndexOf(int32_t i, int32_t j) const {
    return static_cast<size_t>(i) * static_cast<size_t>(m_sizeY) + static_cast<size_t>(j);
  }
  // Empties everything (cells, entities, figures, maps) and goes back to 1 x 1 of interval 1.
  void Reset();
  // Hands visit(point) each crossing of the segment with an obstacle piece whose entity's map
  // properties hold all required bits and no excluded bit, in stepping and list order, until visit
  // answers true; true when it did. (Defined in Grid.cpp, its only user.)
  template <class Visit>
  bool visitCrossings(float x0, float y0, float x1, float y1, uint32_t required, uint32_t excluded,
                      Visit&& visit) const;

  int32_t m_sizeX = 1;
  int32_t m_sizeY = 1;
  int32_t m_interval = 1;
  std::vector<Item> m_table;              // m_sizeX * m_sizeY cells, or none before init
  GridSegmentCells m_lineSegments;        // each cell's obstacle pieces, same indexing
  std::multimap<int32_t, std::unique_ptr<Figure>> m_geoms;  // owning, by entity id
  // Nodes of m_geoms given up by removed entities, their figures gone, for the next figures to
  // use: the placement passes file and discard a footprint per unit each, and would otherwise
  // allocate and free a node for every one. Not saved; at most kMostSpareNodes.
  std::vector<std::multimap<int32_t, std::unique_ptr<Figure>>::node_type> m_spareNodes;
  static constexpr size_t kMostSpareNodes = size_t(1) << 16;
  std::map<int32_t, Polygon*> m_polygons;  // closed outline by entity id; not owned
  EntityList m_mapEntities;
  EntityList m_RemovedEntities;
  std::map<int32_t, EntityRef> m_mapEntityByID;
  std::map<uint32_t, EntityRef> m_mapEntityByMapProperties;
  std::map<kv::kvString, int32_t> m_taggedEntity;
  MapEntityData m_defaultEntity;  // the answer for unknown ids; not saved
  std::vector<size_t> m_unlinkScratch;  // the cells an entity's removal clears; not saved
  std::vector<uint8_t> m_unlinkMarks;   // per cell, set while listed in m_unlinkScratch; not saved
  // One byte per cell, same indexing: kVehicleLists when m_units or m_units_vehicle may hold an
  // entry, kInfantryLists when m_units or m_units_infantry may. A clear bit means those lists are
  // empty, so the rectangle query passes over the cell without touching it; a set bit may be stale
  // (a cell handed out for writing is marked). kPieceLists likewise when the cell may hold
  // obstacle pieces (set as a piece is filed; a removal leaves it set until the cell's unit lists
  // next change). Derived from the cells; not saved.
  // The array holds kHintPadding zero bytes past the last cell for the eight-cell reads.
  static constexpr uint8_t kVehicleLists = 1;
  static constexpr uint8_t kInfantryLists = 2;
  static constexpr uint8_t kPieceLists = 4;
  static constexpr size_t kHintPadding = 8;
  std::vector<uint8_t> m_unitHints;
};

inline size_t Grid::nextHintedCell(size_t from, size_t end, uint8_t wanted) const {
  const uint8_t* hints = m_unitHints.data();
  if constexpr (std::endian::native == std::endian::little) {
    // Eight cells a read (the padding keeps a read from the last cell inside the array); the
    // lowest set byte is the first hinted cell, and one past the column's end means none.
    const uint64_t lanes = uint64_t{wanted} * 0x0101010101010101ull;
    for (; from < end; from += 8) {
      uint64_t word = 0;
      std::memcpy(&word, hints + from, sizeof word);
      word &= lanes;
      if (word != 0) return std::min(end, from + static_cast<size_t>(std::countr_zero(word)) / 8);
    }
    return end;
  } else {
    while (from < end && (hints[from] & wanted) == 0) ++from;
    return from;
  }
}

inline bool Grid::cellsOfRect(float ax, float ay, float bx, float by, CellRange& range) const {
  range = CellRange{};
  if (m_table.empty()) return false;
  const float k = 1.0f / static_cast<float>(m_interval);
  CellRange cells;
  if (!CellSpan(ax * k, bx * k, m_sizeX, cells.i0, cells.i1) || !CellSpan(ay * k, by * k, m_sizeY, cells.j0, cells.j1))
    return false;
  range = cells;
  return true;
}

template <class Visit>
void Grid::forEachInRect(float ax, float ay, float bx, float by, Visit&& visit, int32_t kinds) const {
  CellRange range;
  if (!cellsOfRect(ax, ay, bx, by, range)) return;
  forEachInCells(
      range, [&visit](int32_t, int32_t, const UnitDescription& unit) { visit(unit); }, kinds);
}

template <class Visit>
void Grid::forEachInCells(const CellRange& range, Visit&& visit, int32_t kinds) const {
  if (m_table.empty() || range.i0 < 0 || range.j0 < 0 || range.i1 >= m_sizeX || range.j1 >= m_sizeY) return;
  const uint8_t wanted = HintsFor(static_cast<uint32_t>(kinds));
  for (int32_t i = range.i0; i <= range.i1; ++i) {
    const size_t column = IndexOf(i, 0);
    const size_t end = column + static_cast<size_t>(range.j1) + 1;
    for (size_t index = nextHintedCell(column + static_cast<size_t>(range.j0), end, wanted); index < end;
         index = nextHintedCell(index + 1, end, wanted)) {
      const Item& cell = m_table[index];
      const int32_t j = static_cast<int32_t>(index - column);
      // One call site, so that the visit is inlined.
      const std::vector<UnitDescription>* lists[3] = {(kinds & 3) ? &cell.m_units : nullptr,
                                                      (kinds & 1) ? &cell.m_units_vehicle : nullptr,
                                                      (kinds & 2) ? &cell.m_units_infantry : nullptr};
      for (const std::vector<UnitDescription>* list : lists)
        if (list != nullptr)
          for (const UnitDescription& unit : *list) visit(i, j, unit);
    }
  }
}

template <class Visit>
void Grid::forEachUnitCell(uint32_t kinds, Visit&& visit) const {
  const uint8_t wanted = HintsFor(kinds);
  const size_t end = m_table.size();
  const size_t rows = static_cast<size_t>(m_sizeY);
  for (size_t index = nextHintedCell(0, end, wanted); index < end; index = nextHintedCell(index + 1, end, wanted))
    visit(static_cast<int32_t>(index / rows), static_cast<int32_t>(index % rows), m_table[index]);
}

template <class Visit>
void Grid::forEachPieceInRect(float ax, float ay, float bx, float by, Visit&& visit) const {
  if (m_lineSegments.cells.empty()) return;
  const float k = 1.0f / static_cast<float>(m_interval);
  int32_t i0 = 0, i1 = 0, j0 = 0, j1 = 0;
  if (!CellSpan(ax * k, bx * k, m_sizeX, i0, i1) || !CellSpan(ay * k, by * k, m_sizeY, j0, j1)) return;
  for (int32_t i = i0; i <= i1; ++i) {
    const size_t column = IndexOf(i, 0);
    const size_t end = column + static_cast<size_t>(j1) + 1;
    // Most cells hold no piece.
    for (size_t index = nextHintedCell(column + static_cast<size_t>(j0), end, kPieceLists); index < end;
         index = nextHintedCell(index + 1, end, kPieceLists))
      for (const GridSegmentEntry& piece : m_lineSegments.cells[index]) visit(piece);
  }
}

}  // namespace logic
