/*
 * Flattens the render list into one vector, walking the priorities in ascending order while
 * AppendGroups copies out the bodies of each cell's groups.
 */
#include "engine/Renderer/RenderContainer.h"

namespace crv {
namespace {

void AppendGroups(const PriorityCell& priority, std::vector<Renderable>& out) {
  priority.anyVertexCell([&out](const VertexCell& vertices) {
    for (uint32_t b = 0; b < vertices.count(); ++b) out.push_back(vertices.item(b));
    // False keeps the walk going; true would end it after the first vertices cell.
    return false;
  });
}

}  // namespace

std::vector<rRenderContainer::Entry> rRenderContainer::entries() const {
  std::vector<Entry> out;
  for (int32_t p = 0; p < EN_PRIOR_TOTAL; ++p) {
    const PriorityCell& cell = m_list.cell(p);
    // Matches the drawing: RenderList::draw runs direct entries before the groups, drawSecond
    // after them.
    if (p != EN_PRIOR_BLENDED_ITEMS) out.insert(out.end(), cell.direct().begin(), cell.direct().end());
    AppendGroups(cell, out);
    if (p == EN_PRIOR_BLENDED_ITEMS) out.insert(out.end(), cell.direct().begin(), cell.direct().end());
  }
  return out;
}

}  // namespace crv
