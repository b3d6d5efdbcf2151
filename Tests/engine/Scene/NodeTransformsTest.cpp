// Node transforms: setters queue the skeleton root once, the scene graph's update recomputes it,
// a read between brings it up to date, and the geometry receives world and bone transforms by
// binding. Attaching and detaching keep the order rules and the placement.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Core/EngineStartUpValues.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Scene/SceneNodeFixture.h"

namespace {

using test::MakeGeometry;
using test::MakeNode;
using test::Moved;
using test::Near;
using test::QuarterTurnY;

// Builds small node trees, changes them through setters, attaches and detaches, and compares the
// stored transforms with hand-worked ones. Most cases take the same path: a change queues the
// tree's root in the fixture's graph, then graph->update or a direct collectRenderables recomputes
// it. What a test reads matters: modelTransform returns the stored result, stale until a
// recomputation, while getWorldTransformation first brings the tree up to date. A root queues
// itself even when addRoot was never called for it, so several cases leave that call out.
class NodeTransforms : public test::SceneGraphTest {};

TEST(TransformMaths, ComposingAppliesTheRightHandSideFirstAndTheInverseUndoesIt) {
  const crvMat34 p = QuarterTurnY({1.0f, 2.0f, 3.0f});
  const crvMat34 l = Moved({1.0f, 0.0f, 0.0f});
  // (1, 0, 0) moved to (2, 0, 0), turned to (0, 0, -2), moved by (1, 2, 3).
  const crvVec3 mapped = compose(p, l).transform({1.0f, 0.0f, 0.0f});
  // The other order would give (2, 2, 2): turned to (0, 0, -1), moved to (1, 2, 2), then by (1, 0,
  // 0). So x and z tell the two orders apart.
  EXPECT_NEAR(mapped.x, 1.0f, 1e-5f);
  EXPECT_NEAR(mapped.y, 2.0f, 1e-5f);
  EXPECT_NEAR(mapped.z, 1.0f, 1e-5f);
  EXPECT_TRUE(Near(compose(inverse(p), p), crvMat34()));
  EXPECT_TRUE(Near(compose(p, inverse(p)), crvMat34()));
}

TEST_F(NodeTransforms, TwoSettersInOneFrameQueueTheRootOnceAndTheUpdateRecomputesIt) {
  auto root = MakeNode();
  auto child = MakeNode();
  root->attachChild(child.get());
  graph->addRoot(root.get());
  // Works off what addRoot queued, so that the count below comes from the two setters alone.
  graph->update(0.0f, 0.0f, nullptr);
  ASSERT_TRUE(graph->updatedRoots().empty());

  child->setPosition({1.0f, 0.0f, 0.0f});
  root->setPosition({0.0f, 5.0f, 0.0f});
  // The child's setter queues its skeleton root, not the child. The root's own setter then finds
  // updateQueued set and adds no second entry.
  EXPECT_EQ(graph->updatedRoots().size(), 1u);
  EXPECT_TRUE(root->updateQueued());
  EXPECT_TRUE(Near(child->modelTransform(), crvMat34())) << "setters never recompute";

  graph->update(0.0f, 0.0f, nullptr);
  EXPECT_FALSE(root->updateQueued());
  // The root's (0, 5, 0) applied after the child's (1, 0, 0).
  EXPECT_TRUE(Near(child->modelTransform(), Moved({1.0f, 5.0f, 0.0f})));
  EXPECT_TRUE(Near(root->modelTransform(), root->localTransform())) << "a root's model transform is its local one";
}

TEST_F(NodeTransforms, AReadBetweenTwoSettersRecomputesAndTheSecondSetterQueuesAgain) {
  auto root = MakeNode();
  auto child = MakeNode();
  root->attachChild(child.get());
  graph->update(0.0f, 0.0f, nullptr);

  root->setPosition({2.0f, 0.0f, 0.0f});
  // The read goes through the child but recomputes from the root, which clears the root's flag.
  // The root's entry in updatedRoots stays, as the size of 2 below shows.
  EXPECT_TRUE(Near(child->getWorldTransformation(), Moved({2.0f, 0.0f, 0.0f})));
  EXPECT_FALSE(root->updateQueued());
  // With the flag cleared, this setter can't tell that an entry is still listed and adds another.
  // The list may therefore hold a root twice, and the update has to cope with that.
  root->setPosition({3.0f, 0.0f, 0.0f});
  ASSERT_EQ(graph->updatedRoots().size(), 2u);
  EXPECT_EQ(graph->updatedRoots()[0], root.get());
  EXPECT_EQ(graph->updatedRoots()[1], root.get());
  graph->update(0.0f, 0.0f, nullptr);
  EXPECT_TRUE(Near(child->getWorldTransformation(), Moved({3.0f, 0.0f, 0.0f})));
}

TEST_F(NodeTransforms, TheWorldTransformIsThePlacementAfterTheModelTransform) {
  auto root = MakeNode();
  const crvMat34 itemWorld = QuarterTurnY({10.0f, 0.0f, 0.0f});
  // The placement holds addresses, not copies, so itemWorld has to outlive every read made through
  // it.
  const crv::rRootTransforms placement{&crv::kIdentityTransform, &itemWorld};
  root->bindPlacement(&placement, nullptr);
  root->setPosition({1.0f, 0.0f, 0.0f});
  // The model transform acts first: (1, 0, 0) is turned to (0, 0, -1) and moved to (10, 0, -1).
  // The other order would put the node at (11, 0, 0).
  EXPECT_TRUE(Near(root->getWorldTransformation(), compose(itemWorld, Moved({1.0f, 0.0f, 0.0f}))));

  // Setting a world transform back gives the same local transform.
  auto child = MakeNode();
  root->attachChild(child.get());
  const crvMat34 target = QuarterTurnY({4.0f, 5.0f, 6.0f});
  // The setter has to take the parent's world transform back out. That is a quarter turn at (10,
  // 0, -1), so the child's local transform becomes an unturned move by (-7, 5, -6).
  child->setWorldTransformation(target);
  EXPECT_TRUE(Near(child->getWorldTransformation(), target));
}

TEST_F(NodeTransforms, ASelectionNodeKeepsItsPositionButNotItsParentsTurn) {
  auto root = MakeNode();
  auto marker = MakeNode();
  marker->setFunctionBit(crv::FN_SELECTION);
  root->attachChild(marker.get());
  root->setLocalTransform(QuarterTurnY({0.0f, 0.0f, 0.0f}));
  marker->setPosition({1.0f, 0.0f, 0.0f});
  auto geometry = MakeGeometry();
  marker->attachGeometry(geometry.get(), crv::Node1::kRigid);
  graph->update(0.0f, 0.0f, nullptr);

  // The root's turn still carries the position from (1, 0, 0) to (0, 0, -1), but the marker's own
  // rotation stays the identity. An ordinary child would have the quarter turn here as well.
  EXPECT_TRUE(Near(marker->modelTransform(), Moved({0.0f, 0.0f, -1.0f})));
  EXPECT_TRUE(Near(geometry->worldTransformation(), Moved({0.0f, 0.0f, -1.0f})));
}

TEST_F(NodeTransforms, SkinnedGeometryOfBone3TakesOnlyItsBoneAndBone0AlsoTheWorld) {
  auto root = MakeNode();
  // The arguments are a translation followed by a quaternion with w last, so 0, 0, 0, 1 means no
  // rotation.
  root->setTransformation(1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  root->setOffsetTransformation(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  auto bone3 = MakeGeometry(4);
  auto bone0 = MakeGeometry(4);
  auto ignored = MakeGeometry(4);
  // The second argument is the binding: a bone index, or one of the constants kRigid and kIgnored.
  root->attachGeometry(bone3.get(), 3);
  root->attachGeometry(bone0.get(), 0);
  root->attachGeometry(ignored.get(), crv::Node1::kIgnored);
  ASSERT_TRUE(root->hasSkinnedGeometry());
  graph->update(0.0f, 0.0f, nullptr);

  // The skin transform: the model transform after the inverse bind offset.
  const crvMat34 skin = Moved({0.0f, 2.0f, 3.0f});
  // The inverse offset moves by (-1, 0, 0) first and the model transform by (1, 2, 3) after it,
  // which leaves (0, 2, 3).
  EXPECT_TRUE(Near(root->skinTransform(), skin));
  EXPECT_TRUE(Near(bone3->bone(3).primary, skin));
  EXPECT_TRUE(Near(bone3->worldTransformation(), crvMat34())) << "bone 3 gets no world transform";
  EXPECT_TRUE(Near(bone0->bone(0).primary, skin));
  EXPECT_TRUE(Near(bone0->worldTransformation(), skin));
  // Identity here means untouched: the update passes over a geometry bound as kIgnored, though it
  // stays attached.
  EXPECT_TRUE(Near(ignored->bone(0).primary, crvMat34()));
  EXPECT_TRUE(Near(ignored->worldTransformation(), crvMat34()));
}

TEST_F(NodeTransforms, RigidGeometryTakesTheWorldAndBone0TheModelTransform) {
  auto root = MakeNode();
  const crvMat34 itemWorld = Moved({0.0f, 0.0f, 7.0f});
  const crv::rRootTransforms placement{&crv::kIdentityTransform, &itemWorld};
  auto geometry = MakeGeometry();
  root->attachGeometry(geometry.get(), crv::Node1::kRigid);
  root->bindPlacement(&placement, nullptr);
  root->setPosition({1.0f, 0.0f, 0.0f});
  graph->update(0.0f, 0.0f, nullptr);
  // The world transform includes the placement, (0, 0, 7) after (1, 0, 0). Bone 0, checked next,
  // gets the model transform without it.
  EXPECT_TRUE(Near(geometry->worldTransformation(), Moved({1.0f, 0.0f, 7.0f})));
  EXPECT_TRUE(Near(geometry->bone(0).primary, Moved({1.0f, 0.0f, 0.0f})));
  EXPECT_TRUE(Near(geometry->bone(0).secondary, crvMat34())) << "a single-state owner sets no secondary transform";
}

TEST_F(NodeTransforms, AnOffsetWithASingularRotationStoresTheIdentityAndTheNegatedTranslation) {
  auto node = MakeNode();
  // q = (0, 0.5, 0.5, 0) gives the rows (0, 0, 0), (0, .5, .5), (0, .5, .5): determinant exactly 0.
  node->setOffsetTransformation(1.0f, 2.0f, 3.0f, 0.0f, 0.5f, 0.5f, 0.0f);
  // A matrix with determinant 0 has no inverse, so the rotation falls back to the identity and
  // only the translation is negated. The comparison can be exact because negating a float loses
  // nothing.
  EXPECT_EQ(node->inverseOffsetTransform(), Moved({-1.0f, -2.0f, -3.0f}));
  EXPECT_FALSE(node->updateQueued()) << "the offset queues nothing";

  // An invertible offset replaces the stored fallback completely; nothing of the first call
  // remains.
  node->setOffsetTransformation(0.0f, 0.0f, 4.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(node->inverseOffsetTransform(), Moved({0.0f, 0.0f, -4.0f}));
}

TEST_F(NodeTransforms, DetachingTheFirstOfThreeChildrenMovesTheLastIntoItsPlace) {
  auto parent = MakeNode();
  auto a = MakeNode();
  auto b = MakeNode();
  auto c = MakeNode();
  const crvMat34 itemWorld = Moved({5.0f, 0.0f, 0.0f});
  const crv::rRootTransforms placement{&crv::kIdentityTransform, &itemWorld};
  parent->bindPlacement(&placement, nullptr);
  for (crv::Node1* child : {a.get(), b.get(), c.get()}) parent->attachChild(child);
  // The addresses are compared, not the values: the child refers to the very matrix its parent was
  // bound to.
  EXPECT_EQ(a->placement().transform, &itemWorld) << "a child takes its parent's placement";
  EXPECT_EQ(a->skeletonRoot(), parent.get());

  // Removal fills the gap with the last element instead of shifting, so [a, b, c] becomes [c, b].
  // An index into children() may name another node after a detach.
  parent->detachChild(a.get());
  ASSERT_EQ(parent->children().size(), 2u);
  EXPECT_EQ(parent->children()[0].get(), c.get());
  EXPECT_EQ(parent->children()[1].get(), b.get());
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(a->placement().transform, &crv::kIdentityMat34) << "the placement falls back, never null";
  EXPECT_EQ(a->placement().matrix, &crv::kIdentityTransform);
  EXPECT_EQ(a->getRefCount(), 1) << "the parent's reference is released";
}

// The recomputation keeps the order of a tree's nodes between frames: every change of a child
// list anywhere must reach it.
TEST_F(NodeTransforms, ARecomputedTreeFollowsLaterAttachesDetachesAndReplacements) {
  auto root = MakeNode();
  auto a = MakeNode();
  auto b = MakeNode();
  root->attachChild(a.get());
  a->attachChild(b.get());
  graph->addRoot(root.get());
  // This recomputation records the walk order root, a, b. The attach below happens two levels
  // under the root and still has to make that record out of date.
  graph->update(0.0f, 0.0f, nullptr);

  auto c = MakeNode();
  c->setPosition({0.0f, 0.0f, 1.0f});
  b->attachChild(c.get());
  root->setPosition({1.0f, 0.0f, 0.0f});
  graph->update(0.0f, 0.0f, nullptr);
  EXPECT_TRUE(Near(c->modelTransform(), Moved({1.0f, 0.0f, 1.0f}))) << "a grandchild attached after a recomputation";

  // Takes b and c out of the root's walk along with a. If the old order were still used, c would
  // move on to (2, 0, 1).
  root->detachChild(a.get());
  root->setPosition({2.0f, 0.0f, 0.0f});
  graph->update(0.0f, 0.0f, nullptr);
  EXPECT_TRUE(Near(c->modelTransform(), Moved({1.0f, 0.0f, 1.0f}))) << "a detached subtree is not recomputed";
  EXPECT_TRUE(Near(root->modelTransform(), Moved({2.0f, 0.0f, 0.0f})));

  // A freed subtree leaves nothing behind: the next recomputation meets only live nodes.
  auto d = MakeNode();
  root->attachChild(d.get());
  // Needed so that d is in the recorded order before it leaves; otherwise the release below would
  // prove nothing.
  graph->update(0.0f, 0.0f, nullptr);
  root->detachChild(d.get());
  // Drops the last reference, since the detach released the parent's. A walk order that still
  // named d would now lead into freed memory.
  d = nullptr;
  root->setPosition({3.0f, 0.0f, 0.0f});
  graph->update(0.0f, 0.0f, nullptr);
  EXPECT_TRUE(Near(root->modelTransform(), Moved({3.0f, 0.0f, 0.0f})));
}

// Each tree keeps its recorded walk order until a child list changes in it: a change in one tree
// leaves another's as it was, every kind of change in a tree makes its own out of date, and the
// next recomputation follows the change.
TEST_F(NodeTransforms, AChildListChangeMakesOnlyItsOwnTreesWalkOrderOutOfDate) {
  // Three levels deep, so that a change below the leaf has to be noticed all the way up at the
  // root.
  struct Tree {
    crv::Pointer<crv::Node1> root = MakeNode();
    crv::Pointer<crv::Node1> child = MakeNode();
    crv::Pointer<crv::Node1> leaf = MakeNode();
    Tree() {
      root->attachChild(child.get());
      child->attachChild(leaf.get());
    }
  };
  Tree changed;
  Tree other;
  crv::Pointer<crv::Node1> added = MakeNode();
  added->setPosition({0.0f, 0.0f, 1.0f});
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The entries run in this order and build on each other: the detach needs the first attach, the
  // second attach needs a node without a parent, and the dispose needs that node back in the tree.
  const Change changes[] = {
      {"an attach below the leaf", [&] { changed.leaf->attachChild(added.get()); }},
      {"a detach below the leaf", [&] { changed.leaf->detachChild(added.get()); }},
      {"an attach below the child", [&] { changed.child->attachChild(added.get()); }},
      {"a dispose of the node below the child", [&] { added->dispose(); }},
      {"a conversion of the tree's nodes", [&] { changed.root->convertDescendants(true); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    changed.root->setPosition({1.0f, 0.0f, 0.0f});
    // Recomputes each tree directly, without the graph, so that both orders are current again
    // before the next change. A failure then belongs to the change named in the trace.
    changed.root->collectRenderables(nullptr);
    other.root->collectRenderables(nullptr);
    ASSERT_TRUE(changed.root->flatOrderCurrent());
    ASSERT_TRUE(other.root->flatOrderCurrent());
    change.apply();
    EXPECT_FALSE(changed.root->flatOrderCurrent());
    EXPECT_TRUE(other.root->flatOrderCurrent());
  }
  // The conversion's nodes took the places of the plain ones; the next recomputation records them.
  changed.root->collectRenderables(nullptr);
  EXPECT_TRUE(changed.root->flatOrderCurrent());
  // Reached from the root because changed.child and changed.leaf still point to the plain nodes
  // that the conversion replaced.
  EXPECT_EQ(changed.root->children()[0]->children()[0]->getType(), crv::CRV_NODE1_IN_ROOT);
  changed.root->dispose();
  other.root->dispose();
}

// A node attached to a second parent stays listed by the first: a change below it then makes
// both trees' walk orders out of date, so neither walks a node that left.
TEST_F(NodeTransforms, AChangeBelowANodeListedByTwoParentsMakesBothWalkOrdersOutOfDate) {
  // Catches the report that the second attach of a node with a parent makes.
  test::EngineLogCapture log;
  auto first = MakeNode();
  auto second = MakeNode();
  auto shared = MakeNode();
  first->attachChild(shared.get());
  // From here shared->parent() is second, while first still lists the node. Following parent links
  // alone would miss the first tree.
  second->attachChild(shared.get());
  first->collectRenderables(nullptr);
  second->collectRenderables(nullptr);
  ASSERT_TRUE(first->flatOrderCurrent());
  auto below = MakeNode();
  shared->attachChild(below.get());
  // Both orders now include the node below shared, so both have to be dropped when it leaves.
  first->collectRenderables(nullptr);
  second->collectRenderables(nullptr);
  shared->detachChild(below.get());
  // Frees the node, so a recomputation that used the old order would touch freed memory.
  below = nullptr;
  EXPECT_FALSE(first->flatOrderCurrent());
  EXPECT_FALSE(second->flatOrderCurrent());
  first->setPosition({1.0f, 0.0f, 0.0f});
  first->collectRenderables(nullptr);
  EXPECT_TRUE(Near(first->modelTransform(), Moved({1.0f, 0.0f, 0.0f})));
  first->dispose();
  second->dispose();
}

// A class with a collectRenderables of its own in a tree is called for its subtree, once.
TEST_F(NodeTransforms, ANodeThatCollectsItsOwnSubtreeIsCalledAndItsChildrenRecomputed) {
  struct Counting : crv::Node1 {
    void collectRenderables(crv::GeometryManager* context) override {
      ++calls;
      Node1::collectRenderables(context);
    }
    int calls = 0;
  };
  auto root = MakeNode();
  crv::Pointer<Counting> own(new Counting());
  auto below = MakeNode();
  root->attachChild(own.get());
  own->attachChild(below.get());
  graph->addRoot(root.get());
  graph->update(0.0f, 0.0f, nullptr);
  // The first update has already called it; only the calls of the second update are to be counted.
  own->calls = 0;
  own->setPosition({0.0f, 1.0f, 0.0f});
  root->setPosition({1.0f, 0.0f, 0.0f});
  graph->update(0.0f, 0.0f, nullptr);
  // Both the node and its root moved, yet the one walk over the tree calls it a single time.
  EXPECT_EQ(own->calls, 1);
  EXPECT_TRUE(Near(below->modelTransform(), Moved({1.0f, 1.0f, 0.0f})));
}

TEST_F(NodeTransforms, AttachingAChildThatHasAParentOrDetachingAStrangerIsReported) {
  test::EngineLogCapture log;
  auto first = MakeNode();
  auto second = MakeNode();
  auto child = MakeNode();
  first->attachChild(child.get());
  // Reported, but nothing else happens: the child stays with first.
  second->detachChild(child.get());
  EXPECT_EQ(child->parent(), first.get()) << "a node that is not a child stays where it is";
  // Reported and carried out all the same, unlike the detach: the child's parent becomes second.
  second->attachChild(child.get());
  // Each report is the text of the condition that failed, in call order. The exact comparison also
  // shows that the first, regular attach reported nothing.
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"pkChild->Parent == this", u"pkChild->Parent == NULL"}));
  EXPECT_EQ(child->parent(), second.get());
}

TEST_F(NodeTransforms, DetachingGeometryKeepsTheBindingsParallelAndRecountsSkinning) {
  auto node = MakeNode();
  auto skinned = MakeGeometry(2);
  auto rigid = MakeGeometry();
  auto other = MakeGeometry();
  node->attachGeometry(skinned.get(), 1);
  node->attachGeometry(rigid.get(), crv::Node1::kRigid);
  node->attachGeometry(other.get(), crv::Node1::kIgnored);
  node->detachGeometry(skinned.get());
  ASSERT_EQ(node->geometryNodes().size(), 2u);
  EXPECT_EQ(node->geometryNodes()[0].get(), other.get());
  // Both vectors have to make the same move, from [1, kRigid, kIgnored] to [kIgnored, kRigid]. If
  // only the geometry list did, other would be treated as bound to bone 1.
  EXPECT_EQ(node->geometryBindings(), (std::vector<int32_t>{crv::Node1::kIgnored, crv::Node1::kRigid}));
  // Only a binding to a bone counts as skinning; the kRigid and kIgnored entries that remain
  // don't.
  EXPECT_FALSE(node->hasSkinnedGeometry());
}

TEST_F(NodeTransforms, ANodeWhoseRotationCollapsedReportsNoScale) {
  auto node = MakeNode();
  EXPECT_TRUE(node->hasNonZeroScale());
  // Three zero rows leave no axis with any length, whereas a new node starts with the identity.
  node->setLocalRotation(crvMat33{{}, {}, {}});
  EXPECT_FALSE(node->hasNonZeroScale());
}

}  // namespace
