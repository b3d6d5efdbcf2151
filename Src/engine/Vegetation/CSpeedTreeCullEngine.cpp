/*
 * Keeps the grid of cells that culling and box queries work on: files instances by ground position
 * and derives each cell's boxes, spheres, water flag and billboards. Init fixes the extents first,
 * because CellAt scales by them, then fills the cells, has Rebound derive their data and ListCells
 * index them. Spheres, fades and view flags run parallel to a cell's instance list, so a changed
 * list needs Rebound before they are read. Rebound clears the view flags, which is why building,
 * moving and updating end in CullAgain.
 */
#include "engine/Vegetation/CSpeedTreeCullEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Scene/SceneManager.h"
#include "engine/Vegetation/TreeInstance.h"

namespace {

constexpr float kFloatMax = std::numeric_limits<float>::max();

// Boxes hold the minimum corner in 0-2 and the maximum in 3-5. Grown from kEmpty, the first box
// replaces all six values.
void Grow(std::array<float, 6>& bounds, const float box[6]) {
  for (int a = 0; a < 3; ++a) {
    bounds[static_cast<size_t>(a)] = std::min(bounds[static_cast<size_t>(a)], box[a]);
    bounds[static_cast<size_t>(a) + 3] = std::max(bounds[static_cast<size_t>(a) + 3], box[a + 3]);
  }
}

// The scene's distance to water; 0 (everything near water) without a scene.
float SceneWaterDistance(float x, float z) {
  const crv::SceneManager* scene = crv::SceneManager::instance();
  return scene != nullptr ? scene->getWaterDistance(x, z) : 0.0f;
}

// Minimum above maximum marks a box that holds nothing; Init takes such extents as a request to
// measure the instances.
constexpr std::array<float, 6> kEmpty = {kFloatMax, kFloatMax, kFloatMax, -kFloatMax, -kFloatMax, -kFloatMax};

}  // namespace

void CSpeedTreeCullEngine::Init(const std::vector<TreeInstance*>& instances, int32_t baseTrees, int32_t cellsX,
                                int32_t cellsZ, const std::array<float, 6>& extents) {
  Clear();
  if (instances.empty() || cellsX <= 0 || cellsZ <= 0) return;
  m_baseTrees = baseTrees;
  m_cellsX = cellsX;
  m_cellsZ = cellsZ;
  m_extents = extents;
  if (!(extents[0] <= extents[3])) {
    m_extents = kEmpty;
    for (const TreeInstance* instance : instances) {
      float box[6];
      instance->Box(box, true);
      Grow(m_extents, box);
    }
  }
  m_cells.resize(static_cast<size_t>(cellsX) * static_cast<size_t>(cellsZ));
  for (TreeInstance* instance : instances) {
    m_cells[static_cast<size_t>(CellAt(instance->position[0], instance->position[2]))].instances.push_back(instance);
  }
  // m_fullest is measured here and left alone by later moves, as CanMoveInPlace compares against
  // the count at the build.
  for (Cell& cell : m_cells) {
    Rebound(cell);
    m_fullest = std::max(m_fullest, cell.instances.size());
  }
  m_visible.assign(static_cast<size_t>(std::max(baseTrees, 0)), {});
  ListCells();
  // A rebuilt engine answers for the camera it last had until the next one comes.
  CullAgain();
}

void CSpeedTreeCullEngine::CullAgain() {
  if (!m_hasCamera) return;
  // Cull writes these same members, so it gets copies; std::copy must not write to the start of
  // the range it reads.
  const std::array<float, 3> position = m_reference;
  float view[16], projection[16];
  std::copy(m_lastView, m_lastView + 16, view);
  std::copy(m_lastProjection, m_lastProjection + 16, projection);
  Cull(position.data(), view, projection);
  FinishLods(m_lastMaxLod);
}

void CSpeedTreeCullEngine::ListCells() {
  m_occupiedCells.clear();
  m_waterCells.clear();
  for (size_t c = 0; c < m_cells.size(); ++c) {
    if (m_cells[c].instances.empty()) continue;
    m_occupiedCells.push_back(static_cast<int32_t>(c));
    if (m_cells[c].water) m_waterCells.push_back(static_cast<int32_t>(c));
  }
}

// Keeps the camera, the level-of-detail distances and the water source, so a following Init can
// cull at once. The per-tree lists keep their number but drop their instance pointers.
void CSpeedTreeCullEngine::Clear() {
  m_cells.clear();
  m_cellsX = m_cellsZ = 0;
  m_fullest = 0;
  m_extents = kEmpty;
  m_occupiedCells.clear();
  m_waterCells.clear();
  m_billboardCells.clear();
  for (auto& list : m_visible) list.clear();
}

size_t CSpeedTreeCullEngine::InstanceCount() const {
  size_t n = 0;
  for (const Cell& cell : m_cells) n += cell.instances.size();
  return n;
}

int32_t CSpeedTreeCullEngine::CellAt(float x, float z) const {
  const float width = m_extents[3] - m_extents[0], depth = m_extents[5] - m_extents[2];
  const auto along = [](float value, float low, float size, int32_t cells) {
    if (!(size > 0.0f)) return 0;
    // With x from 0 to 100 and 10 cells, 37 gives 3.7 and so cell 3; 100 gives 10 and is clamped
    // to 9. Places outside the extents thus land in an edge cell and the index stays valid.
    const float t = std::floor((value - low) / size * static_cast<float>(cells));
    return static_cast<int32_t>(std::clamp(t, 0.0f, static_cast<float>(cells - 1)));
  };
  return along(z, m_extents[2], depth, m_cellsZ) * m_cellsX + along(x, m_extents[0], width, m_cellsX);
}

