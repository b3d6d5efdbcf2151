#include "engine/Scene/MapBorder.h"

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/TerrainStrip.h"

namespace crv {
namespace {

// Draw priorities of the two edge directions.
constexpr int32_t kPriorityAlongZ = 8;  // EN_PRIOR_BOXGEOMETRY
constexpr int32_t kPriorityAlongX = 6;  // EN_PRIOR_MAPBORDER_LO
constexpr const char16_t* kMaterial = u"border.msd";

ShaderParametersSet* SharedParameters(const MapBorderRecord& border) {
  const std::u16string name = MapBorderParametersName(border.texture);
  if (EngineServices::running == nullptr) return nullptr;
  if (auto* found =
          dynamic_cast<ShaderParametersSet*>(EngineServices::running->getShaderParametersSetByName(name.c_str()))) {
    return found;
  }
  Pointer<ShaderParametersSet> made(NewOverlayParameters());
  if (!made) return nullptr;
  made->setTextureByName(border.texture.c_str(), 0);
  made->setColorVector(border.visibilityDistance * 0.5f, border.visibilityDistance, 1.0f, 1.0f);
  made->setNameIfChanged(name.c_str());
  // The renderer's container keeps the named set (and its reference) for every later border.
  if (Renderer* renderer = Renderer::instance()) renderer->shaderParametersSets().add(made.get());
  return Renderer::instance() != nullptr ? made.get() : nullptr;
}

Shader* BorderMaterial() {
  if (EngineServices::running == nullptr) return nullptr;
  if (auto* shader = dynamic_cast<Shader*>(EngineServices::running->getShaderByName(kMaterial))) return shader;
  return dynamic_cast<Shader*>(EngineServices::running->loadShaderFromFile(kMaterial));
}

struct PieceSetUp {
  ShaderParametersSet* parameters;
  Shader* shader;
  float visibilityDistance;
};

// One piece: its strip, its body and geometry node. The strip is laid in world positions and then
// moved into the piece's own space, whose centre on the ground (lifted by the border's height) the
// geometry node takes as its offset transform: the piece is drawn where it was laid, and its world
// sphere sits on the piece rather than on the item's origin. Null when the geometry cannot be made.
Pointer<GeometryNode> MakePiece(const PieceSetUp& setUp, const crvVec3& origin, const crvVec3& direction,
                                float width, float length, float heightOffset, float mapHeight, int32_t priority,
                                TerrainHeightFn height) {
  Pointer<Vertices> vertices(NewOverlayVertices());
  if (!buildTerrainStrip(vertices.get(), origin, direction, width, length, heightOffset, height)) return {};
  crvMat34 piece;
  const crvVec3 middle = origin + direction * (length / 2.0f);
  piece.translation = {middle.x, mapHeight + height(middle.x, middle.z), middle.z};
  for (size_t set = 0; set < vertices->positionSets(); ++set) {
    crvVec3* positions = vertices->editPosition(static_cast<int32_t>(set));
    for (int32_t i = 0; i < vertices->GetVerticesQuantity(); ++i) positions[i] = positions[i] - piece.translation;
  }
  Pointer<GeometryNode> geometry =
      MakeOverlayGeometry(vertices.get(), setUp.shader, setUp.parameters, priority, setUp.visibilityDistance);
  if (geometry) geometry->setOffsetTransformation(piece);
  return geometry;
}

}  // namespace

std::u16string MapBorderParametersName(const std::u16string& texture) { return u"LINE_SPS_" + texture; }

Pointer<Item> BuildMapBorderItem(const MapBorderRecord& border, TerrainHeightFn height) {
  ShaderParametersSet* parameters = SharedParameters(border);
  Shader* shader = BorderMaterial();
  if (parameters == nullptr) {
    crvLogOutput(u"shps && \"NO ShaderParametersSet for BORDER\"");
    if (shader == nullptr) crvLogOutput(u"sh && \"NO Shader for BORDER\"");
    return {};
  }
  if (shader == nullptr) {
    crvLogOutput(u"sh && \"NO Shader for BORDER\"");
    return {};
  }
  Pointer<Item> item(new Item());
  const PieceSetUp setUp{parameters, shader, border.visibilityDistance};
  const float stepX = static_cast<float>(border.maxX - border.minX) * 0.125f;
  const float stepZ = static_cast<float>(border.maxZ - border.minZ) * 0.125f;
  const float halfWidth = border.width / 2.0f;
  // Every piece has a scene node of its own, installed once as a root of the item.
  const auto install = [&item](const Pointer<GeometryNode>& geometry) {
    if (geometry) InstallOverlayGeometry(*item, geometry.get());
  };
  // Whole eighths: the loops count pieces, so a rounding step cannot add a ninth.
  for (const float x : {static_cast<float>(border.minX) + halfWidth, static_cast<float>(border.maxX) - halfWidth}) {
    for (int32_t piece = 0; piece < kMapBorderPiecesPerEdge && stepZ > 0.0f; ++piece) {
      const float z = static_cast<float>(border.minZ) + stepZ * static_cast<float>(piece);
      install(MakePiece(setUp, {x, 0.0f, z}, {0.0f, 0.0f, 1.0f}, border.width, stepZ, border.mapHeight * 1.01f,
                        border.mapHeight, kPriorityAlongZ, height));
    }
  }
  for (const float z : {static_cast<float>(border.minZ) + halfWidth, static_cast<float>(border.maxZ) - halfWidth}) {
    for (int32_t piece = 0; piece < kMapBorderPiecesPerEdge && stepX > 0.0f; ++piece) {
      const float x = static_cast<float>(border.minX) + stepX * static_cast<float>(piece);
      install(MakePiece(setUp, {x, 0.0f, z}, {1.0f, 0.0f, 0.0f}, border.width, stepX, border.mapHeight * 0.99f,
                        border.mapHeight, kPriorityAlongX, height));
    }
  }
  item->setItemObjectFlag(0x2u | 0x8u);
  return item;
}

}  // namespace crv
