/*
 * Makes a wireframe chunk as an empty mesh under an overlay effect and puts it in the scene.
 * Callers then fill the mesh through vertices() and call fitVolume to size the volume to it.
 * Nothing here tracks changes to the mesh, so the fit has to be repeated after each refill.
 */
#include "engine/Landscape/WireframeGeometryNode.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/ClassIds.h"
#include "engine/Landscape/OverlayResources.h"
#include "engine/Renderer/BoundVolume.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/Vertices.h"

namespace crv {

// The effect and the vertices are secured before the node is made, so a failure returns null with
// nothing put into the scene.
Pointer<WireframeGeometryNode> WireframeGeometryNode::create(const char16_t* effect) {
  Shader* shader = FindOrLoadOverlayEffect(effect);
  if (shader == nullptr) return nullptr;
  Pointer<Vertices> vertices = CreateEngineObjectAs<Vertices>(CRV_VERTICES);
  if (!vertices) return nullptr;
  Pointer<GeometryBody> body(new GeometryBody());
  body->setShader(shader);
  body->setPriority(kPriority);
  body->setVertices(vertices.get());
  Pointer<WireframeGeometryNode> node(new WireframeGeometryNode());
  node->addBody(body.get(), kLodDistance);
  node->setGeomNode_Flag(kGeometryFlags);
  InsertOverlayGeometry(node.get());
  return node;
}

Vertices* WireframeGeometryNode::vertices() const {
  const GeometryBody* body = getBody(0);
  return body != nullptr ? body->vertices.get() : nullptr;
}

void WireframeGeometryNode::fitVolume() {
  crvVec3 low{};
  crvVec3 high{};
  if (BoundVolume::computeMinMax(getBody(0), &low, &high, -1)) {
    const Vertices& mesh = *vertices();
    float reach = 0.0f;
    if (const crvVec2* offsets = mesh.uvSets() > 0 ? mesh.getUV(0) : nullptr) {
      const int32_t used = std::min(mesh.getUsedVertices(), mesh.GetVerticesQuantity());
      // Takes the largest offset along a single axis: (3, -5) gives 5, which the diagonal factor
      // below turns into about 7.07.
      for (int32_t i = 0; i < used; ++i) reach = std::max({reach, std::abs(offsets[i].x), std::abs(offsets[i].y)});
    }
    // A corner lies off its point along both axes of the view.
    reach *= std::sqrt(2.0f);
    low = low - crvVec3{reach, reach, reach};
    high = high + crvVec3{reach, reach, reach};
  }
  localVolume().setFromMinMax(low, high);
  setWorldTransformation(worldTransformation());
}

}  // namespace crv
