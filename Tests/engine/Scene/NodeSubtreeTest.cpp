// Subtree operations: queries in depth-first pre-order, a child that leaves during the pending
// check, flags and colours over all geometry, and the bound volumes with their merges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Renderer/BoundVolume.h"
#include "engine/Scene/GeomNodeCollector.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Scene/SceneNodeFixture.h"
#include "tests/engine/Renderer/MeshSets.h"

namespace {

using test::MakeGeometry;
using test::MakeNode;

// A child that takes itself out of its parent the first time it is asked.
class LeavingNode : public crv::Node1 {
 public:
  // The list belongs to the test and is shared by its nodes, so it must be declared before them
  // and outlive them.
  explicit LeavingNode(std::vector<crv::Node1*>& asked) : m_asked(asked) {}
  bool hasPendingChildren() override {
    m_asked.push_back(this);
    // Once detached the node has no parent, so a second call ends here instead of going through
    // null.
    if (parent() == nullptr) return false;
    // Detaching gives up the parent's hold on this node while its own method is still running. The
    // test therefore keeps a pointer to it, so that the node survives until the return.
    parent()->detachChild(this);
    return true;
  }

 private:
  std::vector<crv::Node1*>& m_asked;
};

class RecordingNode : public crv::Node1 {
 public:
  explicit RecordingNode(std::vector<crv::Node1*>& asked) : m_asked(asked) {}
  bool hasPendingChildren() override {
    m_asked.push_back(this);
    // Notes the call and then runs the normal check, so the order of asking is seen without
    // changing the answer.
    return Node1::hasPendingChildren();
  }

 private:
  std::vector<crv::Node1*>& m_asked;
};

// root(a(a1 "gun_x", a2 "gun_y"), b "gun_z")
class NodeSubtree : public test::SceneGraphTest {
 protected:
  // The resulting pre-order, on which the indices in the tests rest, is root 0, a 1, a1 2, a2 3, b
  // 4. Changing the order of these attachments would shift the expected results.
  void SetUp() override {
    SceneGraphTest::SetUp();
    root->attachChild(a.get());
    root->attachChild(b.get());
    a->attachChild(a1.get());
    a->attachChild(a2.get());
  }
  // These initialisers run when the fixture is constructed, so the nodes exist before SetUp links
  // them.
  crv::Pointer<crv::Node1> root = MakeNode(u"root");
  crv::Pointer<crv::Node1> a = MakeNode(u"a");
  crv::Pointer<crv::Node1> a1 = MakeNode(u"gun_x");
  crv::Pointer<crv::Node1> a2 = MakeNode(u"gun_y");
  crv::Pointer<crv::Node1> b = MakeNode(u"gun_z");
};

TEST_F(NodeSubtree, QueriesCountInDepthFirstPreOrder) {
  EXPECT_EQ(root->countNodes(), 5u);
  EXPECT_EQ(root->visitSubtree(0), root.get());
  EXPECT_EQ(root->visitSubtree(3), a2.get());
  // Valid indices run from 0 to the count less one; the count itself, here 5, already gives null.
  EXPECT_EQ(root->visitSubtree(root->countNodes()), nullptr);
  // The number is a zero-based rank among the matches, not among all nodes: gun_x is 0, gun_y 1
  // and gun_z 2, so 3 finds nothing.
  EXPECT_EQ(root->findNthByNameFragment(u"gun_", 1), a2.get());
  EXPECT_EQ(root->findNthByNameFragment(u"gun_", 3), nullptr);
  EXPECT_EQ(root->findNthByName(u"gun_z", 0), b.get());
  EXPECT_EQ(root->findNthByName(u"gun_", 0), nullptr) << "a name matches whole";
  EXPECT_EQ(root->findNthWithFunction(crv::FN_ROOT, 0), root.get());
  // The node named root has FN_ROOT and is not counted under FN_NONE. The matches are therefore a,
  // gun_x and gun_y, and rank 2 is a2; had root been counted, it would be a1.
  EXPECT_EQ(root->findNthWithFunction(crv::FN_NONE, 2), a2.get());
}

TEST_F(NodeSubtree, AChildThatDetachesItselfAtPosition0DoesNotMakeTheNextMissItsTurn) {
  std::vector<crv::Node1*> asked;
  auto parent = MakeNode();
  crv::Pointer<crv::Node1> leaving(new LeavingNode(asked));
  crv::Pointer<crv::Node1> second(new RecordingNode(asked));
  crv::Pointer<crv::Node1> third(new RecordingNode(asked));
  for (crv::Node1* child : {leaving.get(), second.get(), third.get()}) parent->attachChild(child);
  // The children start as leaving, second, third. When the first one leaves, the last is moved
  // into position 0, giving third, second, so the loop has to ask position 0 again before it goes
  // on. The parent answers false even though the leaver returned true.
  EXPECT_FALSE(parent->hasPendingChildren());
  // The leaver's place takes the last child, which is asked next, then the second.
  EXPECT_EQ(asked, (std::vector<crv::Node1*>{leaving.get(), third.get(), second.get()}));
  EXPECT_EQ(parent->children().size(), 2u);
}

TEST_F(NodeSubtree, RemovingAClipWithoutAnAnimatorIsReported) {
  test::EngineLogCapture log;
  root->removeAnimationClipWithTrack(nullptr, u"walk");
  // The whole list of lines is compared, so the message must come exactly once and alone.
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"removeAnimationClipWithTrack no animator or animationTrack== 0"}));
}

