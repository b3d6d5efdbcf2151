// Object graphs in the engine's archive forms: crv::Object's own part, shared objects written
// once, references filled in later or never, cycles, crv::Pointer members that own exactly one
// reference, replaced owned members, and tags of the wrong class.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Archive/EngineGraphClasses.h"
#include "tests/engine/Archive/ReferenceCrc32.h"

namespace {

using test::Bytes;
using test::GraphLeaf;
using test::GraphNode;
using test::LoadPass;
using test::SavePass;

// The root of a pass: two crv::Pointer members and a raw cross reference.
struct Root {
  crv::Pointer<crv::Object> first;
  crv::Pointer<crv::Object> second;
  crv::Object* raw = nullptr;
  // The order of these calls is the archive's layout: first, second, raw. PointerAheadBytes spells
  // the same three members by hand, so a change here has to be made there too. The raw member
  // takes no reference, so it is valid only while something else keeps its object alive.
  void serialize(kv::Archive& ar) {
    crv::archive::pointer(ar, first);
    crv::archive::pointer(ar, second);
    crv::archive::crossReference(ar, raw);
  }
};

class EngineObjectGraph : public testing::Test {
 protected:
  // Registration comes first because loading makes objects from the class tags in the bytes. The
  // live counts are static and shared by the tests of the process, so the starting values are kept
  // and compared instead of zero.
  void SetUp() override {
    ASSERT_TRUE(test::RegisterGraphClasses());
    m_nodes = GraphNode::live;
    m_leaves = GraphLeaf::live;
  }
  // Runs after the test body has returned, when its local roots, nodes and holders are already
  // destroyed. An object still counted here therefore has a reference or an owner too many, and a
  // count below the start means one was deleted twice.
  void TearDown() override {
    EXPECT_EQ(GraphNode::live, m_nodes) << "every node made is gone";
    EXPECT_EQ(GraphLeaf::live, m_leaves) << "every leaf made is gone";
  }

 private:
  int m_nodes = 0;
  int m_leaves = 0;
};

// GraphLeaf does not override serialize, so the direct call writes only the part of crv::Object,
// with no object number or class tag before it. The name goes in as "Tree" and is expected as
// "tree" both in the bytes and after loading: letter case does not survive.
TEST_F(EngineObjectGraph, AnObjectsOwnPartIsItsTypeCodeFlagsAndName) {
  GraphLeaf leaf;
  leaf.setFlags(0x81);
  leaf.setName(u"Tree");
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { leaf.serialize(ar); });
  EXPECT_EQ(bytes, Bytes().Signature().Value<int32_t>(1, 1).Value<uint32_t>(2, 0x81).WideText(3, u"tree").Get());

  GraphLeaf loaded;
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { loaded.serialize(ar); }));
  EXPECT_EQ(loaded.getType(), 1);
  EXPECT_EQ(loaded.getFlags(), 0x81u);
  EXPECT_EQ(std::u16string(loaded.getName()), u"tree");
}

TEST_F(EngineObjectGraph, ASharedObjectIsWrittenOnceAndComesBackAsOneObjectWithItsReferences) {
  std::vector<uint8_t> bytes;
  {
    Root root;
    auto* node = new GraphNode;
    node->value = 42;
    root.first = node;
    root.second = node;
    root.raw = node;
    bytes = SavePass([&](kv::Archive& ar) { root.serialize(ar); });
  }
  // Taken after the block above has destroyed the saved graph, so the count holds nothing of it.
  // Three members name the node, yet loading may raise the count by one only; a copy per member
  // would give before + 3.
  const int before = GraphNode::live;
  Root loaded;
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { loaded.serialize(ar); }));
  EXPECT_EQ(GraphNode::live, before + 1) << "one object made";
  ASSERT_NE(loaded.first, nullptr);
  EXPECT_EQ(loaded.second.get(), loaded.first.get());
  EXPECT_EQ(loaded.raw, loaded.first.get());
  EXPECT_EQ(static_cast<GraphNode*>(loaded.first.get())->value, 42);
  EXPECT_EQ(loaded.first->getRefCount(), 2) << "one reference per crv::Pointer, none for the raw pointer";
}

TEST_F(EngineObjectGraph, ACycleIsABackReferenceToTheSameObject) {
  std::vector<uint8_t> bytes;
  {
    Root root;
    auto* node = new GraphNode;
    // The node names itself through a raw member. The save has to recognise an object it is
    // already writing, or it would recurse without end. As peer takes no reference, the count
    // after loading is 1; a counted self-reference would keep the node alive for good and TearDown
    // would report it.
    node->peer = node;
    root.first = node;
    bytes = SavePass([&](kv::Archive& ar) { root.serialize(ar); });
  }
  Root loaded;
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { loaded.serialize(ar); }));
  auto* node = static_cast<GraphNode*>(loaded.first.get());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->peer, node);
  EXPECT_EQ(node->getRefCount(), 1);
}

