/*
 * Passes a list's render call on to the owning node, and does nothing once forget has cleared it.
 */
#include "engine/Vegetation/OwnerDrawnBody.h"

#include "engine/Renderer/RenderList.h"

namespace crv {

OwnerDrawnBody::OwnerDrawnBody(GeometryNode* node) : m_node(node) {
  setFlags(EN_FLAG_SKIP_RENDER_SORTING);
}

void OwnerDrawnBody::render(Camera1* camera, Renderer* renderer) {
  if (m_node != nullptr) m_node->renderCurrentLod(camera, renderer);
}

}  // namespace crv
