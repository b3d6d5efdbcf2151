#pragma once
// A battle grid as saved battles carry it, for the fuzz target and the seed maker: one grid in a
// binary (even first byte) or simple (odd) archive, loaded and then queried, changed and saved.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "logic/Movement/Grid.h"
#include "fuzz/Support/ArchiveKind.h"

namespace fuzz {

// A small grid with a house, a fence, a removed entity, a tag and units in the cells.
inline void FillSampleGrid(logic::Grid& grid) {
  grid.init(40, 30, 5);
  logic::Grid::MapEntityData house(0x1, 1);
  house.position = {20, 15, 0.5f};
  house.HP = 40;
  house.MapEntityClassID = 2;
  house.neighbourClassRadius = 30;
  grid.addMapEntity(house, {{{-3, -3}, {3, -3}}, {{3, -3}, {3, 3}}, {{3, 3}, {-3, 3}}, {{-3, 3}, {-3, -3}}});
  logic::Grid::MapEntityData fence(0x800001, 2);
  fence.position = {8, 8, 0};
  fence.MapEntityClassID = 2;
  grid.addMapEntity(fence, {{{0, 0}, {6, 2}}});
  grid.addMapEntity(logic::Grid::MapEntityData(0x2, 3), {{{30, 20}, {35, 25}}});
  grid.removeMapEntity(3);
  grid.setTaggedEntity(u"mill", 1);
  grid.GetCell(1, 1)->m_units.push_back({70});
  grid.GetCell(2, 1)->m_units_infantry.push_back({72});
}

// Loads the bytes; whatever loaded is queried, changed, emptied of its entities and saved again.
inline void LoadAndUseGrid(uint8_t kind, const uint8_t* data, size_t size) {
  logic::Grid grid;
  LoadRootOfKind(kind, data, size, grid);
  std::vector<common::PointT<float>> points;
  grid.intersectSegment(-10, -10, 60, 45, 0, 0, points);
  logic::GridCollector collector;
  grid.collectAllInRect(-5, -5, 50, 50, collector);
  grid.forEachInRect(0, 0, 50, 50, [](const logic::Grid::UnitDescription&) {}, 3);
  const logic::GridSegmentWalker walker(grid.GetSegmentCells());
  walker.walk(0, 0, 40, 30, 1, 0);
  grid.setFigureRadii(1.0f, 0.5f, 0x1);
  std::vector<int32_t> ids;
  for (const auto& entity : grid.GetMapEntities())
    if (entity.ID >= 0) ids.push_back(entity.ID);
  grid.removeMapEntity(ids.empty() ? 0 : ids.front());
  SaveRootOfKind(kind, grid);
  for (const int32_t id : ids) grid.removeMapEntity(id);
  grid.intersectSegment(0, 0, 40, 30, 0, 0, points);
}

}  // namespace fuzz
