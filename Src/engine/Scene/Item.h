#pragma once
// crv::Item: an engine item, a tree of nodes that the scene draws as one thing, with the
// materials and properties its description sets. It keeps what scripts give it until the scene
// graph's items fill it in place.
// Rules: main thread; reference counted.
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/BoundVolume.h"
#include "engine/Core/ClassIds.h"
#include "engine/Core/Object.h"
#include "engine/Core/Pointer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Scene/GeomNodeCollector.h"
#include "engine/Scene/Nodes.h"

namespace crv {

class SceneManager;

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

  // ---- What the scene manager reads and calls. For the integrator: declared here for the scene
  //      manager (its tables, per-frame update, picking and physics hand-over); the scene items
  //      complete them in place. ----
  // The item's place in the scene manager's item table, -1 while it is not in it.
  int32_t sceneIndex() const { return m_sceneIndex; }
  void setSceneIndex(int32_t index) { m_sceneIndex = index; }
  // Whether the item wants the scene manager's per-frame update.
  bool updateRequested() const { return m_updateRequested; }
  void setUpdateRequested(bool requested) { m_updateRequested = requested; }
  // Whether the last frame updated the item in front of the camera.
  bool visibleLastUpdate() const { return m_visibleLastUpdate; }
  void setVisibleLastUpdate(bool visible) { m_visibleLastUpdate = visible; }
  // The animation state last asked for and not running yet (-1 none).
  int32_t stateIndex() const { return m_stateIndex; }
  bool inScene() const { return m_inScene; }
  bool physicsDriven() const { return m_physicsDriven; }
  void markPhysicsDriven() { m_physicsDriven = true; }
  // The physics data the item's actors were made from, and the option word they were made with.
  const std::string& physicsSourceName() const { return m_physicsSourceName; }
  void setPhysicsSourceName(const char* name) { m_physicsSourceName = name != nullptr ? name : ""; }
  uint32_t physicsOptions() const { return m_physicsOptions; }
  void setPhysicsOptions(uint32_t options) { m_physicsOptions = options; }
  // The world transform every node of the item is placed under.
  const crvMat34& getTransform() const { return m_transform; }
  void setTransform(const crvMat34& transform) { m_transform = transform; }
  // Every geometry of the item's trees; its volume is the item's bound (null: none).
  GeomNodeCollector* collector() const { return m_collector.get(); }
  void setCollector(GeomNodeCollector* collector) { m_collector = collector; }

  // Hands every root to the scene manager's insertNode, once.
  void insertIntoScene(SceneManager* manager);
  // The frame's update at engine game time `now`; an item out of the scene leaves the update set.
  virtual void update(float now);
  // Takes the item's trees out of the scene: queued while it is in the scene, at once otherwise.
  virtual void removeFromScene(SceneManager* manager, bool keepGeometry);
  // Asks for an animation state (speed, start time, mode); remembered until it plays.
  virtual void playAnimation(int32_t state, float speed, float start, int32_t mode);
  // raw: the collector's local box (first the minimum, second the maximum; zeros without one).
  // Otherwise the collector's sphere placed by the transform: first the centre, second.x the
  // radius (the item's translation and 0 without a collector).
  void getBoundingBox(crvVec3& first, crvVec3& second, bool raw) const;
  // The physics hands the pose back: the roots keep their current world pose.
  void adoptPhysicsPose();
  // ---- end of the scene manager's block ----

 private:
  int32_t m_sceneIndex = -1;
  bool m_updateRequested = false;
  bool m_visibleLastUpdate = true;
  int32_t m_stateIndex = -1;
  bool m_inScene = false;
  bool m_physicsDriven = false;
  std::string m_physicsSourceName;
  uint32_t m_physicsOptions = 0;
  crvMat34 m_transform;
  Pointer<GeomNodeCollector> m_collector;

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
