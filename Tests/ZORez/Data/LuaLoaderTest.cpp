// Lua data files read into data nodes through the Lua machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "zorez/Data/kvDMNodeLUALoader.h"
#include "tests/ZORez/Data/DataFixture.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"

namespace {

namespace fs = std::filesystem;

// Adds a resource manager, with a data folder in the temporary home mounted as data, and a Lua
// machine to the data manager fixture. Lua files are written to disk with Write, while XML still
// comes from the in-memory Files map.
class LuaLoader : public test::DataManagerTest {
 protected:
  void SetUp() override {
    // The base set-up goes first, because the folder and mount below need the temporary home.
    DataManagerTest::SetUp();
    fs::create_directories(InHome("data"));
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(InHome("data"))));
    m_resources.SetInstance(&m_resources);
    kv::kvLuaMachine::SetCurrent(&m_machine);
  }
  void TearDown() override {
    // The global pointers are cleared before the members they refer to are destroyed, and before
    // the base fixture takes down its data manager.
    kv::kvLuaMachine::SetCurrent(nullptr);
    m_resources.SetInstance(nullptr);
    DataManagerTest::TearDown();
  }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // load reads it.
    std::ofstream(InHome("data/" + name), std::ios::binary) << text;
  }
  kv::kvDMNodeLUALoader& Lua() { return *static_cast<kv::kvDMNodeLUALoader*>(Manager().GetLuaLoader()); }
  // The spec is either a file and a table name joined by a colon, or just the name of a global
  // table.
  std::unique_ptr<kv::kvDMNode> Node(const char16_t* spec) {
    auto node = std::make_unique<kv::kvDMNode>(u"units");
    node->SetAttribute(u"loader", u"LUA");
    node->SetAttribute(u"loader_data", spec);
    return node;
  }
  // "name=value" of the node's children in order, nested children in braces.
  static std::u16string Shape(kv::kvDMNode* node) {
    // A crew table holding a and b gives node_1=a;node_2=b; and a node with children shows them in
    // braces instead of its value.
    std::u16string out;
    for (kv::kvDMNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
      out += child->GetName();
      if (child->GetFirstChild()) {
        out += u"{" + Shape(child) + u"}";
      } else {
        out += u"=" + child->getValue().toWString();
      }
      out += u";";
    }
    return out;
  }

  kv::kvResourceManager m_resources;
  kv::kvLuaMachine m_machine;
};

TEST_F(LuaLoader, ATableFileBecomesNodesWithParsedValues) {
  Write("units.lua",
        "units = { { name = 'tiger' }, side = '$CT_ALLY', speed = 1.5, armed = true, crew = { 'a', 'b' } }");
  auto node = Node(u"data/units.lua:units");
  ASSERT_TRUE(Lua().Load(*node));
  EXPECT_EQ(*node->GetAttribute(u"name"), u"units");

  // Entries without a key of their own become node_ plus their index, and the bare index is kept
  // in the name attribute. Lua promises no traversal order for named keys, so those are looked up
  // singly.
  kv::kvDMNode* first = node->GetChild(u"node_1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first->GetAttribute(u"name"), u"1");
  EXPECT_EQ(first->GetChild(u"name")->getValue().toWString(), u"tiger");
  EXPECT_EQ(node->GetChild(u"side")->getValue().kind(), Variant::Int);
  // Strings pass through the same parsing as other data, which turns the constant into the int 2.
  // A boolean becomes text.
  EXPECT_EQ(node->GetChild(u"side")->getValue().toInt(), 2);
  EXPECT_EQ(node->GetChild(u"speed")->getValue().kind(), Variant::Float);
  EXPECT_EQ(node->GetChild(u"armed")->getValue().kind(), Variant::Text);
  EXPECT_EQ(node->GetChild(u"armed")->getValue().toWString(), u"true");
  EXPECT_EQ(Shape(node->GetChild(u"crew")), u"node_1=a;node_2=b;");
  EXPECT_EQ(Lua().GetStackDepth(), 0u);
}

TEST_F(LuaLoader, ASpecWithoutAFileWalksAGlobalThatAnotherScriptDefined) {
  // The global has to exist in the current machine before the load, since this spec names no file
  // to run.
  ASSERT_TRUE(m_machine.ExecString(u"weapons = { gun = 75 }"));
  auto node = Node(u"weapons");
  ASSERT_TRUE(Lua().Load(*node));
  EXPECT_EQ(Shape(node.get()), u"gun=75;");
}

TEST_F(LuaLoader, XmlElementsNamingTheLoaderAreFilledFromTheirTable) {
  Write("units.lua", "units = { tiger = { armor = 120 } }");
  // The XML loader reads the element from memory and leaves its content to the Lua loader, which
  // runs the file on disk.
  Files()["main.xml"] = "<root><units loader=\"LUA\" loader_data=\"data/units.lua:units\"/></root>";
  ASSERT_TRUE(Manager().LoadRoot(u"main.xml"));
  EXPECT_EQ(Manager().GetNode(u"/root/units/tiger/armor")->getValue().toInt(), 120);
}

TEST_F(LuaLoader, AWalkThatStopsEarlyKeepsWhatItMadeAndTheNextLoadStartsClean) {
  // A table that contains itself: the walk recurses until Lua's stack runs out.
  Write("loop.lua", "loop = { a = 1 }\nloop.self = loop");
  Write("units.lua", "units = { b = 2 }");
  test::LogCapture log;
  auto broken = Node(u"data/loop.lua:loop");
  ASSERT_TRUE(Lua().Load(*broken)) << "script errors do not fail the load";
  EXPECT_NE(broken->GetFirstChild(), nullptr);
  EXPECT_FALSE(log.Lines().empty());
  // Entries left on the depth stack by the aborted walk would carry over into the next load, which
  // uses the same loader.
  EXPECT_EQ(Lua().GetStackDepth(), 0u);

  auto next = Node(u"data/units.lua:units");
  ASSERT_TRUE(Lua().Load(*next));
  EXPECT_EQ(Shape(next.get()), u"b=2;");
}

TEST_F(LuaLoader, BadSpecsAndScriptsAreRefusedOrReported) {
  EXPECT_TRUE(Lua().Load(*std::make_unique<kv::kvDMNode>(u"plain"))) << "no loader attributes: nothing to do";
  EXPECT_FALSE(Lua().Load(*Node(u"")));
  test::LogCapture log;
  // A table name must be a plain identifier: one followed by more code, or starting with a digit,
  // fails the load.
  EXPECT_FALSE(Lua().Load(*Node(u"data/units.lua:x; os.exit()")));
  EXPECT_FALSE(Lua().Load(*Node(u"1abc")));
  auto missing = Node(u"data/missing.lua:units");
  // This spec is well formed, so the absent file shows up only in the log and as a node without
  // children.
  EXPECT_TRUE(Lua().Load(*missing));
  EXPECT_EQ(missing->GetFirstChild(), nullptr);
  // Three loads have run since the capture began, and at least as many lines are expected.
  EXPECT_GE(log.Lines().size(), 3u);
}

}  // namespace
