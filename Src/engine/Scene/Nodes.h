#pragma once
// The scene nodes: crv::Node1 (a node of a scene tree with geometry, a local, model and world
// transform and node functions). Geometry nodes and bodies, the sky box among them, are the
// renderer's (engine/Renderer/GeometryNode.h, engine/Renderer/SkyBox.h).
//
// Transforms are lazy: a setter changes localTransform and queues the node's skeleton root once
// in the live scene graph (engine/Scene/SceneGraph.h); the scene graph recomputes every queued
// tree once at the end of its update, and a reader of a world transform brings a queued tree up
// to date first. A node's placement (its owner item's world matrix and transform) is never null:
// the process-wide identities stand in for a tree outside any item.
// Rules: main thread; reference counted; children and geometry are counted references, parent,
// skeleton root and owner item are plain ones.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/EngineStartUpValues.h"
#include "engine/Core/Object.h"
#include "engine/Core/Pointer.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/AnimationInstanceParams.h"
#include "engine/Renderer/NodeBase.h"
#include "engine/Scene/NodeFunctionNames.h"

namespace crv {

class AnimationTrack;
class GeometryManager;
class rQuadTreeNode;
class KeyframeAnimator;
class NodeAnimator1;
class Item;
class SceneGraph;
class SceneManager;

// Where a node tree stands in the world: its owner item's 4x4 world matrix and 3x4 world
// transform (not owned). Both point at the process-wide identities by default and after clear().
struct rRootTransforms {
  static constexpr const char* kTypeName = "struct crv::rRootTransforms";
  // Archived as two references (the matrix, then the transform): the targets are written where
  // their owner item writes them; a placement whose targets never arrive loads null.
  void serialize(kv::Archive& ar);

  const STRIDE_FLOAT16* matrix = &kIdentityTransform;
  const crvMat34* transform = &kIdentityMat34;

  // The targets, the identities standing in for one a load left null (a saved placement whose
  // owner item was not in the archive).
  const STRIDE_FLOAT16* worldMatrix() const { return matrix != nullptr ? matrix : &kIdentityTransform; }
  const crvMat34& worldTransform() const { return transform != nullptr ? *transform : kIdentityMat34; }

  void clear() { *this = rRootTransforms(); }
};

class Node1 : public NodeBase {
 public:
  static constexpr const char* kTypeName = "class crv::Node1";

  // Binding indices of attached geometry: rigid, ignored; 0 and above is a bone of skinned geometry.
  static constexpr int32_t kRigid = -1;
  static constexpr int32_t kIgnored = -2;

  // A wheel's or track's motion record: an x of the largest float marks a position never recorded.
  struct WheelInfo_t {
    static constexpr const char* kTypeName = "struct crv::Node1::WheelInfo_t";
    // Archived: the position, then the radius.
    void serialize(kv::Archive& ar);
    crvVec3 lastPosition;
    float radius = 0.0f;
  };

  // An ordered set of geometry (duplicates ignored) that bindPlacement fills.
  using GeometrySet = std::set<Pointer<GeometryNode>>;

  Node1();
  ~Node1() override;

  // Breaks the tree: disposes and releases the children and geometry, clears the references.
  void dispose() override;
  // Stores the lower-case name and derives the node functions from it (naming only adds).
  void setName(const char16_t* name) override;
  // The node's 25 saved fields (Nodes_archive.cpp). A load then derives what the name gives
  // again, puts a placement whose targets did not arrive back on the shared identities and gives
  // a node with extra transforms three fresh identities.
  void serialize(kv::Archive& ar) override;

