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
class GeometryBody : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::GeometryBody";

  GeometryBody() { setType(CRV_GEOMETRY_BODY); }
  // The scripts' setters.
  void setVertices(Vertices* set) { vertices = set; }
  void setShaderParametersSet(ShaderParametersSet* set) { parameters = set; }
  void setShader(Shader* body) { shader = body; }
  void setPriority(int32_t value) { priority = value; }

  Pointer<Vertices> vertices;
  Pointer<Shader> shader;
  Pointer<ShaderParametersSet> parameters;
  int32_t priority = 0;
  float lodDistance = 0.0f;  // drawn up to this distance
  float glossValue = 0.0f;
};

class GeometryNode : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::GeometryNode";

  GeometryNode() { setType(CRV_GEOMETRY_NODE); }
  explicit GeometryNode(int32_t transformations) : GeometryNode() { setNumberOfTransformations(transformations); }
  // Adds a level of detail drawn up to `lodDistance` (a null body adds nothing).
  void addBody(GeometryBody* body, float lodDistance = 0.0f) {
    if (body == nullptr) return;
    body->lodDistance = lodDistance;
    m_bodies.emplace_back(body);
  }
  const std::vector<Pointer<GeometryBody>>& bodies() const { return m_bodies; }
  void setNumberOfTransformations(int32_t count) { m_transformations = count; }
  int32_t numberOfTransformations() const { return m_transformations; }
  // Every body's vertex set becomes static.
  void makeVerticesStatic() {
    for (const Pointer<GeometryBody>& body : m_bodies) {
      if (body->vertices) body->vertices->MakeStatic();
    }
  }
  void setGeomNode_Flag(int32_t flag) { m_geomNodeFlag = flag; }
  int32_t geomNodeFlag() const { return m_geomNodeFlag; }

 private:
  std::vector<Pointer<GeometryBody>> m_bodies;
  int32_t m_transformations = 1;
  int32_t m_geomNodeFlag = 0;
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

  // The scripts' node building: children, geometry by level (-1: every level), the offset and the
  // local transformation (a quaternion x, y, z, w and a translation), the animation track's name.
  void attachChild(Node1* child) {
    if (child != nullptr && child != this) m_children.emplace_back(child);
  }
  const std::vector<Pointer<Node1>>& children() const { return m_children; }
  void attachGeometry(GeometryNode* node, int32_t level) {
    if (node == nullptr) return;
    addGeometryNode(node);
    m_geometryLevels.push_back(level);
  }
  const std::vector<int32_t>& geometryLevels() const { return m_geometryLevels; }
  struct Transformation {
    float qx = 0.0f, qy = 0.0f, qz = 0.0f, qw = 1.0f;
    crvVec3 translation;
  };
  void setOffsetTransformation(float qx, float qy, float qz, float qw, float x, float y, float z) {
    m_offset = {qx, qy, qz, qw, {x, y, z}};
  }
  void setNodeLocalTransformation(float qx, float qy, float qz, float qw, float x, float y, float z) {
    m_local = {qx, qy, qz, qw, {x, y, z}};
  }
  const Transformation& offsetTransformation() const { return m_offset; }
  const Transformation& localTransformation() const { return m_local; }
  void lua_setAnimationTrack(const char* track) {
    if (track != nullptr) m_animationTrack = track;
  }
  const std::string& animationTrack() const { return m_animationTrack; }

 private:
  std::vector<Pointer<Node1>> m_children;
  std::vector<int32_t> m_geometryLevels;
  Transformation m_offset;
  Transformation m_local;
  std::string m_animationTrack;
  std::vector<Pointer<GeometryNode>> m_geometry;
  Pointer<SkyBox> m_sky;
  crvVec3 m_position;
};

}  // namespace crv
