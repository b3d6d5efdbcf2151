// The batched geometry node's member list: members that go before the node leave it, a node that
// goes first leaves its members free, and a member moves between nodes. A scene read with many
// batched nodes takes each back once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Landscape/MonoGeomNode.h"
#include "tests/engine/Scene/SceneManagerFixture.h"

namespace {

class Member final : public crv::MonoGeomMember {
 public:
  void fillMesh(crv::Vertices& /*vertices*/) override {}
};

TEST(MonoGeomNode, AMemberDestroyedFirstLeavesTheListAndANodeDestroyedFirstFreesItsMembers) {
  crv::Pointer<crv::MonoGeomNode> node(new crv::MonoGeomNode());
  auto first = std::make_unique<Member>();
  Member second;
  node->addMember(first.get());
  node->addMember(&second);
  node->addMember(&second);
  ASSERT_EQ(node->members().size(), 2u);
  EXPECT_EQ(second.monoGeomNode(), node.get());
  first.reset();
  ASSERT_EQ(node->members().size(), 1u) << "no dangling member is left to append";
  EXPECT_EQ(node->members()[0], &second);
  node->rebuild();
  node = nullptr;
  EXPECT_EQ(second.monoGeomNode(), nullptr);
}

TEST(MonoGeomNode, AMemberAddedToAnotherNodeLeavesTheFirstAndACopyBelongsToNone) {
  crv::Pointer<crv::MonoGeomNode> a(new crv::MonoGeomNode());
  crv::Pointer<crv::MonoGeomNode> b(new crv::MonoGeomNode());
  Member member;
  a->addMember(&member);
  b->addMember(&member);
  EXPECT_TRUE(a->members().empty());
  EXPECT_EQ(b->members().size(), 1u);
  const Member copy = member;
  EXPECT_EQ(copy.monoGeomNode(), nullptr);
  b->removeMember(&member);
  EXPECT_EQ(member.monoGeomNode(), nullptr);
  b->dispose();
  EXPECT_TRUE(b->members().empty());
}

using MonoGeomNodeScene = test::SceneManagerTest;

TEST_F(MonoGeomNodeScene, ASceneWithManyBatchedNodesRejoinsWithEachRegisteredOnceInTheGeometrysOrder) {
  // As a scene file leaves them: in the global geometry, without their frame-update entries.
  constexpr int kNodes = 2000;
  std::vector<crv::Pointer<crv::MonoGeomNode>> nodes;
  for (int i = 0; i < kNodes; ++i) {
    crv::Pointer<crv::MonoGeomNode> node(new crv::MonoGeomNode());
    const std::string name = "batch" + std::to_string(i);
    node->setName(std::u16string(name.begin(), name.end()).c_str());
    scene->insertGlobalGeometryNode(node.get());
    nodes.push_back(node);
  }
  const size_t geometryBefore = scene->sceneGraph()->geometryNodes().size();
  const size_t entriesBefore = scene->frameUpdateNodes().size();
  crv::MonoGeomNode::rejoinScene(scene);
  crv::MonoGeomNode::rejoinScene(scene);  // a second rejoin finds every node registered
  EXPECT_EQ(scene->sceneGraph()->geometryNodes().size(), geometryBefore) << "no node entered the geometry twice";
  ASSERT_EQ(scene->frameUpdateNodes().size(), entriesBefore + kNodes);
  for (int i = 0; i < kNodes; ++i) {
    const crv::Node1* entry = scene->frameUpdateNodes()[entriesBefore + static_cast<size_t>(i)].get();
    ASSERT_TRUE(crv::MonoGeomNode::isSceneEntry(entry)) << i;
    ASSERT_EQ(std::u16string(entry->getName()), std::u16string(nodes[static_cast<size_t>(i)]->getName())) << i;
  }
  EXPECT_EQ(crv::MonoGeomNode::findInScene(scene, u"batch1999"), nodes.back().get());
  // A node the geometry does not hold yet enters it when it registers.
  crv::Pointer<crv::MonoGeomNode> fresh(new crv::MonoGeomNode());
  fresh->setName(u"fresh");
  fresh->registerWithScene(scene);
  const auto& geometry = scene->sceneGraph()->geometryNodes();
  EXPECT_EQ(std::count(geometry.begin(), geometry.end(), crv::Pointer<crv::GeometryNode>(fresh.get())), 1);
}

}  // namespace
