// Skeleton roots: baking the world frames of a tree's tracks, clip frames shown through baked
// frames with the failure messages, and the conversion of a plain tree and back.
#include <gtest/gtest.h>

#include "engine/Scene/AnimationTrack.h"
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

}  // namespace
