#pragma once
// UIPlayableZoneCtrl: the mission's playable zone, the polygon of map points (x, z; the height y is
// carried along) in which the player may act, with a 100 x 100 grid over the world for the quick
// answer: a cell wholly inside or outside answers at once, a cell an edge crosses goes on to the
// exact test. The exact test is the even-odd crossing count over the edges, or, with the console
// variable playable_zone_use_convex, the wedge test about the zone's centre (the points then kept
// in angle order). The convex switch takes effect for the exact test at once; the wedges and the
// grid follow at the next setPolygon.
// Rules: main thread (the HUD and its order tools).
#include <cstdint>
#include <vector>

#include "engine/Math/crvVec.h"

class UIPlayableZoneCtrl {
 public:
  static constexpr int32_t kGridSide = 100;
  // Turns smaller than this count as straight in the convexity check.
  static constexpr float kTurnEpsilon = 0.001f;
  enum Cell : uint8_t { kInside = 0, kOutside = 1, kUndecided = 2 };
  struct Wedge {
    float angle;
    crvVec3 point;
  };

  UIPlayableZoneCtrl() = default;
  virtual ~UIPlayableZoneCtrl() = default;

  // Replaces the zone: the points, in convex mode the centre and the wedges (a polygon that is not
  // convex is reported and used all the same; an empty list ends there), then the grid.
  void setPolygon(const std::vector<crvVec3>& points);
  // Whether the map point lies in the zone; the grid answers where it can when useGrid is set.
  bool Contains(float x, float z, bool useGrid = true) const;

  const std::vector<crvVec3>& GetPoints() const { return m_points; }
  const std::vector<Wedge>& GetWedges() const { return m_wedges; }
  // The grid cell's value (column i, row j), kUndecided without a grid.
  int32_t GetCell(int32_t i, int32_t j) const;
  int32_t GetColumns() const { return m_columns; }
  int32_t GetRows() const { return m_rows; }

 private:
  bool ContainsEvenOdd(float x, float z) const;
  bool ContainsConvex(float x, float z) const;
  void BuildGrid();

  std::vector<crvVec3> m_points;
  std::vector<Wedge> m_wedges;
  crvVec3 m_centre;
  std::vector<uint8_t> m_cells;
  int32_t m_columns = 0;
  int32_t m_rows = 0;
  float m_cellWidth = 0.0f;
  float m_cellHeight = 0.0f;
};
