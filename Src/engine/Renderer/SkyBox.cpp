#include "engine/Renderer/SkyBox.h"

#include <cmath>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/Pointer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/SharedResources.h"

namespace crv {

namespace {

// The sky is drawn at any distance.
constexpr float kSkyLodDistance = 10000.0f;
// After the bodies of the priorities below (the ground, the landscape, the scene's own bodies), so
// that the depth test keeps the dome's shading off the pixels they cover; before the water
// surface, which writes no depth and is blended over what lies behind it.
constexpr int32_t kSkyPriority = 4;
// The full turn the dome's rings are spaced by: the single-precision 6.283 the sky was made with.
constexpr float kDomeTurn = 6.283f;

}  // namespace

bool SkyBox::skyVisible = true;

bool SkyBox::makeDome(Vertices* vertices, int32_t segments, float radius) {
  if (vertices == nullptr || segments < kMinSegments || segments > kMaxSegments) return false;
  const int32_t s = segments;
  const int32_t rings = s / 4 + 1;
  const float step = kDomeTurn / static_cast<float>(s);
  const int32_t vertexCount = s * rings + 1;
  const int32_t triangleCount = s * (rings + s / 4);
  vertices->setVerticesQuantity(vertexCount, true);
  vertices->setTrianglesQuantity(triangleCount, true);
  const int32_t positionSet = vertices->addPositionsSet();
  const int32_t normalSet = vertices->addNormalsSet();
  const int32_t triangleSet = vertices->addTrianglesSet();
  crvVec3* positions = vertices->editPosition(positionSet);
  crvTriangle16* triangles = vertices->editTriangle(triangleSet);
  if (positions == nullptr || triangles == nullptr) return false;

  for (int32_t j = 0; j < rings; ++j) {
    const float theta = static_cast<float>(rings - j) * step;
    const float across = radius * std::sin(theta);
    const float up = radius * std::cos(theta);
    for (int32_t k = 0; k < s; ++k) {
      const float around = static_cast<float>(k) * step;
      positions[j * s + k] = {across * std::sin(around), up, across * std::cos(around)};
    }
  }
  const int32_t apex = s * rings;
  positions[apex] = {0.0f, radius, 0.0f};

  // Indices fit 16 bits: vertexCount - 1 <= 65535 for every accepted segment count.
  auto index = [](int32_t i) { return static_cast<uint16_t>(i); };
  int32_t t = 0;
  for (int32_t j = 0; j + 1 < rings; ++j) {
    for (int32_t k = 0; k < s; ++k) {
      const int32_t i = j * s + k;
      if (k < s - 1) {
        triangles[t++] = {index(i), index(i + s + 1), index(i + 1)};
        triangles[t++] = {index(i), index(i + s), index(i + s + 1)};
      } else {
        triangles[t++] = {index(i), index(i + 1), index(i - s + 1)};
        triangles[t++] = {index(i), index(i + s), index(i + 1)};
      }
    }
  }
  for (int32_t k = 0; k < s; ++k) {
    const int32_t i = (rings - 1) * s + k;
    triangles[t++] = {index(i), index(apex), index(k < s - 1 ? i + 1 : i - s + 1)};
  }

  if (crvVec3* normals = vertices->editNormal(normalSet)) {
    for (int32_t v = 0; v < vertexCount; ++v) {
      const crvVec3& p = positions[v];
      const float length = std::sqrt(p.dot(p));
      normals[v] = length != 0.0f ? p * (1.0f / length) : p;
    }
  }
  return true;
}

bool SkyBox::build(float radius, const char16_t* cubeTexture, int32_t segments) {
  if (cubeTexture == nullptr || cubeTexture[0] == u'\0') return true;
  Pointer<GeometryBody> body(new GeometryBody());
  Pointer<Vertices> vertices(NewVertices());
  if (!makeDome(vertices.get(), segments, radius)) return true;
  body->setVertices(vertices.get());
  Pointer<ShaderParametersSet> parameters(NewParametersSet());
  if (parameters) {
    parameters->setCubeTextureByName(cubeTexture, 0);
    parameters->setName(u"skybox_params");
  }
  Shader* shader = FindOrLoadShader(u"sky.msd");
  if (shader == nullptr) return true;
  body->setShaderParametersSet(parameters.get());
  body->setShader(shader);
  body->setPriority(kSkyPriority);
  addBody(body.get(), kSkyLodDistance);
  setWorldTransformation(crvMat34());
  return true;
}

const GeometryBody* SkyBox::bodyFor(const Camera1* camera) const {
  return skyVisible ? GeometryNode::bodyFor(camera) : nullptr;
}

void SkyBox::serialize(kv::Archive& ar) {
  archive::baseClass<GeometryNode>(ar, *this);
  archive::value(ar, skyVisible);
}

}  // namespace crv
