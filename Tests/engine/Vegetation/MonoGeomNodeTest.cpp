// The batched geometry node's member list: members that go before the node leave it, a node that
// goes first leaves its members free, and a member moves between nodes.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Core/Pointer.h"
#include "engine/Vegetation/MonoGeomNode.h"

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

}  // namespace
