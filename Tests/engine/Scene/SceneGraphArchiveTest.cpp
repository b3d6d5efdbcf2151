// The scene graph's saved form: its roots with their trees come back, and an update after the
// load recomputes the loaded trees.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/ClassIds.h"
#include "engine/Core/Pointer.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneGraph.h"
#include "tests/engine/Archive/EngineArchivePass.h"

namespace {

// Saves a graph with one root and one child, disposes it, and loads the bytes into new objects,
// which are then read, moved and updated. The engine's classes have to be registered first, since
// the load makes objects from their stored types. The first graph lives in a scope of its own, so
// only the bytes carry over.
TEST(SceneGraphArchive, RootsComeBackAndAnUpdateAfterTheLoadRecomputes) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  std::vector<uint8_t> bytes;
  {
    crv::Pointer<crv::SceneGraph> graph(new crv::SceneGraph());
    crv::Pointer<crv::Node1> root(new crv::Node1());
    crv::Pointer<crv::Node1> child(new crv::Node1());
    root->setName(u"hull");
    // The name alone gives the child its FN_GUNTOWER0 function, which is checked after the load.
    child->setName(u"guntower0");
    root->attachChild(child.get());
    child->setPosition({0.0f, 1.0f, 0.0f});
    graph->addRoot(root.get());
    root->setPosition({10.0f, 0.0f, 0.0f});
    graph->update(0.0f, 0.0f, nullptr);
    crv::Object* object = graph.get();
    bytes = test::SavePass([&](kv::Archive& ar) { crv::archive::crossReference(ar, object); });
    graph->dispose();
  }

  crv::Object* loaded = nullptr;
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::crossReference(ar, loaded); }));
  // The archive hands back a base pointer; an object of another class would make the cast null and
  // stop the test below.
  const crv::Pointer<crv::SceneGraph> graph(dynamic_cast<crv::SceneGraph*>(loaded));
  ASSERT_TRUE(graph);
  EXPECT_EQ(graph->getType(), crv::CRV_SCENE_GRAPH);
  ASSERT_EQ(graph->rootNodes().size(), 1u);
  crv::Node1& root = *graph->rootNodes()[0];
  ASSERT_EQ(root.children().size(), 1u);
  crv::Node1& child = *root.children()[0];
  EXPECT_EQ(child.parent(), &root);
  EXPECT_TRUE(child.hasFunction(crv::FN_GUNTOWER0));
  // Read before any update of the loaded graph: (10, 0, 0) after (0, 1, 0).
  EXPECT_EQ(child.getWorldTransformation().translation, (crvVec3{10.0f, 1.0f, 0.0f}));

  // Run on: a move after the load is recomputed by the next update.
  root.setPosition({20.0f, 0.0f, 5.0f});
  graph->update(0.1f, 0.1f, nullptr);
  EXPECT_EQ(child.getWorldTransformation().translation, (crvVec3{20.0f, 1.0f, 5.0f}));
  EXPECT_TRUE(graph->updatedRoots().empty());
  graph->dispose();
}

}  // namespace