TEST_F(EngineObjectGraph, AReferenceAheadIsFilledWhenItsObjectIsReadAndOneNeverWrittenIsNull) {
  std::vector<uint8_t> bytes;
  // Declared outside the block so that it is alive when the second archive is saved and its
  // address is taken as an object's identity. No member writes its content, so the loading side
  // gets a number that nothing ever resolves.
  GraphLeaf neverWritten;
  {
    Root root;
    auto* early = new GraphNode;
    auto* later = new GraphLeaf;
    early->ref = later;  // its content comes later, in the second member
    root.first = early;
    root.second = later;
    bytes = SavePass([&](kv::Archive& ar) { root.serialize(ar); });
  }
  Root loaded;
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { loaded.serialize(ar); }));
  // When ref was read, the leaf did not exist yet. The loader had to remember where the member
  // lies and fill it once the second member brought the leaf, so a node must not move in memory
  // while a load is under way.
  EXPECT_EQ(static_cast<GraphNode*>(loaded.first.get())->ref, loaded.second.get());

  std::vector<uint8_t> dangling;
  {
    Root root;
    root.first = new GraphNode;
    static_cast<GraphNode*>(root.first.get())->ref = &neverWritten;
    dangling = SavePass([&](kv::Archive& ar) { root.serialize(ar); });
  }
  Root loadedDangling;
  ASSERT_TRUE(LoadPass(dangling, [&](kv::Archive& ar) { loadedDangling.serialize(ar); }));
  EXPECT_EQ(static_cast<GraphNode*>(loadedDangling.first.get())->ref, nullptr);
}

// Hand-made: the first member names object 1 before the second member writes it in full.
Bytes PointerAheadBytes() {
  // Both cross tags carry object number 1. The byte after the number tells whether content
  // follows: 0 in the first member, 1 in the second, where the class id and the leaf's fields come
  // next. The third member is the null node.
  Bytes bytes;
  bytes.Signature();
  bytes.Tag(Bytes::kValue, 1, 1).Tag(Bytes::kCross, 1, 1).Raw<int32_t>(1).Raw<uint8_t>(0).End().End();
  bytes.Tag(Bytes::kValue, 2, 1).Tag(Bytes::kCross, 1, 1).Raw<int32_t>(1).Raw<uint8_t>(1);
  // The class id is the CRC-32 of the name given at registration, "test::GraphLeaf", and not of
  // kTypeName, which has "class " in front.
  bytes.Raw<uint32_t>(test::ReferenceCrc32("test::GraphLeaf"));
  // The fields of crv::Object for a fresh leaf: type code 1, flags 0 and, as field 3, a text of
  // length 0. They follow the same numbering as the bytes expected in the first test.
  bytes.Value<int32_t>(1, 1).Value<uint32_t>(2, 0).Tag(Bytes::kValue, 3, 1).Value<uint32_t>(1, 0).End();
  bytes.End().End();
  bytes.Tag(Bytes::kNull, 1, 0).End();
  return bytes;
}

TEST_F(EngineObjectGraph, APointerFilledInLaterTakesItsReferenceThen) {
  Root loaded;
  ASSERT_TRUE(LoadPass(PointerAheadBytes().Get(), [&](kv::Archive& ar) { loaded.serialize(ar); }));
  ASSERT_NE(loaded.first, nullptr);
  EXPECT_EQ(loaded.first.get(), loaded.second.get());
  // One reference per member. The first was empty when it was read, so its reference is taken at
  // the moment it is filled; with a count of 1 the two members would release the leaf twice.
  EXPECT_EQ(loaded.first->getRefCount(), 2);
  EXPECT_EQ(loaded.raw, nullptr);
}

TEST_F(EngineObjectGraph, APointerMemberReleasesItsOldObjectAndOwnsOneReferenceToTheNewOne) {
  std::vector<uint8_t> bytes;
  {
    Root root;
    root.first = new GraphLeaf;
    bytes = SavePass([&](kv::Archive& ar) { root.serialize(ar); });
  }
  // A second holder keeps the old leaf alive through the load. Its count can then still be read,
  // going from 2 to 1, and its address cannot be given to the new leaf, which makes the comparison
  // of the two pointers meaningful.
  crv::Pointer<crv::Object> keep(new GraphLeaf);
  Root loaded;
  loaded.first = keep;
  ASSERT_EQ(keep->getRefCount(), 2);
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { loaded.serialize(ar); }));
  EXPECT_EQ(keep->getRefCount(), 1) << "the old object lost the member's reference";
  ASSERT_NE(loaded.first, nullptr);
  EXPECT_NE(loaded.first.get(), keep.get());
  EXPECT_EQ(loaded.first->getRefCount(), 1);
}

