#include "engine/Renderer/GroundHeightGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace crv {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Twice the triangle's area seen from above, signed by the way it turns.
double TurnedArea(const crvVec3& a, const crvVec3& b, const crvVec3& c) {
  return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.z) - a.z) -
         (static_cast<double>(b.z) - a.z) * (static_cast<double>(c.x) - a.x);
}

// Whether both ends of an edge lie on one side of the rectangle's border.
bool OnBorder(const crvVec3& p, const crvVec3& q, const GroundBox& box) {
  return (p.x == box.x0 && q.x == box.x0) || (p.x == box.x1 && q.x == box.x1) || (p.z == box.z0 && q.z == box.z0) ||
         (p.z == box.z1 && q.z == box.z1);
}

int32_t CellOf(float at, float origin, float side, int32_t count) {
  const float cell = std::floor((at - origin) / side);
  if (!(cell >= 0.0f)) return 0;
  return cell >= static_cast<float>(count - 1) ? count - 1 : static_cast<int32_t>(cell);
}

}  // namespace

std::unique_ptr<GroundHeightGrid> GroundHeightGrid::FromMesh(std::span<const crvVec3> positions,
                                                             std::span<const crvTriangle16> triangles,
                                                             std::string& why) {
  if (triangles.empty()) {
    why = "the mesh has no triangles";
    return nullptr;
  }
  GroundBox box{kInfinity, kInfinity, -kInfinity, -kInfinity};
  for (const crvTriangle16& t : triangles) {
    for (const uint16_t corner : {t.a, t.b, t.c}) {
      if (corner >= positions.size()) {
        why = "a triangle names a vertex the mesh does not have";
        return nullptr;
      }
      const crvVec3& p = positions[corner];
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        why = "a vertex is not finite";
        return nullptr;
      }
      box = {std::min(box.x0, p.x), std::min(box.z0, p.z), std::max(box.x1, p.x), std::max(box.z1, p.z)};
    }
  }
  if (!(box.x1 > box.x0 && box.z1 > box.z0)) {
    why = "the mesh covers no area seen from above";
    return nullptr;
  }
  // One sheet: every triangle turns the same way, every directed edge is met once, an edge met
  // in one direction only lies on the border, and the areas add up to the rectangle's once.
  double area = 0.0;
  int sign = 0;
  std::vector<std::pair<uint16_t, uint16_t>> edges;
  edges.reserve(triangles.size() * 3);
  for (const crvTriangle16& t : triangles) {
    const double turned = TurnedArea(positions[t.a], positions[t.b], positions[t.c]);
    const int own = turned > 0.0 ? 1 : (turned < 0.0 ? -1 : 0);
    if (own == 0 || (sign != 0 && own != sign)) {
      why = "a triangle stands upright or turns the other way seen from above";
      return nullptr;
    }
    sign = own;
    area += std::abs(turned) * 0.5;
    edges.emplace_back(t.a, t.b);
    edges.emplace_back(t.b, t.c);
    edges.emplace_back(t.c, t.a);
  }
  std::sort(edges.begin(), edges.end());
  if (std::adjacent_find(edges.begin(), edges.end()) != edges.end()) {
    why = "an edge is walked twice the same way (folded or doubled triangles)";
    return nullptr;
  }
  for (const auto& [from, to] : edges) {
    if (std::binary_search(edges.begin(), edges.end(), std::make_pair(to, from))) continue;
    if (!OnBorder(positions[from], positions[to], box)) {
      why = "an open edge lies inside the mesh's rectangle (a hole or a seam)";
      return nullptr;
    }
  }
  const double rectangle = (static_cast<double>(box.x1) - box.x0) * (static_cast<double>(box.z1) - box.z0);
  // The sheet covers each point the same number of times: the ratio is a whole number.
  if (!(area > 0.5 * rectangle && area < 1.5 * rectangle)) {
    why = "the triangles do not cover the mesh's rectangle exactly once";
    return nullptr;
  }

  std::unique_ptr<GroundHeightGrid> grid(new GroundHeightGrid());
  grid->m_extent = box;
  const float width = box.x1 - box.x0, depth = box.z1 - box.z0;
  const float wanted = std::max(kLeastCellSide, std::max(width, depth) / static_cast<float>(kMostCellsAlongSide));
  grid->m_columns = std::clamp(static_cast<int32_t>(std::ceil(width / wanted)), 1, kMostCellsAlongSide);
  grid->m_rows = std::clamp(static_cast<int32_t>(std::ceil(depth / wanted)), 1, kMostCellsAlongSide);
  grid->m_sideX = width / static_cast<float>(grid->m_columns);
  grid->m_sideZ = depth / static_cast<float>(grid->m_rows);
  const size_t cells = static_cast<size_t>(grid->m_columns) * static_cast<size_t>(grid->m_rows);
  grid->m_low.assign(cells, kInfinity);
  grid->m_high.assign(cells, -kInfinity);
  for (const crvTriangle16& t : triangles) {
    const crvVec3& a = positions[t.a];
    const crvVec3& b = positions[t.b];
    const crvVec3& c = positions[t.c];
    const float low = std::min({a.y, b.y, c.y}), high = std::max({a.y, b.y, c.y});
    const GroundBox own{std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}), std::max({a.x, b.x, c.x}),
                        std::max({a.z, b.z, c.z})};
    // Every cell the triangle's box touches; the cells found by division are widened by one, since
    // the division may round across a cell's edge.
    const int32_t i0 = std::max(CellOf(own.x0, box.x0, grid->m_sideX, grid->m_columns) - 1, 0);
    const int32_t i1 = std::min(CellOf(own.x1, box.x0, grid->m_sideX, grid->m_columns) + 1, grid->m_columns - 1);
    const int32_t j0 = std::max(CellOf(own.z0, box.z0, grid->m_sideZ, grid->m_rows) - 1, 0);
    const int32_t j1 = std::min(CellOf(own.z1, box.z0, grid->m_sideZ, grid->m_rows) + 1, grid->m_rows - 1);
    for (int32_t j = j0; j <= j1; ++j) {
      for (int32_t i = i0; i <= i1; ++i) {
        const GroundBox cell = grid->cellBox(i, j);
        if (cell.x0 > own.x1 || cell.x1 < own.x0 || cell.z0 > own.z1 || cell.z1 < own.z0) continue;
        float& cellLow = grid->m_low[grid->index(i, j)];
        float& cellHigh = grid->m_high[grid->index(i, j)];
        cellLow = std::min(cellLow, low);
        cellHigh = std::max(cellHigh, high);
      }
    }
  }
  grid->m_lowAround.assign(cells, -kInfinity);
  for (int32_t j = 1; j + 1 < grid->m_rows; ++j) {
    for (int32_t i = 1; i + 1 < grid->m_columns; ++i) {
      float low = kInfinity;
      for (int32_t dj = -1; dj <= 1; ++dj) {
        for (int32_t di = -1; di <= 1; ++di) low = std::min(low, grid->m_low[grid->index(i + di, j + dj)]);
      }
      grid->m_lowAround[grid->index(i, j)] = low;
    }
  }
  return grid;
}

