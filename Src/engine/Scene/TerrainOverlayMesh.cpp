/*
 * Helpers for meshes laid over the terrain: they create the engine objects, drape vertices on the
 * ground, wrap them into a drawable geometry and hang that under an item. Creation and height
 * lookup go through the running engine services and fall back to null or 0 without them.
 */
#include "engine/Scene/TerrainOverlayMesh.h"

#include <algorithm>

#include "engine/Core/ClassIds.h"
#include "engine/Core/EngineServices.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"

namespace crv {
namespace {

// An object of another type is deleted here and null returned, so callers have to expect null.
template <typename T>
T* NewOfClass(int32_t classId) {
  if (EngineServices::running == nullptr) return nullptr;
  Object* object = EngineServices::running->createCorvidClass(classId);
  auto* made = dynamic_cast<T*>(object);
  if (made == nullptr) delete object;
  return made;
}

}  // namespace

float SceneTerrainHeight(float x, float z) {
  return EngineServices::running != nullptr ? EngineServices::running->getPointMapHeight_Ext(x, z) : 0.0f;
}

Vertices* NewOverlayVertices() { return NewOfClass<Vertices>(CRV_VERTICES); }
ShaderParametersSet* NewOverlayParameters() { return NewOfClass<ShaderParametersSet>(CRV_SHADERPARAMETERSSET); }

// Heights are sampled at world x and z but stored relative to py: with px = 100 and py = 5, a
// vertex at x = 3 over ground of height 12 gets y = 7. The old y is overwritten.
void DrapeOnTerrain(Vertices& vertices, float px, float py, float pz, TerrainHeightFn height) {
  const int32_t used = std::min(vertices.getUsedVertices(), vertices.GetVerticesQuantity());
  for (size_t set = 0; set < vertices.positionSets(); ++set) {
    crvVec3* positions = vertices.editPosition(static_cast<int32_t>(set));
    for (int32_t i = 0; i < used; ++i) positions[i].y = height(positions[i].x + px, positions[i].z + pz) - py;
  }
}

Pointer<GeometryNode> MakeOverlayGeometry(Vertices* vertices, Shader* shader, ShaderParametersSet* parameters,
                                          int32_t priority, float lodDistance) {
  Pointer<GeometryBody> body(new GeometryBody());
  body->setVertices(vertices);
  body->setShader(shader);
  body->setShaderParametersSet(parameters);
  body->setPriority(priority);
  Pointer<GeometryNode> geometry(new GeometryNode(0));
  geometry->addBody(body.get(), lodDistance);
  return geometry;
}

// The local Pointer lets go on return, so the result lasts only as long as the item's tree holds
// the node.
Node1* InstallOverlayGeometry(Item& item, GeometryNode* geometry) {
  Pointer<Node1> node(new Node1());
  node->addGeometryNode(geometry);
  item.insertNodesTree(node.get());
  return node.get();
}

// Reorders to red, green, blue, alpha: 0x80FF0000 becomes about (1, 0, 0, 0.502).
OverlayColour ColourFromArgb(uint32_t argb) {
  constexpr float kScale = 0.003921569f;  // 1 / 255
  return {static_cast<float>((argb >> 16) & 0xFFu) * kScale, static_cast<float>((argb >> 8) & 0xFFu) * kScale,
          static_cast<float>(argb & 0xFFu) * kScale, static_cast<float>((argb >> 24) & 0xFFu) * kScale};
}

}  // namespace crv
