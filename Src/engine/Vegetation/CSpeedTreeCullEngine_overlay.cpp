// The debug overlay of the cells: outlines and instance crosses in the x-z plane (overlay x is
// world x, overlay y world z), drawn as line lists from memory.
#include <vector>

#include "engine/Vegetation/CSpeedTreeCullEngine.h"
#include "engine/Vegetation/TreeInstance.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/FvfDeclaration.h"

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

void CSpeedTreeCullEngine::DrawOverlay(platform::d3d9::Device& device, platform::d3d9::Effect& effect,
                                       uintptr_t colourParameter) const {
  namespace d3d = platform::d3d9;
  Lines hidden, shown, trees;
  for (const int32_t c : m_occupiedCells) {
    const Cell& cell = m_cells[static_cast<size_t>(c)];
    Outline(cell.visibility != 0 ? shown : hidden, cell.bounds);
    for (size_t i = 0; i < cell.instances.size(); ++i) {
      if (cell.visibility == 0 || cell.inView[i] == 0) continue;
      const Sphere& s = cell.spheres[i];
      const float r = s.radius * 0.5f;
      Line(trees, s.x - r, s.z, s.x + r, s.z);
      Line(trees, s.x, s.z - r, s.x, s.z + r);
    }
  }
  device.SetFVF(d3d::Fvf::Xyz | d3d::Fvf::Normal | (1u << d3d::Fvf::TexCountShift));
  const struct {
    const Lines* lines;
    float colour[4];
  } batches[] = {{&hidden, {0.4f, 0.4f, 0.4f, 1.0f}}, {&shown, {0.0f, 1.0f, 0.0f, 1.0f}},
                 {&trees, {1.0f, 1.0f, 1.0f, 1.0f}}};
  for (const auto& batch : batches) {
    if (batch.lines->empty()) continue;
    if (colourParameter != 0) effect.SetValue(colourParameter, batch.colour, 4);
    effect.CommitChanges();
    device.DrawPrimitiveUP(d3d::PrimitiveType::LineList, static_cast<uint32_t>(batch.lines->size() / 2),
                           batch.lines->data(), sizeof(CSpeedTreeRT::SVertex));
  }
}
