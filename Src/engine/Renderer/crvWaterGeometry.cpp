#include "engine/Renderer/crvWaterGeometry.h"

#include <algorithm>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/Camera1.h"

namespace crv {
namespace {

// The vertices and triangles of a mesh, with its grid (0 × 0 for the single quad).
struct MeshShape {
  int32_t columns = 0;
  int32_t rows = 0;
  int32_t vertices = 4;
  int32_t triangles = 2;
  bool quad = true;
};

// Cell counts are bounded by what 16-bit corners reach: a larger area is logged and refused.
constexpr int64_t kMaxMeshVertices = 65536;
// After the sky (SkyBox's priority 4) and the opaque bodies below it: the surface writes no depth
// and blends over them.
constexpr int32_t kSurfacePriority = 5;

// Whole cells along a side, truncated toward zero; none for a negative or non-finite side (the
// vertex bound below refuses what is too large).
int32_t CellCount(float side) {
  const float cells = side / crvWaterGeometry::kCellSide;
  if (!(cells >= 1.0f)) return 0;
  return cells >= 1e6f ? 1000000 : static_cast<int32_t>(cells);
}

MeshShape ShapeFor(float width, float depth) {
  MeshShape shape;
  shape.columns = CellCount(width);
  shape.rows = CellCount(depth);
  if (std::max(shape.columns, shape.rows) < 2) return shape;
  shape.quad = false;
  const int64_t vertices = int64_t{shape.rows + 1} * (shape.columns + 1);
  shape.vertices = static_cast<int32_t>(std::min<int64_t>(vertices, kMaxMeshVertices + 1));
  shape.triangles = static_cast<int32_t>(std::min<int64_t>(2 * int64_t{shape.rows} * shape.columns, 2 * kMaxMeshVertices));
  return shape;
}

// The set keeps exactly the shape's counts in its stream sets; a set made here gets one position, one texture-coordinate and one triangle set.
void SizeMesh(Vertices& mesh, const MeshShape& shape) {
  if (mesh.positionSets() == 0) {
    mesh.create(shape.vertices, -1, VertexStreams::kPosition1 | VertexStreams::kUV1);
  } else {
    mesh.setVerticesQuantity(shape.vertices, false);
  }
  if (mesh.uvSets() == 0) mesh.addUVsSet();
  // A quantity of 0 is no size a set can take: an area without triangles keeps the old one and
  // uses none of it.
  if (shape.triangles > 0) mesh.setTrianglesQuantity(shape.triangles, false);
  if (mesh.triangleSets() == 0) mesh.addTrianglesSet();
  mesh.setUsedVertices(shape.vertices);
  mesh.setUsedTriangles(shape.triangles);
}

void PutVertex(crvVec3* positions, crvVec2* uvs, int32_t k, const crvVec3& p, const crvVec2& uv) {
  positions[k] = p;
  uvs[k] = uv;
}

void PutTriangle(crvTriangle16* triangles, int32_t k, int32_t a, int32_t b, int32_t c) {
  triangles[k] = {static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(c)};
}

void WriteMesh(Vertices& mesh, const MeshShape& shape, float y, float x0, float z0, float x1, float z1) {
  crvVec3* positions = mesh.editPosition(0);
  crvVec2* uvs = mesh.editUV(0);
  crvTriangle16* triangles = mesh.editTriangle(0);
  if (positions == nullptr || uvs == nullptr || triangles == nullptr) return;
  if (shape.quad) {
    PutVertex(positions, uvs, 0, {x0, y, z0}, {0.0f, 1.0f});
    PutVertex(positions, uvs, 1, {x1, y, z0}, {1.0f, 1.0f});
    PutVertex(positions, uvs, 2, {x1, y, z1}, {1.0f, 0.0f});
    PutVertex(positions, uvs, 3, {x0, y, z1}, {0.0f, 0.0f});
    PutTriangle(triangles, 0, 0, 1, 2);
    PutTriangle(triangles, 1, 0, 2, 3);
    return;
  }
  // A strip of cells without depth (or width) has vertices but nothing to draw.
  if (shape.triangles == 0) return;
  const int32_t c = shape.columns;
  const int32_t r = shape.rows;
  const float w = (x1 - x0) / static_cast<float>(c);
  const float e = (z1 - z0) / static_cast<float>(r);
  int32_t vertex = 0;
  for (int32_t k = 0; k <= r; ++k) {
    for (int32_t i = 0; i <= c; ++i) {
      const crvVec3 p{x0 + static_cast<float>(i) * w, y, z0 + static_cast<float>(k) * e};
      const crvVec2 uv{static_cast<float>(i) / static_cast<float>(c), static_cast<float>(r - k) / static_cast<float>(r)};
      PutVertex(positions, uvs, vertex++, p, uv);
    }
  }
  int32_t triangle = 0;
  for (int32_t k = 0; k < r; ++k) {
    for (int32_t i = 0; i < c; ++i) {
      const int32_t p = k * (c + 1) + i;
      PutTriangle(triangles, triangle++, p + c + 1, p + 1, p);
      PutTriangle(triangles, triangle++, p + c + 1, p + c + 2, p + 1);
    }
  }
}

}  // namespace

bool crvWaterGeometry::build(Shader* shader, ShaderParametersSet* parameters, float y, float x0, float z0, float x1,
                             float z1) {
  const MeshShape shape = ShapeFor(x1 - x0, z1 - z0);
  if (shape.vertices > kMaxMeshVertices) {
    crvLogOutputF(u"crvWaterGeometry::build: %d vertices are more than one mesh holds", shape.vertices);
    return false;
  }
  bool isNew = false;
  Pointer<Vertices> mesh(FindOrNewVertices(kMeshName, isNew));
  if (!mesh) return false;
  SizeMesh(*mesh, shape);
  WriteMesh(*mesh, shape, y, x0, z0, x1, z1);

  Pointer<GeometryBody> body(new GeometryBody());
  body->setVertices(mesh.get());
  body->setShader(shader);
  body->setShaderParametersSet(parameters);
  body->setPriority(kSurfacePriority);
  removeAllBodies();
  addBody(body.get(), kBodyLodDistance);
  return true;
}

void crvWaterGeometry::setHeight(float level) {
  const GeometryBody* body = getBody(0);
  if (body == nullptr || !body->vertices) return;
  Vertices& mesh = *body->vertices;
  const int32_t used = std::clamp(mesh.getUsedVertices(), 0, mesh.GetVerticesQuantity());
  if (crvVec3* positions = mesh.positionSets() > 0 ? mesh.editPosition(0) : nullptr) {
    for (int32_t k = 0; k < used; ++k) positions[k].y = level;
  }
  localVolume().setFromBody(body, -1);
  setWorldTransformation(worldTransformation());
}

void crvWaterGeometry::setColor(const float colour[4]) {
  const GeometryBody* body = getBody(0);
  if (colour == nullptr || body == nullptr || !body->parameters) return;
  body->parameters->setColorVector(colour[0], colour[1], colour[2], colour[3]);
}

void crvWaterGeometry::advance(float t) {
  if (m_scrollOffset.x > kOffsetWrap || m_scrollOffset.y > kOffsetWrap) {
    m_scrollOffset.x -= kOffsetWrap;
    m_scrollOffset.y -= kOffsetWrap;
  }
  m_scrollOffset.x += m_waveSpeed.x * t;
  m_scrollOffset.y += m_waveSpeed.y * t;
}

void crvWaterGeometry::swapQualityShaders(int32_t a, int32_t b) {
  const GeometryBody* body = getBody(0);
  if (body == nullptr || a == b || !body->shader || body->shader->getType() != CRV_METASHADER) return;
  auto& material = static_cast<MetaShader&>(*body->shader);
  for (const int32_t pass : {static_cast<int32_t>(SHT_DEFAULT), static_cast<int32_t>(SHT_W_SHADS_CLDS)}) {
    // Held while they change places: the table's reference may be the last one.
    const Pointer<Shader> atA(material.getShaderFor(pass, a));
    const Pointer<Shader> atB(material.getShaderFor(pass, b));
    if (!atA || !atB) continue;
    material.SetSpecialRenderShader(atB.get(), pass, a);
    material.SetSpecialRenderShader(atA.get(), pass, b);
  }
}

}  // namespace crv