void CSpeedTreeCullEngine::Rebound(Cell& cell) {
  cell.bounds = kEmpty;
  cell.sphereBounds = kEmpty;
  cell.spheres.clear();
  for (const TreeInstance* instance : cell.instances) {
    float box[6];
    instance->Box(box, true);
    Grow(cell.bounds, box);
    const float dx = box[3] - box[0], dy = box[4] - box[1], dz = box[5] - box[2];
    // The radius is half the box's diagonal: a 2 × 2 × 1 box has diagonal 3 and radius 1.5. The
    // instance's position is kept beside the centre because Cull measures distance from it.
    // billboardOnly starts false so that FinishLods writes levels and fade anew.
    const Sphere& s = cell.spheres.emplace_back(Sphere{
        (box[0] + box[3]) * 0.5f, (box[1] + box[4]) * 0.5f, (box[2] + box[5]) * 0.5f,
        0.5f * std::sqrt(dx * dx + dy * dy + dz * dz),
        {instance->position[0], instance->position[1], instance->position[2]}, 0.0f,
        instance->fallEvaluator != nullptr, false});
    const float around[6] = {s.x - s.radius, s.y - s.radius, s.z - s.radius,
                             s.x + s.radius, s.y + s.radius, s.z + s.radius};
    Grow(cell.sphereBounds, around);
  }
  cell.inView.assign(cell.instances.size(), 0);
  cell.water = false;
  if (!cell.instances.empty()) {
    const auto& b = cell.bounds;
    for (int a = 0; a < 3; ++a) cell.centre[a] = (b[static_cast<size_t>(a)] + b[static_cast<size_t>(a) + 3]) * 0.5f;
    const float dx = b[3] - b[0], dy = b[4] - b[1], dz = b[5] - b[2];
    cell.radius = 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
    // Cells near water are drawn into the reflection.
    const WaterDistance water = m_waterDistance != nullptr ? m_waterDistance : &SceneWaterDistance;
    // A cell of radius 20 reaches 62, so it counts as near water at distance 50 but not at 70.
    cell.water = cell.radius * 1.1f + 40.0f > water(cell.centre[0], cell.centre[2]);
  }
  BuildBillboards(cell);
}

// Searches by address rather than position, so an instance clamped into an edge cell is found too;
// the cost grows with the number of instances.
int32_t CSpeedTreeCullEngine::CellOf(const TreeInstance& instance) const {
  for (size_t c = 0; c < m_cells.size(); ++c) {
    const auto& in = m_cells[c].instances;
    if (std::find(in.begin(), in.end(), &instance) != in.end()) return static_cast<int32_t>(c);
  }
  return -1;
}

bool CSpeedTreeCullEngine::CanMoveInPlace(const TreeInstance& instance, const float position[3], float scale) const {
  const int32_t from = CellOf(instance);
  if (from < 0) return false;
  const int32_t to = CellAt(position[0], position[2]);
  // With 12 instances in the fullest cell at the build, a target holding 11 accepts one more and a
  // target holding 12 refuses.
  if (to != from && m_cells[static_cast<size_t>(to)].instances.size() >= m_fullest) return false;
  TreeInstance scaled;
  scaled.baseTree = instance.baseTree;
  std::copy(instance.position, instance.position + 3, scaled.position);
  scaled.scale = scale;
  float box[6];
  scaled.Box(box, true);
  for (int a = 0; a < 3; ++a) {
    if (box[a] < m_extents[static_cast<size_t>(a)] || box[a + 3] > m_extents[static_cast<size_t>(a) + 3]) return false;
  }
  return true;
}

void CSpeedTreeCullEngine::MoveInstance(TreeInstance& instance, const float position[3], float scale) {
  const int32_t from = CellOf(instance);
  const int32_t to = CellAt(position[0], position[2]);
  // The new place must be written before Rebound, which reads position and box from the instance.
  std::copy(position, position + 3, instance.position);
  instance.scale = scale;
  instance.UpdateWorld();
  if (from >= 0 && from != to) {
    auto& out = m_cells[static_cast<size_t>(from)].instances;
    out.erase(std::find(out.begin(), out.end(), &instance));
    m_cells[static_cast<size_t>(to)].instances.push_back(&instance);
    Rebound(m_cells[static_cast<size_t>(from)]);
  }
  Rebound(m_cells[static_cast<size_t>(to)]);
  // The move may have emptied one cell or filled another, and the water flags may have changed.
  ListCells();
  // The changed cells' levels and billboard fades stay those of the camera.
  CullAgain();
}

float CSpeedTreeCullEngine::WaterDistanceAt(float x, float z) const {
  return (m_waterDistance != nullptr ? m_waterDistance : &SceneWaterDistance)(x, z);
}

void CSpeedTreeCullEngine::UpdateInstance(const TreeInstance& instance) {
  const int32_t cell = CellOf(instance);
  if (cell < 0) return;
  Rebound(m_cells[static_cast<size_t>(cell)]);
  CullAgain();
}

void CSpeedTreeCullEngine::QueryInstances(const float minimum[3], const float maximum[3],
                                          std::vector<TreeInstance*>& found) const {
  const auto meets = [&](const float* box) {
    for (int a = 0; a < 3; ++a) {
      // Touching faces count as meeting: a box ending at 5 meets a query starting at 5.
      if (box[a] > maximum[a] || box[a + 3] < minimum[a]) return false;
    }
    return true;
  };
  for (const Cell& cell : m_cells) {
    if (cell.instances.empty() || !meets(cell.bounds.data())) continue;
    for (TreeInstance* instance : cell.instances) {
      float box[6];
      instance->Box(box, true);
      if (meets(box)) found.push_back(instance);
    }
  }
}