GroundBox GroundHeightGrid::cellBox(int32_t i, int32_t j) const {
  // The last cell ends on the rectangle's edge itself, whatever the division rounded.
  const float x0 = m_extent.x0 + static_cast<float>(i) * m_sideX;
  const float z0 = m_extent.z0 + static_cast<float>(j) * m_sideZ;
  const float x1 = i + 1 == m_columns ? m_extent.x1 : m_extent.x0 + static_cast<float>(i + 1) * m_sideX;
  const float z1 = j + 1 == m_rows ? m_extent.z1 : m_extent.z0 + static_cast<float>(j + 1) * m_sideZ;
  return {x0, z0, x1, z1};
}

float GroundHeightGrid::highestOver(const GroundBox& box) const {
  if (!(box.x0 >= m_extent.x0 && box.z0 >= m_extent.z0 && box.x1 <= m_extent.x1 && box.z1 <= m_extent.z1)) {
    return kInfinity;
  }
  const int32_t i0 = std::max(CellOf(box.x0, m_extent.x0, m_sideX, m_columns) - 1, 0);
  const int32_t i1 = std::min(CellOf(box.x1, m_extent.x0, m_sideX, m_columns) + 1, m_columns - 1);
  const int32_t j0 = std::max(CellOf(box.z0, m_extent.z0, m_sideZ, m_rows) - 1, 0);
  const int32_t j1 = std::min(CellOf(box.z1, m_extent.z0, m_sideZ, m_rows) + 1, m_rows - 1);
  float high = -kInfinity;
  for (int32_t j = j0; j <= j1; ++j) {
    for (int32_t i = i0; i <= i1; ++i) high = std::max(high, m_high[index(i, j)]);
  }
  return high;
}