  // modelTransform from the parent's and localTransform, then pushTransforms.
  virtual void recomputeTransform();
  // Told the new parent and owner item by attachChild, (none, none) by detachChild.
  virtual void onParentChanged(Node1* /*parent*/, Item* /*item*/) {}
  // Turns the node and its plain descendants into skeleton-root nodes (engine/Scene/NodeInRoot.h),
  // which take this node's place in its item and the scene (Nodes_skeleton.cpp).
  virtual void makeSkeletonRoot();
  // False once the local rotation's first row has collapsed to (nearly) zero.
  virtual bool hasNonZeroScale() const;
  // Runs the active animator and the children's updates (only the keyframe pass while the
  // keyframe animator is active). Subtrees without per-frame work are not visited: a class that
  // overrides update with work of its own calls markUpdatesEveryFrame in its constructor.
  virtual void update(float time, float elapsed, SceneManager* manager);
  virtual void disposeChildren();
  // recomputeTransform here, then on every child in order: the whole tree once, parents first.
  virtual void collectRenderables(GeometryManager* context);
  // Moves the node's function registrations to the item and sets it as owner of the subtree.
  virtual void notifyFunctionFlags(Item* item);
  // localTransform = inverse(parent's world, or the placement) ∘ world; queues.
  virtual void setWorldTransformation(const crvMat34& world);
  // modelTransform = world, localTransform from it; queues. The second transform is unused here.
  virtual void setWorldTransformation2(const crvMat34& world, const crvMat34& second);
  // Gives every child its turn to leave; true when this node took itself out of its parent.
  virtual bool hasPendingChildren();

  // Setters of the local transform: each queues the skeleton root.
  void setLocalTransform(const crvMat34& transform);
  void setLocalRotation(const crvMat33& rotation);
  void setPosition(const crvVec3& position);
  // Script-visible: position and a quaternion (x, y, z, w), not normalised.
  void setTransformation(float x, float y, float z, float qx, float qy, float qz, float qw);
  // Script-visible: stores the inverse of the bind transform; queues nothing.
  void setOffsetTransformation(float x, float y, float z, float qx, float qy, float qz, float qw);
  // Appends the skeleton root to the live scene graph's updated roots unless it waits there.
  void queueTransformUpdate();

  // Script-visible. A child that has a parent already is reported and attached anyway.
  void attachChild(Node1* child);
  void detachChild(Node1* child);
  // Script-visible; binding kRigid, kIgnored or a bone index.
  void attachGeometry(GeometryNode* geometry, int32_t binding);
  void detachGeometry(GeometryNode* geometry);
  // The engine core's shapes: rigid geometry.
  void addGeometryNode(GeometryNode* geometry) {
    if (geometry != nullptr) attachGeometry(geometry, kRigid);
  }
  // The placement of the subtree (the identities for null); its geometry points at the placement's
  // matrix and goes into the set when one is given.
  void bindPlacement(const rRootTransforms* placement, GeometrySet* set);
  void setSkeletonRoot(Node1* root);

  // The world transform (placement ∘ modelTransform), the queued tree recomputed first.
  crvMat34 getWorldTransformation();
  // The parent's world transform, or the placement's transform for a node without parent.
  crvMat34 getWorldTransformCopy();

  void setFunctionBit(uint32_t code);
  bool hasFunction(uint32_t code) const { return code < 64 && (m_functionMask >> code & 1u) != 0; }
  uint64_t functionMask() const { return m_functionMask; }
  const NodeFunctionNames::Table* functionNameTable() const { return m_functionNameTable; }
  const WheelInfo_t* wheelInfo() const { return m_wheelInfo.get(); }

  void setPhysicsBinding(void* binding) { m_physicsBinding = binding; }
  void* getPhysicsBinding() const { return m_physicsBinding; }
  bool hasPhysicsBinding() const { return m_physicsBinding != nullptr; }
  // The keyframe animators drop the clip of the track and sequence; without an animator or a track
  // the engine log says so.
  void removeAnimationClipWithTrack(AnimationTrack* track, const char16_t* sequence);
  void setWeight(float weight) { m_weight = weight; }
  float weight() const { return m_weight; }

  // Subtree queries, depth first, pre-order, the node first; null when nothing matches.
  size_t countNodes() const;
  Node1* visitSubtree(size_t n);
  Node1* findNthWithFunction(uint32_t code, size_t n);
  Node1* findNthByName(const char16_t* name, size_t n);
  Node1* findNthByNameFragment(const char16_t* fragment, size_t n);

