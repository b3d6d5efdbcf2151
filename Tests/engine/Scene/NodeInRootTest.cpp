// Skeleton roots: baking the world frames of a tree's tracks, clip frames shown through baked
// frames with the failure messages, and the conversion of a plain tree and back.
#include <gtest/gtest.h>

#include "engine/Renderer/AnimationTrack.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/KeyframeAnimator.h"
#include "engine/Scene/NodeInRoot.h"
#include "engine/Scene/SceneManager.h"
#include "tests/engine/Scene/AnimationFixture.h"

namespace {

using test::MakeNode;
using test::Moved;
using test::Near;

class NodeInRootTest : public test::AnimationTest {
 protected:
  void SetUp() override {
    AnimationTest::SetUp();
    // Frame i of every track stands at (i, 0, 0).
    renderer.files[u"Data/Gun.atr"] = {
        {u"left", 10, {{0.0f, 0.2f, true, "idle"}}},
        {u"right", 10, {{0.0f, 0.2f, true, "idle"}}},
        {u"body", 10, {{0.0f, 0.2f, true, "idle"}, {0.2f, 0.3f, false, "fire"}}},
    };
    ASSERT_NE(renderer.animsCollects().GetDefaultCollectionTracks(u"Data/Gun.atr"), nullptr);
  }
  crv::Pointer<crv::Node1> Animated(const char16_t* name, const char* track) {
    crv::Pointer<crv::Node1> node = MakeNode(name);
    node->lua_setAnimationTrack(track);
    EXPECT_NE(node->keyframeAnimator(), nullptr) << track;
    return node;
  }
  crv::AnimationTrack* Track(const char16_t* name) { return renderer.getAnimationTrack(name); }

  crv::SceneManager scene{&renderer};
};

TEST_F(NodeInRootTest, TwoUnbakedTracksAreBakedAndABakedTrackIsLeftAsItWas) {
  crv::Pointer<crv::Node1> root = MakeNode(u"carriage");
  root->setPosition({0.0f, 5.0f, 0.0f});
  root->attachChild(Animated(u"left", "left").get());
  root->attachChild(Animated(u"right", "right").get());
  root->bakeSkeleton();
  for (const char16_t* name : {u"left", u"right"}) {
    SCOPED_TRACE(testing::Message() << (name[0] == u'l' ? "left" : "right"));
    ASSERT_TRUE(Track(name)->hasWorldTransformations());
    // The child's frame under the root's model transform.
    EXPECT_TRUE(Near(*Track(name)->getWorldTransformation(3), Moved({3.0f, 5.0f, 0.0f})));
  }
  // Baking leaves no animator running: the queue drives the frames.
  EXPECT_EQ(root->frameWorkNodes(), 0);

  // A track baked before is not listed: a marker in its first frame stays, the rest unbaked.
  Track(u"body")->storeWorldTransformation(0, Moved({7.0f, 7.0f, 7.0f}));
  crv::Pointer<crv::Node1> body = Animated(u"body", "body");
  body->bakeSkeleton();
  EXPECT_TRUE(Near(*Track(u"body")->getWorldTransformation(0), Moved({7.0f, 7.0f, 7.0f})));
  EXPECT_TRUE(Near(*Track(u"body")->getWorldTransformation(3), crvMat34()));
}

TEST_F(NodeInRootTest, ASkeletonRootShowsBakedFramesAndReportsAMissingSecondaryFrame) {
  crv::Pointer<crv::Item> item(new crv::Item());
  item->SetName("gun");
  item->insertNodesTree(Animated(u"body", "body").get());
  ASSERT_TRUE(item->multiState());
  ASSERT_EQ(graph->skeletonConversions().size(), 1u);
  graph->update(0.0f, 0.0f, nullptr);
  crv::Node1* root = item->getNode(0);
  ASSERT_EQ(root->getType(), crv::CRV_NODE1_IN_ROOT);

  root->setAnimationClip(0, 3, 2, 0.25f);
  EXPECT_TRUE(Near(root->modelTransform(), Moved({3.0f, 0.0f, 0.0f})));
  log.Clear();
  root->setAnimationClip(0, 4, 999, 0.25f);
  EXPECT_TRUE(Logged(u"Item <gun> has no Secondary WorldAnimationTransform(NodeInRoot<body>)"));
  EXPECT_TRUE(Near(root->modelTransform(), Moved({3.0f, 0.0f, 0.0f})));
  // A clip index outside the clips changes nothing.
  root->setAnimationClip(5, 1, 1, 0.0f);
  EXPECT_TRUE(Near(root->modelTransform(), Moved({3.0f, 0.0f, 0.0f})));
}

TEST_F(NodeInRootTest, ASkeletonRootOfAnUnbakedTrackPaintsTheErrorColours) {
  crv::Pointer<crv::Node1> lonely(new crv::NodeInRoot());
  lonely->setName(u"lonely");
  lonely->lua_setAnimationTrack("left");
  crv::Pointer<crv::GeometryNode> geometry = test::MakeGeometry();
  lonely->attachGeometry(geometry.get(), crv::Node1::kRigid);
  lonely->setAnimationClip(0, 1, 1, 0.0f);
  EXPECT_TRUE(Logged(u"NodeInRoot <lonely> has no all RootTransforms Inited"));
  EXPECT_EQ(geometry->diffuse(), crv::NodeInRoot::kErrorColour);
  EXPECT_EQ(geometry->ambient(), crv::NodeInRoot::kErrorColour);
}

TEST_F(NodeInRootTest, ThreeLevelsBecomeSkeletonRootsKeepingTheirContentAndComeBack) {
  crv::Pointer<crv::Item> item(new crv::Item());
  crv::Pointer<crv::Node1> a = MakeNode(u"a");
  crv::Pointer<crv::Node1> b = MakeNode(u"b");
  crv::Pointer<crv::Node1> c = MakeNode(u"fire0");
  a->attachChild(b.get());
  b->attachChild(c.get());
  const crv::Node1* levels[] = {a.get(), b.get(), c.get()};
  crv::Pointer<crv::GeometryNode> geometries[3];
  for (int i = 0; i < 3; ++i) {
    geometries[i] = test::MakeGeometry();
    const_cast<crv::Node1*>(levels[i])->attachGeometry(geometries[i].get(), crv::Node1::kRigid);
    const_cast<crv::Node1*>(levels[i])->setPosition({static_cast<float>(i + 1), 0.0f, 0.0f});
  }
  item->insertNodesTree(a.get());
  item->insertIntoScene(&scene);
  a = nullptr;
  b = nullptr;
  c = nullptr;

  struct Expect {
    const char16_t* name;
    float x;
  };
  const Expect expected[] = {{u"a", 1.0f}, {u"b", 2.0f}, {u"fire0", 3.0f}};
  for (const int32_t type : {crv::CRV_NODE1_IN_ROOT, crv::CRV_NODE1}) {
    SCOPED_TRACE(type);
    item->getNode(0)->makeSkeletonRoot();
    crv::Node1* root = item->getNode(0);
    crv::Node1* node = root;
    for (int i = 0; i < 3; ++i) {
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->getType(), type);
      EXPECT_EQ(std::u16string(node->getName()), expected[i].name);
      EXPECT_EQ(node->localTransform().translation.x, expected[i].x);
      ASSERT_EQ(node->geometryNodes().size(), 1u);
      EXPECT_EQ(node->geometryNodes()[0], geometries[i]);
      EXPECT_EQ(node->skeletonRoot(), root);
      EXPECT_EQ(node->ownerItem(), item.get());
      EXPECT_EQ(node->parent(), i == 0 ? nullptr : levels[i - 1]);
      levels[i] = node;
      node = node->children().empty() ? nullptr : node->children()[0].get();
    }
    EXPECT_EQ(item->getFunctionNode(crv::FN_FIRE0, 0), levels[2]);
    // The converted root keeps the old one's place in the scene.
    EXPECT_TRUE(root->inScene());
  }
}

