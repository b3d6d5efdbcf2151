#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeLink.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

enum class Kind { Simple, Binary, BinaryUnnamed, BinaryDebug };
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Simple: return "Simple";
    case Kind::Binary: return "Binary";
    case Kind::BinaryUnnamed: return "BinaryUnnamed";
    case Kind::BinaryDebug: return "BinaryDebug";
  }
  return "?";
}
void PrintTo(Kind kind, std::ostream* out) { *out << KindName(kind); }

kv::Archive* Make(ArchiveHolder& holder, Kind kind) {
  switch (kind) {
    case Kind::Simple: return holder.CreateSimple();
    case Kind::Binary: return holder.CreateBinary();
    case Kind::BinaryUnnamed: return holder.CreateBinarySigned("SAVE", 0, false);
    case Kind::BinaryDebug: return holder.CreateBinary(1);  // with the text records of state dumps
  }
  return nullptr;
}

template <class T>
Bytes Save(kv::Archive& ar, T& root) {
  kv::kvMemStream stream;
  EXPECT_TRUE(kv::SaveRoot(ar, stream, root));
  return stream.ToBytes();
}

template <class T>
bool Load(kv::Archive& ar, const Bytes& bytes, T& root) {
  Bytes copy = bytes;
  kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), true);
  return kv::LoadRoot(ar, stream, root);
}

// A saved object that holds data-tree nodes: an owned subtree, a node held by value, and a cross
// pointer into the subtree written before the subtree itself.
struct Holder {
  int32_t before = 0;
  kv::kvDMNodeLink* picked = nullptr;
  std::unique_ptr<kv::kvDMNode> tree;
  kv::kvDMNode inPlace;
  int32_t after = 0;

  void Serialize(kv::Archive& ar) {
    ar.Member("m_before", before)
        .Member("Cross(m_picked)", kv::Cross(picked))
        .Member("Owner(m_tree)", tree)
        .Member("m_inPlace", inPlace)
        .Member("m_after", after);
  }
};

kv::kvDMNode* Add(kv::kvDMNode& parent, std::u16string_view name, const Variant& value = Variant()) {
  kv::kvDMNode* child = parent.AddChild(new kv::kvDMNode(name));
  child->setValue(value);
  return child;
}

// The subtree as text: class, names, values with their kinds, attributes and children in order.
std::u16string Describe(kv::kvDMNode& node) {
  std::u16string text = std::u16string(node.GetName()) + u"=" + node.getValue().toWString();
  text += u"(" + std::u16string(1, char16_t(u'0' + node.getValue().kind())) + u")";
  for (const auto& [name, value] : node.kvDMNode::GetAttributes()) text += u" @" + name + u"=" + value;
  if (node.IsLink()) text += u" link";
  text += u"{";
  for (kv::kvDMNode* c = node.kvDMNode::GetFirstChild(); c; c = c->kvDMNode::GetNextSibling()) {
    text += Describe(*c) + u";";
  }
  return text + u"}";
}

void Fill(Holder& h) {
  h.before = 7;
  h.after = -9;
  h.tree = std::make_unique<kv::kvDMNode>(u"unit_template");
  kv::kvDMNode& tree = *h.tree;
  tree.SetAttribute(u"class", u"tank");
  tree.setValue(Variant::fromInt(42));
  kv::kvDMNode* armour = Add(tree, u"armour");
  Add(*armour, u"front", Variant::fromFloat(80.5f));
  Add(*armour, u"side_and_rear_plates", Variant::fromWString(u"welded \u00e9"));
  kv::kvDMNode* crew = Add(tree, u"crew", Variant::fromInt(5));
  crew->SetAttribute(u"role", u"gunner");
  auto* link = new kv::kvDMNodeLink(u"protection", u"../../armour");
  link->kvDMNode::SetAttribute(u"link_path", u" ../../armour\n");
  crew->AddChild(link);
  h.picked = link;
  h.inPlace.SetName(u"held_in_place");
  Add(h.inPlace, u"a", Variant::fromInt(1));
  Add(*Add(h.inPlace, u"b"), u"b1", Variant::fromWString(u"deep"));
}

class NodeInArchive : public testing::TestWithParam<Kind> {};