TEST_F(NodeSubtree, ObjectFlagsAboveTenBitsStayOnTheNodesAndAreReportedOncePerNode) {
  auto geometry = MakeGeometry();
  a1->attachGeometry(geometry.get(), crv::Node1::kRigid);
  test::EngineLogCapture log;
  // 4096 is bit 12, beyond the ten bits (up to 1023) that are passed on to geometries. The nodes
  // still take the flag. The report comes from each node in pre-order, whether or not it has
  // geometry: gun_y has none and is listed all the same.
  a->setNodeObjectFlag(4096);
  EXPECT_TRUE(a1->testFlags(4096));
  EXPECT_FALSE(geometry->testFlags(4096));
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"Node1::setNodeObjectFlag <a> ignored flag for geometries:4096",
                                                      u"Node1::setNodeObjectFlag <gun_x> ignored flag for geometries:4096",
                                                      u"Node1::setNodeObjectFlag <gun_y> ignored flag for geometries:4096"}));
  // 8 lies within the ten bits, so it goes on to the attached geometry as well.
  a->setNodeObjectFlag(8);
  EXPECT_TRUE(geometry->testFlags(8));
  EXPECT_FALSE(b->testFlags(8)) << "only the subtree";
}

TEST_F(NodeSubtree, ColoursAreSetOverTheSubtreeAndReadFromTheFirstGeometryMet) {
  crv::GeometryNode::Colour diffuse;
  // Either output may be null when the caller does not want that colour; the result tells whether
  // a geometry was found.
  EXPECT_FALSE(root->getGeometryColours(&diffuse, nullptr)) << "no geometry yet";
  auto first = MakeGeometry();
  auto second = MakeGeometry();
  a2->attachGeometry(first.get(), crv::Node1::kRigid);
  b->attachGeometry(second.get(), crv::Node1::kRigid);
  const crv::GeometryNode::Colour red{1.0f, 0.0f, 0.0f, 0.5f};
  root->setGeometryColours(&red, nullptr);
  EXPECT_EQ(second->diffuse(), red);
  EXPECT_EQ(second->ambient(), crv::GeometryNode::Colour()) << "a missing colour is left alone";
  // Gives only b's geometry a red ambient, so that the two geometries differ. Reading from root
  // must then return the default ambient of a2's geometry, which comes earlier in pre-order.
  b->setGeometryColours(nullptr, &red);
  crv::GeometryNode::Colour ambient;
  ASSERT_TRUE(root->getGeometryColours(&diffuse, &ambient));
  EXPECT_EQ(diffuse, red);
  EXPECT_EQ(ambient, crv::GeometryNode::Colour()) << "the first geometry met is a2's";
}

