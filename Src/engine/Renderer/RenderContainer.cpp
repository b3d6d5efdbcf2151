#include "engine/Renderer/RenderContainer.h"

#include "engine/Renderer/Renderer.h"

namespace crv {

void RenderContainer::add(const GeometryNode* node, const GeometryBody* body) {
  if (node != nullptr && body != nullptr) m_entries.push_back({node, body});
}

void RenderContainer::draw(const Camera1* camera, Renderer* renderer) const {
  if (renderer != nullptr) renderer->drawRenderList(*this, camera, false);
}

void RenderContainer::drawSecondPart(const Camera1* camera, Renderer* renderer) const {
  if (renderer != nullptr) renderer->drawRenderList(*this, camera, true);
}

}  // namespace crv
