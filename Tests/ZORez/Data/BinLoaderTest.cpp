#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zorez/Data/kvDMNodeBinLoader.h"
#include "zorez/Data/kvDMNodeLink.h"
#include "zorez/Data/kvDataManager.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Stream/kvMemStream.h"
#include "platform/System/Files.h"
#include "tests/Support/TempHome.h"

namespace {

using Bytes = std::vector<uint8_t>;

class BinaryNodeFile : public test::TempHomeTest {
 protected:
  // A node that names the file `name` in the temporary home.
  kv::kvDMNode& Named(kv::kvDMNode& node, const std::string& name) {
    node.SetAttribute(u"loader", u"BIN");
    node.SetAttribute(u"loader_data", kv::kvString::FromUtf8(InHome(name)).c_str());
    return node;
  }
  static kv::kvDMNode* Add(kv::kvDMNode& parent, std::u16string_view name, const Variant& value = Variant()) {
    kv::kvDMNode* child = parent.AddChild(new kv::kvDMNode(name));
    child->setValue(value);
    return child;
  }
  // The subtree as text: names, values, attributes and children, in order.
  static std::u16string Describe(kv::kvDMNode& node) {
    std::u16string text = std::u16string(node.GetName()) + u"=" + node.getValue().toWString();
    text += u"(" + std::u16string(1, char16_t(u'0' + node.getValue().kind())) + u")";
    for (const auto& [name, value] : node.kvDMNode::GetAttributes()) {
      if (name != u"loader" && name != u"loader_data") text += u" @" + name + u"=" + value;
    }
    if (node.IsLink()) text += u" link";
    text += u"{";
    for (kv::kvDMNode* c = node.kvDMNode::GetFirstChild(); c; c = c->kvDMNode::GetNextSibling()) {
      text += Describe(*c) + u";";
    }
    return text + u"}";
  }
  static Bytes Saved(kv::kvDMNode& node) {
    kv::kvMemStream stream;
    EXPECT_TRUE(kv::kvDMNodeBinLoader::SaveToStream(node, stream));
    return stream.ToBytes();
  }

  kv::kvDMNodeBinLoader m_loader;
};

void Append(Bytes& out, std::initializer_list<uint8_t> bytes) { out.insert(out.end(), bytes); }
void Tag(Bytes& out, uint8_t kind, uint8_t ordinal, uint16_t width) {
  Append(out, {kind, ordinal, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8)});
}
void End(Bytes& out) { Tag(out, 3, 1, 0); }

TEST_F(BinaryNodeFile, ALoneNodeHasTheExactArchiveLayout) {
  kv::kvDMNode node(u"ab");
  Bytes expected;
  const std::string header = std::string("FW_DMNODE_0001\r\nSL.02\r\n") + '\0';
  expected.insert(expected.end(), header.begin(), header.end());
  Tag(expected, 10, 0, 0);  // the saved node as cross value, object id 1
  Append(expected, {1, 0, 0, 0});
  Tag(expected, 5, 1, 1);  // its record
  Tag(expected, 6, 1, 4);  // name length
  Append(expected, {2, 0, 0, 0});
  Tag(expected, 5, 2, 1);  // the name as a fixed array of 11 units
  Tag(expected, 6, 1, 4);
  Append(expected, {11, 0, 0, 0});
  for (uint8_t i = 0; i < 11; ++i) {
    Tag(expected, 6, static_cast<uint8_t>(2 + i), 2);
    Append(expected, {static_cast<uint8_t>(i == 0 ? 'a' : i == 1 ? 'b' : 0), 0});
  }
  End(expected);
  Tag(expected, 5, 3, 1);  // the value: kind none, no payload
  Tag(expected, 6, 1, 1);
  Append(expected, {0});
  Tag(expected, 6, 2, 1);
  Append(expected, {0});
  End(expected);
  for (uint8_t ordinal = 4; ordinal <= 8; ++ordinal) {  // attributes, parent, first, last, next
    Tag(expected, 4, ordinal, 0);
    End(expected);
  }
  End(expected);
  EXPECT_EQ(Saved(node), expected);
}