TEST_F(NodeSubtree, ShadersTransparencyAndFadingReachEveryGeometryOfTheSubtree) {
  crv::Pointer<crv::Shader> old(new crv::Shader());
  crv::Pointer<crv::Shader> other(new crv::Shader());
  crv::Pointer<crv::Shader> replacement(new crv::Shader());
  auto first = MakeGeometry();
  auto second = MakeGeometry();
  crv::Pointer<crv::GeometryBody> oldBody(new crv::GeometryBody());
  oldBody->shader = old;
  crv::Pointer<crv::GeometryBody> otherBody(new crv::GeometryBody());
  otherBody->shader = other;
  crv::Pointer<crv::GeometryBody> secondBody(new crv::GeometryBody());
  secondBody->shader = old;
  // The first geometry mixes the old shader with another one, so the test can see that bodies are
  // matched one by one and not replaced per geometry.
  first->addBody(oldBody.get());
  first->addBody(otherBody.get());
  second->addBody(secondBody.get());
  a1->attachGeometry(first.get(), crv::Node1::kRigid);
  b->attachGeometry(second.get(), crv::Node1::kRigid);

  root->changeShader(old.get(), replacement.get());
  EXPECT_EQ(first->bodies()[0]->shader.get(), replacement.get());
  EXPECT_EQ(first->bodies()[1]->shader.get(), other.get()) << "only the old shader is replaced";
  EXPECT_EQ(second->bodies()[0]->shader.get(), replacement.get());

  // Works on a's subtree, which holds only the first geometry. The alpha of 1.5 is cut to 1.0 and
  // the mode is stored as given, while b's geometry keeps the -1 it started with.
  a->setTransparency(1.5f, 3);
  EXPECT_EQ(first->blendMode(), 3);
  EXPECT_EQ(first->diffuse().a, 1.0f) << "the alpha is clamped";
  EXPECT_EQ(second->blendMode(), -1) << "outside the subtree";

  const crv::GeometryNode::Colour faded{1.0f, 1.0f, 1.0f, 0.5f};
  // Unlike the plain colour setter, this call also changes how the geometry is drawn: its blend
  // mode becomes 0 and it is marked as highlighted.
  root->setGeometryColoursAndModes(&faded, nullptr);
  EXPECT_EQ(second->blendMode(), 0);
  EXPECT_TRUE(second->highlighted());

  // A distance of 0 means no fading and is expressed by a flag on the geometry, not by a blend
  // distance of 0.
  root->setDistanceAlphaBlend(0.0f, true);
  EXPECT_TRUE(first->testFlags(crv::GeometryNode::kSkipAlphaDistance)) << "no distance: never faded";
  // A fresh geometry is used because the call over root has already gone through the others; this
  // one starts without the skip flag, so the check does not depend on the earlier call.
  auto third = MakeGeometry();
  b->attachGeometry(third.get(), crv::Node1::kRigid);
  b->setDistanceAlphaBlend(40.0f, true);
  EXPECT_EQ(third->blendDistance(), 40.0f);
  EXPECT_FALSE(third->testFlags(crv::GeometryNode::kSkipAlphaDistance));
}

// A body of four vertices: two of bone 0 at x = 0 and 1, none of bone 1, two of bone 2 at x = 4 and 5.
crv::Pointer<crv::GeometryBody> SkinnedBody() {
  // The two vertices of a bone are opposite corners of its box: bone 0 spans (0,0,0) to (1,1,1)
  // and bone 2 spans (4,0,0) to (5,1,1). The bone list runs parallel to the positions, one index
  // per vertex.
  crv::Pointer<crv::Vertices> vertices(new crv::Vertices());
  test::MeshData mesh;
  mesh.positions = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {4.0f, 0.0f, 0.0f}, {5.0f, 1.0f, 1.0f}};
  mesh.bones = {0, 0, 2, 2};
  test::WriteMesh(*vertices, mesh);
  crv::Pointer<crv::GeometryBody> body(new crv::GeometryBody());
  body->vertices = vertices;
  return body;
}

