// crv::GrassLayer's planting grid: built from the density map, cleared around a point, and the
// frame's collection of the planted points around the camera.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Vegetation/GrassLayer.h"
#include "engine/Core/GrassLayerDrawing.h"

namespace crv {
namespace {

// The ring count a radius may ask for: (2 × 1024 + 1)² instances at most.
constexpr int64_t kMaxRings = 1024;

}  // namespace

// Makes one bit per planting point, set where grass grows. The sizes and the zeroed grid are in
// place before the density map is read, so a failure from there on leaves a grid with nothing
// planted.
bool GrassLayer::buildPlantingGrid() {
  if (m_drawing == nullptr || !m_drawing->hasDevice()) return false;
  float width = 0.0f;
  float depth = 0.0f;
  // Both sizes start at 0, so a call that leaves them untouched ends in the size check below.
  crv::EngineServices::callHeld<&crv::EngineServices::getMapDimensions>(u"getMapDimensions( x, z )", &width, &depth);
  m_mapWidth = static_cast<int32_t>(width);
  m_mapDepth = static_cast<int32_t>(depth);
  const double columns = std::trunc(static_cast<double>(m_mapWidth) * m_inverseStep);
  const double rows = std::trunc(static_cast<double>(m_mapDepth) * m_inverseStep);
  // Tested as doubles before the casts to int32_t, and written as a negation so that a NaN fails
  // too. A map 1000 wide with an inverse step of 2 gives 2000 columns.
  if (!(columns >= 1.0 && rows >= 1.0 && columns * rows <= static_cast<double>(kMaxGridPoints))) {
    crvLogOutputF(u"GrassLayer: the planting grid of step %S does not fit the map", std::to_string(m_step).c_str());
    return false;
  }
  m_columns = static_cast<int32_t>(columns);
  m_rows = static_cast<int32_t>(rows);
  // Rounded up to whole 64-bit words: 100 points take (100 + 63) / 64 = 2 words.
  m_grid.assign((gridPoints() + 63) / 64, 0);

  const crv::FileContents file = crv::EngineServices::readHeldFile(m_densityMapName.c_str());
  if (!file) {
    crvLogOutputF(u"GrassLayer: no density map <%s>", m_densityMapName.c_str());
    return false;
  }
  std::vector<float> texels;
  const bool read = m_drawing->readDensityMap(file.bytes(), m_columns, m_rows, texels);
  // The loop below indexes the texels by row and column with no further check, so the count must
  // match the grid exactly.
  if (!read || texels.size() != gridPoints()) {
    crvLogOutputF(u"GrassLayer: the density map <%s> cannot be read", m_densityMapName.c_str());
    return false;
  }
  // The fixed seed makes the same map and step plant the same points on each build. One number is
  // drawn per point, so any extra draw inside the loop would change the whole pattern.
  SeedCosmeticRandom(0);
  size_t bit = 0;
  // The map's last row becomes grid row 0: with 4 rows, y = 3 fills the first m_columns bits.
  for (int32_t y = m_rows - 1; y >= 0; --y) {
    const float* row = texels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_columns);
    for (int32_t x = 0; x < m_columns; ++x) {
      // The density acts as a chance: a texel of 0.25 plants about one point in four.
      setBit(bit++, row[x] > static_cast<float>(CosmeticRandom()) / 32767.0f);
    }
  }
  return true;
}

// Works in whole grid cells. With an inverse step of 2, x = 10.3 and radius 1.6 give column 20 and
// a reach of 3 cells: the offset (3, 0) is cleared, while (3, 1) stays because 10 > 9. Bits are
// only cleared here; planting them again takes a new build.
void GrassLayer::removeGrassAround(float x, float z, float radius) {
  if (m_grid.empty() || !std::isfinite(x) || !std::isfinite(z) || !std::isfinite(radius)) return;
  const double cxF = std::trunc(static_cast<double>(x) * m_inverseStep);
  const double czF = std::trunc(static_cast<double>(z) * m_inverseStep);
  const double eF = std::trunc(static_cast<double>(radius) * m_inverseStep);
  // Only the part of the square that overlaps the grid is walked.
  const double reach = std::max(static_cast<double>(m_columns), static_cast<double>(m_rows));
  if (!(eF >= 0.0) || std::fabs(cxF) > reach * 4 + eF || std::fabs(czF) > reach * 4 + eF) return;
  const auto cx = static_cast<int64_t>(cxF);
  const auto cz = static_cast<int64_t>(czF);
  // From a centre within the grid, twice the longer side still covers every cell, as the diagonal
  // is at most about 1.42 times that side.
  const auto e = static_cast<int64_t>(std::min(eF, reach * 2));
  // Starting at -cz keeps the row from going below 0: with cz = 2 and e = 5, dz runs from -2. The
  // columns are clipped the same way.
  for (int64_t dz = std::max(-e, -cz); dz <= e && cz + dz < m_rows; ++dz) {
    for (int64_t dx = std::max(-e, -cx); dx <= e && cx + dx < m_columns; ++dx) {
      if (dx * dx + dz * dz > e * e) continue;
      setBit(static_cast<size_t>((cx + dx) + (cz + dz) * m_columns), false);
    }
  }
}

