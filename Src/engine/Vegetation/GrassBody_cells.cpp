// crv::GrassBody's cells: placing the tufts from the grass map, the cell under a point, clearing
// around a point and the frame's copy of the tufts near the camera.
#include <cmath>
#include <cstdlib>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/Timer.h"
#include "engine/Vegetation/GrassBody.h"

namespace crv {
namespace {

// The three Facade functions are the fallbacks of placeCells: each stands in for a null entry of
// the installed GrassTerrain.
float FacadeHeight(float x, float z) {
  return crv::EngineServices::callHeld<&crv::EngineServices::getPointMapHeight>(u"getPointMapHeight(x, z)", x, z);
}
crvVec3 FacadeNormal(float x, float z) {
  crvVec3 normal;
  normal = crv::EngineServices::callHeld<&crv::EngineServices::getPointMapNormal>(u"getPointMapNormal(x, z)", x, z);
  return normal;
}
float FacadeRealTime() { return crv::getEngineTimer()->getRealTotalTime(); }

// One set of sources serves every body. It starts with null entries and is built on first use, so
// setTerrain does not depend on the order of static initialisation.
GrassTerrain& Terrain() {
  static GrassTerrain terrain;
  return terrain;
}

// A zero vector comes back unchanged instead of being divided by its zero length.
crvVec3 Normalised(const crvVec3& v) {
  const float length = std::sqrt(v.dot(v));
  return length > 0.0f ? v * (1.0f / length) : v;
}

// A cosmetic draw scaled to 0..1.
float Unit() { return static_cast<float>(CosmeticRandom()) / 32767.0f; }

}  // namespace

void GrassBody::setTerrain(const GrassTerrain& terrain) { Terrain() = terrain; }

// Walks the grid from the greatest z downwards and each row by rising x, because the spacing tests
// look back at the tufts already planted to the left and above. The new table replaces m_cells
// only at the end, so a throw on the way leaves the body's previous cells in place.
void GrassBody::placeCells(const std::vector<float>& densities, int32_t width, int32_t height) {
  const GrassTerrain& terrain = Terrain();
  float (*heightAt)(float, float) = terrain.height != nullptr ? terrain.height : &FacadeHeight;
  crvVec3 (*normalAt)(float, float) = terrain.normal != nullptr ? terrain.normal : &FacadeNormal;
  float (*realTime)() = terrain.realTime != nullptr ? terrain.realTime : &FacadeRealTime;

  const auto rows = static_cast<int32_t>(m_mapWidth / m_spacing);
  const auto columns = static_cast<int32_t>(m_mapDepth / m_spacing);
  if (rows <= 0 || columns <= 0 || static_cast<int64_t>(rows) * columns > kMaxCells || width <= 0 || height <= 0 ||
      densities.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
    crvLogOutputF(u"Loading Grass:: %i x %i cells do not fit (dist too small)", rows, columns);
    throw GrassLoadError("grass grid out of bounds");
  }
  auto table = std::make_shared<CellTable>();
  table->columns = columns;
  table->cells.resize(static_cast<size_t>(rows) * static_cast<size_t>(columns) + 8);
  std::vector<Cell>& cells = table->cells;

  SeedCosmeticRandom(static_cast<uint32_t>(static_cast<int64_t>(realTime())));
  for (int32_t i = 0; i < rows; ++i) {
    float previousX = m_mapMin.x;
    for (int32_t j = 0; j < columns; ++j) {
      Cell& cell = cells[static_cast<size_t>(i) * static_cast<size_t>(columns) + static_cast<size_t>(j)];
      // Every cell gets a turned upright frame and its grid x and z before the density is looked
      // at; a cell that stays empty keeps them, with y at kEmpty.
      const float angle = Unit() * 3.14f - 1.57f;
      const float c = std::cos(angle);
      const float s = std::sin(angle);
      cell.side = {c, 0.0f, -s};
      cell.up = {0.0f, 1.0f, 0.0f};
      cell.forward = {s, 0.0f, c};
      float x = m_mapMin.x + m_spacing * static_cast<float>(j);
      float z = m_mapMax.z - m_spacing * static_cast<float>(i);
      cell.position = {x, kEmpty, z};
      // The product is taken in 64 bits before the division. With 2048 columns over a map 512
      // texels wide, column 1000 reads texel 250.
      const auto texelX = static_cast<int32_t>(static_cast<int64_t>(j) * width / columns);
      const auto texelY = static_cast<int32_t>(static_cast<int64_t>(i) * height / rows);
      const float d = densities[static_cast<size_t>(texelX) + static_cast<size_t>(width) * static_cast<size_t>(texelY)];
      if (!(d > 0.0f)) continue;
      // The density sets the least distance between tufts: spacing 1 and density 0.25 give w = 4.
      // Since previousX starts at the map's edge, a row beginning at x = -10 can plant first in
      // column 4, at x = -6.
      const float w = m_spacing / d;
      const float gapX = x - previousX;
      // Without a planted cell above in this column the gap in x stands in for the gap in z, so
      // the first tufts are held back by the x test alone.
      float gapZ = gapX;
      for (int32_t above = i - 1; above >= 0; --above) {
        const Cell& up = cells[static_cast<size_t>(above) * static_cast<size_t>(columns) + static_cast<size_t>(j)];
        if (!up.empty()) {
          gapZ = up.position.z - z;
          break;
        }
      }
      if (!(gapX >= w && w <= gapZ)) continue;
      const float unmovedX = x;
      const float unmovedZ = z;
      // A draw of 0 moves the tuft by a whole w towards smaller x or z, a draw of 32767 not at
      // all. The height is taken at the moved point, the normal at the grid point.
      x += w * static_cast<float>(CosmeticRandom() - 32767) / 32767.0f;
      z += w * static_cast<float>(CosmeticRandom() - 32767) / 32767.0f;
      const float y = heightAt(x, z);
      const crvVec3 n = normalAt(unmovedX, unmovedZ);
      // The lean only picks a random heading around the normal. On flat ground each part lies
      // between -0.5 and 0; a lean along (-0.25, 1, 0) gives forward (0, 0, -1) and side (-1, 0,
      // 0).
      const float leanX = (n.x - 0.5f) + Unit() * (n.x + 0.5f);
      const float leanZ = (n.z - 0.5f) + Unit() * (n.z + 0.5f);
      const crvVec3 lean = Normalised({leanX, n.y, leanZ});
      const crvVec3 forward = Normalised(lean.cross(n));
      cell.side = Normalised(n.cross(forward));
      cell.up = n;
      cell.forward = forward;
      cell.position = {x, y, z};
      previousX = unmovedX;
    }
  }
  m_cells = std::move(table);
  m_columns = columns;
  // The reference still names the vector that m_cells now owns. The count includes the 8 extra
  // cells.
  m_cellCount = static_cast<int32_t>(cells.size());
}

// Rows count down from the greatest z, so rowF is negative on the map and its absolute value is
// the row. With the corner at x = -10, z = 1034, spacing 1 and 1000 columns, the point (20, 1000)
// is row 34, column 30, index 34030.
int32_t GrassBody::cellUnder(float& x, float& z) const {
  if (!(m_spacing > 0.0f)) return 0;
  const float rowF = (z - m_mapMax.z) / m_spacing;
  const float columnF = (x - m_mapMin.x) / m_spacing;
  // Far off the map the index only has to be outside the table.
  if (!(std::fabs(rowF) < 1e8f) || !(std::fabs(columnF) < 1e8f)) return m_cellCount;
  const auto row = static_cast<int64_t>(rowF);
  const auto column = static_cast<int64_t>(columnF);
  int64_t index = std::llabs(row) * m_columns + std::llabs(column);
  if (index < 0) index = 0;
  // One past the last cell is the largest answer; cell() gives null for it, and x and z stay as
  // they came.
  if (index > m_cellCount) index = m_cellCount;
  if (const Cell* found = cell(static_cast<int32_t>(index))) {
    x = found->position.x;
    z = found->position.z;
  }
  return static_cast<int32_t>(index);
}

// Works on the shared table, so a cell emptied here is gone for all bodies that use it. Only y
// changes; the cell keeps its x and z.
void GrassBody::clearCellsAround(float x, float z, float r) {
  if (!m_cells || !(m_spacing > 0.0f)) return;
  const int32_t centre = cellUnder(x, z);
  const float steps = r / m_spacing;
  // The side is 3 to 16 cells: radius 5 at spacing 0.5 gives 12, while radius 400 at spacing 1
  // stops at 16.
  int32_t n = std::isfinite(steps) && steps < 1e6f ? static_cast<int32_t>(steps) + 2 : 16;
  n = n < 3 ? 3 : (n > 16 ? 16 : n);
  const int32_t columnStep = m_quadrant == 0 || m_quadrant == 1 ? 1 : -1;
  const int32_t rowStep = m_quadrant == 0 || m_quadrant == 2 ? 1 : -1;
  // On a square grid this bound ends before the 8 extra cells; the table's own size is checked as
  // well.
  const int64_t limit = static_cast<int64_t>(m_columns) * m_columns;
  std::vector<Cell>& cells = m_cells->cells;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t k = 0; k < n; ++k) {
      const int64_t index = centre + static_cast<int64_t>(columnStep) * k + static_cast<int64_t>(rowStep) * i * m_columns;
      if (index >= 0 && index < limit && index < static_cast<int64_t>(cells.size())) {
        cells[static_cast<size_t>(index)].position.y = kEmpty;
      }
    }
  }
}

