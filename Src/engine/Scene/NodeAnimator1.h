#pragma once
// crv::NodeAnimator1: the procedural animator of a node, holding at most one rotating and one
// translating animation instance (engine/Scene/AnimationInstances.h) and applying them to its node
// every frame. crv::KeyframeAnimator (engine/Scene/KeyframeAnimator.h) plays clips instead.
// Neither moves a node that a non-kinematic physics actor drives.
// Rules: main thread; owned by its node; the node is not owned.
#include <cstdint>
#include <memory>

#include "engine/Scene/AnimationInstanceParams.h"
#include "engine/Scene/AnimationInstances.h"

namespace crv {

class Node1;

class NodeAnimator1 {
 public:
  static constexpr const char* kTypeName = "class crv::NodeAnimator1";
  using ClassFactoryBase = NodeAnimator1;

  NodeAnimator1() = default;
  explicit NodeAnimator1(Node1* node) : m_node(node) {}
  virtual ~NodeAnimator1() = default;
  NodeAnimator1(const NodeAnimator1&) = delete;
  NodeAnimator1& operator=(const NodeAnimator1&) = delete;

  // Deletes both instances and forgets the node.
  virtual void release();
  // Starts the instance's clock and takes it into the slot of its kind (replacing the one there);
  // an instance of another kind is left with the caller, as is every instance given to a
  // keyframe animator.
  virtual void addAnimation(std::unique_ptr<AnimationInstance1>& instance, float time);
  // Deletes both instances; the node stays.
  virtual void stopAnimations();
  // Deletes the instance of that kind (translating or rotating); other kinds change nothing.
  virtual void stopAnimation(int32_t kind);
  // The rotating instance sets the node's rotation, then the translating one its whole local
  // transformation (which starts from that rotation).
  virtual void onFrameMove(float time);
  virtual void onFrameMove_Ex(float time, uint32_t frame);
  virtual void onFrameMove_Ex_InRoot(float time, uint32_t frame);

  // An empty slot gets a new instance of the class; the slot's instance, of whatever class, is
  // then initialised with the request.
  void startTranslateAnimation(Node1* node, const AnimationInstanceParams& params, float time);
  void startShiftAnimation(Node1* node, const AnimationInstanceParams& params, float time);
  void startRotateAnimation(Node1* node, const AnimationInstanceParams& params, float time);
  void startTiltAnimation(Node1* node, const AnimationInstanceParams& params, float time);

  void setNode(Node1* node) { m_node = node; }
  Node1* getNode() const { return m_node; }
  AnimationInstance1* translationInstance() const { return m_translation.get(); }
  AnimationInstance1* rotationInstance() const { return m_rotation.get(); }

  // Archived: the node (a reference), then the translating and the rotating instance as owned
  // objects of the instance family (null for an empty slot); a load replaces what the slots held.
  virtual void serialize(kv::Archive& ar);
  // Whether a loaded node took the animator: a file may name one animator from two nodes, and
  // only the first may hold it (each would delete it).
  bool claimed() const { return m_claimed; }
  void claim() { m_claimed = true; }

 protected:
  // Whether the animators may move the node: it exists and no non-kinematic actor drives it.
  bool movesNode() const;

 private:
  template <class Instance>
  void start(std::unique_ptr<AnimationInstance1>& slot, Node1* node, const AnimationInstanceParams& params,
             float time);

  std::unique_ptr<AnimationInstance1> m_translation;
  std::unique_ptr<AnimationInstance1> m_rotation;
  Node1* m_node = nullptr;
  bool m_claimed = false;  // not archived
};

}  // namespace crv