TEST_F(EngineObjectGraph, AReplacedOwnedMemberIsDeletedAndAnAbsentOneKeepsItsObject) {
  std::vector<uint8_t> bytes;
  {
    GraphNode node;
    node.owned = new GraphLeaf;
    bytes = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, node); });
  }
  // Counted before the loaded node gets its first leaf, so leaves + 1 below stands for exactly one
  // leaf: the new one with the old one gone. Two would be a leak.
  const int leaves = GraphLeaf::live;
  GraphNode loaded;
  loaded.owned = new GraphLeaf;
  crv::Object* old = loaded.owned;
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, loaded); }));
  // The addresses are sure to differ only if the new leaf is made while the old one still exists.
  // Deleting first would let the allocator hand out the same address again.
  EXPECT_NE(loaded.owned, old);
  EXPECT_NE(loaded.owned, nullptr);
  EXPECT_EQ(GraphLeaf::live, leaves + 1) << "the old one is deleted, the new one lives";

  // The archive stops where the owned member begins: it keeps its object. Without an owned
  // object the node ends with the null node (tag and end marker) and the node's own end marker.
  GraphNode bare;
  // The offset is measured on a bare node and used on the bytes of the node that owned a leaf.
  // That works because both have default values in the fields before the owned member, so these
  // take up the same number of bytes. Giving one of them a name or a child would shift the cut.
  const size_t ownedAt = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, bare); }).size() - 12;
  std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(ownedAt));
  GraphNode cut;
  cut.owned = new GraphLeaf;
  crv::Object* kept = cut.owned;
  test::LogCapture log;
  EXPECT_FALSE(LoadPass(truncated, [&](kv::Archive& ar) { crv::archive::embedded(ar, cut); }));
  EXPECT_EQ(cut.owned, kept);
}

TEST_F(EngineObjectGraph, ANullOwnedMemberIsTheNullNodeAndReadingItDisposesOfTheObjectHeld) {
  struct Owner {
    crv::Object* object = nullptr;
    void serialize(kv::Archive& ar) { crv::archive::owned(ar, object); }
    // owned() hands the holder full ownership, so the holder deletes what it has at the end. After
    // the load the pointer is null and the delete does nothing; had it kept the old address, the
    // leaf would be deleted twice.
    ~Owner() { delete object; }
  };
  Owner none;
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { none.serialize(ar); });
  EXPECT_EQ(bytes, Bytes().Signature().Tag(Bytes::kNull, 1, 0).End().Get());

  const int leaves = GraphLeaf::live;
  Owner holding{new GraphLeaf};
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { holding.serialize(ar); }));
  EXPECT_EQ(holding.object, nullptr);
  EXPECT_EQ(GraphLeaf::live, leaves) << "the object held before is disposed of";
}

TEST_F(EngineObjectGraph, ATagOfTheWrongClassFailsTheArchiveAndLeavesNothingBehind) {
  // A leaf written where the member expects a node.
  struct NodeHolder {
    GraphNode* node = nullptr;
    void serialize(kv::Archive& ar) { crv::archive::crossReference(ar, node); }
  };
  struct AnyHolder {
    crv::Object* object = nullptr;
    void serialize(kv::Archive& ar) { crv::archive::crossReference(ar, object); }
  };
  GraphLeaf leaf;
  AnyHolder saved{&leaf};
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { saved.serialize(ar); });

  // The stack leaf is included in this count, so an unchanged count after the load means that the
  // leaf made from the tag is gone again.
  const int leaves = GraphLeaf::live;
  test::LogCapture log;
  // Lives on the stack, as crossReference does not own its target. A failed load must neither
  // delete it nor overwrite the member with a leaf that a GraphNode pointer cannot hold.
  GraphNode previous;
  NodeHolder loaded{&previous};
  EXPECT_FALSE(LoadPass(bytes, [&](kv::Archive& ar) { loaded.serialize(ar); }));
  EXPECT_EQ(loaded.node, &previous) << "the member keeps its value";
  EXPECT_EQ(GraphLeaf::live, leaves) << "the object made for the tag is destroyed at once";
  EXPECT_FALSE(log.Lines().empty());
}

TEST_F(EngineObjectGraph, AnOwnedMemberGivenATagOfAnotherClassKeepsItsObject) {
  struct AnyOwner {
    crv::Object* object = nullptr;
    void serialize(kv::Archive& ar) { crv::archive::owned(ar, object); }
  };
  struct NodeOwner {
    GraphNode* node = nullptr;
    void serialize(kv::Archive& ar) { crv::archive::owned(ar, node); }
    ~NodeOwner() { delete node; }
  };
  std::vector<uint8_t> bytes;
  {
    AnyOwner saved{new GraphLeaf};
    bytes = SavePass([&](kv::Archive& ar) { saved.serialize(ar); });
    // AnyOwner has no destructor, so the leaf is deleted by hand after the save. The delete goes
    // through crv::Object, whose virtual destructor reaches GraphLeaf and its live count.
    delete saved.object;
  }
  const int leaves = GraphLeaf::live;
  test::LogCapture log;
  NodeOwner loaded{new GraphNode};
  // The address is kept to prove that the type check comes before the old object is given up. If
  // the node were deleted first, the refusal would leave the member dangling and NodeOwner would
  // delete it again.
  GraphNode* const previous = loaded.node;
  EXPECT_FALSE(LoadPass(bytes, [&](kv::Archive& ar) { loaded.serialize(ar); }));
  EXPECT_EQ(loaded.node, previous) << "the member keeps its object";
  EXPECT_EQ(GraphLeaf::live, leaves) << "the object made for the tag is destroyed at once";
  EXPECT_FALSE(log.Lines().empty());
}

}  // namespace
