#pragma once
// crv::Item: the engine's unit of placement, one visible thing of the battlefield made of one or
// more node trees. The item owns the roots of its trees, keeps every node with a node function in
// the list of that function's code, owns the one world transform its nodes are placed under,
// collects every geometry node of its trees for bounds and culling, and embeds its animation
// queue (engine/Scene/itemAnimator.h). Special items derive from it and override its slots.
// Sources by task: Item_nodes.cpp (trees, lists, geometry, bounds, update, removal),
// Item_appearance.cpp (colours, transparency, fading, highlight, properties, the height-map
// adjustment set), Item_motion.cpp (aiming, attaching, wheels and tracks), Item_animation.cpp
// (the queue's item operations and the animation states).
// Rules: main thread only, no locks (the pending-geometry and adjustment sets are process-wide
// and unlocked); reference counted; roots and list entries are counted references.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Object.h"
#include "engine/Core/Pointer.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Renderer/BoundVolume.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/GeomNodeCollector.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/itemAnimator.h"

namespace crv {

class AnimationTrack;
class SceneManager;

// Heading of a direction: from +Z toward +X in [0, 2 pi); 0 for null, pi / 2 when x = z = 0.
float headingAngle(const crvVec3* v);
// Elevation of a direction above the horizontal plane; 0 for null or the zero vector.
float elevationAngle(const crvVec3* v);
// The node's local rotation looks along (elevation, heading) with its up axis tilted by the
// elevation; the translation stays. A null node is ignored.
void orientNode(Node1* node, float elevation, float heading);

class Item : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::Item";
  // Saved (Item_archive.cpp): five flags before the crv::Object part, then the trees, the 64
  // function lists, the collector, the placement, the physics state, the animator and the slot.
  // crvStrategicArrow and tCoverItem save exactly this.
  void serialize(kv::Archive& ar) override;
  using Colour = GeometryNode::Colour;
  using NodeList = std::vector<Pointer<Node1>>;

  // The update set's trigger lists: wheels are rolled every frame.
  static bool IsWheelList(uint32_t fn) { return fn == FN_SIMPLEWHEEL || fn == FN_TURNWHEEL0 || fn == FN_TURNWHEEL1; }

  Item();
  ~Item() override;

  // ---- Slots (crv::Object's 0-3 first) ----
  // Breaks every link: the queue, the collector, the roots (disposed) and the lists.
  void dispose() override;
  // Adds the pending-geometry set to the collector (one rebuild).
  virtual void collectPendingGeometry();
  // Takes the pending-geometry set out of the collector and the scene's geometry manager.
  virtual void dropPendingGeometry();
  virtual void setUserData(void* data) { m_userData = data; }
  // Takes every entry of the geometry node out of the collector (bounds are not touched).
  virtual void removeGeometryNode(GeometryNode* geometry);
  // Releases the roots and all 64 function lists.
  virtual void clearNodeLists();
  virtual void changeShaderParametersSet(ShaderParametersSet* old, ShaderParametersSet* replacement);
  virtual void changeShader(Shader* old, Shader* replacement);
  // Damage at a world point: nothing here (damaging items override it).
  virtual void notifyDamage(const crvVec3& /*point*/, float /*a*/, float /*b*/, float /*percent*/) {}
  // The item (when none of the flags is set yet) and every node take the flags; geometries only
  // for values up to 1023 (larger ones are logged per node).
  virtual void setItemObjectFlag(uint32_t flags);
  // As setItemObjectFlag, the flags reaching every geometry whatever their value.
  virtual void setItemGeometryFlag(uint32_t flags);
  // Installs a node tree; a null root logs "treeRoot".
  virtual void insertNodesTree(Node1* root);
  virtual void setPosition(const crvVec3& position);
  virtual void setTransform(const crvMat34& transform);
  virtual void setRotation(const crvMat33& rotation);
  // Takes the other item's transform, aligns function nodes to its matching ones.
  virtual void placeAt(Item* other, int32_t mode);
  // The per-frame update at game time `now` (the scene manager's update set).
  virtual void update(float now);
  // Leaves the scene: roots queued for removal, or kept in the world as free scenery.
  virtual void removeFromScene(SceneManager* manager, bool keepGeometry);
  // Stamps the item's "h_map" geometry into the terrain height map once "AdjustHmap" is set.
  virtual void applyHeightMapAdjustment(int32_t unused);
  // "AdjustHmap" and "WaitAnimation" (exact names); other names do nothing.
  virtual void SetBoolProperty(const char* name, bool value);
  virtual void changeDistanceAlphaBlend(float distance, bool enable);
  virtual void setFadeDistance(float distance, bool heightCheck);
  virtual void setTransparency(float alpha, int32_t blendMode);
  // A null colour stays as it is.
  virtual void setMaterialColors(const Colour* diffuse, const Colour* ambient);
  virtual void setHighlight(const Colour* diffuse, const Colour* ambient, bool restore);
  // The first geometry's colours; false (outputs untouched) without geometry.
  virtual bool getMaterialColors(Colour* diffuse, Colour* ambient) const;
  virtual int32_t getVariantCount() const { return 1; }
  virtual void setVariant(int32_t /*index*/) {}
  virtual int32_t getVariant() const { return 0; }

