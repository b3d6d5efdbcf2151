// The scene graph root: new roots are computed at the next update, every queued tree once, roots
// and queued entries leave together, conversions happen once after the recomputation, and a node
// freed while queued leaves the lists first.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/Scene/SceneNodeFixture.h"

namespace {

using test::MakeNode;

// Counts its recomputations and conversions; optionally logs the order of events.
class CountingNode : public crv::Node1 {
 public:
  // The node doesn't own the event list, which has to outlive it; null turns the logging off.
  explicit CountingNode(std::vector<const char*>* events = nullptr) : m_events(events) {}
  void recomputeTransform() override {
    ++recomputes;
    if (m_events != nullptr) m_events->push_back("recompute");
    Node1::recomputeTransform();
  }
  // Leaves out the base call, so a conversion is counted but the node stays as it is.
  void makeSkeletonRoot() override {
    ++conversions;
    if (m_events != nullptr) m_events->push_back("convert");
  }
  int recomputes = 0;
  int conversions = 0;

 private:
  std::vector<const char*>* m_events;
};

class SceneGraphRoot : public test::SceneGraphTest {};

TEST_F(SceneGraphRoot, ANewRootIsRecomputedAtTheNextUpdateEvenWhenNothingMoved) {
  crv::Pointer<CountingNode> root(new CountingNode());
  graph->addRoot(root.get());
  EXPECT_EQ(root->getRefCount(), 2) << "the graph holds a reference";
  // Adding a root only queues it; the work waits for the update.
  EXPECT_EQ(root->recomputes, 0);
  graph->update(0.0f, 0.0f, nullptr);
  EXPECT_EQ(root->recomputes, 1);
  graph->update(0.0f, 0.0f, nullptr);
  EXPECT_EQ(root->recomputes, 1) << "an unchanged tree costs nothing";
}

TEST_F(SceneGraphRoot, TwoChangesInOneFrameCostOneRecomputation) {
  crv::Pointer<CountingNode> root(new CountingNode());
  crv::Pointer<CountingNode> child(new CountingNode());
  root->attachChild(child.get());
  graph->addRoot(root.get());
  graph->update(0.0f, 0.0f, nullptr);
  // A baseline, so that recomputations from the set-up don't count.
  const int before = child->recomputes;
  root->setPosition({1.0f, 0.0f, 0.0f});
  child->setPosition({0.0f, 1.0f, 0.0f});
  graph->update(0.0f, 0.0f, nullptr);
  // Both setters queue the same root, and one walk from there reaches the child once.
  EXPECT_EQ(child->recomputes, before + 1);
  EXPECT_TRUE(graph->updatedRoots().empty());
}

TEST_F(SceneGraphRoot, RemovingAQueuedRootDropsBothEntries) {
  auto root = MakeNode();
  auto other = MakeNode();
  graph->addRoot(root.get());
  graph->addRoot(other.get());
  graph->removeRoot(root.get());
  ASSERT_EQ(graph->rootNodes().size(), 1u);
  EXPECT_EQ(graph->rootNodes()[0].get(), other.get());
  // Adding queued both roots. The list holds plain pointers without a reference, so an entry left
  // behind could outlive its node.
  EXPECT_EQ(graph->updatedRoots(), (std::vector<crv::Node1*>{other.get()}));
  EXPECT_EQ(root->getRefCount(), 1);
  graph->removeRoot(root.get());  // not a root any more: nothing
  graph->removeRoot(nullptr);
  EXPECT_EQ(graph->rootNodes().size(), 1u);
}

TEST_F(SceneGraphRoot, TwoConversionRequestsConvertOnceAfterTheRecomputation) {
  std::vector<const char*> events;
  crv::Pointer<CountingNode> root(new CountingNode(&events));
  graph->addRoot(root.get());
  // The call returns the node it was given, also when that node is already queued, as the second
  // call shows.
  EXPECT_EQ(graph->queueSkeletonConversion(root.get()), root.get());
  EXPECT_EQ(graph->queueSkeletonConversion(root.get()), root.get());
  EXPECT_EQ(graph->skeletonConversions().size(), 1u);
  graph->update(0.0f, 0.0f, nullptr);
  // The order matters: a conversion is to find transforms that are already up to date.
  EXPECT_EQ(events, (std::vector<const char*>{"recompute", "convert"}));
  EXPECT_TRUE(graph->skeletonConversions().empty());
}

TEST_F(SceneGraphRoot, ANodeFreedWhileQueuedLeavesTheListsFirst) {
  {
    auto node = MakeNode();
    node->setPosition({1.0f, 2.0f, 3.0f});
    // Puts the node in the second list too, so that freeing it has to clear both. Neither list
    // holds a reference, and it was never added as a root, so the end of the scope frees it.
    graph->queueSkeletonConversion(node.get());
    ASSERT_EQ(graph->updatedRoots().size(), 1u);
  }
  EXPECT_TRUE(graph->updatedRoots().empty());
  EXPECT_TRUE(graph->skeletonConversions().empty());
  graph->update(0.0f, 0.0f, nullptr);  // would read freed memory otherwise (AddressSanitizer)
}

TEST_F(SceneGraphRoot, ReplacingARootKeepsItsPlaceAndResettingWeightsZeroesThem) {
  auto a = MakeNode();
  auto b = MakeNode();
  auto c = MakeNode();
  graph->addRoot(a.get());
  graph->addRoot(b.get());
  // The new root takes the old one's index, turning [a, b] into [c, b], and the graph releases its
  // reference to a.
  graph->replaceRoot(a.get(), c.get());
  graph->replaceRoot(a.get(), b.get());  // absent: nothing
  ASSERT_EQ(graph->rootNodes().size(), 2u);
  EXPECT_EQ(graph->rootNodes()[0].get(), c.get());
  EXPECT_EQ(a->getRefCount(), 1);
  graph->resetRootWeights();
  EXPECT_EQ(c->weight(), 0.0f);
  EXPECT_EQ(b->weight(), 0.0f);
  // No longer a root, so the reset passes it by and it keeps its starting weight of 1.
  EXPECT_EQ(a->weight(), 1.0f);
}

TEST_F(SceneGraphRoot, DisposingEmptiesTheListsAndReleasesTheRoots) {
  auto root = MakeNode();
  // The temporary pointer is gone after this statement, which leaves the parent's reference as the
  // only one.
  root->attachChild(MakeNode().get());
  graph->addRoot(root.get());
  graph->dispose();
  EXPECT_TRUE(graph->rootNodes().empty());
  EXPECT_TRUE(graph->updatedRoots().empty());
  EXPECT_TRUE(root->children().empty()) << "the roots are disposed";
  // Disposing a root empties it but doesn't free it while the test still holds a reference.
  EXPECT_EQ(root->getRefCount(), 1);
  // The graph counts as its own skeleton root, even after it was disposed.
  EXPECT_EQ(graph->skeletonRoot(), graph.get());
}

}  // namespace
