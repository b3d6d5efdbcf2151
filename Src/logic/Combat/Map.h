#pragma once
// Map: the passability map of a battle, read from the map file and owned by the battle entry; the
// combat state keeps a non-owning pointer. Only what the combat state's start reads is here yet:
// the extents and the obstacle outline pieces. The layers, cell masks and the file reader come
// with the map file loader. LayerGraphSet, the map's three waypoint graphs, comes with it too.
// Rules: logic thread only; read-only once loaded.
#include <cstdint>
#include <vector>

// One piece of an obstacle's outline, in file order.
struct ObstacleSegment {
  float x1 = 0.0f;
  float y1 = 0.0f;
  float x2 = 0.0f;
  float y2 = 0.0f;
  int32_t owner = 0;
};

class Map {
 public:
  // Extents of the battlefield in map units.
  uint32_t GetWidth() const { return m_width; }
  uint32_t GetHeight() const { return m_height; }
  const std::vector<ObstacleSegment>& GetObstacleSegments() const { return m_segments; }

  uint32_t m_width = 0;
  uint32_t m_height = 0;
  std::vector<ObstacleSegment> m_segments;
};

class LayerGraphSet;