  // ---- Trees, lists and geometry ----
  const crvMat34& getTransform() const { return m_transform; }
  const STRIDE_FLOAT16& worldMatrix() const { return m_worldMatrix; }
  Node1* getNode(size_t i) const { return i < m_roots.size() ? m_roots[i].get() : nullptr; }
  Node1* getFunctionNode(uint32_t fn, size_t i) const;
  const NodeList& functionNodes(uint32_t fn) const;
  Node1* findFunctionNodeByName(uint32_t fn, const char16_t* name) const;
  // The n-th node of the first root's subtree with that exact name, or a name containing it.
  Node1* findNode(const char16_t* name, size_t n) const;
  Node1* findNodeByNameFragment(const char16_t* fragment, size_t n) const;
  void addFunctionNode(Node1* node, uint32_t fn);
  // The last entry takes the node's place (order is not kept).
  void removeFunctionNode(Node1* node, uint32_t fn);
  void replaceRootNode(Node1* old, Node1* replacement);
  void replaceFunctionNode(Node1* old, Node1* replacement, uint32_t fn);
  void addChildNode(Node1* parent, Node1* child);
  // True exactly when no root is left.
  bool removeChildNode(Node1* node);
  // Hands every root to the scene manager once.
  void insertIntoScene(SceneManager* manager);
  // raw: the collector's local box corners; else the world sphere (centre, radius in second.x).
  void getBoundingBox(crvVec3* first, crvVec3* second, bool raw) const;
  // worldMatrix from transform; then the collector's world volume, its cell and every geometry.
  void updateBounds();
  // The collector's volume made again over its entries' own volumes (after one of them changed),
  // then, in the scene, updateBounds.
  void refreshCollectorVolume();
  void insertBoxNode(float dX, float dY, float dZ, uint32_t colour);
  const NodeList& roots() const { return m_roots; }
  GeomNodeCollector* collector() const { return m_collector.get(); }
  // Installs a ready collector (items built without trees, such as tests' and benchmarks').
  void setCollector(GeomNodeCollector* collector) { m_collector = collector; }

  // ---- Physics hand-over ----
  void markPhysicsDriven();
  void adoptPhysicsPose();
  void setPhysicsSourceName(const char* name);
  const char* physicsSourceName() const { return m_physicsSourceName ? m_physicsSourceName->c_str() : nullptr; }
  void setPhysicsOptions(int32_t options) { m_physicsOptions = options; }
  int32_t physicsOptions() const { return m_physicsOptions; }
  bool physicsDriven() const { return m_physicsDriven; }
  // How many physics steps moved one of the item's nodes (display only, not saved).
  void addPhysicsMove() { m_physicsMoves += 1.0f; }
  float physicsMoves() const { return m_physicsMoves; }

  // ---- Appearance ----
  // One draw h in 0..1 from the cosmetic generator: h * second + (1 - h) * first, alpha 1.
  void setRandomDiffuseMaterial(float r1, float g1, float b1, float r2, float g2, float b2);
  void setRandomAmbientMaterial(float r1, float g1, float b1, float r2, float g2, float b2);
  // Restores the overrides on the geometries of each root and its direct children.
  void restoreMaterials();
  // Applies the adjustment of every item in the set (in address order), then asks the renderer
  // to rebuild its terrain-height texture. Called once the map's decorations are created.
  static void flushHeightMapAdjustments();
  // Empties the set without applying anything (the scene's clean-up).
  static void clearHeightMapAdjustments();
  // Whether the item waits in the set (tests and diagnostics).
  static bool isAwaitingHeightMapAdjustment(const Item* item);
  static size_t heightMapAdjustmentCount();
  bool translucent() const { return m_translucent; }
  bool highlighted() const { return m_highlighted; }
  bool adjustHmap() const { return m_adjustHmap; }
  bool waitAnimation() const { return m_waitAnimation; }

  // ---- Motion (fn: a node-function code; each node of the list in order) ----
  void aimFunctionNodes(uint32_t fn, float elevation, float heading);
  // Every node of the list aimed along the world direction (normalised; taken into each node's
  // parent frame).
  void aimFunctionNodesAlong(uint32_t fn, const crvVec3& direction);
  void orientFunctionNodes(uint32_t fn, float elevation, float heading);
  void turnFunctionNodes(uint32_t fn, float heading);
  void setFunctionNodesHeading(uint32_t fn, float heading);
  void setFunctionNodesElevation(uint32_t fn, float elevation);
  // Hangs the other item's first root under this item's first node with function fn, keeping
  // the other item's world pose.
  void attachItemToNode(Item* other, uint32_t fn);
  // Rolls wheels and shakes tracks by the travel since the last call, within range of the main
  // camera ("RotateWheelsDistance" ahead, 10 behind).
  void rollWheelsAndTracks();

