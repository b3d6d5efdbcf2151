#pragma once
// crv::Item: an engine item, a tree of nodes that the scene draws as one thing, with the
// materials and properties its description sets. It keeps what scripts give it until the scene
// graph's items fill it in place.
// Rules: main thread; reference counted.
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Object.h"
#include "engine/Core/Pointer.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/Nodes.h"

namespace crv {

class Item : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::Item";

  Item() { setType(CRV_ITEM); }

  void changeDistanceAlphaBlend(float distance, bool enable) {
    m_alphaBlendDistance = distance;
    m_alphaBlend = enable;
  }
  float alphaBlendDistance() const { return m_alphaBlendDistance; }
  bool alphaBlend() const { return m_alphaBlend; }
  void insertNodesTree(Node1* root) {
    if (root != nullptr) m_roots.emplace_back(root);
  }
  const std::vector<Pointer<Node1>>& roots() const { return m_roots; }
  // Replacements applied to the item's bodies: every use of the first becomes the second.
  void changeShaderParametersSet(ShaderParametersSet* from, ShaderParametersSet* to) {
    m_parameterChanges.emplace_back(Pointer<ShaderParametersSet>(from), Pointer<ShaderParametersSet>(to));
  }
  void changeShader(Shader* from, Shader* to) {
    m_shaderChanges.emplace_back(Pointer<Shader>(from), Pointer<Shader>(to));
  }
  const std::vector<std::pair<Pointer<Shader>, Pointer<Shader>>>& shaderChanges() const { return m_shaderChanges; }
  void SetBoolProperty(const char* name, bool value) {
    if (name != nullptr) m_boolProperties.emplace_back(name, value);
  }
  const std::vector<std::pair<std::string, bool>>& boolProperties() const { return m_boolProperties; }
  // Ranges (r, g, b minimum, then maximum) the item's material colour is drawn from.
  void setRandomDiffuseMaterial(float r0, float g0, float b0, float r1, float g1, float b1) {
    m_diffuseRange = {r0, g0, b0, r1, g1, b1};
  }
  void setRandomAmbientMaterial(float r0, float g0, float b0, float r1, float g1, float b1) {
    m_ambientRange = {r0, g0, b0, r1, g1, b1};
  }
  const std::vector<float>& diffuseRange() const { return m_diffuseRange; }
  const std::vector<float>& ambientRange() const { return m_ambientRange; }

  // ---- For the item controllers and effects (to the integrator: the scene items' own forms of
  //      these replace them; defined minimally in Item_forControllers.cpp) ----
  // Node `index` of the node list of function `code`: the index-th node, depth first over the
  // roots' subtrees in order, whose function set holds the code; null when there is none.
  Node1* getFunctionNode(uint32_t code, size_t index) const;
  size_t getFunctionNodesCount(uint32_t code) const;
  // The item's one world transform.
  const crvMat34& getTransform() const { return m_transform; }
  void setTransform(const crvMat34& transform) { m_transform = transform; }
  // True while no node tree was installed.
  bool isInvalid() const { return m_roots.empty(); }
  bool inScene() const { return m_inScene; }
  void setInScene(bool inScene) { m_inScene = inScene; }
  // ORs the flags into the item's and every node's flag word.
  void setItemObjectFlag(uint32_t flags);
  void setUserData(void* data) { m_userData = data; }
  void* getUserData() const { return m_userData; }
  // Attaches the child under the parent (the child's functions join the item's lists) / takes the
  // node out of its parent.
  void addChildNode(Node1* parent, Node1* child);
  void removeChildNode(Node1* node);
  // ---- end of the block for the item controllers ----

 private:
  float m_alphaBlendDistance = 0.0f;
  bool m_alphaBlend = true;
  std::vector<Pointer<Node1>> m_roots;
  std::vector<std::pair<Pointer<ShaderParametersSet>, Pointer<ShaderParametersSet>>> m_parameterChanges;
  std::vector<std::pair<Pointer<Shader>, Pointer<Shader>>> m_shaderChanges;
  std::vector<std::pair<std::string, bool>> m_boolProperties;
  std::vector<float> m_diffuseRange;
  std::vector<float> m_ambientRange;
  // Of the block for the item controllers.
  crvMat34 m_transform;
  bool m_inScene = false;
  void* m_userData = nullptr;
};

}  // namespace crv