  // Subtree operations over every node and its geometry.
  void setInScene(bool inScene);
  void setNodeObjectFlag(uint32_t flags);
  void setObjectFlagAll(uint32_t flags);
  void setGeometryHidden(bool hidden);
  void changeShaderParametersSet(ShaderParametersSet* old, ShaderParametersSet* replacement);
  void changeShader(Shader* old, Shader* replacement);
  void setDistanceAlphaBlend(float distance, bool enable);
  // Each geometry takes the blend mode, then the alpha.
  void setTransparency(float alpha, int32_t blendMode);
  void setGeometryColours(const GeometryNode::Colour* diffuse, const GeometryNode::Colour* ambient);
  // As setGeometryColours, then the highlight render state, and blend mode 0 when the two alphas'
  // product is below 1.
  void setGeometryColoursAndModes(const GeometryNode::Colour* diffuse, const GeometryNode::Colour* ambient);
  // The colours of the first geometry met; false when the subtree has none.
  bool getGeometryColours(GeometryNode::Colour* diffuse, GeometryNode::Colour* ambient) const;
  // Only the node's own geometries.
  void setGeometryAnimationTime(float time);
  void enableSecondaryTransforms();
  // localTransform from the current world pose, physics released, procedural animation dropped.
  void freezePose();
  // For the node and its subtree: the procedural animator goes, no animator stays active and the
  // node's geometries go back to time 0 (physics moves the nodes from now on).
  void stopAnimation();
  // The volume of the node's own geometry (the empty box without any), in the geometries' space.
  void computeBoundVolume(BoundVolume& out) const;
  void computeSubtreeBoundVolume(BoundVolume& out) const;

  // Wheel records and collapsing parts from the name: the number after "_r" up to the terminator,
  // with 'c' as its decimal point; 0 when there is none.
  static float parseNameNumber(const char16_t* name, char16_t terminator);

  // The nodes of the subtree (this one included) with per-frame work: an active animator or an
  // update of their own. 0: the frame's walk passes the subtree by.
  int32_t frameWorkNodes() const { return m_frameWorkNodes; }
  // Whether the recorded walk order of the subtree still matches it (false before the first
  // recomputation through this node).
  bool flatOrderCurrent() const;
  // An entry of a recorded walk order: a descendant and the index just past its subtree.
  struct FlatEntry {
    Node1* node;
    uint32_t subtreeEnd;
  };
  // The bytes from the node's start that showing a clip frame on a skeleton-root node reads, and
  // that a tree's recomputation reads of each node (the walks prefetch them ahead).
  size_t clipFrameBytes() const { return bytesUpTo(&m_secondarySkinTransform + 1); }
  size_t recomputeBytes() const { return bytesUpTo(&m_localTransform + 1); }

  bool inScene() const { return m_inScene; }
  bool updateQueued() const { return m_updateQueued; }
  void clearUpdateQueued() { m_updateQueued = false; }
  Item* ownerItem() const { return m_ownerItem; }
  bool hasSkinnedGeometry() const { return m_hasSkinnedGeometry; }
  const std::vector<Pointer<GeometryNode>>& geometryNodes() const { return m_geometries; }
  const std::vector<int32_t>& geometryBindings() const { return m_geometryBindings; }
  const std::vector<Pointer<Node1>>& children() const { return m_children; }
  Node1* parent() const { return m_parent; }
  Node1* skeletonRoot() const { return m_skeletonRoot; }
  const rRootTransforms& placement() const { return m_placement; }
  const crvMat34& localTransform() const { return m_localTransform; }
  const crvMat34& modelTransform() const { return m_modelTransform; }
  const crvMat34& inverseOffsetTransform() const { return m_inverseOffsetTransform; }
  // The physics binding writes the offset (the inverse of its actor's first pose) and keeps the
  // one before in the saved slot.
  void setInverseOffsetTransform(const crvMat34& offset) { m_inverseOffsetTransform = offset; }
  const crvMat34& savedOffsetTransform() const { return m_savedOffsetTransform; }
  void setSavedOffsetTransform(const crvMat34& offset) { m_savedOffsetTransform = offset; }
  const crvMat34& skinTransform() const { return m_skinTransform; }
  bool hasSecondaryTransforms() const { return m_hasSecondaryTransforms; }
  // The three extra transforms (0 model, 1 spare, 2 skin) while the node has them, else null.
  const crvMat34* extraTransform(int32_t index) const {
    return index == 0 ? m_secondaryModelTransform.get()
                      : index == 1 ? m_secondarySpareTransform.get() : index == 2 ? m_secondarySkinTransform.get() : nullptr;
  }
  // The translation of localTransform.
  crvVec3 position() const { return m_localTransform.translation; }