std::vector<GroundBox> WaterPartsShown(const GroundHeightGrid* ground, float level, const GroundBox& surface,
                                       const WaterView& view) {
  const std::vector<GroundBox> whole{surface};
  if (ground == nullptr) return whole;
  const float n = view.nearZ, f = view.farZ;
  if (!(n > 0.0f && f > n && std::isfinite(f) && view.depthStep > 0.0f && std::isfinite(view.widestTangent))) {
    return whole;
  }
  // Every drawn ray starts on the near rectangle: wholly above the water and the ground, each ray
  // to a point of the water where the ground stands above it crosses the ground on its way down.
  float lowest = kInfinity;
  GroundBox near{kInfinity, kInfinity, -kInfinity, -kInfinity};
  for (const crvVec3& corner : view.nearCorners) {
    lowest = std::min(lowest, corner.y);
    near = {std::min(near.x0, corner.x), std::min(near.z0, corner.z), std::max(near.x1, corner.x),
            std::max(near.z1, corner.z)};
  }
  if (!(lowest > level) || !(lowest > ground->highestOver(near))) return whole;

  // A point of the water in a cell whose ring of cells stands m above it is met by its ray at
  // least min(m, the ring's width) after the ground (the ray comes down to the water through the
  // ring, or reaches the ring's height inside it). Along the view axis that is cos θ of it, and in
  // stored depth n f / ((f - n) d²) per unit at distance d: hidden when that makes the steps.
  const double cosine = 1.0 / std::sqrt(1.0 + static_cast<double>(view.widestTangent) * view.widestTangent);
  const double reach =
      static_cast<double>(n) * f * cosine / ((static_cast<double>(f) - n) * kHiddenDepthSteps * view.depthStep);
  const float ring = std::min(ground->cellSideX(), ground->cellSideZ());
  const auto squared = [&view, level](float x, float z) {
    const double dx = static_cast<double>(x) - view.eye.x, dy = static_cast<double>(level) - view.eye.y,
                 dz = static_cast<double>(z) - view.eye.z;
    return dx * dx + dy * dy + dz * dz;
  };
  const auto hidden = [&](int32_t i, int32_t j) {
    const float above = ground->lowestAround(i, j) - level;
    if (!(above > 0.0f)) return false;
    const GroundBox cell = ground->cellBox(i, j);
    const double farthest = std::max(
        {squared(cell.x0, cell.z0), squared(cell.x1, cell.z0), squared(cell.x0, cell.z1), squared(cell.x1, cell.z1)});
    return farthest <= std::min(above, ring) * reach;
  };

  std::vector<GroundBox> parts;
  const auto keep = [&parts, &surface](GroundBox box) {
    box = {std::max(box.x0, surface.x0), std::max(box.z0, surface.z0), std::min(box.x1, surface.x1),
           std::min(box.z1, surface.z1)};
    if (box.x1 > box.x0 && box.z1 > box.z0) parts.push_back(box);
  };
  // Beyond the ground's rectangle nothing is claimed.
  const GroundBox& g = ground->extent();
  keep({surface.x0, surface.z0, surface.x1, g.z0});
  keep({surface.x0, g.z1, surface.x1, surface.z1});
  keep({surface.x0, g.z0, g.x0, g.z1});
  keep({g.x1, g.z0, surface.x1, g.z1});
  // Over it, each row's runs of cells that may show; a run as wide as the one in the row before
  // lengthens that one's box.
  struct Run {
    int32_t from, to;
    GroundBox box;
  };
  std::vector<Run> open, next;
  std::vector<uint8_t> shown(static_cast<size_t>(ground->columns()));
  for (int32_t j = 0; j < ground->rows(); ++j) {
    next.clear();
    for (int32_t i = 0; i < ground->columns(); ++i) shown[static_cast<size_t>(i)] = hidden(i, j) ? 0 : 1;
    for (int32_t i = 0; i < ground->columns();) {
      if (shown[static_cast<size_t>(i)] == 0) {
        ++i;
        continue;
      }
      const int32_t from = i;
      while (i < ground->columns() && shown[static_cast<size_t>(i)] != 0) ++i;
      const GroundBox first = ground->cellBox(from, j), last = ground->cellBox(i - 1, j);
      GroundBox box{first.x0, first.z0, last.x1, last.z1};
      const auto same =
          std::find_if(open.begin(), open.end(), [&](const Run& run) { return run.from == from && run.to == i; });
      if (same != open.end()) {
        box.z0 = same->box.z0;
        same->from = -1;  // taken over
      }
      next.push_back({from, i, box});
    }
    for (const Run& run : open) {
      if (run.from >= 0) keep(run.box);
    }
    std::swap(open, next);
  }
  for (const Run& run : open) keep(run.box);
  return parts;
}

}  // namespace crv
