/*
 * Builds small trees of data nodes and reads them back to pin down names, attributes, sibling
 * links, paths, values, teardown and creation through the class factory. Nodes are allocated with
 * new and handed to a parent by AddChild, or made on the way by SetValueByPath; from then on the
 * parent frees them, while roots live on the stack or in a unique_ptr. Most expectations compare
 * pointers as well as content, because the identity of a node or map is part of what is checked.
 * No data manager is set up here.
 */
#include <gtest/gtest.h>

#include <memory>

#include "zorez/Data/kvDMNode.h"
#include "zorez/Text/StringId.h"

namespace {

using kv::kvDMNode;
using kv::kvString;

TEST(DMNode, NamesUpToTenCharactersStayInlineAndLongerOnesReadBackEqual) {
  // Ten and eleven characters sit on either side of the inline limit. Only the shorter name has
  // its storage checked; the longer one just has to read back equal.
  kvDMNode ten(u"abcdefghij");
  kvDMNode eleven(u"abcdefghijk");
  EXPECT_EQ(ten.GetName(), u"abcdefghij");
  EXPECT_EQ(eleven.GetName(), u"abcdefghijk");
  // The inline name lives inside the node object itself.
  const auto* begin = reinterpret_cast<const char*>(&ten);
  const auto* name = reinterpret_cast<const char*>(ten.GetName().data());
  EXPECT_TRUE(name >= begin && name < begin + sizeof(kvDMNode));
}

TEST(DMNode, RemovingTheLastAttributeLeavesTheSharedEmptyMap) {
  kvDMNode a(u"a");
  kvDMNode b(u"b");
  // b never gets an attribute, so the address of its map stands for the shared empty one.
  // Comparing addresses later shows that a gave up its own map instead of keeping an emptied one.
  const auto* empty = &b.GetAttributes();
  a.SetAttribute(u"x", u"1");
  // Setting the same name again replaces the text, so the single null further down is enough to
  // remove the attribute.
  a.SetAttribute(u"x", u"2");
  ASSERT_NE(a.GetAttribute(u"x"), nullptr);
  EXPECT_EQ(*a.GetAttribute(u"x"), u"2");
  a.SetAttribute(u"x", nullptr);
  EXPECT_FALSE(a.HasAttribute(u"x"));
  EXPECT_EQ(&a.GetAttributes(), empty);
  a.SetAttribute(u"gone", nullptr);  // nothing to remove: nothing happens
  a.SetAttribute(nullptr, u"v");
  EXPECT_TRUE(a.GetAttributes().empty());
}

TEST(DMNode, AttributesIterateInCodeUnitOrderWithPrefixesFirst) {
  kvDMNode n(u"n");
  for (const char16_t* name : {u"b", u"ab", u"a", u"B", u"\u00e9"}) n.SetAttribute(name, u"");
  std::u16string order;
  for (const auto& [name, text] : n.GetAttributes()) order += name + u",";
  EXPECT_EQ(order, u"B,a,ab,b,\u00e9,");
}

TEST(DMNode, ChildrenKeepInsertionOrderAndUnlinkWhenDeletedOrMoved) {
  kvDMNode parent(u"p");
  kvDMNode* a = parent.AddChild(new kvDMNode(u"a"));
  kvDMNode* b = parent.AddChild(new kvDMNode(u"b"));
  kvDMNode* c = parent.AddChild(new kvDMNode(u"c"));
  EXPECT_EQ(parent.GetFirstChild(), a);
  EXPECT_EQ(parent.GetLastChild(), c);
  EXPECT_EQ(c->GetPrevSibling(), b);
  EXPECT_EQ(a->GetPrevSibling(), nullptr);

  delete c;  // the last child: the parent's last pointer moves back
  EXPECT_EQ(parent.GetLastChild(), b);
  EXPECT_EQ(b->GetNextSibling(), nullptr);

  kvDMNode other(u"o");
  other.AddChild(a);  // moving detaches it from its former parent first
  // With c deleted and a moved away, b is the only child left and must have become the first.
  EXPECT_EQ(parent.GetFirstChild(), b);
  EXPECT_EQ(a->GetParent(), &other);

  // Detach unlinks the node and leaves it to the caller, so the unique_ptr has to free it; the
  // parent no longer will.
  std::unique_ptr<kvDMNode> detached(b->Detach());
  EXPECT_EQ(parent.GetFirstChild(), nullptr);
  EXPECT_EQ(parent.GetLastChild(), nullptr);
  EXPECT_EQ(parent.AddChild(nullptr), nullptr);
}

TEST(DMNode, ChildByPathTakesExactNamesAndRefusesEmptyNames) {
  kvDMNode root(u"root");
  // The longer name bc is created before b, so a lookup that accepted a mere prefix would return
  // the wrong node for a/b.
  root.SetValueByPath(u"a/bc", Variant::fromInt(1));
  root.SetValueByPath(u"a/b", Variant::fromInt(2));
  kvDMNode* b = root.GetChildByPath(u"a/b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetName(), u"b");
  EXPECT_EQ(root.GetChildByPath(u"a\\b"), b);
  // A leading, doubled or trailing separator produces an empty name, which fails the whole lookup;
  // a/x fails because no such child exists.
  for (const char16_t* bad : {u"", u"/a/b", u"a//b", u"a/b/", u"a/x", u"/"}) {
    EXPECT_EQ(root.GetChildByPath(bad), nullptr) << kvString(bad).ToUtf8();
  }
}

TEST(DMNode, SetValueByPathCreatesTheMissingNodesAndGetValueByPathReadsThem) {
  kvDMNode node(u"n");
  node.SetValueByPath(u"x/y", Variant::fromInt(7));
  EXPECT_EQ(node.GetValueByPath(u"x/y", Variant::fromInt(-1)).toInt(), 7);
  // The second argument is the fallback that comes back when the path leads nowhere.
  EXPECT_EQ(node.GetValueByPath(u"x/z", Variant::fromInt(-1)).toInt(), -1);

  // An empty name stops the walk; what was created before it stays, no value is set.
  node.SetValueByPath(u"p/q//r", Variant::fromInt(3));
  ASSERT_NE(node.GetChildByPath(u"p/q"), nullptr);
  EXPECT_EQ(node.GetChildByPath(u"p/q")->getValue().kind(), Variant::None);
  EXPECT_EQ(node.GetChildByPath(u"p/q")->GetFirstChild(), nullptr);
}

TEST(DMNode, FullPathNamesEveryNodeFromTheRoot) {
  kvDMNode root(u"root");
  kvString path;
  EXPECT_TRUE(root.GetFullPath(path));
  EXPECT_EQ(path, u"/root");
  root.SetValueByPath(u"settings/game", Variant::fromInt(0));
  // The full path includes the root's own name, while GetChildByPath starts below the node it is
  // called on.
  EXPECT_TRUE(root.GetChildByPath(u"settings/game")->GetFullPath(path));
  EXPECT_EQ(path, u"/root/settings/game");
}

TEST(DMNode, ValuesAreCopiedWithTheirKind) {
  kvDMNode n(u"n");
  {
    // The variant goes out of scope before the node is read, so the node must hold its own copy.
    Variant text = Variant::fromWString(u"hello");
    n.setValue(text);
  }
  EXPECT_EQ(n.getValue().kind(), Variant::Text);
  EXPECT_EQ(n.getValue().toWString(), u"hello");
  n.Clear();
  EXPECT_EQ(n.getValue().kind(), Variant::None);
}

}  // namespace

namespace {

TEST(DMNode, DeletingAVeryDeepTreeNeedsNoDeepStack) {
  auto root = std::make_unique<kv::kvDMNode>(u"root");
  kv::kvDMNode* node = root.get();
  for (int i = 0; i < 200000; ++i) {
    // Each level gets the next link of the chain and then a leaf beside it, 400001 nodes in all
    // with the root. Teardown therefore has to cope with siblings as well as depth.
    node = node->AddChild(new kv::kvDMNode(u"n"));
    node->AddChild(new kv::kvDMNode(u"leaf"));
  }
  root.reset();  // would overflow the stack if it recursed per level
  SUCCEED();
}

}  // namespace

namespace {

TEST(DMNode, BothNodeClassesAreCreatedByName) {
  auto& factory = kv::PatternFactory<kv::kvDMNode>::getInstance();
  const auto* node = factory.GetFactoryInfo("kvDMNode");
  const auto* link = factory.GetFactoryInfo("kvDMNodeLink");
  ASSERT_NE(node, nullptr);
  ASSERT_NE(link, nullptr);
  // The id is the CRC-32 of the name's eight characters, so it can be computed without asking the
  // factory.
  EXPECT_EQ(*node->GetId(), Crc32("kvDMNode", 8));
  EXPECT_EQ(*link->GetId(), StringId::Of("kvDMNodeLink"));
  // The name with the class keyword and namespace leads to the very same entry as the short one.
  EXPECT_EQ(factory.GetFactoryInfo("class kv::kvDMNodeLink"), link);
  // Objects made by id or through the info belong to the caller.
  std::unique_ptr<kv::kvDMNode> created(factory.CreateById(*link->GetId()));
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(created->IsLink());
  std::unique_ptr<kv::kvDMNode> plain(node->Create());
  EXPECT_FALSE(plain->IsLink());
}

}  // namespace