TEST_P(NodeInArchive, ASubtreeStoredAsAMemberComesBackEqualWithItsLinkAndCrossPointer) {
  Holder saved;
  Fill(saved);
  ArchiveHolder archives;
  kv::Archive* ar = Make(archives, GetParam());
  const Bytes bytes = Save(*ar, saved);

  Holder loaded;
  ASSERT_TRUE(Load(*ar, bytes, loaded));
  EXPECT_EQ(loaded.before, 7);
  EXPECT_EQ(loaded.after, -9);  // the members after the nodes are read in step
  ASSERT_TRUE(loaded.tree);
  EXPECT_EQ(Describe(*loaded.tree), Describe(*saved.tree));
  EXPECT_EQ(loaded.tree->GetChild(u"armour")->GetChild(u"front")->getValue().kind(), Variant::Float);
  EXPECT_EQ(Describe(loaded.inPlace), Describe(saved.inPlace));
  EXPECT_EQ(loaded.inPlace.GetChild(u"b")->GetParent(), &loaded.inPlace);

  // The cross pointer names the loaded link, which found its target path again.
  kv::kvDMNode* crew = loaded.tree->GetChild(u"crew");
  ASSERT_NE(crew, nullptr);
  ASSERT_NE(loaded.picked, nullptr);
  EXPECT_EQ(loaded.picked, crew->kvDMNode::GetFirstChild());
  EXPECT_EQ(loaded.picked->GetTargetPath(), u"../../armour");  // trimmed as a new link's
  EXPECT_EQ(loaded.picked->GetTarget(), loaded.tree->GetChild(u"armour"));
  EXPECT_EQ(loaded.picked->GetChild(u"front"), loaded.tree->GetChild(u"armour")->GetChild(u"front"));

  // Storing what was loaded gives the same bytes.
  EXPECT_EQ(Save(*ar, loaded), bytes);
}

TEST_P(NodeInArchive, OnlyTheSubtreeTravelsAndLoadingReplacesTheOldChildren) {
  struct One {
    kv::kvDMNode* node = nullptr;  // owned
    ~One() { delete node; }
    void Serialize(kv::Archive& ar) { ar.Member("Owner(m_node)", kv::Owner(node)); }
  };
  kv::kvDMNode root(u"root");
  kv::kvDMNode* middle = Add(root, u"middle");
  Add(*middle, u"inner", Variant::fromInt(3));
  Add(root, u"sibling");
  ArchiveHolder archives;
  kv::Archive* ar = Make(archives, GetParam());
  One saved;
  saved.node = middle;
  const Bytes bytes = Save(*ar, saved);
  saved.node = nullptr;  // still root's

  One loaded;
  loaded.node = new kv::kvDMNode(u"old");
  Add(*loaded.node, u"old_child");
  ASSERT_TRUE(Load(*ar, bytes, loaded));
  ASSERT_NE(loaded.node, nullptr);
  EXPECT_EQ(loaded.node->GetParent(), nullptr);
  EXPECT_EQ(loaded.node->kvDMNode::GetNextSibling(), nullptr);
  EXPECT_EQ(Describe(*loaded.node), Describe(*middle));
}

INSTANTIATE_TEST_SUITE_P(Archives, NodeInArchive,
                         testing::Values(Kind::Simple, Kind::Binary, Kind::BinaryUnnamed, Kind::BinaryDebug),
                         [](const testing::TestParamInfo<Kind>& info) { return KindName(info.param); });

// ----- data from outside ---------------------------------------------------------------------

struct Owned {
  std::unique_ptr<kv::kvDMNode> node;
  void Serialize(kv::Archive& ar) { ar.Member("Owner(m_node)", node); }
};

