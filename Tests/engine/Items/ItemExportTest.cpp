// The item export as Lua text: the exact files of a plain, a clothed and a leveled item, the
// shader parameter set files beside them (one per set, never outside the export's folder), and
// the exported file run by the engine's script state building the same item again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Items/CItemInterface.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/Nodes.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "tests/Support/DecimalCommaLocale.h"
#include "tests/engine/Items/ContentEditorFixture.h"

namespace {

using crv::CItemInterface;

class ItemExportTest : public test::ContentEditorTest {
 protected:
  // Returns the written text for comparison. The check is an EXPECT because ASSERT cannot be used
  // in a function that returns a value; if no file was written, Read gives "<missing>" and the
  // caller's comparison fails as well.
  std::string Export(crv::Item* item, const std::string& name = "crate.lua") {
    CItemInterface items(item);
    const std::string path = folder + "/" + name;
    EXPECT_TRUE(items.exportAsLua(test::ContentEditorTest::Wide(path).c_str()));
    return Read(path);
  }
};

const std::string kRule(80, '-');
// The dashes make each line a Lua comment, so the headings do not disturb the file when it is run.
// Line ends are plain here; callers pass the whole text through Crlf.
std::string Section(const std::string& title) { return kRule + "\n-- " + title + "\n" + kRule + "\n\n"; }

// The crate of the fixture written with the creation functions' suffix: its nodes by function list
// (the child's list comes first), the geometry node keeping the root's count of plain nodes.
std::string CrateFile(const std::string& suffix) {
  // Variables take the names of their nodes, while the unnamed bodies are numbered from 1 as
  // body_1 and body_2. The suffix goes into the creation of geometry node, bodies and item, but
  // not into CreateNode1. Numbers have three decimals, and values the script never set are written
  // too, such as the second body's gloss of 0.000. The empty animation section leaves one extra
  // blank line. Nodes and geometries are all created before anything is attached, so each name
  // exists when it is used.
  return Section("Animations") + "\n" + Section("Geometries") +
         "crate_geo = createGeometryNode" + suffix + "(1)\n"
         "crate_geo:setName(\"crate_geo\")\n"
         "\n"
         "body_1 = createGeometryBody" + suffix + "()\n"
         "body_1:setVertices(GetVertices(\"crate_mesh\"))\n"
         "body_1:setShaderParametersSet(GetShaderParametersSet(\"crate_mat\"))\n"
         "body_1:setShader(GetMetaShader(\"default.msd\"))\n"
         "body_1:setPriority(EN_PRIOR_DEFAULT)\n"
         "body_1:setGlossValue(0.500)\n"
         "crate_geo:addBody(body_1,100.000)\n"
         "\n"
         "body_2 = createGeometryBody" + suffix + "()\n"
         "body_2:setVertices(GetVertices(\"crate_mesh\"))\n"
         "body_2:setShaderParametersSet(GetShaderParametersSet(\"crate_mat\"))\n"
         "body_2:setShader(GetMetaShader(\"default.msd\"))\n"
         "body_2:setPriority(EN_PRIOR_GLASS)\n"
         "body_2:setGlossValue(0.000)\n"
         "crate_geo:addBody(body_2,400.000)\n"
         "\n" +
         Section("Sceleton (create nodes)") +
         "lid = CreateNode1()\n"
         "lid:SetName(\"lid\")\n"
         "lid:setOffsetTransformation(0.000,0.000,0.000,0.000,0.000,0.000,1.000)\n"
         "lid:setTransformation(0.000,0.000,0.000,0.000,0.000,0.000,1.000)\n"
         "\n"
         "crate_root = CreateNode1()\n"
         "crate_root:SetName(\"crate_root\")\n"
         "crate_root:setOffsetTransformation(0.000,0.000,0.000,0.000,0.000,0.000,1.000)\n"
         "crate_root:setTransformation(1.000,2.000,3.000,0.000,0.000,0.000,1.000)\n"
         "\n" +
         Section("Sceleton (attach nodes)") + "crate_root:attachChild(lid)\n\n" +
         Section("Sceleton (attach geometries)") + "crate_root:attachGeometry(crate_geo,-1)\n\n" + Section("Item") +
         "crate = CreateItem" + suffix + "()\n"
         "crate:SetName(\"crate\")\n"
         "crate:insertNodesTree(crate_root)\n"
         "item = crate\n"
         "\n" +
         Section("End");
}

TEST_F(ItemExportTest, APlainAndAClothedItemAreWrittenLineForLineWithOneFileForTheirSharedSet) {
  for (const char* suffix : {"", "Clothed"}) {
    SCOPED_TRACE(suffix);
    const crv::Pointer<crv::Item> item = MakeCrate(suffix);
    ASSERT_TRUE(item);
    EXPECT_EQ(Export(item.get()), Crlf(CrateFile(suffix)));
    // The two bodies share "crate_mat": one file, its textures by slot constant.
    EXPECT_EQ(Read(folder + "/crate_mat"), Crlf("crate_mat = CreateShaderParametersSet()\n"
                                                "crate_mat:SetTexture(\"crate.dds\", TEXTURE_DIFFUSE)\n"
                                                "crate_mat:SetTexture(\"crate_gloss.dds\", TEXTURE_GLOSS)\n"
                                                "crate_mat:SetName(\"crate_mat\")\n"));
    // Both rounds write to the same folder under the same names, so the second replaces the
    // first's files and the count stays 2.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2u) << "the item file and one set file, no temporary left";
    Run("item = nil");
  }
}

TEST_F(ItemExportTest, NumbersAreWrittenInTheCLocaleWhateverTheUsersLocale) {
  const crv::Pointer<crv::Item> item = MakeCrate("");
  // Declared after the item is made, so only the export runs under this locale. A decimal comma
  // would turn 0.500 into 0,500, which Lua reads as two arguments.
  const test::DecimalCommaLocale comma;
  EXPECT_EQ(Export(item.get()), Crlf(CrateFile("")));
}

TEST_F(ItemExportTest, ALeveledItemNamesItsLevelsEntityFilesAndItsEmptyLevel) {
  // CrateScript also makes the vertices "crate_mesh" while it builds the text, so they exist
  // before any level's script asks for them.
  Files()[u"crate_entity.lua"] = CrateScript("");
  Run("local ruin = CreateDamagingItemLeveled(3)\n"
      "ruin:SetName('ruin')\n"
      "ruin:setDamageState(0, 'crate_entity.lua', 30)\n"
      "ruin:setDamageState(1, 'crate_entity.lua', 70)\n"
      "ruin:setDamageNotVizibleState(2, 100)\n"
      "item = ruin\n");
  const crv::Pointer<crv::Item> item = ScriptItem();
  ASSERT_TRUE(item);
  // A leveled item is written without the geometry and node sections: its levels refer to entity
  // files instead. The damage values have six decimals, unlike the three used for a plain item.
  EXPECT_EQ(Export(item.get(), "ruin.lua"), Crlf(Section("Item") +
                                                 "ruin = CreateDamagingItemLeveled(3)\n"
                                                 "ruin:SetName(\"ruin\")\n"
                                                 "ruin:setDamageState(0,\"crateEntity.lua\", 30.000000)\n"
                                                 "ruin:setDamageState(1,\"crateEntity.lua\", 70.000000)\n"
                                                 "ruin:setDamageNotVizibleState(2, 100.000000)\n"
                                                 "item = ruin\n"
                                                 "\n" +
                                                 Section("End")));
}

TEST_F(ItemExportTest, SetNamesThatLeaveTheExportFolderAreSkippedWithARecord) {
  const crv::Pointer<crv::Item> item = MakeCrate("");
  CItemInterface items(item.get());
  crv::GeometryNode* gnode = items.getGeometryNode(0);
  // Exporting one folder deeper makes "../x" point into the test's own temporary folder, where a
  // stray file would be noticed below and removed afterwards.
  std::filesystem::create_directories(folder + "/inner");
  // One name for each form to refuse: a parent step, an absolute path, a drive prefix, an empty
  // part and a "." part.
  for (const char* name : {"../x", "/abs", "C:x", "a//b", "sub/./c"}) {
    SCOPED_TRACE(name);
    const std::string script = "local s = CreateShaderParametersSet()\ns:SetName('" + std::string(name) + "')\n";
    Run(script.c_str());
    // Only the first body gets the refused set; the second keeps "crate_mat", so every round still
    // has one set file to write.
    items.getBody(gnode, 0)->setShaderParametersSet(
        dynamic_cast<crv::ShaderParametersSet*>(corvidEngGetShaderParametersSetByName(Wide(name).c_str())));
    // Cleared in each round, so the record found afterwards belongs to this name. A refused set
    // does not fail the export, which still answers true.
    log.Clear();
    EXPECT_TRUE(items.exportAsLua(Wide(folder + "/inner/crate.lua").c_str()));
    EXPECT_TRUE(Logged(u"leaves the export folder"));
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "/x"));
  EXPECT_FALSE(std::filesystem::exists("/abs"));
  size_t files = 0;
  // The search is recursive because the export went to "inner". All five rounds overwrite the same
  // two files, so a set written under a refused name would raise the count.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2u) << "only the item file and the shared set of the second body";
}

