// The loose octree and quad tree: the cell layout, the level rule and the filing.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/SpatialContainers.h"

namespace crv {
namespace {

constexpr float kLog2OfE = 1.442695f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Parameters closer than this (squared, summed) are the same.
constexpr float kSameParameters = 1.1754944e-38f;

int64_t& MaxCellsSetting() {
  static int64_t cells = LooseTreeContainer::kDefaultMaxCells;
  return cells;
}

// The one float-to-integer conversion of the trees: truncation toward zero, false for a value that
// is not finite or does not fit an int32 (a plain cast would be undefined there).
bool TruncateToInt32(float value, int32_t& out) {
  if (!std::isfinite(value)) return false;
  const float truncated = std::trunc(value);
  // 2^31 is exactly representable; every float below it converts.
  if (truncated < -2147483648.0f || truncated >= 2147483648.0f) return false;
  out = static_cast<int32_t>(truncated);
  return true;
}

// log2 as the trees compute it: ln(x) × 1.442695 in single precision.
float TreeLog2(float x) { return std::log(x) * kLog2OfE; }

float SquaredDistance(const crvVec3& a, const crvVec3& b) {
  const crvVec3 d = a - b;
  return d.dot(d);
}

}  // namespace

int64_t LooseTreeContainer::maxCells() { return MaxCellsSetting(); }
void LooseTreeContainer::setMaxCells(int64_t cells) { MaxCellsSetting() = cells; }

LooseTreeContainer::LooseTreeContainer(int32_t branchingBits, const char16_t* className)
    : m_bits(branchingBits), m_className(className) {}

QuadTreeContainer::QuadTreeContainer() : LooseTreeContainer(3, u"crv::QuadTreeContainer") {
  build({0.0f, 0.0f, 0.0f}, {120.0f, 120.0f, 120.0f}, 120.0f);
}

QTreeContainer::QTreeContainer() : LooseTreeContainer(2, u"crv::QTreeContainer") {
  build({0.0f, 0.0f, 0.0f}, {120.0f, 120.0f, 120.0f}, 120.0f);
}

int32_t LooseTreeContainer::firstIndexOf(int32_t level) const {
  const int64_t branching = int64_t{1} << m_bits;
  return static_cast<int32_t>(((int64_t{1} << (m_bits * level)) - 1) / (branching - 1));
}

void LooseTreeContainer::refuseBuild(const char16_t* reason) {
  std::u16string text(m_className);
  text += u"::build: ";
  text += reason;
  text += u"; the tree holds no cells";
  crvLogOutput(text.c_str());
}

LooseTreeContainer::Layout LooseTreeContainer::planLayout(const crvVec3& min, const crvVec3& max,
                                                          float cellSize) const {
  Layout layout;
  const float dx = max.x - min.x;
  const float dy = max.y - min.y;
  layout.size = octree() ? std::max({dx, dy, max.z - min.z}) : std::max(dx, dy);
  if (!(cellSize > 0.0f) || !std::isfinite(cellSize)) {
    layout.refusal = u"the cell size is not a positive finite number";
    return layout;
  }
  if (!(layout.size > 0.0f) || !std::isfinite(layout.size)) {
    layout.refusal = u"the box has no positive finite extent";
    return layout;
  }
  int32_t levels = 0;
  if (!TruncateToInt32(TreeLog2(layout.size / cellSize), levels)) {
    layout.refusal = u"the level count is out of range";
    return layout;
  }
  if (levels <= 0) return layout;  // a cell size above half the extent: no cells, and no fault
  // Bound the level count before the shift: (1 << bits × levels) must stay well inside 64 bits.
  if (static_cast<int64_t>(levels) * m_bits > 60) {
    layout.refusal = u"more cells than the tree cap";
    return layout;
  }
  const int64_t cells = (int64_t{1} << (m_bits * levels)) / ((int64_t{1} << m_bits) - 1);
  if (cells > maxCells()) {
    layout.refusal = u"more cells than the tree cap";
    return layout;
  }
  layout.levels = levels;
  layout.cells = cells;
  return layout;
}

void LooseTreeContainer::build(const crvVec3& min, const crvVec3& max, float cellSize) {
  clear();
  m_cells.clear();
  m_cellCount = 0;
  m_levels = 0;
  m_min = min;
  m_max = max;
  m_cellSize = cellSize;
  const Layout layout = planLayout(min, max, cellSize);
  m_size = layout.size;
  if (layout.refusal != nullptr) {
    refuseBuild(layout.refusal);
    return;
  }
  m_levels = layout.levels;
  m_cellCount = static_cast<int32_t>(layout.cells);
  m_cells.assign(static_cast<size_t>(m_cellCount), rQuadTreeNode());
  linkCells();
}

void LooseTreeContainer::linkCells() {
  for (int32_t level = 0; level < m_levels; ++level) linkLevel(level);
}

void LooseTreeContainer::linkLevel(int32_t level) {
  const float s = m_size / static_cast<float>(int64_t{1} << level);
  const float quarter = s / 4.0f;
  for (float x = m_min.x; x < m_min.x + m_size; x += s) {
    for (float y = m_min.y; y < m_min.y + m_size; y += s) {
      // The quad tree's cells span z: one pass with z = 0.
      bool first = true;
      for (float z = octree() ? m_min.z : 0.0f; octree() ? z < m_min.z + m_size : first; z += s, first = false) {
        const crvVec3 c{x + s / 2.0f, y + s / 2.0f, octree() ? z + s / 2.0f : 0.0f};
        rQuadTreeNode* cell = cellAt(level, c);
        if (cell == nullptr) continue;
        if (octree()) {
          cell->volume.setFromMinMax({c.x - s, c.y - s, c.z - s}, {c.x + s, c.y + s, c.z + s});
        } else {
          cell->volume.setFromMinMax({c.x - s, c.y - s, -m_max.z}, {c.x + s, c.y + s, m_max.z});
        }
        for (int32_t corner = 0; corner < (1 << m_bits); ++corner) {
          const crvVec3 p{c.x + ((corner & 1) != 0 ? quarter : -quarter),
                          c.y + ((corner & 2) != 0 ? quarter : -quarter),
                          octree() ? c.z + ((corner & 4) != 0 ? quarter : -quarter) : 0.0f};
          if (rQuadTreeNode* child = cellAt(level + 1, p)) {
            child->parent = cell;
            cell->addChild(child);
          }
        }
      }
    }
  }
}

int32_t LooseTreeContainer::indexAt(int32_t level, const crvVec3& point) const {
  if (level < 0 || level >= m_levels) return -1;
  const int32_t w = 1 << level;
  const float wf = static_cast<float>(w);
  int32_t row = 0;
  int32_t column = 0;
  int32_t depth = 0;
  if (octree()) {
    const float s = m_size / wf;
    if (!TruncateToInt32((point.y - m_min.y) / s, row) || !TruncateToInt32((point.x - m_min.x) / s, column) ||
        !TruncateToInt32((point.z - m_min.z) / s, depth)) {
      return -1;
    }
  } else if (!TruncateToInt32(wf * (point.y - m_min.y) / m_size, row) ||
             !TruncateToInt32(wf * (point.x - m_min.x) / m_size, column)) {
    return -1;
  }
  // Unclamped, a point beyond one edge would land in the next row's cell, far from its place, and
  // be culled while in view.
  if (row < 0 || row >= w || column < 0 || column >= w || depth < 0 || depth >= w) return -1;
  const int64_t index = octree() ? firstIndexOf(level) + (static_cast<int64_t>(row) * w + column) * w + depth
                                 : firstIndexOf(level) + static_cast<int64_t>(row) * w + column;
  return index < m_cellCount ? static_cast<int32_t>(index) : -1;
}

rQuadTreeNode* LooseTreeContainer::cellAt(int32_t level, const crvVec3& point) {
  const int32_t index = indexAt(level, point);
  return index >= 0 ? &m_cells[static_cast<size_t>(index)] : nullptr;
}

int32_t LooseTreeContainer::levelFor(float radius) const {
  if (m_levels <= 0) return -1;
  if (!(radius >= 0.0f)) return 0;  // negative or NaN
  // Radius 0, or one so small that the quotient overflows, is the smallest object there is.
  const float quotient = radius == 0.0f ? kInfinity : m_size / radius;
  if (quotient == kInfinity) return m_levels - 1;
  int32_t level = 0;
  if (!TruncateToInt32(TreeLog2(quotient), level) || level < 0) return 0;
  return level >= m_levels ? m_levels - 1 : level;
}

rQuadTreeNode* LooseTreeContainer::locate(const BoundVolume& volume) {
  if (m_cellCount == 0) return nullptr;
  const int32_t index = indexAt(levelFor(volume.radius), volume.centre);
  return &m_cells[index >= 0 ? static_cast<size_t>(index) : 0];
}

bool LooseTreeContainer::insert(GeometryNode* node) {
  remove(node);
  rQuadTreeNode* cell = locate(node->worldVolume());
  if (cell == nullptr) return false;
  node->setInserted(true);
  cell->addObject(node);
  return true;
}

bool LooseTreeContainer::remove(GeometryNode* node) {
  rQuadTreeNode* cell = node->containerCell();
  if (cell == nullptr) return false;
  node->setInserted(false);
  cell->removeObject(node);
  return true;
}

void LooseTreeContainer::moveCell(rQuadTreeNode& cell, SpatialContainer& other) {
  if (cell.count == 0) return;
  for (rQuadTreeNode* child : cell.children) moveCell(*child, other);
  // Each node leaves this cell before the other container files it, so the loop ends whatever
  // the other container's kind.
  while (!cell.objects.empty()) {
    GeometryNode* node = cell.objects.back();
    cell.removeObject(node);
    other.insert(node);
  }
  cell.count = 0;
}

void LooseTreeContainer::moveContentsTo(SpatialContainer& other) {
  if (m_cellCount > 0 && &other != this) moveCell(m_cells[0], other);
}

void LooseTreeContainer::collectVisible(Camera1* camera) {
  if (camera == nullptr || m_cellCount == 0 || m_cells[0].count == 0) return;
  // Every node drawn measures its level of detail from the same eye: measured once.
  const Camera1::LodPass pass(*camera);
  m_cells[0].collectVisible(camera);
}

void LooseTreeContainer::recount() {
  if (m_cellCount > 0) m_cells[0].recount();
}

void LooseTreeContainer::clear() {
  for (rQuadTreeNode& cell : m_cells) cell.detachAll();
}

int32_t LooseTreeContainer::countObjects() const {
  size_t total = 0;
  for (const rQuadTreeNode& cell : m_cells) total += cell.objects.size();
  return static_cast<int32_t>(total);
}

bool LooseTreeContainer::walkRay(const rQuadTreeNode& cell, const crvVec3& origin, const crvVec3& direction) const {
  if (cell.count == 0) return false;
  const crvVec3 toCentre = cell.volume.centre - origin;
  const float along = toCentre.dot(direction);
  const float squaredDistance = toCentre.dot(toCentre) - along * along;
  if (squaredDistance > cell.volume.radius * cell.volume.radius) return false;
  bool hit = false;
  for (const rQuadTreeNode* child : cell.children) hit = walkRay(*child, origin, direction) || hit;
  return hit;
}

bool LooseTreeContainer::intersectRay(GeometryNode** /*hit*/, crvVec3* /*point*/, const crvVec3& origin,
                                      const crvVec3& direction) {
  // No object is tested at any cell: the walk narrows the cells down and reports no hit.
  return m_cellCount > 0 && walkRay(m_cells[0], origin, direction);
}

bool LooseTreeContainer::hasParameters(const crvVec3& min, const crvVec3& max, float cellSize) const {
  const float cellDifference = m_cellSize - cellSize;
  return SquaredDistance(m_min, min) + SquaredDistance(m_max, max) + cellDifference * cellDifference < kSameParameters;
}

}  // namespace crv