void PutLE(Bytes& out, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The untagged bytes of an Owned whose node has `children` unnamed children without values, as
// a peer would send them: every child's record nests inside its previous sibling's.
Bytes SiblingChain(uint32_t children) {
  kv::kvDMNode probe;
  const uint32_t nodeClass = *kv::PatternFactory<kv::kvDMNode>::getInstance().GetFactoryInfoOf(&probe)->GetId();
  Bytes out;
  auto head = [&out] {
    PutLE(out, 0, 4);                             // name length
    PutLE(out, 11, 4);                            // fixed name array: count, 11 zero units
    for (int i = 0; i < 11; ++i) PutLE(out, 0, 2);
    PutLE(out, 0, 1);                             // value kind none, no payload
    PutLE(out, 0, 1);
    out.insert(out.end(), {4, 1, 0, 0});          // no attributes: a null owned pointer
  };
  auto null = [&out] { PutLE(out, 0, 4), PutLE(out, 0, 1); };
  PutLE(out, 1, 4);                               // the Owned as cross value
  out.insert(out.end(), {11, 1, 1, 0});           // its owned node: id 2, node class
  PutLE(out, 2, 4);
  PutLE(out, nodeClass, 4);
  head();
  null();                                         // parent
  for (uint32_t i = 0; i < children; ++i) {       // first child, then each next sibling
    PutLE(out, 3 + i, 4);
    PutLE(out, 1, 1);
    PutLE(out, nodeClass, 4);
    head();
    PutLE(out, 2, 4), PutLE(out, 0, 1);          // parent: the owned node
    null();                                       // first child
    null();                                       // last child
  }
  null();                                         // the last child's next sibling
  if (children > 0) PutLE(out, 2 + children, 4), PutLE(out, 0, 1); else null();  // last child
  null();                                         // next sibling
  return out;
}

// One loading pass through a new untagged archive, as a message from a peer is read.
bool Receive(const Bytes& bytes, Owned& into) {
  ArchiveHolder archives;
  return Load(*archives.CreateSimple(), bytes, into);
}

TEST(NodeFromOutside, TheHandMadeChainIsWhatTheWriterSends) {
  Owned saved;
  saved.node = std::make_unique<kv::kvDMNode>();
  for (int i = 0; i < 3; ++i) saved.node->AddChild(new kv::kvDMNode());
  ArchiveHolder archives;
  EXPECT_EQ(Save(*archives.CreateSimple(), saved), SiblingChain(3));
}

// A node list nests as deep as it is long: only the archive's element limit bounds it.
TEST(NodeFromOutside, AHundredThousandChildrenNestAsRecordsAndLoad) {
  Owned many;
  ASSERT_TRUE(Receive(SiblingChain(100000), many));
  EXPECT_EQ(many.node->kvDMNode::GetLastChild()->GetParent(), many.node.get());

  const kv::ArchiveLimits defaults = kv::GetArchiveLimits();
  kv::ArchiveLimits small = defaults;
  small.maxElements = 1000;
  kv::SetArchiveLimits(small);
  test::LogCapture log;
  Owned deeper;
  ArchiveHolder archives;
  kv::Archive* ar = archives.CreateSimple();
  const bool loaded = Load(*ar, SiblingChain(1001), deeper);
  kv::SetArchiveLimits(defaults);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(ar->CurrentNode(), nullptr);  // the pass closed every record it opened
}

TEST(NodeFromOutside, MoreNodesThanTheArchiveLimitsAllowFailTheLoad) {
  const kv::ArchiveLimits defaults = kv::GetArchiveLimits();
  kv::ArchiveLimits small = defaults;
  small.maxElements = 11;  // nodes created by one load (and the 11 units of a short name)
  kv::SetArchiveLimits(small);
  Owned atLimit;
  Owned beyond;
  const bool atLimitLoaded = Receive(SiblingChain(11), atLimit);
  test::LogCapture log;
  const bool beyondLoaded = Receive(SiblingChain(12), beyond);
  kv::SetArchiveLimits(defaults);
  EXPECT_TRUE(atLimitLoaded);
  EXPECT_FALSE(beyondLoaded);
  EXPECT_NE(log.Text().find(u"more nodes"), std::u16string::npos);
}

TEST(NodeFromOutside, ASubtreeOfMoreNodesThanReadersTakeIsNotWritten) {
  const kv::ArchiveLimits defaults = kv::GetArchiveLimits();
  kv::ArchiveLimits small = defaults;
  small.maxElements = 100;
  kv::SetArchiveLimits(small);
  Owned atLimit;
  atLimit.node = std::make_unique<kv::kvDMNode>();
  for (uint32_t i = 0; i < 100; ++i) atLimit.node->AddChild(new kv::kvDMNode());
  Owned beyond;
  beyond.node = std::make_unique<kv::kvDMNode>();
  for (uint32_t i = 0; i < 60; ++i) {  // 60 + 60 nodes, never nested deeper than 61
    kv::kvDMNode* child = beyond.node->AddChild(new kv::kvDMNode());
    child->AddChild(new kv::kvDMNode());
  }
  ArchiveHolder archives;
  kv::kvMemStream atLimitStream, beyondStream;
  test::LogCapture log;
  const bool atLimitSaved = kv::SaveRoot(*archives.CreateBinary(), atLimitStream, atLimit);
  const bool beyondSaved = kv::SaveRoot(*archives.CreateBinary(), beyondStream, beyond);
  kv::SetArchiveLimits(defaults);
  EXPECT_TRUE(atLimitSaved);
  EXPECT_FALSE(beyondSaved);
  EXPECT_NE(log.Text().find(u"more nodes"), std::u16string::npos);
}

TEST(NodeFromOutside, DamagedRecordsFailThePassWithoutCrashOrLeak) {
  const Bytes good = SiblingChain(2);
  // Offsets in that chain: the prefix (cross value id, owned pointer header, id, class), a record
  // head, and a child record (id, flag, class, head, three pointers).
  const size_t head = 36, firstChild = 16 + head + 5, childRecord = 9 + head + 15;
  Bytes unknownClass = good;
  unknownClass[firstChild + childRecord + 5] ^= 0x5a;  // the second child's class id
  Bytes wrongParent = good;
  const size_t parentRef = firstChild + 9 + head;  // the first child names the owned node (id 2)
  ASSERT_EQ(wrongParent[parentRef], 2);
  wrongParent[parentRef] = 3;  // ... made to name itself
  Bytes truncated(good.begin(), good.end() - 7);

  test::LogCapture log;
  for (const Bytes* bytes : {&unknownClass, &wrongParent, &truncated}) {
    Owned loaded;
    EXPECT_FALSE(Receive(*bytes, loaded));
  }
  Owned fine;
  EXPECT_TRUE(Receive(good, fine));
}

}  // namespace