// Returns false only when the instances cannot be handed to m_drawing. Grass that is faded out or
// out of range is a success with m_instanceCount at 0.
bool GrassLayer::fillInstances(const crvVec3& camera) {
  m_instanceCount = 0;
  const EngineConsoleVariables& variables = GetEngineConsoleVariables();
  const float minHeight = variables.GrassMinHeight.Get();
  const float maxHeight = variables.GrassMaxHeight.Get();
  const float maxRadius = variables.GrassMaxRadius.Get();
  // Snapped down to the grid, so tufts keep their places while the camera moves within a cell:
  // with step 0.5, x = 10.7 becomes 10.5, which is column 21.
  const float sx = std::floor(camera.x / m_step) * m_step;
  const float sz = std::floor(camera.z / m_step) * m_step;
  const float gxF = sx * m_inverseStep;
  const float gzF = sz * m_inverseStep;
  // Checked before the casts to integers; the negated form also turns away NaN.
  if (!(std::fabs(gxF) < 1e9f) || !(std::fabs(gzF) < 1e9f)) return true;
  const auto gx = static_cast<int64_t>(gxF);
  const auto gz = static_cast<int64_t>(gzF);
  const float above =
      camera.y -
      (crv::EngineServices::held != nullptr ? crv::EngineServices::held->getPointMapHeight_Ext(sx, sz) : 0.0f);
  // Heights of 10 and 20 with the camera 15 above the ground give a fade of 0.5 and an alpha of
  // 0.5. At the upper height the alpha reaches 0 and nothing is collected.
  float fade = (above - minHeight) / (maxHeight - minHeight);
  fade = fade < 0.0f ? 0.0f : (fade > 1.0f ? 1.0f : fade);
  m_alpha = 1.0f - fade;
  if (!(m_alpha > 0.0f)) return true;

  const float ringsF = std::ceil(maxRadius * m_inverseStep);
  const int64_t rings = ringsF > 0.0f ? static_cast<int64_t>(std::min(ringsF, static_cast<float>(kMaxRings))) : 0;
  // The full square around the camera, the most that can be written: 20 rings give 41 × 41 = 1681
  // points.
  const auto capacity = static_cast<uint32_t>((2 * rings + 1) * (2 * rings + 1));
  // Written through a pointer into storage kept from frame to frame: a push per point cost the
  // collection twice the plain scan of the same bits.
  if (m_points.size() < static_cast<size_t>(capacity) * 2) m_points.resize(static_cast<size_t>(capacity) * 2);
  float* out = m_points.data();
  size_t written = 0;
  const float radiusSquared = maxRadius * maxRadius;
  // A square wholly inside the grid needs no bounds test per point.
  const bool inside = gx - rings >= 0 && gz - rings >= 0 && gx + rings < m_columns && gz + rings < m_rows;
  const uint64_t* words = m_grid.data();
  const auto consider = [&](int64_t dx, int64_t dz) {
    const int64_t column = gx + dx;
    const int64_t row = gz + dz;
    if (!inside && (column < 0 || row < 0 || column >= m_columns || row >= m_rows)) return;
    const auto at = static_cast<size_t>(column + row * m_columns);
    if ((words[at >> 6] >> (at & 63) & 1u) == 0) return;
    out[written] = sx + static_cast<float>(dx) * m_step;
    out[written + 1] = sz + static_cast<float>(dz) * m_step;
    written += 2;
  };
  // Goes from the outermost ring inwards, so the farther rings come first in the buffer. Ring i
  // has 8i points: each k gives four, one per side, and stopping at i - 1 visits each corner once.
  // The four lie equally far from the centre, so one radius test serves them all.
  for (int64_t i = rings; i >= 1; --i) {
    const float ring = static_cast<float>(i) * m_step;
    const float ringSquared = ring * ring;
    for (int64_t k = -i; k <= i - 1; ++k) {
      const float along = static_cast<float>(k) * m_step;
      if (along * along + ringSquared > radiusSquared) continue;
      consider(-i, k);
      consider(i, -k);
      consider(k, i);
      consider(-k, -i);
    }
  }
  if (m_drawing == nullptr || !m_drawing->fillInstances(std::span<const float>(out, written), capacity)) return false;
  // Set only once the instances were accepted, so after a failure the count stays 0.
  m_instanceCount = static_cast<uint32_t>(written / 2);
  return true;
}

}  // namespace crv
