// The grid's archive form. References between its parts travel as entity indexes (positions in
// m_mapEntities) and as cross references to the figures of m_geoms. A load checks every index,
// size and reference against what it has read, so that a damaged archive fails the pass instead
// of leaving cells that point at nothing.
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "logic/Movement/Grid.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic {

// "LineSegmentT" (the two ends), then "LineT" (a, b, c).
void ArchiveSerialize(kv::Archive& ar, LineSegmentAndLine& s) {
  GridSegment ends{{s.x0, s.y0}, {s.x1, s.y1}};
  FigureLine line{s.a, s.b, s.c};
  ar.Member("LineSegmentT", ends).Member("LineT", line);
  if (ar.IsLoading()) s = {ends.p0.x, ends.p0.y, ends.p1.x, ends.p1.y, line.a, line.b, line.c};
}

void Grid::MapEntityData::Serialize(kv::Archive& ar) {
  ar.Member("ID", ID)
      .Member("mapProperties", mapProperties)
      .Member("entityProperties", entityProperties)
      .Member("HP", HP)
      .Member("max_HP", max_HP)
      .Member("position", position)
      .Member("nArmorClass", nArmorClass)
      .Member("occupiedItems", occupiedItems)
      .Member("originalSegments", originalSegments)
      .Member("MapEntityClassID", MapEntityClassID)
      .Member("classNeighbours", classNeighbours)
      .Member("limits", limits)
      .Member("neighbourClassRadius", neighbourClassRadius);
}

// The pass over one grid: entity indexes both ways and the figures' owners.
struct GridArchive {
  Grid& grid;
  kv::Archive& ar;
  std::vector<Grid::MapEntityData*> entities;             // loading: index -> entity
  std::map<const Grid::MapEntityData*, int32_t> indexOf;  // saving: entity -> index (lookups only)
  std::map<const Figure*, int32_t> ownerOf;               // figure -> entity id it is filed under
  std::vector<std::set<std::pair<int32_t, int32_t>>> occupied;  // loading: per index, its cells

  static constexpr const char* kWhere = "Grid::Serialize";

  void Fail(const char* what) { ar.MarkFailed(kWhere, what); }

  void IndexEntities() {
    int32_t index = 0;
    for (Grid::MapEntityData& entity : grid.m_mapEntities) {
      entities.push_back(&entity);
      indexOf[&entity] = index++;
    }
    for (const auto& [id, figure] : grid.m_geoms) ownerOf[figure.get()] = id;
    if (ar.IsLoading()) {
      // Removal deletes every figure filed under an id: two entities may not share one.
      std::set<int32_t> ids;
      for (const Grid::MapEntityData* entity : entities) {
        if (entity->ID >= 0 && !ids.insert(entity->ID).second) Fail("two map entities with one id");
      }
      for (const Grid::MapEntityData* entity : entities) {
        std::set<std::pair<int32_t, int32_t>> cells;
        for (const GridCellIndex& cell : entity->occupiedItems) cells.emplace(cell.i, cell.j);
        occupied.push_back(std::move(cells));
      }
    }
  }

  // An entity index: written from the entity, read and checked against the list.
  Grid::MapEntityData* Index(const char* name, const void* entity) {
    int32_t index = -1;
    if (ar.IsSaving()) {
      auto found = indexOf.find(static_cast<const Grid::MapEntityData*>(entity));
      index = found != indexOf.end() ? found->second : 0;
      ar.Member(name, index);
      return nullptr;
    }
    ar.Member(name, index);
    if (ar.Failed()) return nullptr;
    if (index < 0 || static_cast<size_t>(index) >= entities.size()) {
      Fail("an entity index past the entity list");
      return nullptr;
    }
    return entities[static_cast<size_t>(index)];
  }

  // A loaded cell entry of the entity in cell (i, j) must be one removal can find again.
  bool CheckCellOf(const Grid::MapEntityData* entity, int32_t i, int32_t j) {
    if (entity->ID < 0) return true;  // anonymous entities are never removed
    const size_t index = static_cast<size_t>(indexOf.at(entity));
    if (occupied[index].count({i, j}) != 0) return true;
    Fail("a cell entry in a cell its entity does not list");
    return false;
  }

