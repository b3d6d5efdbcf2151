/*
 * Keeps a node's transformation relative to the item's placement instead of a parent node, and
 * plays clip frames whose matrices are stored per node. A clip request sets this node's frame
 * first and then goes on to the children, except at the skeleton root, which hands the whole tree
 * to one walk. The setters store the model transform and then push it on. When a clip lacks the
 * needed matrices, the node is painted in the error colour, loses its procedural animators and
 * reports failure.
 */
#include "engine/Scene/NodeInRoot.h"

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/AnimationClips.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/KeyframeAnimator.h"
#include "engine/Scene/NodePrefetch.h"

namespace crv {
namespace {

const char16_t* NameOf(const Object* object) {
  return object != nullptr && object->getName() != nullptr ? object->getName() : u"";
}

}  // namespace

void NodeInRoot::makeSkeletonRoot() {
  // The item and the scene let go of this node while the conversion runs.
  const Pointer<Node1> keep(this);
  // Asked before the transplant, while this node still holds its place in the tree.
  const bool ownRoot = skeletonRoot() == this;
  const Pointer<Node1> plain(new Node1());
  transplantInto(*plain);
  plain->convertDescendants(false);
  // The item is reached through the new node, which has taken over this one's place; only a node
  // that was the root itself is swapped in the item.
  if (Item* item = plain->ownerItem(); item != nullptr && ownRoot) item->replaceRootNode(this, plain.get());
}

// Sums the squares of one component over the three axes, so the limit 0.0001 means a length of
// 0.01. An unrotated scale of 0.02 gives 0.0004 and passes; 0.005 gives 0.000025 and does not.
bool NodeInRoot::hasNonZeroScale() const {
  const crvMat34& m = modelTransform();
  return m.x.x * m.x.x + m.y.x * m.y.x + m.z.x * m.z.x > 0.0001f;
}

void NodeInRoot::changeSkeletonRootRenderTransform(const rRootTransforms* placement, GeometrySet* set,
                                                   bool keepWorld) {
  if (!keepWorld) {
    bindPlacement(placement, set);
    return;
  }
  // Read before the placement record changes, as the new model transform is solved from it: with a
  // placement at x = 10 and the node at x = 15, the model transform gets x = 5.
  const crvMat34 world = getWorldTransformation();
  if (placement != nullptr) {
    // A placement without a transform counts as identity.
    const crvMat34& transform = placement->transform != nullptr ? *placement->transform : kIdentityMat34;
    storeModelTransform(compose(inverse(transform), world));
  } else {
    storeModelTransform(world);
  }
  setPlacementRecord(placement);
  for (const Pointer<Node1>& child : children()) child->changeSkeletonRootRenderTransform(placement, set, keepWorld);
  // The model transform reaches the geometry at the next recomputation.
  for (const Pointer<GeometryNode>& geometry : geometryNodes()) {
    // The parameter hides the method of the same name, hence this->; the record was set above, so
    // this is the new placement's matrix.
    geometry->setWorldMatrix(this->placement().matrix);
    if (set != nullptr) set->insert(geometry);
  }
}

void NodeInRoot::setWorldTransformation(const crvMat34& world) {
  storeModelTransform(compose(inverse(placement().worldTransform()), world));
  pushTransforms();
}

// Unlike setWorldTransformation, this stores both matrices as they come, without taking the
// placement out. Both are stored before the single push, so they go out as a pair.
void NodeInRoot::setWorldTransformation2(const crvMat34& world, const crvMat34& second) {
  storeModelTransform(world);
  storeSecondaryModelTransform(second);
  pushTransforms();
}

void NodeInRoot::setModelTransform(const crvMat34& transform) {
  storeModelTransform(transform);
  pushTransforms();
}

void NodeInRoot::paintErrorColours() {
  for (const Pointer<GeometryNode>& geometry : geometryNodes()) {
    geometry->setDiffuse(kErrorColour);
    geometry->setAmbient(kErrorColour);
  }
}

void NodeInRoot::showMissingFrame() {
  dropProceduralAnimators();
  paintErrorColours();
}

// Returns false to keep setAnimationClip from going on to the children. A node without a keyframe
// animator returns true, so its children still get the frame.
bool NodeInRoot::showClipFrame(int32_t clip, int32_t frame, int32_t secondaryFrame, float weight) {
  if (KeyframeAnimator* animator = keyframeAnimator()) {
    const AnimationClips* clips = animator->clips();
    // A clip index out of range changes nothing and logs nothing.
    if (clips == nullptr || clip < 0 || static_cast<size_t>(clip) >= clips->size()) return false;
    const r_AnimationDescription& description = (*clips)[static_cast<size_t>(clip)];
    Item* item = ownerItem();
    if (description.track() == nullptr || !description.track()->hasWorldTransformations()) {
      paintErrorColours();
      dropProceduralAnimators();
      if (item != nullptr) {
        item->clearAnimation();
        crvLogOutputF(u"Item <%s> has no all RootTransforms Inited (NodeInRoot<%s>)", NameOf(item), NameOf(this));
      } else {
        crvLogOutputF(u"NodeInRoot <%s> has no all RootTransforms Inited", NameOf(this));
      }
      return false;
    }
    setGeometryAnimationTime(weight);
    // A negative frame is treated as missing here, before the cast could turn it into a huge
    // index.
    const crvMat34* world = frame >= 0 ? description.getWorldTransformation(static_cast<uint32_t>(frame)) : nullptr;
    if (world == nullptr) {
      showMissingFrame();
      if (item != nullptr) {
        crvLogOutputF(u"Item <%s> has no WorldAnimationTransform(NodeInRoot<%s>)", NameOf(item), NameOf(this));
      } else {
        crvLogOutputF(u"NodeInROOT<%s> has no WorldAnimationTransform", NameOf(this));
      }
      return false;
    }
    // A multi-state item needs both frames; nothing is stored until the second is found, so on
    // failure the model transform stays as it was.
    if (item != nullptr && item->multiState()) {
      const crvMat34* second =
          secondaryFrame >= 0 ? description.getWorldTransformation(static_cast<uint32_t>(secondaryFrame)) : nullptr;
      if (second == nullptr) {
        paintErrorColours();
        crvLogOutputF(u"Item <%s> has no Secondary WorldAnimationTransform(NodeInRoot<%s>)", NameOf(item),
                      NameOf(this));
        dropProceduralAnimators();
        return false;
      }
      setWorldTransformation2(*world, *second);
    } else {
      setModelTransform(*world);
    }
  }
  return true;
}

void NodeInRoot::setAnimationClip(int32_t clip, int32_t frame, int32_t secondaryFrame, float weight) {
  // The skeleton root plays the frame over its whole tree through the recorded walk order.
  if (skeletonRoot() == this) {
    showClipFrameOverSubtree(clip, frame, secondaryFrame, weight);
    return;
  }
  // A skeleton's nodes are visited cold, one after another through pointers: the children's
  // misses overlap this node's work, and each next child's animator (which the next call reads
  // first) is asked for before the call before it.
  prefetchChildren(children(), sizeof(NodeInRoot));
  // On failure the descendants are not visited and keep the pose they had.
  if (!showClipFrame(clip, frame, secondaryFrame, weight)) return;
  const std::vector<Pointer<Node1>>& nodes = children();
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (i + 1 < nodes.size()) __builtin_prefetch(nodes[i + 1]->keyframeAnimator());
    nodes[i]->setAnimationClip(clip, frame, secondaryFrame, weight);
  }
}

}  // namespace crv