  // ---- Animation queue (game time from the engine clock) ----
  // Virtual: the scene manager replays an item's state when it comes back into view.
  virtual void playAnimation(int32_t state, float speed, float blendTime, bool immediate);
  void stopAnimation();
  void clearAnimation();
  void setAnimationSpeed(float speed);
  int32_t getStateIndex() { return m_animator.getStateIndex(); }
  // Picks the clip table (the largest of the function nodes'), secondary transforms for more than
  // one state, and queues plain roots for conversion into skeleton roots when every node is fit.
  void setupAnimationStates();
  void rebindAnimations();
  void removeAnimationClipWithTrack(AnimationTrack* track, const char16_t* sequence);
  itemAnimator& animator() { return m_animator; }
  const itemAnimator& animator() const { return m_animator; }

  // ---- State the scene manager and the animator keep ----
  int32_t stateIndex() const { return m_stateIndex; }
  void setStateIndex(int32_t state) { m_stateIndex = state; }
  bool visibleLastUpdate() const { return m_visibleLastUpdate; }
  void setVisibleLastUpdate(bool visible) { m_visibleLastUpdate = visible; }
  int32_t sceneIndex() const { return m_sceneIndex; }
  void setSceneIndex(int32_t index) { m_sceneIndex = index; }
  bool updateRequested() const { return m_updateRequested; }
  // Sets the wish for the per-frame update alone (no refiling is queued): the scene manager files
  // the item by it when the item enters the scene. Items built without function lists use it.
  void setUpdateRequested(bool wanted) { m_updateRequested = wanted; }
  bool isInvalid() const { return m_invalid; }
  bool inScene() const { return m_inScene; }
  bool multiState() const { return m_multiState; }
  void* userData() const { return m_userData; }
  int32_t keepNodesCount() const { return m_keepNodesCount; }
  // The particle effect nodes inside the item (raised and lowered by the effect nodes; never
  // below 0). Display only, not saved.
  int32_t effectNodeCount() const { return m_effectNodeCount; }
  void addEffectNode() { ++m_effectNodeCount; }
  void removeEffectNode() {
    if (m_effectNodeCount > 0) --m_effectNodeCount;
  }

 protected:
  // ---- For items made of other items' trees (levelled damaging items) ----
  void setInvalid(bool invalid) { m_invalid = invalid; }
  void setMultiState(bool multiState) { m_multiState = multiState; }
  // Appends the root (counted) and makes this item the owner of its subtree, its function nodes
  // entering this item's lists; the geometry and the placement are left as they are.
  void adoptRoot(Node1* root);
  // Binds the subtree to this item's placement without collecting its geometry.
  void bindToPlacement(Node1& subtree);

 private:
  // Sets or clears updateRequested and tells the scene manager when it changes.
  void requestUpdate(bool wanted);
  // Replaces the collector by one of exactly these entries (none: no collector).
  void rebuildCollector(const std::vector<GeometryNode*>& entries);
  rRootTransforms placementRecord() const { return {&m_worldMatrix, &m_transform}; }
  // Binds the subtree to the item's placement and collects the geometry the binding gathers.
  void bindAndCollect(Node1& subtree);
  // Both alphas of every geometry back to 1 (nothing without geometry).
  void restoreOpaqueAlphas();
  void applyWaitAnimation(bool value);
  void applyMotion(uint32_t fn, float elevation, float heading, bool compensateParent);
  void rollWheels(float& largestTravel);
  void shakeTracks();
  // Takes the item out of the "AdjustHmap" set (nothing when it is not there).
  void leaveHeightMapAdjustments();

  int32_t m_stateIndex = -1;
  void* m_userData = nullptr;
  int32_t m_keepNodesCount = 0;
  int32_t m_effectNodeCount = 0;
  bool m_translucent = false;
  bool m_highlighted = false;
  bool m_physicsDriven = false;
  float m_physicsMoves = 0.0f;
  bool m_inScene = false;
  bool m_adjustHmap = false;
  bool m_waitAnimation = false;
  std::unique_ptr<std::string> m_physicsSourceName;
  int32_t m_physicsOptions = 0;
  Colour m_savedDiffuse{0.0f, 0.0f, 0.0f, 0.0f};
  Colour m_savedAmbient{0.0f, 0.0f, 0.0f, 0.0f};
  bool m_multiState = false;
  bool m_updateRequested = false;
  bool m_invalid = true;
  NodeList m_roots;
  std::array<NodeList, FN_TOTAL> m_functionNodes;
  itemAnimator m_animator;
  int32_t m_sceneIndex = -1;
  bool m_visibleLastUpdate = true;
  Pointer<GeomNodeCollector> m_collector;
  STRIDE_FLOAT16 m_worldMatrix = kIdentityTransform;
  crvMat34 m_transform;
};

}  // namespace crv
