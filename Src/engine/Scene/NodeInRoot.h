#pragma once
// crv::NodeInRoot: a skeleton-root node. Its model transform is never composed down the tree: it
// is taken whole from the world transform baked for each frame of its clip's track, so playing a
// skinned skeleton costs one table lookup per node and frame. Items ask for the conversion of
// their plain root trees (crv::Node1::makeSkeletonRoot at the scene graph's frame end); the
// conversion back turns a skeleton-root tree into plain nodes again.
// Rules: main thread; reference counted; as crv::Node1.
#include "engine/Core/ClassIds.h"
#include "engine/Scene/Nodes.h"

namespace crv {

class NodeInRoot : public Node1 {
 public:
  static constexpr const char* kTypeName = "class crv::NodeInRoot";
  // Saved: the crv::Node1 part only.
  void serialize(kv::Archive& ar) override;

  NodeInRoot() { setType(CRV_NODE1_IN_ROOT); }

  // Only hands the model transform to the geometry.
  void recomputeTransform() override { pushTransforms(); }
  // Turns the tree back into plain nodes.
  void makeSkeletonRoot() override;
  bool hasNonZeroScale() const override;
  void changeSkeletonRootRenderTransform(const rRootTransforms* placement, GeometrySet* set, bool keepWorld) override;
  // No animator runs on a skeleton-root node: its frames come through setAnimationClip.
  void update(float /*time*/, float /*elapsed*/, SceneManager* /*manager*/) override {}
  void updateKeyframed(float, float, SceneManager*, uint32_t) override {}
  // modelTransform = inverse(placement) ∘ world, pushed; nothing queued.
  void setWorldTransformation(const crvMat34& world) override;
  // modelTransform = world (the secondary one = second when the node has it), pushed.
  void setWorldTransformation2(const crvMat34& world, const crvMat34& second) override;
  // The baked world frames of the clip; a track without them paints the error colours, stops the
  // owner's queue and logs. The skeleton root shows the frame over its whole tree through the
  // recorded walk order (crv::Node1::showClipFrameOverSubtree).
  void setAnimationClip(int32_t clip, int32_t frame, int32_t secondaryFrame, float weight) override;
  virtual void setModelTransform(const crvMat34& transform);

  // The colour both colours of a geometry take when its skeleton cannot be shown.
  static constexpr GeometryNode::Colour kErrorColour{1000.0f, 1000.0f, 1000.0f, 1000.0f};

 protected:
  // The node's own frame: false (the subtree passed over) when it could not be shown.
  bool showClipFrame(int32_t clip, int32_t frame, int32_t secondaryFrame, float weight) override;

 private:
  // Paints the own geometries with the error colour pair.
  void paintErrorColours();
  // What a frame the track cannot give costs: the error colours and no procedural animation.
  void showMissingFrame();
};

}  // namespace crv