  // A cross reference to one of the grid's own figures (a named member unless name is null);
  // loading checks that it is one, filed under the expected id.
  Figure* FigureRef(const char* name, Figure* figure, int32_t ownerId) {
    ar.BlockDeferral(true);  // figures come first: a reference to anything later is damage
    if (name != nullptr) {
      ar.Member(name, kv::Cross(figure));
    } else {
      kv::Detail::SerializeCross(ar, figure);
    }
    ar.BlockDeferral(false);
    if (ar.IsSaving() || ar.Failed()) return figure;
    return FigureOf(figure, ownerId);
  }
  // The loaded figure when it is one of the grid's, filed under ownerId; else fails the pass.
  Figure* FigureOf(Figure* figure, int32_t ownerId) {
    auto found = ownerOf.find(figure);
    if (figure == nullptr || found == ownerOf.end() || found->second != ownerId) {
      Fail("a cross reference that is not a figure of its entity");
      return nullptr;
    }
    return figure;
  }

  struct FigureList : kv::Detail::ItemWrapper {
    GridArchive& pass;
    void Serialize(kv::Archive&) const { pass.Figures(); }
  };

  void Figures() {
    uint32_t count = static_cast<uint32_t>(grid.m_geoms.size());
    const uint32_t minEach =
        ar.MinItemBytes(kv::Chunk::TypeInteger, 4) + ar.MinItemBytes(kv::Chunk::TypeOwnerPointer, 0);
    if (!kv::Detail::ContainerCount(ar, count, minEach)) return;
    if (ar.IsSaving()) {
      for (auto& [id, figure] : grid.m_geoms) {
        int32_t key = id;
        kv::Detail::SerializeItem(ar, key);
        kv::Detail::SerializeItem(ar, figure);
      }
      return;
    }
    grid.m_geoms.clear();
    for (uint32_t n = 0; n < count && !ar.Failed(); ++n) {
      int32_t id = 0;
      std::unique_ptr<Figure> figure;
      kv::Detail::SerializeItem(ar, id);
      // A figure holds no cross references, so reading it into a local is safe.
      kv::Detail::SerializeItem(ar, figure);
      if (ar.Failed()) return;
      if (figure == nullptr) {
        Fail("a null figure");
        return;
      }
      grid.m_geoms.emplace(id, std::move(figure));
    }
  }

  void Units(const char* name, std::vector<Grid::UnitDescription>& units) { ar.Member(name, units); }

  void CellFigures(Grid::Item& item, int32_t i, int32_t j) {
    uint32_t count = static_cast<uint32_t>(item.m_geoms.size());
    const uint32_t minEach =
        ar.MinItemBytes(kv::Chunk::TypeCrossPointer, 0) + ar.MinItemBytes(kv::Chunk::TypeInteger, 4);
    if (!kv::Detail::ContainerCount(ar, count, minEach)) return;
    if (ar.IsSaving()) {
      for (Grid::GeomEntry& entry : item.m_geoms) {
        FigureRef("Cross(pair.first)", entry.figure, 0);
        Index("dist", entry.entity);
      }
      return;
    }
    item.m_geoms.clear();
    for (uint32_t n = 0; n < count && !ar.Failed(); ++n) {
      Figure* figure = nullptr;
      ar.BlockDeferral(true);
      ar.Member("Cross(pair.first)", kv::Cross(figure));
      ar.BlockDeferral(false);
      Grid::MapEntityData* entity = Index("dist", nullptr);
      if (ar.Failed()) return;
      figure = FigureOf(figure, entity->ID);
      if (figure == nullptr || !CheckCellOf(entity, i, j)) return;
      item.m_geoms.push_back({figure, entity});
    }
  }

