/*
 * Loads XML documents into data trees, changes and saves them, and compares the resulting trees,
 * files and log lines with what is expected. Many tests put a document into the fixture's Files(),
 * build a node with FileNode, call Xml().Load on it and walk the tree. The use_fs attribute sends
 * a path to the local file system instead, and the last test clears the fixture's reader and
 * writer so that paths go through a resource manager. Where messages matter, a LogCapture has to
 * exist before the load or save, because the tests count its lines or read the last one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDMNodeLink.h"
#include "tests/ZORez/Data/DataFixture.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/SpecialFiles.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Stream/kvMemStream.h"
#include "platform/System/Files.h"
#include "tests/Support/TestData.h"
#include "platform/Xml/SaxReader.h"

namespace {

using kv::kvDMNode;
using kv::kvString;

// The helpers here only build and read nodes; files, loader and manager come from the base
// fixture.
class XmlLoader : public test::DataManagerTest {
 protected:
  // A node that names a resource file for the XML loader.
  static std::unique_ptr<kvDMNode> FileNode(const char16_t* path) {
    // The name matters to links: an absolute path such as /root/target starts at this node.
    auto node = std::make_unique<kvDMNode>(u"root");
    node->SetAttribute(u"loader", u"XML");
    node->SetAttribute(u"loader_data", path);
    return node;
  }
  static std::u16string ChildNames(kvDMNode* node) {
    std::u16string names;
    // Each name is followed by a comma, so one comparison fixes both the order and the number of
    // children, and a node without children gives an empty string. The calls are not qualified
    // with kvDMNode::, so a link may answer with its target's children.
    for (kvDMNode* c = node->GetFirstChild(); c; c = c->GetNextSibling()) names += std::u16string(c->GetName()) + u",";
    return names;
  }
};

TEST_F(XmlLoader, ReadsElementsAttributesAndTrimmedValues) {
  Files()["game/a.xml"] =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<root> 7 <a x=\"1\" y='two'> 12 <b/> </a><side>$CT_ENEMY</side><f>1.5</f><t>\n\tTiger II\n</t></root>";
  auto node = FileNode(u"game/a.xml");
  ASSERT_TRUE(Xml().Load(*node));
  EXPECT_EQ(node->getValue().toInt(), 7);  // the document element "root" stands for the node
  EXPECT_EQ(ChildNames(node.get()), u"a,side,f,t,");
  kvDMNode* a = node->GetChild(u"a");
  EXPECT_EQ(*a->GetAttribute(u"x"), u"1");
  EXPECT_EQ(*a->GetAttribute(u"y"), u"two");
  EXPECT_EQ(a->getValue().kind(), Variant::Int);
  EXPECT_EQ(a->getValue().toInt(), 12);  // the text around b, joined and trimmed
  EXPECT_NE(a->GetChild(u"b"), nullptr);
  // The text $CT_ENEMY is translated to the integer 3 when it is an element's value. In an
  // attribute the same text stays as written, as the byte-exact save test checks.
  EXPECT_EQ(node->GetChild(u"side")->getValue().toInt(), 3);
  // The value's kind follows from the text: 1.5 becomes a Float, 12 above an Int, and Tiger II
  // stays text.
  EXPECT_EQ(node->GetChild(u"f")->getValue().kind(), Variant::Float);
  EXPECT_EQ(node->GetChild(u"t")->getValue().toWString(), u"Tiger II");
}

TEST_F(XmlLoader, ADocumentElementWithAnotherNameBecomesAChild) {
  Files()["doc.xml"] = "<settings><game/></settings>";
  auto node = FileNode(u"doc.xml");
  ASSERT_TRUE(Xml().Load(*node));
  // The document element is called settings, not root, so it is kept as a node of its own and the
  // path has to start with it.
  EXPECT_NE(node->GetChildByPath(u"settings/game"), nullptr);
  EXPECT_TRUE(Xml().Load(*std::make_unique<kvDMNode>(u"plain")));  // no file named: nothing to do
}

TEST_F(XmlLoader, LinkElementsBecomeLinksAndLoadNothing) {
  Files()["links.xml"] =
      "<root><target><t1/></target>"
      "<l link_path=\" /root/target \" loader=\"XML\" loader_data=\"never.xml\"><t2/></l></root>";
  auto node = FileNode(u"links.xml");
  test::LogCapture log;
  ASSERT_TRUE(Xml().Load(*node));
  // The link_path attribute turns the element into a link and takes precedence over its loader
  // attributes, which are kept as plain attributes.
  auto* link = dynamic_cast<kv::kvDMNodeLink*>(node->GetChild(u"l"));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(*link->GetAttribute(u"loader"), u"XML");
  // The attribute keeps its surrounding spaces although the target is looked up without them.
  EXPECT_EQ(*link->GetAttribute(u"link_path"), u" /root/target ");
  // Its child went to the target; nothing was loaded for it.
  EXPECT_EQ(ChildNames(node->GetChild(u"target")), u"t1,t2,");
  // A request for never.xml, which is not in Files(), would have failed with a message, so an
  // empty log shows that none was made.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(XmlLoader, NestedLoadersFillTheirElementBeforeItsOwnChildren) {
  // The include is written with a backslash and a capital U, yet finds game/units.xml. Only the
  // lookup adapts the path; the attribute keeps its spelling.
  Files()["game/main.xml"] =
      "<root><units loader=\"XML\" loader_data=\"game\\Units.xml\"><extra/></units><after/></root>";
  Files()["game/units.xml"] = "<root>5<unit name=\"a\"/></root>";
  auto node = FileNode(u"game/main.xml");
  ASSERT_TRUE(Xml().Load(*node));
  kvDMNode* units = node->GetChild(u"units");
  ASSERT_NE(units, nullptr);
  // The included file is read before the element's own content, so unit comes ahead of extra.
  EXPECT_EQ(ChildNames(units), u"unit,extra,");
  // The included document element is called root, not units, and still stands for the node that
  // names the file. Its text 5 therefore becomes the value of units.
  EXPECT_EQ(units->getValue().toInt(), 5);
  EXPECT_EQ(*units->GetAttribute(u"loader_data"), u"game\\Units.xml");
  EXPECT_NE(node->GetChild(u"after"), nullptr);
}

TEST_F(XmlLoader, AnElementNamingAnUnknownLoaderKeepsWhatTheFileHolds) {
  Files()["main.xml"] = "<root><script loader=\"PY\" loader_data=\"a.py:t\"><inner/></script></root>";
  auto node = FileNode(u"main.xml");
  ASSERT_TRUE(Xml().Load(*node));
  // An unknown loader does not count as a failed load: the element keeps its children and
  // attributes, and the file around it goes on loading.
  EXPECT_EQ(ChildNames(node->GetChild(u"script")), u"inner,");
  EXPECT_EQ(*node->GetChild(u"script")->GetAttribute(u"loader_data"), u"a.py:t");
}

TEST_F(XmlLoader, AFailedNestedLoadDropsTheElementAndItsContent) {
  Files()["main.xml"] = "<root><bad loader=\"XML\" loader_data=\"missing.xml\"><inner/>text</bad><ok/></root>";
  auto node = FileNode(u"main.xml");
  test::LogCapture log;
  ASSERT_TRUE(Xml().Load(*node));  // the outer load is not told
  // Dropping the element means skipping everything up to its end tag. If only the node were
  // removed, inner could land under root and the text could become root's value, which the None
  // check below rules out. Reading resumes normally at ok.
  EXPECT_EQ(ChildNames(node.get()), u"ok,");
  EXPECT_EQ(node->getValue().kind(), Variant::None);
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines().back(), u"Exception: Can't load the Node! (missing.xml)");
}

TEST_F(XmlLoader, AFileThatIncludesItselfOrACycleIsRefused) {
  // The include differs from the loaded name in letter case only, so the comparison with the files
  // being loaded has to ignore case. Otherwise the file would be read a second time and an again
  // node would appear.
  Files()["self.xml"] = "<root><a/><again loader=\"XML\" loader_data=\"SELF.xml\"/></root>";
  Files()["one.xml"] = "<root><two loader=\"XML\" loader_data=\"two.xml\"/></root>";
  Files()["two.xml"] = "<root><b/><one loader=\"XML\" loader_data=\"one.xml\"/></root>";
  test::LogCapture log;

  auto self = FileNode(u"self.xml");
  ASSERT_TRUE(Xml().Load(*self));
  EXPECT_EQ(ChildNames(self.get()), u"a,");
  EXPECT_EQ(log.Lines().back(), u"Exception: Can't load the Node! (SELF.xml)");

  auto one = FileNode(u"one.xml");
  ASSERT_TRUE(Xml().Load(*one));
  // one.xml opens two.xml, which names one.xml again. Only that innermost element is dropped, so
  // two keeps b and the outer load still succeeds.
  EXPECT_EQ(ChildNames(one->GetChild(u"two")), u"b,");
  EXPECT_EQ(log.Lines().back(), u"Exception: Can't load the Node! (one.xml)");

  // Loading the same file again afterwards (not nested) is fine.
  ASSERT_TRUE(Xml().Load(*one));
}

TEST_F(XmlLoader, MalformedXmlIsRefusedAndLeavesTheNodeUnchanged) {
  // Several of these break only after a complete child element, so a loader that filled the node
  // while reading would leave an a behind.
  const char* documents[] = {
      "<root><a>1</a><b></root>",
      "<root><a>1</a>",
      "",
      "<!DOCTYPE root [<!ENTITY big 'x'>]><root><a>&big;</a></root>",
      "<root><a/></root><second/>",
  };
  for (const char* document : documents) {
    Files()["bad.xml"] = document;
    auto node = FileNode(u"bad.xml");
    // The child made beforehand shows that a refused file neither adds to the node nor clears it.
    node->SetValueByPath(u"existing", Variant::fromInt(1));
    test::LogCapture log;
    EXPECT_FALSE(Xml().Load(*node)) << document;
    EXPECT_EQ(ChildNames(node.get()), u"existing,") << document;
    EXPECT_EQ(node->getValue().kind(), Variant::None) << document;
    ASSERT_EQ(log.Lines().size(), 2u) << document;
    // Only the start is compared, because the position and the reason after it depend on the
    // document.
    EXPECT_TRUE(log.Lines()[0].starts_with(u"ERROR: kv::kvDMNodeXmlLoader::Load: malformed XML: line ")) << document;
    EXPECT_EQ(log.Lines()[1], u"Exception: Can't load the Node! (bad.xml)");
  }
}

TEST_F(XmlLoader, UseFsReadsLocalFilesAndRefusesUrls) {
  const std::string path = InHome("local.xml");
  ASSERT_TRUE(platform::WriteFileAtomically(path, "<root><fs/></root>"));
  auto node = FileNode(kvString::FromUtf8(path).CStr());
  node->SetAttribute(u"use_fs", u"1");
  ASSERT_TRUE(Xml().Load(*node));
  EXPECT_NE(node->GetChild(u"fs"), nullptr);

  // Two of these name the very file that loaded above, so the form of the path must be what is
  // refused. The scheme is recognised in capitals too.
  for (const std::string& url : std::vector<std::string>{"file://" + path, "http://127.0.0.1/x.xml", "FILE:" + path}) {
    auto remote = FileNode(kvString::FromUtf8(url).CStr());
    remote->SetAttribute(u"use_fs", u"1");
    test::LogCapture log;
    EXPECT_FALSE(Xml().Load(*remote)) << url;
    EXPECT_EQ(remote->GetFirstChild(), nullptr);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].find(u"is not a local file path"), std::u16string::npos);
  }
  // Without use_fs the same local path goes to the resource manager, which does not know it.
  auto viaResources = FileNode(kvString::FromUtf8(path).CStr());
  test::LogCapture log;
  EXPECT_FALSE(Xml().Load(*viaResources));
}

TEST_F(XmlLoader, LoadChangeAndSaveBackByteExactly) {
  // The test file already has the writer's layout, with tabs and CR LF line ends. With any other
  // layout a save could not give back the same bytes.
  const std::string original = *platform::ReadWholeFile(test::TestDataPath("Data/units.xml"));
  const std::string copy = InHome("units.xml");
  ASSERT_TRUE(platform::WriteFileAtomically(copy, original));
  auto node = FileNode(kvString::FromUtf8(copy).CStr());
  node->SetAttribute(u"use_fs", u"1");
  ASSERT_TRUE(Xml().Load(*node));
  EXPECT_EQ(node->GetNode(u"unit[@name='tiger']/armor")->getValue().toInt(), 120);
  EXPECT_EQ(*node->GetNode(u"unit[@name='tiger']")->GetAttribute(u"side"), u"$CT_ENEMY");  // attributes stay text

  // Unchanged, the file is written back exactly as it was read.
  ASSERT_TRUE(Manager().SaveNode(node->GetChild(u"unit")));
  EXPECT_EQ(*platform::ReadWholeFile(copy), original);

  node->GetNode(u"unit[@name='panther']/armor")->setValue(Variant::fromInt(95));
  // The panther has no crew yet, so setting the value by path creates the element. In the saved
  // text < and & must be escaped, while quotes may stand as they are outside attributes.
  node->GetNode(u"unit[@name='panther']")->SetValueByPath(u"crew", Variant::fromWString(u"5 < 6 & \"ok\""));
  ASSERT_TRUE(Xml().Save(*node));
  std::string expected = original;
  // 21 is the length of the line searched for: two tabs, 7 characters of start tag, 2 digits, 8 of
  // end tag, then CR LF. If the line were absent, find would return npos and replace would throw.
  expected.replace(expected.find("\t\t<armor>80</armor>\r\n"), 21,
                   "\t\t<armor>95</armor>\r\n\t\t<crew>5 &lt; 6 &amp; \"ok\"</crew>\r\n");
  EXPECT_EQ(*platform::ReadWholeFile(copy), expected);
}

TEST_F(XmlLoader, SaveWritesNestedFilesChildrenToTheirOwnFiles) {
  const std::string path = InHome("main.xml");
  kvDMNode root(u"root");
  root.SetAttribute(u"loader", u"XML");
  root.SetAttribute(u"loader_data", kvString::FromUtf8(path).CStr());
  root.SetAttribute(u"use_fs", u"1");
  kvDMNode* units = root.AddChild(new kvDMNode(u"units"));
  units->SetAttribute(u"loader", u"XML");
  units->SetAttribute(u"loader_data", u"game/units.xml");
  // This unit sits below an element with a loader of its own, so main.xml gets only that element
  // and its attributes. If unit were written there as well, the next load would add it twice: once
  // from the nested file and once from the element's own content.
  units->SetValueByPath(u"unit", Variant::fromInt(1));
  root.SetValueByPath(u"v", Variant::fromFloat(0.1f));
  ASSERT_TRUE(Xml().Save(root));
  // The root's loader attributes say where the file is, so they stay out of the file itself. The
  // float 0.1 is written with three decimals.
  EXPECT_EQ(*platform::ReadWholeFile(path),
            "<root>\r\n\t<units loader=\"XML\" loader_data=\"game/units.xml\"/>\r\n\t<v>0.100</v>\r\n</root>\r\n");

  // The whole subtree, the root's attributes included.
  const std::string whole = InHome("whole.xml");
  // Here units is not left to its own file: its child is written inline, beside the loader
  // attributes.
  ASSERT_TRUE(Manager().SaveNodeAsXml(&root, kvString::FromUtf8(whole)));
  std::string expected = "<root loader=\"XML\" loader_data=\"" + path +
                         "\" use_fs=\"1\">\r\n\t<units loader=\"XML\" loader_data=\"game/units.xml\">\r\n\t\t<unit>1</unit>\r\n\t</units>"
                         "\r\n\t<v>0.100</v>\r\n</root>\r\n";
  EXPECT_EQ(*platform::ReadWholeFile(whole), expected);
}

TEST_F(XmlLoader, SaveWritesResourcePathsWhereTheyWereRead) {
  Files()["game/units.xml"] = "<root><unit>1</unit></root>";
  auto node = FileNode(u"game\\Units.xml");
  ASSERT_TRUE(Xml().Load(*node));
  node->GetChild(u"unit")->setValue(Variant::fromInt(2));
  // SaveNode is handed a child, yet writes the whole document that the child was loaded from.
  ASSERT_TRUE(Manager().SaveNode(node->GetChild(u"unit")));
  EXPECT_EQ(Files()["game\\Units.xml"], "<root>\r\n\t<unit>2</unit>\r\n</root>\r\n");
}

TEST_F(XmlLoader, SaveRefusesWhatItCannotWriteAndKeepsTheOldFile) {
  const std::string path = InHome("keep.xml");
  ASSERT_TRUE(platform::WriteFileAtomically(path, "old"));
  kvDMNode root(u"root");
  root.SetAttribute(u"loader", u"XML");
  root.SetAttribute(u"loader_data", kvString::FromUtf8(path).CStr());
  root.SetAttribute(u"use_fs", u"1");
  // A space cannot stand in an XML element name, so this tree has no valid document.
  root.SetValueByPath(u"bad name", Variant::fromInt(1));
  test::LogCapture log;
  EXPECT_FALSE(Xml().Save(root));
  // The document has to be complete before the file is touched; a writer that started on the file
  // straight away would have destroyed the old text by the time it met the bad name.
  EXPECT_EQ(*platform::ReadWholeFile(path), "old");
  EXPECT_EQ(log.Lines().back(), u"Exception: Can't save the Node! (" + kvString::FromUtf8(path) + u")");

  kvDMNode lua(u"root");
  lua.SetAttribute(u"loader", u"LUA");
  lua.SetAttribute(u"loader_data", kvString::FromUtf8(path).CStr());
  log.Clear();
  EXPECT_FALSE(Xml().Save(lua));  // not an XML file: false, quietly
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(XmlLoader, TreesTooDeepToReadBackAreNotSaved) {
  const std::string path = InHome("deep.xml");
  // Builds root with the given number of nested nodes below it and stores that number in the
  // innermost one, so reading it back shows that no level was lost.
  auto chain = [](int levels) {
    auto root = std::make_unique<kvDMNode>(u"root");
    kvDMNode* node = root.get();
    for (int i = 0; i < levels; ++i) node = node->AddChild(new kvDMNode(u"n"));
    node->setValue(Variant::fromInt(levels));
    return root;
  };
  // The deepest the reader takes: "root" and 255 levels below it.
  auto deepest = chain(platform::xml::kMaxDepth - 1);
  ASSERT_TRUE(Manager().SaveNodeAsXml(deepest.get(), kvString::FromUtf8(path)));
  auto loaded = FileNode(kvString::FromUtf8(path).CStr());
  loaded->SetAttribute(u"use_fs", u"1");
  ASSERT_TRUE(Xml().Load(*loaded));
  kvDMNode* node = loaded.get();
  while (node->GetFirstChild()) node = node->GetFirstChild();
  EXPECT_EQ(node->getValue().toInt(), platform::xml::kMaxDepth - 1);

  // One level more than the reader takes, since root itself counts towards the depth.
  auto tooDeep = chain(platform::xml::kMaxDepth);
  test::LogCapture log;
  EXPECT_FALSE(Manager().SaveNodeAsXml(tooDeep.get(), kvString::FromUtf8(path)));
  std::string stream;
  // Building the document fails by itself, so the depth limit does not depend on writing to a
  // file.
  EXPECT_FALSE(kv::kvDMNodeXmlLoader::BuildDocument(*tooDeep, true, true, stream));
  // The file saved before is still there and readable.
  auto again = FileNode(kvString::FromUtf8(path).CStr());
  again->SetAttribute(u"use_fs", u"1");
  EXPECT_TRUE(Xml().Load(*again));
}

TEST_F(XmlLoader, StreamsCarryUtf8DocumentsBothWays) {
  kvDMNode root(u"root");
  root.SetValueByPath(u"name", Variant::fromWString(u"\u00c9t\u00e9 \u20ac"));
  root.GetChild(u"name")->SetAttribute(u"lang", u"fr");
  kv::kvMemStream stream;
  ASSERT_TRUE(Manager().WriteNodeXml(&root, stream));
  const std::vector<uint8_t> bytes = stream.ToBytes();
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text, "<root>\r\n\t<name lang=\"fr\">\xc3\x89t\xc3\xa9 \xe2\x82\xac</name>\r\n</root>\r\n");

  // Writing leaves the position behind the last byte, so the stream must be rewound before it can
  // be read.
  ASSERT_TRUE(stream.Seek(0, kv::kvSeekBegin));
  // LoadStream makes a new node that the caller owns, and returns null when the document is
  // malformed, as with the unclosed element below.
  std::unique_ptr<kvDMNode> loaded(Xml().LoadStream(stream));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetName(), u"root");
  EXPECT_EQ(loaded->GetChild(u"name")->getValue().toWString(), u"\u00c9t\u00e9 \u20ac");

  kv::kvMemStream broken;
  ASSERT_TRUE(broken.Write("<root>", 6));
  ASSERT_TRUE(broken.Seek(0, kv::kvSeekBegin));
  test::LogCapture log;
  EXPECT_EQ(Xml().LoadStream(broken), nullptr);
}

TEST_F(XmlLoader, HasBinaryElementsGetTheirObjectWhenTheyEnd) {
  // A type nobody registered: the attribute alone builds nothing.
  Files()["bin.xml"] = "<root><p has_binary=\"NoSuchType\"><x>1</x></p></root>";
  auto node = FileNode(u"bin.xml");
  // An unknown type name is no error: the load succeeds and p stays an ordinary node.
  ASSERT_TRUE(Xml().Load(*node));
  EXPECT_EQ(node->GetChild(u"p")->GetBinaryObject(), nullptr);
}

TEST_F(XmlLoader, NestedRootElementsAndDeepFilesDoNotBreakTheStack) {
  // An inner element called root stands for the node around it, so b and x end up in a. Its end
  // tag must leave a as the current node, or c would land on the wrong level.
  Files()["odd.xml"] = "<root><a><root><b/>x</root></a><c/></root>";
  auto node = FileNode(u"odd.xml");
  ASSERT_TRUE(Xml().Load(*node));
  EXPECT_EQ(ChildNames(node.get()), u"a,c,");
  EXPECT_EQ(ChildNames(node->GetChild(u"a")), u"b,");
  EXPECT_EQ(node->GetChild(u"a")->getValue().toWString(), u"x");

  // A chain of files deeper than the nesting limit ends with a refusal, not a crash.
  for (int i = 0; i <= kv::kvDMNodeXmlLoader::kMaxNestedFiles + 2; ++i) {
    // The files go on past the nesting limit, so it is the limit that ends the chain and not a
    // missing file.
    Files()["chain" + std::to_string(i) + ".xml"] =
        "<root><n loader=\"XML\" loader_data=\"chain" + std::to_string(i + 1) + ".xml\"/></root>";
  }
  auto chain = FileNode(u"chain0.xml");
  test::LogCapture log;
  ASSERT_TRUE(Xml().Load(*chain));
  int depth = 0;
  for (kvDMNode* n = chain->GetChild(u"n"); n; n = n->GetChild(u"n")) ++depth;
  // chain0.xml is itself one of the nested files, and the element that names the first file beyond
  // the limit is dropped. With a limit of 4, chain0 to chain3 would load and leave 3 nodes called
  // n.
  EXPECT_EQ(depth, kv::kvDMNodeXmlLoader::kMaxNestedFiles - 1);
}

// Inputs that once made one small file cost unbounded work: each finishes at once now.
TEST_F(XmlLoader, ALinkWhoseQueryExplodesLoadsAsALinkWithoutTarget) {
  // Each // reaches down through all levels and each .. climbs back up, so the matches can
  // multiply at every step even in this small tree. No node is called zz, so nothing is found
  // early.
  Files()["link.xml"] =
      "<root><a><b/><c/><d/><e/></a><f/><g/><h/><i/><j/>"
      "<l link_path=\"//..//..//..//..//..//..//..//zz\"><x/></l></root>";
  auto node = FileNode(u"link.xml");
  test::LogCapture log;
  ASSERT_TRUE(Xml().Load(*node));
  kvDMNode* link = node->GetChild(u"l");
  ASSERT_NE(link, nullptr);
  ASSERT_TRUE(link->IsLink());
  // Its own child (read without resolving the link again): the target was never found.
  ASSERT_NE(link->kvDMNode::GetFirstChild(), nullptr);
  EXPECT_EQ(link->kvDMNode::GetFirstChild()->GetName(), u"x");
  // One line comes from the query that gave up and one from the link left without a target.
  // Another attempt to resolve the link could add more, which is why the checks above use the
  // kvDMNode:: calls.
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_NE(log.Lines()[0].find(u"kv::kvDMNode::FindNodes: the query '//..//"), std::u16string::npos);
  EXPECT_EQ(log.Lines()[1], u"ERROR: kvDMNodeLink: Can't find the target node '//..//..//..//..//..//..//..//zz'");
}

TEST_F(XmlLoader, ALinkUsedBeforeItsTargetIsReadFindsItOnceTheLoadHasFinished) {
  Files()["later.xml"] = "<root><l link_path=\"/root/target\"><x/></l><target/></root>";
  auto node = FileNode(u"later.xml");
  test::LogCapture log;
  ASSERT_TRUE(Xml().Load(*node));
  // The unchecked cast relies on link_path having made l a link.
  auto* link = static_cast<kv::kvDMNodeLink*>(node->GetChild(u"l"));
  EXPECT_EQ(log.Lines().size(), 1u);  // x came before its target: it stays the link's own
  // The failed lookup during the load is not final: the link searches again when asked, and target
  // exists by now.
  EXPECT_EQ(link->GetTarget(), node->GetChild(u"target"));
}

TEST_F(XmlLoader, FilesThatIncludeTheNextOneTwiceAreRefusedWhole) {
  // 31 files, each including the next twice: 2^30 loads without a limit.
  constexpr int kFiles = 31;
  for (int i = 0; i < kFiles; ++i) {
    const std::string next = "f" + std::to_string(i + 1) + ".xml";
    Files()["f" + std::to_string(i) + ".xml"] =
        i + 1 < kFiles ? "<root><a loader=\"XML\" loader_data=\"" + next + "\"/><b loader=\"XML\" loader_data=\"" +
                             next + "\"/></root>"
                       : "<root><leaf/></root>";
  }
  auto node = FileNode(u"f0.xml");
  node->SetValueByPath(u"existing", Variant::fromInt(1));
  test::LogCapture log;
  // A single failed include costs only its own element, but exceeding the file limit fails the
  // outer load as a whole and leaves the node as it was.
  EXPECT_FALSE(Xml().Load(*node));
  EXPECT_EQ(ChildNames(node.get()), u"existing,");
  ASSERT_EQ(log.Lines().size(), 2u);
  // The message names the file the caller asked for, not the include at which the count ran out.
  EXPECT_EQ(log.Lines()[0], u"ERROR: kv::kvDMNodeXmlLoader::Load: 'f0.xml' and the files it includes are more than 4096 files");
  EXPECT_EQ(log.Lines()[1], u"Exception: Can't load the Node! (f0.xml)");

  // Within the limits the same files load; the node limit is counted over every file.
  auto small = FileNode(u"f25.xml");  // 2^5 leaves in 63 files
  // A file counts each time it is opened: f25 once, f26 twice, and so on up to f30 with 32 times,
  // so 1 + 2 + 4 + 8 + 16 + 32 = 63. Each opening of f30 gives one leaf.
  ASSERT_TRUE(Xml().Load(*small));
  int leaves = 0;
  kv::kvDMNodeCollection found;
  small->FindNodes(u"//leaf", found);
  leaves = static_cast<int>(found.Count());
  EXPECT_EQ(leaves, 32);
  // The 62 are the a and b elements, two for each of the 31 openings of f25 to f29; the node
  // passed to Load is not counted.
  Xml().SetLimits({.maxFiles = 4096, .maxNodes = 100});  // 62 + 32 nodes fit, 94 < 100
  auto fits = FileNode(u"f25.xml");
  EXPECT_TRUE(Xml().Load(*fits));
  // One less than the 94 nodes needed, so the load fails at the very last node.
  Xml().SetLimits({.maxFiles = 4096, .maxNodes = 93});
  auto over = FileNode(u"f25.xml");
  log.Clear();
  EXPECT_FALSE(Xml().Load(*over));
  EXPECT_EQ(over->GetFirstChild(), nullptr);
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0], u"ERROR: kv::kvDMNodeXmlLoader::Load: 'f25.xml' and the files it includes make more than 93 nodes");
  Xml().SetLimits({});
}

TEST_F(XmlLoader, UseFsRefusesFilesThatAreNotRegular) {
  const std::string fifo = InHome("pipe.xml");
  ASSERT_TRUE(test::MakeFifo(fifo));
  // /dev/zero never reaches an end, and opening a pipe that has no writer would block. The kind of
  // file therefore has to be checked before any ordinary read.
  for (const std::string& path : {std::string("/dev/zero"), fifo, InHome("")}) {
    auto node = FileNode(kvString::FromUtf8(path).CStr());
    node->SetAttribute(u"use_fs", u"1");
    test::LogCapture log;
    EXPECT_FALSE(Xml().Load(*node)) << path;
    EXPECT_EQ(node->GetFirstChild(), nullptr);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0], u"ERROR: kv::kvDMNodeXmlLoader::Load: '" + kvString::FromUtf8(path) +
                                  u"' is missing or not a regular file");
  }
}

}  // namespace

namespace {

// Without readers of their own, the loaders go through the resource manager.
TEST_F(XmlLoader, ResourcePathsGoThroughTheResourceManager) {
  // With both callbacks empty, Files() no longer takes part and the real files created below are
  // used.
  Manager().SetResourceReader({});
  Manager().SetResourceWriter({});
  kv::kvResourceManager resources;
  ASSERT_TRUE(resources.CreateProviders());
  ASSERT_TRUE(platform::CreateDirectories(InHome("game/Data")));
  ASSERT_TRUE(platform::WriteFileAtomically(InHome("game/Data/Units.xml"), "<root><unit>1</unit></root>"));
  ASSERT_TRUE(resources.AddMount(u"data", u"file", kvString::FromUtf8(InHome("game/Data"))));
  // The loader is never handed this manager; it reaches it through the registered instance.
  resources.SetInstance(&resources);

  // The mount maps data to the game/Data directory, and units.xml still finds Units.xml there.
  auto node = FileNode(u"data/units.xml");
  EXPECT_TRUE(Xml().Load(*node));
  ASSERT_NE(node->GetChild(u"unit"), nullptr);
  node->GetChild(u"unit")->setValue(Variant::fromInt(2));
  // The file is replaced whole, never rewritten in place: a second name of the old file keeps
  // the old bytes (a save that failed half-way would have left them too).
  std::filesystem::create_hard_link(InHome("game/Data/Units.xml"), InHome("old-units.xml"));
  EXPECT_TRUE(Xml().Save(*node));
  // The save has to reach the existing Units.xml too, not create a second file under the
  // lower-case name.
  EXPECT_EQ(*platform::ReadWholeFile(InHome("game/Data/Units.xml")), "<root>\r\n\t<unit>2</unit>\r\n</root>\r\n");
  EXPECT_EQ(*platform::ReadWholeFile(InHome("old-units.xml")), "<root><unit>1</unit></root>");

  // A path that would leave its mount is refused by the resource manager.
  auto outside = FileNode(u"data/../../escape.xml");
  {
    test::LogCapture log;
    EXPECT_FALSE(Xml().Load(*outside));
  }
  // The manager is a local object, so the registered pointer must be cleared before it is
  // destroyed, or later users would follow a dangling one.
  resources.SetInstance(nullptr);
}

}  // namespace