  // ---- Animators ----
  // The scripts' setAnimationTrack: the renderer's named track (none: logged), its file's
  // collection and the track's clips give the node its two keyframe animators when it has none.
  void lua_setAnimationTrack(const char* track);
  const std::string& animationTrack() const { return m_animationTrack; }
  KeyframeAnimator* keyframeAnimator() const { return m_keyframeAnimator.get(); }
  KeyframeAnimator* secondaryKeyframeAnimator() const { return m_secondaryKeyframeAnimator.get(); }
  // The animator update runs: the primary keyframe animator or the procedural one, or null.
  NodeAnimator1* activeAnimator() const { return m_activeAnimator; }
  // update calls this instead of visiting the children while the keyframe animator is active (the
  // animator drives the whole skeleton); a plain node does nothing.
  virtual void updateKeyframed(float /*time*/, float /*elapsed*/, SceneManager* /*manager*/, uint32_t /*frame*/) {}
  // The primary keyframe animator's clip count (0 without one).
  size_t clipCount() const;
  // Over the subtree: nodes with a keyframe animator play the clip (a procedural animator goes)
  // or take the speed.
  void selectClip(uint32_t clip, float time);
  void setClipSpeed(float speed);
  // Over the subtree: every node stops clip playback and gets a procedural animator; nodes with
  // the function code spin (speed 0 only stops them), or start the rotate or translate request.
  void startRotateAnimations(uint32_t code, const crvVec3& axis, float speed, float time);
  void startRotateInstances(uint32_t code, const AnimationInstanceParams& params, float time);
  void startTranslateInstances(uint32_t code, const AnimationInstanceParams& params, float time);
  // Over the subtree: procedural animators are deleted and none stays active (keyframe animators
  // stay owned); resetAnimators also sets the geometries' animation time to 0, children first.
  void dropProceduralAnimators();
  void resetAnimators();
  // ---- end of animators ----

  // ---- Effect tags (the effects' stages) ----
  // The effect group and effect ID of a node an effect stage made (-1: none); a later play of the
  // same group on the same parent replaces it.
  int32_t effectGroup() const { return m_effectGroup; }
  int32_t effectId() const { return m_effectId; }
  void setEffectTag(int32_t group, int32_t id) {
    m_effectGroup = group;
    m_effectId = id;
  }
  // This node alone (not its subtree) stops clip playback and starts the tilt or shift request.
  void startTiltInstance(const AnimationInstanceParams& params, float time);
  void startShiftInstance(const AnimationInstanceParams& params, float time);
  // ---- end of effect tags ----