TEST_F(NodeSubtree, TheVolumeOverAnEmptyBoneIsTheUnionOfTheOthers) {
  auto geometry = MakeGeometry(3);
  // The temporary pointer lives only to the end of this statement, so the geometry's own reference
  // is what keeps the body alive afterwards.
  geometry->addBody(SkinnedBody().get());
  auto node = MakeNode();
  // The second argument is a bone index here, where other tests pass kRigid. The same geometry is
  // attached three times, and each attachment adds the box of its own bone.
  node->attachGeometry(geometry.get(), 0);
  node->attachGeometry(geometry.get(), 1);
  node->attachGeometry(geometry.get(), 2);
  crv::BoundVolume volume;
  // Bones 0 and 2 together span x from 0 to 5, which puts the centre at 2.5; bone 1 has no
  // vertices and adds nothing.
  node->computeBoundVolume(volume);
  EXPECT_EQ(volume.minimum, (crvVec3{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(volume.maximum, (crvVec3{5.0f, 1.0f, 1.0f}));
  EXPECT_EQ(volume.centre, (crvVec3{2.5f, 0.5f, 0.5f}));

  crv::BoundVolume none;
  auto empty = MakeNode();
  empty->computeBoundVolume(none);
  EXPECT_TRUE(none.isEmpty());
  root->attachChild(node.get());
  crv::BoundVolume subtree;
  // No other node under root has geometry, so the subtree's box must equal that of the single
  // node; nodes without geometry must not stretch it.
  root->computeSubtreeBoundVolume(subtree);
  EXPECT_EQ(subtree.minimum, volume.minimum);
  EXPECT_EQ(subtree.maximum, volume.maximum);
}

TEST(BoundVolumeOperations, MergesGrowTakeOverAPointAndIgnoreEmptyOrMissingBoxes) {
  crv::BoundVolume box;
  box.setFromMinMax({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
  crv::BoundVolume other;
  other.setFromMinMax({1.0f, -1.0f, 1.0f}, {3.0f, 1.0f, 1.0f});

  crv::BoundVolume grown = box;
  // Each axis is merged on its own: the minimum of y falls from 0 to -1, the maximum of x rises
  // from 2 to 3. The centre is worked out again from the new corners, as (0 + 3) / 2 = 1.5 shows
  // for x.
  grown.merge(&other);
  EXPECT_EQ(grown.minimum, (crvVec3{0.0f, -1.0f, 0.0f}));
  EXPECT_EQ(grown.maximum, (crvVec3{3.0f, 2.0f, 2.0f}));
  EXPECT_EQ(grown.centre, (crvVec3{1.5f, 0.5f, 1.0f}));

  crv::BoundVolume point;  // all zeros: no extent
  // A box without extent is replaced, not grown: the minimum becomes (1,-1,1). Merging in the
  // origin would have given (0,-1,0).
  point.merge(&other);
  EXPECT_EQ(point.minimum, other.minimum);
  EXPECT_EQ(point.maximum, other.maximum);

  crv::BoundVolume empty;
  ASSERT_TRUE(crv::BoundVolume::computeMinMax(nullptr, &empty.minimum, &empty.maximum, 0) == false);
  const crv::Pointer<crv::GeometryBody> body = SkinnedBody();
  // Succeeds although bone 1 has no vertices, whereas a null body fails. The return value
  // therefore does not tell whether the box holds anything; callers have to ask isEmpty.
  ASSERT_TRUE(crv::BoundVolume::computeMinMax(body.get(), &empty.minimum, &empty.maximum, 1));
  ASSERT_TRUE(empty.isEmpty()) << "a bone without vertices";
  crv::BoundVolume unchanged = box;
  unchanged.merge(&empty);
  unchanged.merge(nullptr);
  EXPECT_EQ(unchanged.minimum, box.minimum);
  EXPECT_EQ(unchanged.maximum, box.maximum);
}

// The source spans x from 0 to 2, so its sphere has centre 1 and radius 1, and the move by 10 puts
// the centre at 11. The corners stay in the source's frame, so after this call sphere and box must
// not be used as if they shared one frame.
TEST(BoundVolumeOperations, ATransformMovesTheSphereButNotTheBox) {
  crv::BoundVolume source;
  source.setFromMinMax({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f});
  crv::BoundVolume moved = source;
  moved.setTransformed(source, test::Moved({10.0f, 0.0f, 0.0f}));
  EXPECT_EQ(moved.centre, (crvVec3{11.0f, 0.0f, 0.0f}));
  EXPECT_EQ(moved.radius, 1.0f);
  EXPECT_EQ(moved.minimum, source.minimum);
  EXPECT_EQ(moved.maximum, source.maximum);
}

TEST(BoundVolumeOperations, AllVerticesCountForANegativeBone) {
  crv::BoundVolume volume;
  const crv::Pointer<crv::GeometryBody> body = SkinnedBody();
  // With -1 the bone indices are ignored and all four vertices count, so x runs from 0 to 5.
  volume.setFromBody(body.get(), -1);
  EXPECT_EQ(volume.minimum, (crvVec3{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(volume.maximum, (crvVec3{5.0f, 1.0f, 1.0f}));
  const crv::Pointer<crv::GeometryBody> bare(new crv::GeometryBody());
  crv::BoundVolume untouched = volume;
  // A body without vertices leaves the earlier box standing instead of clearing it, so a reused
  // volume keeps its old values.
  untouched.setFromBody(bare.get(), -1);
  EXPECT_EQ(untouched.maximum, volume.maximum) << "no vertex data changes nothing";
}

}  // namespace

namespace {

TEST(GeomNodeCollectorEntries, EntriesMergeTheirVolumesButOverlaysAndOutOfRangeIndicesDoNot) {
  crv::Pointer<crv::GeomNodeCollector> collector(new crv::GeomNodeCollector(2));
  auto inside = MakeGeometry();
  inside->localVolume().setFromMinMax({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  auto overlay = MakeGeometry();
  overlay->setOverlay(true);
  // Larger than the other boxes on purpose: if the overlay were merged, the corners checked below
  // would be at -9 and 9.
  overlay->localVolume().setFromMinMax({-9.0f, -9.0f, -9.0f}, {9.0f, 9.0f, 9.0f});
  auto beyond = MakeGeometry();
  beyond->localVolume().setFromMinMax({5.0f, 5.0f, 5.0f}, {6.0f, 6.0f, 6.0f});

  collector->setEntry(inside.get(), 0);
  collector->setEntry(overlay.get(), 1);
  // With two entries the valid indices are 0 and 1. The reference count of 1 below shows that the
  // rejected geometry was not held either.
  collector->setEntry(beyond.get(), 2);  // the count: nothing
  // A null geometry is ignored and does not clear the entry, which is why entry 0 still holds the
  // first geometry.
  collector->setEntry(nullptr, 0);
  EXPECT_EQ(collector->entry(0), inside.get());
  EXPECT_EQ(collector->entry(1), overlay.get());
  EXPECT_EQ(beyond->getRefCount(), 1);
  EXPECT_EQ(collector->localVolume().minimum, (crvVec3{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(collector->localVolume().maximum, (crvVec3{1.0f, 1.0f, 1.0f}));
  // Replacing an entry takes hold of the new geometry and lets go of the old one, leaving the
  // test's pointer as its only owner.
  collector->setEntry(beyond.get(), 0);
  EXPECT_EQ(inside->getRefCount(), 1) << "the entry's old geometry is released";
  EXPECT_EQ(collector->localVolume().maximum, (crvVec3{6.0f, 6.0f, 6.0f}));
  EXPECT_EQ(crv::Pointer<crv::GeomNodeCollector>(new crv::GeomNodeCollector())->entryCount(), 0u);
}

}  // namespace
