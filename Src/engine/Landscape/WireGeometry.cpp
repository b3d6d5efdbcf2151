/*
 * Gives the wire nodes their drawing side: a shader looked up or loaded, a parameter set, and one
 * geometry node tying both to the caller's vertices. A caller gets the shader and the parameters
 * first and tests both for null, since AttachWireGeometry does not. The vertex set is handed on,
 * not filled, so the caller writes the ribbon itself.
 */
#include "engine/Landscape/WireGeometry.h"

#include "engine/Landscape/crvWireNode.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/TerrainOverlayMesh.h"

namespace crv {
namespace {

// The normal-map stage of a parameter set.
constexpr int32_t kNormalMapStage = 16;
// The single level of detail of a wire's geometry.
constexpr float kLodDistance = 1000.0f;
// Node object flags 0x2 and 0x8.
constexpr uint32_t kWireObjectFlags = 10;

}  // namespace

Shader* FindOrLoadWireShader(const char16_t* name) {
  Renderer* renderer = Renderer::instance();
  if (renderer == nullptr) return nullptr;
  Shader* shader = renderer->getShaderByName(name);
  return shader != nullptr ? shader : renderer->loadShaderFromFile(name);
}

Pointer<ShaderParametersSet> NewWireParameters() {
  Pointer<ShaderParametersSet> parameters(NewOverlayParameters());
  if (!parameters) return parameters;
  parameters->setTextureByName(crvWireNode::kNormalMapName, kNormalMapStage);
  parameters->setColorVector(0.0f, 0.0f, 0.0f, 0.0f);
  return parameters;
}

// The local references end on return, so the plain pointer handed back is good only while the
// geometry stays held elsewhere, as by the node.
GeometryNode* AttachWireGeometry(Node1& node, Vertices* vertices, Shader* shader, ShaderParametersSet* parameters) {
  Pointer<GeometryNode> geometry(new GeometryNode());
  Pointer<GeometryBody> body(new GeometryBody());
  body->setShader(shader);
  body->setShaderParametersSet(parameters);
  body->setVertices(vertices);
  geometry->addBody(body.get(), kLodDistance);
  node.attachGeometry(geometry.get(), Node1::kRigid);
  node.setNodeObjectFlag(kWireObjectFlags);
  return geometry.get();
}

}  // namespace crv
