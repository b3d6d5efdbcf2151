#pragma once
// The scene nodes the engine core builds: crv::Node1 (a placed node with geometry nodes),
// crv::GeometryNode (bodies by level of detail) and crv::SkyBox. They keep what they are given;
// the scene graph fills them in place.
// Rules: main thread; reference counted.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Object.h"
#include "engine/Core/Pointer.h"
#include "engine/Math/crvVec.h"
#include "engine/Renderer/RendererResources.h"

namespace crv {

// One level of detail of a geometry node: its vertices, shader, parameters and draw priority.
struct GeometryBody {
  Pointer<Vertices> vertices;
  Pointer<Shader> shader;
  Pointer<ShaderParametersSet> parameters;
  int32_t priority = 0;
  float lodDistance = 0.0f;  // drawn up to this distance
};

class GeometryNode : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::GeometryNode";

  GeometryNode() { setType(CRV_GEOMETRY_NODE); }
  void addBody(GeometryBody body) { m_bodies.push_back(std::move(body)); }
  const std::vector<GeometryBody>& bodies() const { return m_bodies; }

 private:
  std::vector<GeometryBody> m_bodies;
};

class SkyBox : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::SkyBox";

  // Keeps the values; builds no geometry yet. False for a radius that is not positive or fewer
  // than three segments.
  bool initialize(float radius, const char16_t* texture, int32_t segments);
  float radius() const { return m_radius; }
  const std::u16string& texture() const { return m_texture; }
  int32_t segments() const { return m_segments; }

 private:
  float m_radius = 0.0f;
  std::u16string m_texture;
  int32_t m_segments = 0;
};

class Node1 : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::Node1";

  Node1() { setType(CRV_NODE1); }
  void addGeometryNode(GeometryNode* node) {
    if (node != nullptr) m_geometry.emplace_back(node);
  }
  const std::vector<Pointer<GeometryNode>>& geometryNodes() const { return m_geometry; }
  void setSkyBox(SkyBox* sky) { m_sky = sky; }
  SkyBox* skyBox() const { return m_sky.get(); }
  void setPosition(const crvVec3& position) { m_position = position; }
  crvVec3 position() const { return m_position; }

 private:
  std::vector<Pointer<GeometryNode>> m_geometry;
  Pointer<SkyBox> m_sky;
  crvVec3 m_position;
};

}  // namespace crv
