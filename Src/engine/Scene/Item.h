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

 private:
  float m_alphaBlendDistance = 0.0f;
  bool m_alphaBlend = true;
  std::vector<Pointer<Node1>> m_roots;
  std::vector<std::pair<Pointer<ShaderParametersSet>, Pointer<ShaderParametersSet>>> m_parameterChanges;
  std::vector<std::pair<Pointer<Shader>, Pointer<Shader>>> m_shaderChanges;
  std::vector<std::pair<std::string, bool>> m_boolProperties;
  std::vector<float> m_diffuseRange;
  std::vector<float> m_ambientRange;
};

}  // namespace crv
