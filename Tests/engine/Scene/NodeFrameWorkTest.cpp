// The frame's walk passes by trees without per-frame work: every way of setting or clearing an
// animator, attaching, detaching and disposing keeps the per-tree counts exact, so an animator
// set deep in a quiet tree still runs the next frame and a detached one stops counting.
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/Scene/SceneNodeFixture.h"

namespace {

constexpr uint32_t kSpinCode = 20;
constexpr float kQuarterTurnPerSecond = 90.0f;
const crvVec3 kUp{0.0f, 1.0f, 0.0f};

// Counts the walk's visits; does no work of its own, so it does not ask to be walked.
class VisitCountingNode : public crv::Node1 {
 public:
  void update(float time, float elapsed, crv::SceneManager* manager) override {
    ++visits;
    Node1::update(time, elapsed, manager);
  }
  int visits = 0;
};

// A node whose update has work of its own every frame.
class SelfUpdatingNode : public VisitCountingNode {
 public:
  SelfUpdatingNode() { markUpdatesEveryFrame(); }
};

// root - probe - leaf, the root in the scene graph; the probe records whether the walk came by.
class FrameWorkTest : public test::SceneGraphTest {
 protected:
  void SetUp() override {
    SceneGraphTest::SetUp();
    probe = new VisitCountingNode();
    leaf->setFunctionBit(kSpinCode);
    root->attachChild(probe.get());
    probe->attachChild(leaf.get());
    graph->addRoot(root.get());
    graph->update(0.0f, 0.0f, nullptr);
  }

  void Spin(crv::Node1& node) { node.startRotateAnimations(kSpinCode, kUp, kQuarterTurnPerSecond, 0.0f); }