TEST_F(BinaryNodeFile, ASubtreeRoundTripsWithNamesValuesAttributesAndLinks) {
  kv::kvDMNode settings(u"settings");
  Named(settings, "settings");
  settings.SetAttribute(u"version", u"3");
  kv::kvDMNode* graphics = Add(settings, u"graphics");
  Add(*graphics, u"Width", Variant::fromInt(1280));
  Add(*graphics, u"Gamma", Variant::fromFloat(1.25f));
  Add(*graphics, u"tenletters", Variant::fromWString(u"ten units!"));
  Add(*graphics, u"elevenchars", Variant::fromWString(u"caf\u00e9 \u4e2d"));
  // A text the value only points to is written out like an owned one.
  const kv::kvString borrowed(u"borrowed text");
  Add(*graphics, u"borrowed", Variant(Variant::Text, &borrowed, 0));
  kv::kvDMNode* sound = Add(settings, u"sound");
  sound->SetAttribute(u"id", u"main");
  sound->SetAttribute(u"a", u"");
  graphics->AddChild(new kv::kvDMNodeLink(u"alias", u"../sound"));
  ASSERT_TRUE(m_loader.Save(settings));

  const auto file = platform::ReadWholeFile(InHome("settings"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->rfind("COMPRESSEDSTREAM", 0), 0u);

  kv::kvDMNode loaded(u"placeholder");
  Named(loaded, "settings");
  ASSERT_TRUE(m_loader.Load(loaded));
  EXPECT_EQ(Describe(loaded), Describe(settings));
  EXPECT_EQ(loaded.GetName(), u"settings");
  kv::kvDMNode* link = loaded.GetChild(u"graphics")->kvDMNode::GetLastChild();
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->IsLink());
  EXPECT_EQ(loaded.GetChild(u"graphics")->GetChild(u"Width")->getValue().kind(), Variant::Int);
  const Variant copied = loaded.GetChild(u"graphics")->GetChild(u"borrowed")->getValue();
  EXPECT_TRUE(copied.isOwned());
  EXPECT_EQ(copied.toWString(), u"borrowed text");
}

TEST_F(BinaryNodeFile, SavingANodeWithAParentWritesOnlyItsSubtree) {
  kv::kvDMNode root(u"root");
  kv::kvDMNode* first = Add(root, u"first");
  Add(*first, u"inner", Variant::fromInt(1));
  Add(root, u"second_sibling");
  const Bytes bytes = Saved(*first);
  // The same bytes as a detached node of that shape: parent and next sibling are stored as null.
  kv::kvDMNode detached(u"first");
  Add(detached, u"inner", Variant::fromInt(1));
  EXPECT_EQ(bytes, Saved(detached));

  kv::kvDMNode copy;
  kv::kvMemStream stream(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), true);
  ASSERT_TRUE(kv::kvDMNodeBinLoader::LoadFromStream(copy, stream));
  EXPECT_EQ(Describe(copy), Describe(*first));
  EXPECT_EQ(copy.GetParent(), nullptr);
}

TEST_F(BinaryNodeFile, LoadingIntoATreeNodeKeepsItsPlaceAndReplacesItsChildren) {
  kv::kvDMNode stored(u"stored");
  Add(stored, u"new_child", Variant::fromInt(7));
  Named(stored, "stored");
  ASSERT_TRUE(m_loader.Save(stored));

  kv::kvDMNode root(u"root");
  kv::kvDMNode* target = Add(root, u"target");
  kv::kvDMNode* after = Add(root, u"after");
  Add(*target, u"old_child");
  Add(*target, u"old_child_2");
  Named(*target, "stored");
  ASSERT_TRUE(m_loader.Load(*target));
  EXPECT_EQ(target->GetParent(), &root);
  EXPECT_EQ(target->kvDMNode::GetNextSibling(), after);
  EXPECT_EQ(root.kvDMNode::GetFirstChild(), target);
  EXPECT_EQ(target->GetName(), u"stored");
  EXPECT_EQ(Describe(*target), Describe(stored));
}

TEST_F(BinaryNodeFile, APlainArchiveWithoutTheWrapperIsReadToo) {
  kv::kvDMNode node(u"plain");
  Add(node, u"child", Variant::fromWString(u"text"));
  const Bytes bytes = Saved(node);
  ASSERT_TRUE(platform::WriteFileAtomically(InHome("plain.bin"), std::string(bytes.begin(), bytes.end())));
  kv::kvDMNode loaded;
  Named(loaded, "plain.bin");
  ASSERT_TRUE(m_loader.Load(loaded));
  EXPECT_EQ(Describe(loaded), Describe(node));
}

TEST_F(BinaryNodeFile, LongChildListsNeitherRecurseNorOverflow) {
  kv::kvDMNode node(u"many");
  for (int i = 0; i < 100000; ++i) Add(node, kv::kvString::Format(u"n%d", i), Variant::fromInt(i));
  Named(node, "many");
  ASSERT_TRUE(m_loader.Save(node));
  kv::kvDMNode loaded;
  Named(loaded, "many");
  ASSERT_TRUE(m_loader.Load(loaded));
  int count = 0;
  for (kv::kvDMNode* c = loaded.GetFirstChild(); c; c = c->GetNextSibling(), ++count) {
    ASSERT_EQ(c->getValue().toInt(), count);
  }
  EXPECT_EQ(count, 100000);
  EXPECT_EQ(loaded.GetLastChild()->GetName(), u"n99999");
}