  void CellSegments(std::vector<GridSegmentEntry>& pieces, int32_t i, int32_t j) {
    uint32_t count = static_cast<uint32_t>(pieces.size());
    const uint32_t minEach =
        ar.MinItemBytes(kv::Chunk::TypeValueClass, 0) + ar.MinItemBytes(kv::Chunk::TypeInteger, 4);
    if (!kv::Detail::ContainerCount(ar, count, minEach)) return;
    if (ar.IsSaving()) {
      for (GridSegmentEntry& entry : pieces) {
        ar.Member("pair.first", entry.segment);
        Index("dist", entry.owner);
      }
      return;
    }
    pieces.clear();
    for (uint32_t n = 0; n < count && !ar.Failed(); ++n) {
      GridSegmentEntry entry;
      ar.Member("pair.first", entry.segment);
      Grid::MapEntityData* entity = Index("dist", nullptr);
      if (ar.Failed() || !CheckCellOf(entity, i, j)) return;
      entry.ownerFlags = &entity->mapProperties;
      entry.owner = entity;
      pieces.push_back(entry);
    }
  }

  // The cells, with the version's layout; loading allocates m_sizeX x m_sizeY cells first.
  struct Cells : kv::Detail::ItemWrapper {
    GridArchive& pass;
    void Serialize(kv::Archive& a) const {
      Grid& g = pass.grid;
      const int32_t version = a.version() == 0 ? 1 : a.version();
      uint32_t width = static_cast<uint32_t>(g.m_table.empty() ? 0 : g.m_sizeX);
      uint32_t height = static_cast<uint32_t>(g.m_table.empty() ? 0 : g.m_sizeY);
      kv::Detail::SerializeItem(a, width);
      kv::Detail::SerializeItem(a, height);
      if (a.Failed()) return;
      if (a.IsLoading()) {
        const uint64_t cells = static_cast<uint64_t>(width) * height;
        const bool empty = width == 0 && height == 0;  // a grid without cell storage
        if (!empty && (width != static_cast<uint32_t>(g.m_sizeX) || height != static_cast<uint32_t>(g.m_sizeY))) {
          pass.Fail("a cell table of another size than m_sizeX x m_sizeY");
          return;
        }
        // Each cell takes at least its list counts.
        if (!a.CheckCount(cells, (version >= 2 ? 5 : 3) * a.MinItemBytes(kv::Chunk::TypeInteger, 4), "grid cells")) {
          return;
        }
        g.m_table.assign(static_cast<size_t>(cells), Grid::Item());
        if (empty) {
          g.m_lineSegments.resize(0, 0, g.m_interval);
        } else {
          g.m_lineSegments.resize(g.m_sizeX, g.m_sizeY, g.m_interval);
        }
      }
      if (static_cast<uint64_t>(width) * height == 0) return;  // no cell to read (a 0 x n table)
      for (uint32_t i = 0; i < width && !a.Failed(); ++i) {
        for (uint32_t j = 0; j < height && !a.Failed(); ++j) {
          const size_t index = static_cast<size_t>(i) * height + j;
          Grid::Item& item = g.m_table[index];
          pass.Units("item.m_units", item.m_units);
          pass.CellFigures(item, static_cast<int32_t>(i), static_cast<int32_t>(j));
          pass.CellSegments(g.m_lineSegments.cells[index], static_cast<int32_t>(i), static_cast<int32_t>(j));
          if (version >= 2) {
            pass.Units("item.m_units_infantry", item.m_units_infantry);
            pass.Units("item.m_units_vehicle", item.m_units_vehicle);
          }
        }
      }
    }
  };