  crv::Pointer<crv::Node1> root = test::MakeNode(u"root");
  crv::Pointer<VisitCountingNode> probe;
  crv::Pointer<crv::Node1> leaf = test::MakeNode(u"leaf");
};

TEST_F(FrameWorkTest, AQuietTreeIsNotWalkedAndAnAnimatorSetDeepInItRunsTheNextFrame) {
  EXPECT_EQ(root->frameWorkNodes(), 0);
  EXPECT_EQ(probe->visits, 0) << "nothing in the tree works per frame";

  Spin(*leaf);
  EXPECT_EQ(leaf->frameWorkNodes(), 1);
  EXPECT_EQ(probe->frameWorkNodes(), 1);
  EXPECT_EQ(root->frameWorkNodes(), 1);
  graph->update(1.0f, 1.0f, nullptr);
  EXPECT_EQ(probe->visits, 1);
  EXPECT_TRUE(test::Near(leaf->localTransform(), test::QuarterTurnY({}))) << "the spin ran";
}

TEST_F(FrameWorkTest, ADetachedAnimatedChildStopsCountingAndCountsInItsNewTree) {
  Spin(*leaf);
  const crv::Pointer<crv::Node1> other = test::MakeNode(u"other");
  graph->addRoot(other.get());

  probe->detachChild(leaf.get());
  EXPECT_EQ(root->frameWorkNodes(), 0);
  EXPECT_EQ(probe->frameWorkNodes(), 0);
  EXPECT_EQ(leaf->frameWorkNodes(), 1) << "its own animator stays";
  graph->update(1.0f, 1.0f, nullptr);
  EXPECT_EQ(probe->visits, 0);
  EXPECT_TRUE(test::Near(leaf->localTransform(), crvMat34())) << "a detached node is not updated";

  other->attachChild(leaf.get());
  EXPECT_EQ(other->frameWorkNodes(), 1);
  graph->update(1.0f, 1.0f, nullptr);
  EXPECT_TRUE(test::Near(leaf->localTransform(), test::QuarterTurnY({})));
}

TEST_F(FrameWorkTest, EveryOperationThatClearsTheAnimatorsEmptiesTheCounts) {
  const struct {
    const char* operation;
    std::function<void(crv::Node1&)> clear;
  } cases[] = {
      {"dropProceduralAnimators", [](crv::Node1& n) { n.dropProceduralAnimators(); }},
      {"resetAnimators", [](crv::Node1& n) { n.resetAnimators(); }},
      {"freezePose", [](crv::Node1& n) { n.freezePose(); }},
      {"startRotateAnimations at speed 0 keeps them",
       [](crv::Node1& n) { n.startRotateAnimations(kSpinCode, kUp, 0.0f, 0.0f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    // Over the subtree: every node of it gets a procedural animator.
    root->startRotateInstances(kSpinCode, crv::AnimationInstanceParams(), 0.0f);
    ASSERT_EQ(root->frameWorkNodes(), 3);
    c.clear(*root);
    const int32_t left = root->activeAnimator() != nullptr ? 3 : 0;
    EXPECT_EQ(root->frameWorkNodes(), left);
    EXPECT_EQ(probe->frameWorkNodes(), left * 2 / 3);
    EXPECT_EQ(leaf->frameWorkNodes(), left / 3);
    root->dropProceduralAnimators();
  }
}

TEST_F(FrameWorkTest, ANodeThatUpdatesItselfIsWalkedEveryFrameWithoutAnAnimator) {
  const crv::Pointer<SelfUpdatingNode> ticking(new SelfUpdatingNode());
  EXPECT_EQ(ticking->frameWorkNodes(), 1);
  leaf->attachChild(ticking.get());
  EXPECT_EQ(root->frameWorkNodes(), 1);
  graph->update(1.0f, 1.0f, nullptr);
  graph->update(2.0f, 1.0f, nullptr);
  EXPECT_EQ(ticking->visits, 2);
  EXPECT_EQ(probe->visits, 2) << "the path to it is walked";

  // An animator on it and its removal leave its own share of one.
  Spin(*ticking);
  EXPECT_EQ(root->frameWorkNodes(), 1);
  ticking->dropProceduralAnimators();
  EXPECT_EQ(root->frameWorkNodes(), 1);
}

TEST_F(FrameWorkTest, DisposingANodeInTheTreeTakesItsChildrensShareOutOfTheAncestors) {
  Spin(*leaf);
  Spin(*probe);
  ASSERT_EQ(root->frameWorkNodes(), 2);
  probe->dispose();
  EXPECT_EQ(probe->frameWorkNodes(), 1) << "its own animator stays";
  EXPECT_EQ(root->frameWorkNodes(), 1) << "the root still lists it";
  root->detachChild(probe.get());
  EXPECT_EQ(root->frameWorkNodes(), 0) << "the detach recounts the root";
}

TEST_F(FrameWorkTest, DetachingAChildAttachedTwiceLeavesTheFirstParentsCountExact) {
  Spin(*leaf);
  const crv::Pointer<crv::Node1> other = test::MakeNode(u"other");
  other->attachChild(leaf.get());  // reported, and attached anyway: both list it
  EXPECT_EQ(other->frameWorkNodes(), 1);
  probe->detachChild(leaf.get());
  EXPECT_EQ(root->frameWorkNodes(), 0);
  EXPECT_EQ(other->frameWorkNodes(), 1);
}

TEST(FrameWorkCounts, AChildThatOutlivesItsParentCountsOnlyItself) {
  const crv::Pointer<crv::Node1> child = test::MakeNode(u"child");
  {
    const crv::Pointer<crv::Node1> parent = test::MakeNode(u"parent");
    parent->attachChild(child.get());
  }
  EXPECT_EQ(child->parent(), nullptr);
  child->startRotateAnimations(0, kUp, kQuarterTurnPerSecond, 0.0f);
  EXPECT_EQ(child->frameWorkNodes(), 1);
  child->dropProceduralAnimators();
  EXPECT_EQ(child->frameWorkNodes(), 0);
}

}  // namespace
