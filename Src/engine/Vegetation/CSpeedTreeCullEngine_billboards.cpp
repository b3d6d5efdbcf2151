// The billboards of a cell: one per instance, kept in the cell for the drawing passes. The
// shaders turn the camera-facing ones to the camera and pick the 360 image.
#include <algorithm>

#include "engine/Vegetation/CSpeedTreeCullEngine.h"
#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "engine/Vegetation/TreeInstance.h"

namespace {

// A billboard vertex in the tree library's layout: the instance's place, then in the normal the
// corner's offset in the billboard's plane and the fade (0-255), then the image's coordinates.
CSpeedTreeRT::SVertex Corner(const float place[3], float a, float b, float fade, float u, float v) {
  return CSpeedTreeRT::SVertex{{place[0], place[1], place[2]}, {a, b, fade}, {u, v}};
}

// Two triangles over the corners (0, 0), (1, 0), (1, 1), (0, 0), (1, 1), (0, 1).
constexpr float kCorners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};

// Horizontal billboards lie at this share of the tree's height.
constexpr float kHorizontalHeight = 0.75f;

}  // namespace

void CSpeedTreeCullEngine::BuildBillboards(Cell& cell) {
  const size_t n = cell.instances.size();
  cell.billboards.assign(12 * n, CSpeedTreeRT::SVertex{});
  // Until a camera says otherwise every billboard shows, so the reflection and shadow of trees
  // never seen in the main view have them.
  cell.billboardFades.assign(n, 255.0f);
  for (size_t i = 0; i < n; ++i) {
    const TreeInstance& instance = *cell.instances[i];
    float box[6];
    instance.Box(box, false);
    const float width = std::max(box[3] - box[0], box[5] - box[2]), height = box[4];
    float image[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (instance.baseTree != nullptr && instance.baseTree->BillboardCoords().size() >= 4) {
      std::copy_n(instance.baseTree->BillboardCoords().begin(), 4, image);
    }
    const float top[3] = {instance.position[0], instance.position[1] + height * kHorizontalHeight,
                          instance.position[2]};
    for (size_t k = 0; k < 6; ++k) {
      const float a = kCorners[k][0], b = kCorners[k][1];
      const float u = image[0] + a * image[2], v = image[1] + b * image[3];
      cell.billboards[6 * i + k] = Corner(instance.position, (a - 0.5f) * width, b * height, 255.0f, u, v);
      cell.billboards[6 * n + 6 * i + k] = Corner(top, (a - 0.5f) * width, (b - 0.5f) * width, 255.0f, u, v);
    }
  }
}

void CSpeedTreeCullEngine::SetBillboardFade(Cell& cell, size_t index, float fade) {
  if (cell.billboardFades[index] == fade) return;
  cell.billboardFades[index] = fade;
  const size_t n = cell.instances.size();
  for (size_t k = 0; k < 6; ++k) {
    cell.billboards[6 * index + k].normal[2] = fade;
    cell.billboards[6 * n + 6 * index + k].normal[2] = fade;
  }
}

uint32_t CSpeedTreeCullEngine::CellBillboards(int32_t cell) const {
  if (cell < 0 || static_cast<size_t>(cell) >= m_cells.size()) return 0;
  return static_cast<uint32_t>(m_cells[static_cast<size_t>(cell)].instances.size());
}

const std::vector<CSpeedTreeRT::SVertex>& CSpeedTreeCullEngine::CellBillboardVertices(int32_t cell) const {
  static const std::vector<CSpeedTreeRT::SVertex> kNone;
  if (cell < 0 || static_cast<size_t>(cell) >= m_cells.size()) return kNone;
  return m_cells[static_cast<size_t>(cell)].billboards;
}
