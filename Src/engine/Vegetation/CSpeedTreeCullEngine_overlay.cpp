// The debug overlay of the cells: outlines and instance crosses in the x-z plane (overlay x is
// world x, overlay y world z), as line lists.
#include <vector>

#include "engine/Vegetation/CSpeedTreeCullEngine.h"
#include "engine/Vegetation/TreeInstance.h"

namespace {

using Lines = std::vector<CSpeedTreeRT::SVertex>;

void Line(Lines& lines, float x0, float z0, float x1, float z1) {
  lines.push_back({{x0, z0, 0.0f}, {0, 0, 1}, {0, 0}});
  lines.push_back({{x1, z1, 0.0f}, {0, 0, 1}, {0, 0}});
}

void Outline(Lines& lines, const std::array<float, 6>& b) {
  Line(lines, b[0], b[2], b[3], b[2]);
  Line(lines, b[3], b[2], b[3], b[5]);
  Line(lines, b[3], b[5], b[0], b[5]);
  Line(lines, b[0], b[5], b[0], b[2]);
}

}  // namespace

void CSpeedTreeCullEngine::MakeOverlay(OverlayLines& lines) const {
  lines = {};
  for (const int32_t c : m_occupiedCells) {
    const Cell& cell = m_cells[static_cast<size_t>(c)];
    Outline(cell.visibility != 0 ? lines.shown : lines.hidden, cell.bounds);
    for (size_t i = 0; i < cell.instances.size(); ++i) {
      if (cell.visibility == 0 || cell.inView[i] == 0) continue;
      const Sphere& s = cell.spheres[i];
      const float r = s.radius * 0.5f;
      Line(lines.trees, s.x - r, s.z, s.x + r, s.z);
      Line(lines.trees, s.x, s.z - r, s.x, s.z + r);
    }
  }
}
