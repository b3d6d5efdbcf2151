#include "engine/Landscape/WireframeGeometryNode.h"

#include "engine/Core/ClassIds.h"
#include "engine/Landscape/OverlayResources.h"
#include "engine/Renderer/RendererResources.h"

namespace crv {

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

}  // namespace crv
