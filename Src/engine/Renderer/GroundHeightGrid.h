#pragma once
// crv::GroundHeightGrid: what the renderer may claim about a ground mesh that a scene draws. Over
// the mesh's rectangle (seen from above) a grid of about square cells holds, per cell, a height the mesh
// is nowhere below over the cell and one it is nowhere above: each triangle counts with its lowest
// and highest corner in every cell its box touches, so the bounds are never wrong, only loose.
// It is made only from a mesh that is one sheet over its whole rectangle (a triangle list whose
// triangles all turn the same way seen from above, each inner edge shared by exactly two of them,
// each outer edge on the rectangle's border, their areas adding up to the rectangle's): every
// vertical line through the rectangle meets the ground once, and no ray passes through it.
//
// WaterPartsShown tells, for one camera, which parts of a level water surface may show past that
// ground: a point of the water is hidden when every ray from the camera's near plane to it must
// meet the ground first, far enough in front of it for the depth test to tell them apart.
// Rules: no state but the grid; pure functions of their arguments.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Math/crvVec.h"
#include "engine/Renderer/VertexStreams.h"

namespace crv {

// A rectangle of the ground plane: x from x0 to x1, z from z0 to z1.
struct GroundBox {
  float x0 = 0.0f, z0 = 0.0f, x1 = 0.0f, z1 = 0.0f;
  friend bool operator==(const GroundBox&, const GroundBox&) = default;
};

class GroundHeightGrid {
 public:
  // The most cells along the rectangle's longer side; a cell is never under this side.
  static constexpr int32_t kMostCellsAlongSide = 128;
  static constexpr float kLeastCellSide = 1.0f;

  // The grid of the mesh (its first `triangleCount` triangles over its positions), or null with
  // the reason in `why` when the mesh is not one sheet over its rectangle.
  static std::unique_ptr<GroundHeightGrid> FromMesh(std::span<const crvVec3> positions,
                                                    std::span<const crvTriangle16> triangles, std::string& why);

  const GroundBox& extent() const { return m_extent; }
  // The cells divide the rectangle evenly: about square, at most kMostCellsAlongSide a side.
  float cellSideX() const { return m_sideX; }
  float cellSideZ() const { return m_sideZ; }
  int32_t columns() const { return m_columns; }
  int32_t rows() const { return m_rows; }
  // Column i along x, row j along z; the last ones end on the rectangle's edge.
  GroundBox cellBox(int32_t i, int32_t j) const;
  // Bounds of the ground's height over the cell.
  float lowestInCell(int32_t i, int32_t j) const { return m_low[index(i, j)]; }
  float highestInCell(int32_t i, int32_t j) const { return m_high[index(i, j)]; }
  // The lowest of the cell and the eight around it: the ground is nowhere below it within one cell
  // side of the cell; minus infinity for a cell on the grid's border (the ring leaves the ground).
  float lowestAround(int32_t i, int32_t j) const { return m_lowAround[index(i, j)]; }
  // The ground is nowhere above this over the box; plus infinity when the box leaves the grid.
  float highestOver(const GroundBox& box) const;

 private:
  GroundHeightGrid() = default;
  size_t index(int32_t i, int32_t j) const { return static_cast<size_t>(j) * static_cast<size_t>(m_columns) + i; }

  GroundBox m_extent;
  float m_sideX = 1.0f, m_sideZ = 1.0f;
  int32_t m_columns = 0, m_rows = 0;
  std::vector<float> m_low, m_high, m_lowAround;
};

// The camera that draws the water, as the hiding needs it: a perspective view.
struct WaterView {
  crvVec3 eye;
  // The corners of the view's near rectangle (every ray the camera draws starts in it).
  std::array<crvVec3, 4> nearCorners;
  float nearZ = 1.0f, farZ = 1000.0f;
  // The widest angle a drawn ray makes with the viewing direction, as its tangent.
  float widestTangent = 1.0f;
  // The depth buffer's resolution: one step of its stored depth (0 to 1).
  float depthStep = 1.0f / 16777216.0f;
};

// How many depth steps a hidden point of the water lies behind the ground at least: the rounding
// of both depths and the rasteriser's interpolation of them stay well inside.
inline constexpr float kHiddenDepthSteps = 8.0f;

// The parts of the water surface `surface` at height `level` that may show past the ground seen
// from `view`: boxes that together hold every point of the surface not certainly hidden, empty
// when nothing shows. The whole surface when there is no ground, or when the view's near
// rectangle is not wholly above both the water and the ground under it (a camera under the water,
// under the ground or beyond its edge hides nothing).
std::vector<GroundBox> WaterPartsShown(const GroundHeightGrid* ground, float level, const GroundBox& surface,
                                       const WaterView& view);

}  // namespace crv