  // m_mapEntityByID (ids of 0 or more, each the ID of its entity) or m_mapEntityByMapProperties
  // (anonymous entities, each of its key's properties).
  template <class Key>
  struct EntityMap : kv::Detail::ItemWrapper {
    GridArchive& pass;
    std::map<Key, Grid::EntityRef>& map;
    bool byID;
    void Serialize(kv::Archive& a) const {
      uint32_t count = static_cast<uint32_t>(map.size());
      if (!kv::Detail::ContainerCount(a, count, 2 * a.MinItemBytes(kv::Chunk::TypeInteger, 4))) return;
      if (a.IsSaving()) {
        for (auto& [key, ref] : map) {
          Key k = key;
          kv::Detail::SerializeItem(a, k);
          int32_t index = pass.indexOf.at(&*ref);
          kv::Detail::SerializeItem(a, index);
        }
        return;
      }
      map.clear();
      // The list's iterators, by index, for the entries.
      std::vector<Grid::EntityRef> refs;
      for (auto it = pass.grid.m_mapEntities.begin(); it != pass.grid.m_mapEntities.end(); ++it) refs.push_back(it);
      for (uint32_t n = 0; n < count && !a.Failed(); ++n) {
        Key key{};
        int32_t index = -1;
        kv::Detail::SerializeItem(a, key);
        kv::Detail::SerializeItem(a, index);
        if (a.Failed()) return;
        if (index < 0 || static_cast<size_t>(index) >= refs.size()) {
          pass.Fail("an entity index past the entity list");
          return;
        }
        const Grid::MapEntityData& entity = *refs[static_cast<size_t>(index)];
        const bool fits = byID ? static_cast<int32_t>(key) >= 0 && entity.ID == static_cast<int32_t>(key)
                               : entity.ID == -1 && entity.mapProperties == static_cast<uint32_t>(key);
        if (!fits || !map.emplace(key, refs[static_cast<size_t>(index)]).second) {
          pass.Fail("an entity map entry that does not name its entity");
          return;
        }
      }
    }
  };

  struct Polygons : kv::Detail::ItemWrapper {
    GridArchive& pass;
    void Serialize(kv::Archive& a) const {
      auto& polygons = pass.grid.m_polygons;
      uint32_t count = static_cast<uint32_t>(polygons.size());
      const uint32_t minEach = a.MinItemBytes(kv::Chunk::TypeInteger, 4) + a.MinItemBytes(kv::Chunk::TypeCrossPointer, 0);
      if (!kv::Detail::ContainerCount(a, count, minEach)) return;
      if (a.IsSaving()) {
        for (auto& [id, polygon] : polygons) {
          int32_t key = id;
          kv::Detail::SerializeItem(a, key);
          pass.FigureRef(nullptr, polygon, id);
        }
        return;
      }
      polygons.clear();
      for (uint32_t n = 0; n < count && !a.Failed(); ++n) {
        int32_t id = 0;
        kv::Detail::SerializeItem(a, id);
        Figure* figure = pass.FigureRef(nullptr, nullptr, id);
        if (a.Failed()) return;
        auto* polygon = dynamic_cast<Polygon*>(figure);
        if (polygon == nullptr || !polygons.emplace(id, polygon).second) {
          pass.Fail("an outline that is not one polygon of its entity");
          return;
        }
      }
    }
  };
};

void Grid::Serialize(kv::Archive& ar) {
  if (ar.IsLoading()) {
    Reset();
    m_table.clear();  // no cells until the table is read
  }
  GridArchive pass{*this, ar, {}, {}, {}, {}};
  ar.Member("m_sizeX", m_sizeX).Member("m_sizeY", m_sizeY).Member("m_interval", m_interval);
  if (ar.IsLoading() && !ar.Failed() && (m_sizeX < 0 || m_sizeY < 0 || m_interval < 1)) {
    pass.Fail("a negative grid size or an interval below 1");
  }
  ar.Member("m_geoms", GridArchive::FigureList{{}, pass});
  ar.Member("m_mapEntities", m_mapEntities);
  if (!ar.Failed()) pass.IndexEntities();
  ar.Member("ContainerMethod(m_table, GridItemMethod(m_mapEntities, ar.version()))", GridArchive::Cells{{}, pass})
      .Member("ContainerMethod(m_mapEntityByID, EntityIterator(m_mapEntities))",
              GridArchive::EntityMap<int32_t>{{}, pass, m_mapEntityByID, true})
      .Member("ContainerMethod(m_mapEntityByMapProperties, EntityIterator(m_mapEntities))",
              GridArchive::EntityMap<uint32_t>{{}, pass, m_mapEntityByMapProperties, false})
      .Member("ContainerMethod(m_polygons, CrossMethod())", GridArchive::Polygons{{}, pass})
      .Member("m_RemovedEntities", m_RemovedEntities)
      .Member("m_taggedEntity", m_taggedEntity);
  if (ar.IsLoading()) {
    if (ar.Failed()) Reset();
    RefreshAllUnitHints();
  }
}

}  // namespace logic