// A tag inserted in front of the end marker that closes the root's name array: EndObject meets
// it, pushes it back and skips the rest of the array up to that marker.
TEST_F(BinaryNodeFile, ATagInFrontOfAnEndMarkerIsSkippedOrFailsButNeverLosesTheRest) {
  kv::kvDMNode source(u"root");
  source.setValue(Variant::fromInt(42));
  Add(source, u"first", Variant::fromInt(1));
  Add(source, u"second", Variant::fromWString(u"two"));
  const Bytes bytes = Saved(source);
  // header 24, cross value 8, record 4, name length 8, array 4, count 8, 11 units of 6 bytes
  const size_t nameEnd = 24 + 8 + 4 + 8 + 4 + 8 + 11 * 6;
  ASSERT_EQ(Bytes(bytes.begin() + nameEnd, bytes.begin() + nameEnd + 4), (Bytes{3, 1, 0, 0}));

  struct Case {
    uint8_t kind;
    bool loads;
  };
  for (const Case c : {Case{14, true}, Case{0, false}, Case{1, false}, Case{13, false}}) {
    Bytes inserted;
    Tag(inserted, c.kind, 13, 1);
    if (c.kind == 14) Append(inserted, {4, 0, 0, 0, 'n', 'o', 't', 'e'});  // a dump's text record
    Bytes crafted = bytes;
    crafted.insert(crafted.begin() + static_cast<long>(nameEnd), inserted.begin(), inserted.end());
    ASSERT_TRUE(platform::WriteFileAtomically(InHome("crafted"), std::string(crafted.begin(), crafted.end())));
    kv::kvDMNode loaded(u"keep");
    Named(loaded, "crafted");
    test::LogCapture log;
    EXPECT_EQ(m_loader.Load(loaded), c.loads) << int(c.kind);
    if (c.loads) {
      EXPECT_EQ(Describe(loaded), Describe(source));
    }
  }
}

TEST_F(BinaryNodeFile, MissingAttributesDoNothingAndAnEmptyPathFails) {
  kv::kvDMNode bare(u"bare");
  EXPECT_TRUE(m_loader.Load(bare));
  EXPECT_TRUE(m_loader.Save(bare));
  bare.SetAttribute(u"loader", u"BIN");
  bare.SetAttribute(u"loader_data", u"");
  EXPECT_FALSE(m_loader.Load(bare));
  EXPECT_FALSE(m_loader.Save(bare));
}

TEST_F(BinaryNodeFile, MissingForeignAndDamagedFilesFailAndLeaveTheNodeAlone) {
  kv::kvDMNode source(u"source");
  Add(source, u"child", Variant::fromInt(3));
  Bytes bytes = Saved(source);
  const std::string whole(bytes.begin(), bytes.end());
  ASSERT_TRUE(platform::WriteFileAtomically(InHome("truncated"), whole.substr(0, whole.size() - 9)));
  std::string foreign = whole;
  foreign.replace(0, 14, "FW_OTHERS_0001");
  foreign.replace(14, 9, "\r\nXX.02\r\n");
  ASSERT_TRUE(platform::WriteFileAtomically(InHome("foreign"), foreign));
  // The child's class id (just after its shared-pointer header) names no node class.
  std::string unknownClass = whole;
  const size_t sharedTag = whole.find(std::string("\x0f\x06\x01\x00", 4));
  ASSERT_NE(sharedTag, std::string::npos);
  unknownClass[sharedTag + 9] ^= 0x5a;
  ASSERT_TRUE(platform::WriteFileAtomically(InHome("unknown"), unknownClass));

  test::LogCapture log;
  for (const char* name : {"absent", "truncated", "foreign", "unknown"}) {
    kv::kvDMNode node(u"keep");
    Add(node, u"old", Variant::fromInt(1));
    Named(node, name);
    const std::u16string before = Describe(node);
    EXPECT_FALSE(m_loader.Load(node)) << name;
    EXPECT_EQ(Describe(node), before) << name;
  }
}

TEST_F(BinaryNodeFile, AFailedWriteIsReportedAndKeepsTheOldFile) {
  kv::kvDMNode node(u"node");
  Named(node, "kept");
  ASSERT_TRUE(m_loader.Save(node));
  const auto before = platform::ReadWholeFile(InHome("kept"));

  ASSERT_TRUE(platform::WriteFileAtomically(InHome("blocker"), "a file"));
  kv::kvDMNode blocked(u"node");
  Named(blocked, "blocker/settings");
  test::LogCapture log;
  EXPECT_FALSE(m_loader.Save(blocked));
  EXPECT_EQ(platform::ReadWholeFile(InHome("kept")), before);
}

TEST_F(BinaryNodeFile, TheDataManagerSavesThroughTheBinLoader) {
  kv::kvDataManager manager;
  ASSERT_TRUE(manager.Initialize());
  ASSERT_NE(manager.GetLoader(u"BIN"), nullptr);
  kv::kvDMNode node(u"settings");
  Named(node, "settings");
  Add(node, u"sound", Variant::fromInt(2));
  EXPECT_TRUE(manager.SaveNode(node.GetChild(u"sound")));
  kv::kvDMNode loaded;
  Named(loaded, "settings");
  ASSERT_TRUE(manager.GetLoader(u"BIN")->Load(loaded));
  EXPECT_EQ(Describe(loaded), Describe(node));
}

}  // namespace
