#include "engine/Vegetation/OwnerDrawnBody.h"

#include "engine/Renderer/RenderList.h"
#include "engine/Renderer/Shader.h"
#include "engine/Renderer/SharedResources.h"

namespace crv {

OwnerDrawnBody::OwnerDrawnBody(GeometryNode* node) : m_node(node) {
  setFlags(EN_FLAG_SKIP_RENDER_SORTING);
  shader = new Shader();
  parameters = NewParametersSet();
  vertices = NewVertices();
}

void OwnerDrawnBody::render(Camera1* camera, Renderer* renderer) {
  if (m_node != nullptr) m_node->renderCurrentLod(camera, renderer);
}

}  // namespace crv