// The skeleton root shows a frame over its whole tree in the recursion's order; a node that
// cannot show it (its clip list is shorter, or its track has no baked frames) leaves its own
// subtree as it was, and the nodes after that subtree still show the frame.
TEST_F(NodeInRootTest, ASkeletonRootPassesOverTheSubtreeOfANodeThatCannotShowTheFrame) {
  for (const char16_t* track : {u"body", u"left"}) {
    for (uint32_t j = 0; j < 10; ++j) {
      Track(track)->storeWorldTransformation(j, Moved({static_cast<float>(j), 0.0f, 0.0f}));
    }
  }
  ASSERT_FALSE(Track(u"right")->hasWorldTransformations());
  const auto Root = [](const char16_t* name, const char* track) {
    crv::Pointer<crv::Node1> node(new crv::NodeInRoot());
    node->setName(name);
    node->lua_setAnimationTrack(track);
    return node;
  };
  // root (two clips) - a (one clip) - a1 (two clips); root - b (two clips) - b1 (unbaked) -
  // b2 (two clips); root - c (two clips). Attached from the top, so every node's skeleton root
  // is the root.
  crv::Pointer<crv::Node1> root = Root(u"root", "body");
  crv::Pointer<crv::Node1> a = Root(u"a", "left");
  crv::Pointer<crv::Node1> a1 = Root(u"a1", "body");
  crv::Pointer<crv::Node1> b = Root(u"b", "body");
  crv::Pointer<crv::Node1> b1 = Root(u"b1", "right");
  crv::Pointer<crv::Node1> b2 = Root(u"b2", "body");
  crv::Pointer<crv::Node1> c = Root(u"c", "body");
  root->attachChild(a.get());
  a->attachChild(a1.get());
  root->attachChild(b.get());
  b->attachChild(b1.get());
  b1->attachChild(b2.get());
  root->attachChild(c.get());
  crv::Pointer<crv::GeometryNode> geometry = test::MakeGeometry();
  b1->attachGeometry(geometry.get(), crv::Node1::kRigid);
  ASSERT_EQ(b2->skeletonRoot(), root.get());

  struct Step {
    int32_t clip;
    int32_t frame;
    // The x each node stands at afterwards, in the order root, a, a1, b, b1, b2, c.
    float x[7];
    // Whether b1 reports its missing frames.
    bool reported;
  };
  const Step steps[] = {
      // Clip 1 is outside the lists of a and b1 (one clip each): their subtrees keep their pose.
      {1, 6, {6.0f, 0.0f, 0.0f, 6.0f, 0.0f, 0.0f, 6.0f}, false},
      // b1's track has no baked frames.
      {0, 3, {3.0f, 3.0f, 3.0f, 3.0f, 0.0f, 0.0f, 3.0f}, true},
  };
  const crv::Node1* nodes[] = {root.get(), a.get(), a1.get(), b.get(), b1.get(), b2.get(), c.get()};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.clip);
    log.Clear();
    root->setAnimationClip(step.clip, step.frame, step.frame, 0.0f);
    for (size_t i = 0; i < 7; ++i) {
      EXPECT_EQ(nodes[i]->modelTransform().translation.x, step.x[i]) << i;
    }
    EXPECT_EQ(Logged(u"NodeInRoot <b1> has no all RootTransforms Inited"), step.reported);
    EXPECT_EQ(geometry->diffuse() == crv::NodeInRoot::kErrorColour, step.reported);
  }
  root->dispose();
}

}  // namespace