void GrassBody::update(float frameTime, const crvVec3& camera, const crvVec3& sunForward) {
  m_drawnCells = 0;
  if (!m_cells || m_offsets.empty() || m_tuft.empty() || !vertices) return;
  // The motion clock runs on even when the camera is off the map and nothing is copied.
  m_elapsed += frameTime;
  // cellUnder folds points beyond the border back by absolute value, so a camera outside must not
  // reach it.
  if (camera.x < m_mapMin.x || camera.x > m_mapMax.x || camera.z < m_mapMin.z || camera.z > m_mapMax.z) return;
  float x = camera.x;
  float z = camera.z;
  const int64_t centre = cellUnder(x, z);
  const int64_t limit = static_cast<int64_t>(m_columns) * m_columns;
  const std::vector<Cell>& cells = m_cells->cells;
  Vertices& out = *vertices;
  crvVec3* positions = out.editPosition(0);
  crvVec3* normals = out.editNormal(0);
  if (positions == nullptr || normals == nullptr) return;
  const auto copies = static_cast<int64_t>(m_offsets.size());
  // Room is required for a tuft at every offset, planted or not, so the loop below needs no bounds
  // test on its writes.
  if (copies * m_tuftVertices > out.GetVerticesQuantity() || copies * m_tuftTriangles > out.GetTrianglesQuantity()) return;
  const crvVec3 towardsSun = sunForward * -1.0f;
  const auto v = static_cast<size_t>(m_tuftVertices);
  size_t next = 0;
  for (const int32_t offset : m_offsets) {
    const int64_t index = centre + offset;
    if (index < 0 || index >= limit || index >= static_cast<int64_t>(cells.size())) continue;
    const Cell& cell = cells[static_cast<size_t>(index)];
    // An empty cell's tuft would stand far below the ground: it is left out of the mesh.
    if (cell.empty()) continue;
    // One light value serves the whole tuft: 1 when the sun shines straight along the up axis,
    // negative when it comes from behind. It travels in the normal's y.
    const float lit = cell.up.dot(towardsSun);
    for (size_t i = 0; i < v; ++i) {
      const crvVec3& p = m_tuft[i];
      positions[next + i] = cell.side * p.x + cell.up * p.y + cell.forward * p.z + cell.position;
      normals[next + i].y = lit;
    }
    // Advances only for copied tufts, which keeps them packed at the front where the used counts
    // expect them.
    next += v;
    ++m_drawnCells;
  }
  if (m_drawnCells > 0) {
    out.setUsedTriangles(m_drawnCells * m_tuftTriangles);
    out.setUsedVertices(m_drawnCells * m_tuftVertices);
    out.UpdateDirty();
  } else {
    out.setUsedTriangles(0);
    out.setUsedVertices(0);
  }
}

}  // namespace crv