TEST_F(ItemExportTest, AnUnwritablePathAnswersFalseAndANullPathToo) {
  const crv::Pointer<crv::Item> item = MakeCrate("");
  CItemInterface items(item.get());
  EXPECT_FALSE(items.exportAsLua(nullptr));
  // The export does not create a missing target folder; it fails and leaves nothing behind.
  EXPECT_FALSE(items.exportAsLua(Wide(folder + "/missing/crate.lua").c_str()));
  EXPECT_FALSE(std::filesystem::exists(folder + "/missing"));
}

TEST_F(ItemExportTest, TheExportedFileRunInTheEngineBuildsTheSameItem) {
  const crv::Pointer<crv::Item> original = MakeCrate("");
  CItemInterface before(original.get());
  // Changed through the interface after the script has run, so the export has to write the body as
  // it now stands.
  before.setBodyRenderPriorityLevel(before.getBody(before.getGeometryNode(0), 1), 11);
  const std::string text = Export(original.get());
  // Clearing the global ensures that an item found there later comes from the exported text. The
  // original stays alive through the C++ pointer for the comparisons.
  Run("item = nil");
  Run(text.c_str());
  const crv::Pointer<crv::Item> rebuilt = ScriptItem();
  ASSERT_TRUE(rebuilt);
  ASSERT_NE(rebuilt.get(), original.get());
  CItemInterface after(rebuilt.get());
  EXPECT_EQ(std::u16string(after.getName()), u"crate");
  // The counts are asserted because the code below indexes nodes and bodies by them.
  ASSERT_EQ(after.getGeometryNodesCount(), 1);
  crv::GeometryNode* gnode = after.getGeometryNode(0);
  ASSERT_EQ(after.getBodiesCount(gnode), 2);
  for (int32_t b = 0; b < 2; ++b) {
    crv::GeometryBody* was = before.getBody(before.getGeometryNode(0), b);
    crv::GeometryBody* is = after.getBody(gnode, b);
    // The same pointers are expected, not equal copies: the exported text looks up vertices and
    // parameter sets by name, so both items share them.
    EXPECT_EQ(is->vertices.get(), was->vertices.get());
    EXPECT_EQ(is->parameters.get(), was->parameters.get());
    EXPECT_EQ(is->priority, was->priority);
    EXPECT_FLOAT_EQ(is->glossValue, was->glossValue);
    EXPECT_FLOAT_EQ(after.getBodyDistance(gnode, b), before.getBodyDistance(before.getGeometryNode(0), b));
  }
  crv::Node1* root = after.getRootNode(0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(std::u16string(root->getName()), u"crate_root");
  // Exact equality holds because 1, 2, 3 and the identity rotation survive three decimals. A
  // position of 0.12345 would come back as 0.123.
  EXPECT_EQ(root->localTransform(), before.getRootNode(0)->localTransform());
  ASSERT_EQ(after.getChildrenCount(root), 1);
  EXPECT_EQ(std::u16string(after.getNodeName(after.getChild(root, 0))), u"lid");
  EXPECT_EQ(after.getNodeGeometry(root, 0), gnode);
  // Exported again, the rebuilt item gives the same text.
  EXPECT_EQ(Export(rebuilt.get(), "again.lua"), text);
}

}  // namespace