  // ---- Skeleton roots, clip frames and the scene's geometry (Nodes_skeleton.cpp, Nodes_scene.cpp) ----
  // Moves the node under a new placement (null: the identities) gathering its geometry into the
  // set; with keepWorld the node keeps its world pose.
  virtual void changeSkeletonRootRenderTransform(const rRootTransforms* placement, GeometrySet* set, bool keepWorld);
  // Shows frame `frame` of clip `clip` (and the secondary frame, faded by `weight`) on the subtree.
  // A clip index outside the clip list leaves the node and its subtree unchanged.
  virtual void setAnimationClip(int32_t clip, int32_t frame, int32_t secondaryFrame, float weight);
  // Moves the whole content (name, transforms, animators, children, geometry, functions, owner)
  // into an empty node object, which takes this node's place in its item and the scene.
  void transplantInto(Node1& target);
  // Replaces the descendants of the other kind (plain nodes or skeleton-root nodes) by nodes of
  // the wanted kind, each taking over the content of the node it replaces.
  void convertDescendants(bool toSkeletonRoots);
  // Bakes the world transforms of every frame of the subtree's tracks that have none yet.
  void bakeSkeleton();
  // bakeSkeleton's steps: list the unbaked tracks of the subtree's first animated nodes (with
  // this animator standing in for the node's own), and store frame j of every animated node.
  void prepareSkeletonBake(KeyframeAnimator* primary);
  void bakeFrame(uint32_t frame);
  // Over the subtree: each geometry re-filed in the manager (nothing without one).
  void registerGeometries(GeometryManager* manager);
  // Over the subtree: each geometry leaves the manager, and the nodes leave the scene.
  void removeFromGeometryManager(GeometryManager* manager);
  // Over the subtree: each geometry moves into the cell (unpartitioned geometry through the
  // manager). Without a cell the geometry stays where it is filed.
  void placeGeometries(rQuadTreeNode* cell, GeometryManager* manager);
  // Over the subtree: each node with a function takes the pose of the other item's node of the
  // same function entry (its local transform with copyLocal, else its world transform).
  void alignToFunctionNodes(Item* other, bool copyLocal);
  // The wheel or track record, writable (the item's rolling keeps its last position there).
  WheelInfo_t* editWheelInfo() { return m_wheelInfo.get(); }
  // ---- end of skeleton roots ----

  // The scene manager's call to a node on its frame-update list (mono-geometry nodes rebuild their
  // merged geometry here); nothing for a plain node.
  virtual void rebuild(float /*time*/, float /*elapsed*/, SceneGraph* /*graph*/) {}

 protected:
  // Hands modelTransform (and the skin transforms) to the geometry.
  void pushTransforms();
  // For skeleton-root nodes, whose model transform comes from baked frames: the model transform
  // alone (and the secondary one, when the node has it), nothing pushed or queued.
  void storeModelTransform(const crvMat34& transform) { m_modelTransform = transform; }
  bool storeSecondaryModelTransform(const crvMat34& transform) {
    if (!m_secondaryModelTransform) return false;
    *m_secondaryModelTransform = transform;
    return true;
  }
  void setPlacementRecord(const rRootTransforms* placement);
  // One node's share of setAnimationClip, the children left out: false when the node's subtree is
  // to be left as it is (the clip index is outside its clip list, or the frame could not be shown).
  virtual bool showClipFrame(int32_t clip, int32_t frame, int32_t secondaryFrame, float weight);
  // setAnimationClip over the whole subtree in the recursion's order, through the recorded walk
  // order when the subtree allows one (a subtree whose node declines the frame is passed over).
  void showClipFrameOverSubtree(int32_t clip, int32_t frame, int32_t secondaryFrame, float weight);
  // For classes whose update does work of its own every frame: their subtree is always walked.
  void markUpdatesEveryFrame();

 private:
  // Stops clip playback and makes a procedural animator active when none is.
  void ensureProceduralAnimator();
  void deleteProceduralAnimator();
  // Every change of the active animator goes through here, so the frame-work counts stay exact.
  void setActiveAnimator(NodeAnimator1* animator);
  bool hasOwnFrameWork() const { return m_activeAnimator != nullptr || m_updatesEveryFrame; }
  // The own share plus the children's counts; the difference goes up the ancestors.
  void recountFrameWork();
  // Adds delta to the frame-work count of this node and of every ancestor.
  void addFrameWork(int32_t delta);
  // Derives the functions of a stored name (naming steps 2 to 5).
  void deriveFunctions();
  // serialize's animator steps: the active one, then the two keyframe animators, which own it
  // unless the node's own procedural animator does.
  void serializeAnimators(kv::Archive& ar);
  // serialize's steps after a load (see serialize).
  void afterLoad();
  // The own bit-by-bit registrations with an item (none until items arrive).
  void registerFunctions(Item* from, Item* to);
  template <class Visit>
  void forEachNode(Visit&& visit);
  template <class Visit>
  void forEachGeometry(Visit&& visit);
  template <class Match>
  Node1* findNth(size_t& n, Match&& match);
  // Every change of the node's child list (attach, detach, dispose, replacement, load) makes the
  // recorded walk orders of the node and its ancestors out of date, and no other tree's
  // (Nodes_transforms.cpp).
  void noteStructureChange();
  // Where a change cannot be traced up the parent links (a load, a node listed by two parents):
  // every recorded walk order goes out of date.
  static void invalidateAllFlatOrders();
  // The distance from the node's start to a field's address.
  size_t bytesUpTo(const void* field) const {
    return static_cast<size_t>(static_cast<const char*>(field) - reinterpret_cast<const char*>(this));
  }
  // The recorded walk order of the subtree (rebuilt when out of date); false when the subtree
  // holds a class with a collectRenderables of its own, which the recursion must call.
  bool refreshFlatOrder();

  // The fields a frame reads of every node (the walk, the recomputation of a tree, a clip's frame
  // and the hand-over to the geometry) lead, packed together, so a cold node costs few cache lines
  // and its next lines are fetched with them; the rest follows (this order is not the archive's).
  // The children first: the frame's walk over every node reads one cache line of each.
  std::vector<Pointer<Node1>> m_children;
  // Read by the parent's walk before it visits the node, hence beside the children.
  int32_t m_frameWorkNodes = 0;
  bool m_updatesEveryFrame = false;
  bool m_inScene = false;
  bool m_updateQueued = false;
  bool m_hasSkinnedGeometry = false;
  uint64_t m_functionMask = 1;
  Item* m_ownerItem = nullptr;
  std::vector<Pointer<GeometryNode>> m_geometries;
  std::vector<int32_t> m_geometryBindings;
  // Animators: the keyframe pair over one clip list, the procedural one, and which of them runs.
  std::unique_ptr<KeyframeAnimator> m_keyframeAnimator;
  NodeAnimator1* m_activeAnimator = nullptr;
  rRootTransforms m_placement;
  crvMat34 m_modelTransform;
  crvMat34 m_inverseOffsetTransform;
  crvMat34 m_skinTransform;
  bool m_hasSecondaryTransforms = false;
  std::unique_ptr<crvMat34> m_secondaryModelTransform;
  std::unique_ptr<crvMat34> m_secondarySkinTransform;
  // A skeleton-root node's clip frame reads the fields above and none below: the end of this
  // pair is where its share of the node ends (clipFrameBytes). A plain node's recomputation
  // reads the two next fields too.
  Node1* m_parent = nullptr;
  crvMat34 m_localTransform;
  Node1* m_skeletonRoot = this;
  std::unique_ptr<crvMat34> m_secondarySpareTransform;
  std::unique_ptr<KeyframeAnimator> m_secondaryKeyframeAnimator;
  std::unique_ptr<NodeAnimator1> m_proceduralAnimator;
  const NodeFunctionNames::Table* m_functionNameTable = nullptr;
  void* m_physicsBinding = nullptr;
  int32_t m_effectGroup = -1;
  int32_t m_effectId = -1;
  std::unique_ptr<WheelInfo_t> m_wheelInfo;
  float m_weight = 1.0f;
  crvMat34 m_savedOffsetTransform;
  crvMat34 m_spareTransform;
  std::string m_animationTrack;
  // The descendants in the order collectRenderables visits them, recorded when this node's tree
  // is recomputed, with the structure stamp and epoch it was made at (epoch 0: never). Kept apart
  // (only the nodes a walk starts from have one), so that the node stays small.
  struct FlatOrder {
    std::vector<FlatEntry> entries;
    uint64_t stamp = 0;
    uint64_t epoch = 0;
    bool usable = false;
  };
  std::unique_ptr<FlatOrder> m_flatOrder;
  // The stamp of the last change of a child list in the subtree (0: none since it was made).
  uint64_t m_structureStamp = 0;
  // Attached to a parent while another still listed it: changes below go to every tree.
  bool m_listedTwice = false;
};

}  // namespace crv
