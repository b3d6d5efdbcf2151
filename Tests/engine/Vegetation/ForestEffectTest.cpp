// The forest effect: include names resolved from the effect's folder, the load through the engine
// file system, the define table, the looked-up techniques and parameters, composite maps with
// their conflict warnings, and the generated textures.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/Renderer/IncludesReader.h"
#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "engine/dx9/CIdvEffect.h"
#include "platform/D3D9/D3D9Resources.h"
#include "tests/engine/Vegetation/ForestFixture.h"

namespace {

using Defines = std::vector<std::pair<std::string, std::string>>;

// The names and values are copied into owned strings in their original order, so the result
// outlives the temporary list that EffectDefines returns, and front() still gives the first
// define.
Defines Pairs(const std::vector<crv::EffectDefine>& macros) {
  Defines pairs;
  for (const auto& m : macros) pairs.emplace_back(m.name, m.definition);
  return pairs;
}

// The first entry with the name decides: a second entry of the same name is not looked at, even if
// its value would match. Without a value given, the define must be exactly "1".
bool Has(const Defines& defines, const std::string& name, const std::string& value = "1") {
  for (const auto& [n, v] : defines) {
    if (n == name) return v == value;
  }
  return false;
}

// Used for checks of absence. Has() also answers false for a define that is present with another
// value, so it could not prove that a name is missing.
bool HasName(const Defines& defines, const std::string& name) {
  for (const auto& d : defines) {
    if (d.first == name) return true;
  }
  return false;
}

// Each ".." takes one folder off the end, and the file name is then joined with a backslash while
// the folder keeps its own slashes. "../../x.fxh" from "data/shaders/forest" drops "forest" and
// "shaders" and gives "data\x.fxh". A climb that leaves no folder at all gives no name, as with
// one ".." from "data". A trailing slash on the folder makes no difference.
TEST(ForestIncludeName, ClimbsFromTheEffectFolderButNeverAboveIt) {
  const struct {
    const char* folder;
    const char* name;
    std::optional<std::u16string> expected;
  } cases[] = {
      {"data/shaders/forest", "../common.fxh", u"data/shaders\\common.fxh"},
      {"data/shaders/forest/", "..\\common.fxh", u"data/shaders\\common.fxh"},
      {"data/shaders/forest", "leaves.fxh", u"data/shaders/forest\\leaves.fxh"},
      {"data/shaders/forest", "../../x.fxh", u"data\\x.fxh"},
      {"data/shaders", "../../../x.fxh", std::nullopt},
      {"data", "../x.fxh", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ForestIncludeName(c.folder, c.name), c.expected) << c.folder << " " << c.name;
}

// One setup is changed step by step, so each check also depends on the values set before it.
TEST(ForestEffectDefines, FollowTheRenderersStateAndTheSwitches) {
  CSpeedTreeForest::SEffectSetup setup;
  setup.windMatrices = 6;
  setup.leafAngles = 8;
  setup.images = 6;  // 4, 0 and 2 over three trees
  setup.trees = 3;
  Defines d = Pairs(CSpeedTreeForest::EffectDefines(setup));
  EXPECT_EQ(d.front().first, "IDV_DIRECTX9");
  EXPECT_TRUE(Has(d, "NUM_360_IMAGES", "6"));
  EXPECT_TRUE(Has(d, "SUPPORT_360_BILLBOARDS"));
  EXPECT_TRUE(Has(d, "NUM_WIND_MATRICES", "6"));
  EXPECT_TRUE(Has(d, "MAX_NUM_LEAF_ANGLES", "8"));
  EXPECT_TRUE(Has(d, "USE_FOG"));
  EXPECT_TRUE(Has(d, "CLOUDS_LAYER"));
  EXPECT_FALSE(HasName(d, "STATIC_SHADOW_LAYER"));
  EXPECT_FALSE(HasName(d, "SM_30_INSTANCING"));

  // Without images the count define stays at 1 instead of going to 0, and only the missing support
  // define tells that there are no billboards.
  setup.images = 0;
  d = Pairs(CSpeedTreeForest::EffectDefines(setup));
  EXPECT_TRUE(Has(d, "NUM_360_IMAGES", "1"));
  EXPECT_FALSE(HasName(d, "SUPPORT_360_BILLBOARDS"));
  // The image count is still 0 from the step above, so this is a forest with neither trees nor
  // images.
  setup.trees = 0;
  EXPECT_FALSE(HasName(Pairs(CSpeedTreeForest::EffectDefines(setup)), "SUPPORT_360_BILLBOARDS"));

  // Fog needs both distances: a negative value in either one removes the define. The start goes
  // back to 300 before the end is made negative, so the second check depends on the end alone.
  setup.fogStart = -1.0f;
  EXPECT_FALSE(HasName(Pairs(CSpeedTreeForest::EffectDefines(setup)), "USE_FOG"));
  setup.fogStart = 300.0f;
  setup.fogEnd = -1.0f;
  EXPECT_FALSE(HasName(Pairs(CSpeedTreeForest::EffectDefines(setup)), "USE_FOG"));

  // Shadows in the vertex shader only with instancing, whatever the switch says.
  setup.vsShadows = true;
  EXPECT_FALSE(HasName(Pairs(CSpeedTreeForest::EffectDefines(setup)), "VS_SHADOWS"));
  // The shadow switch is still on from the step above. Instancing is the only change, and it
  // brings both defines in.
  setup.instancing = true;
  d = Pairs(CSpeedTreeForest::EffectDefines(setup));
  EXPECT_TRUE(Has(d, "VS_SHADOWS"));
  EXPECT_TRUE(Has(d, "SM_30_INSTANCING"));
}

class ForestEffectTest : public test::ForestTest {
 protected:
  // MakeRenderer loads the forest effect from this path, so a test that wants a working renderer
  // must serve its effect under this name.
  static constexpr const char16_t* kEffect = u"Data/Shaders/SpeedTree/SpeedTree.fx";
};

TEST_F(ForestEffectTest, AMissingEffectFileIsReportedAndTheRendererRunsWithoutTechniques) {
  Files()[kEffect] = {};  // empty: missing
  // No tree is served in this folder, so the renderer is built without trees and what is logged
  // about the effect stands apart from tree loading.
  auto renderer = MakeRenderer("data/none");
  EXPECT_TRUE(Recorded("Failed to load FX file [Data/Shaders/SpeedTree/SpeedTree.fx]: Shader file "
                       "[Data/Shaders/SpeedTree/SpeedTree.fx] does not exist"));
  EXPECT_EQ(test::EffectOf(*renderer), nullptr);
  EXPECT_FALSE(renderer->EffectLoaded());
  // Loading again while the file is still missing reports failure through the result.
  EXPECT_FALSE(renderer->InitFx());
}

TEST_F(ForestEffectTest, IncludesAreReadFromTheEffectsFolderThroughTheEngineFiles) {
  // The effect itself does not declare g_fTreeScale, so finding that parameter after the load
  // proves that the include was read.
  Put(u"data/shaders/forest/trees.fx", "#include \"../common.fxh\"\nfloat FROM_COMMON;\ntechnique Branches { pass P0 { } }\n");
  // The key is spelled as ForestIncludeName builds it: "../common.fxh" from "data/shaders/forest"
  // becomes "data/shaders" plus a backslash and the file name.
  Put(u"data/shaders\\common.fxh", "float g_fTreeScale;\n");
  CIdvEffect effect;
  const CIdvEffect::Context context{CSpeedTreeForest::DeviceContext().device, CSpeedTreeForest::DeviceContext().pool,
                                    nullptr};
  // Load answers with the error text, so an empty string means success.
  EXPECT_EQ(effect.Load("data/shaders/forest/trees.fx", {}, context), "");
  ASSERT_NE(effect.Get(), nullptr);
  EXPECT_NE(effect.Parameter("g_fTreeScale"), 0u);
  EXPECT_NE(effect.Technique("Branches"), 0u);

  // Climbing past the effect's folder fails the compile.
  Put(u"data/shaders/forest/deep.fx", "#include \"../../../secret.fxh\"\ntechnique T { pass P0 { } }\n");
  // The folder has three parts and the include climbs three times, which leaves no folder and so
  // no name to read.
  EXPECT_NE(effect.Load("data/shaders/forest/deep.fx", {}, context), "");
  // A failed load also drops the effect that the same object had loaded before; the handles found
  // above must not be used after it.
  EXPECT_EQ(effect.Get(), nullptr);
}

TEST_F(ForestEffectTest, TheSampleEffectHasEveryTechniqueAndParameterTheRendererLooksUp) {
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
  // string, which is why the effect text is checked before it is served.
  const auto read = [](const std::string& name) {
    std::ifstream file(std::string(FIELDRUN_SAMPLE_DATA) + "/shaders/SpeedTree/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  };
  const std::string effect = read("SpeedTree.fx");
  ASSERT_FALSE(effect.empty());
  Put(kEffect, effect);
  // Its include is read from the effect's folder.
  Put(u"Data/Shaders/SpeedTree\\SpeedTree_common.fxh", read("SpeedTree_common.fxh"));
  MakeDevice(0xFFFF0200u);  // shader model 2: no instancing
  // The names must be found with either setting of the switch, so the effect is loaded anew by a
  // new renderer for each value.
  for (const bool vsShadows : {false, true}) {
    crv::crvSpeedTreeForest::setVSShadows(nullptr, vsShadows);
    auto renderer = MakeRenderer("data/none");
    EXPECT_FALSE(renderer->Instancing());
    const platform::d3d9::Effect* loaded = test::EffectOf(*renderer);
    ASSERT_NE(loaded, nullptr) << capture.Text().size();
    // Handle 0 means that the name was not found. The names come from the renderer's own tables,
    // so a technique or parameter added there is checked here without a change to the test.
    for (size_t t = 0; t < CSpeedTreeForest::kTechniqueCount; ++t) {
      EXPECT_NE(loaded->GetTechniqueByName(CSpeedTreeForest::kTechniqueNames[t]), 0u)
          << CSpeedTreeForest::kTechniqueNames[t];
    }
    for (size_t p = 0; p < CSpeedTreeForest::kParameterSlots; ++p) {
      EXPECT_NE(loaded->GetParameterByName(0, CSpeedTreeForest::kParameterNames[p]), 0u)
          << CSpeedTreeForest::kParameterNames[p];
    }
    // A pass looks every variable up it sets.
    renderer->Render(CSpeedTreeForest::kDrawAll, CSpeedTreeForest::kMainPass);
  }
  // The switch is static and outlives the renderers, so it is turned off again for the tests that
  // follow.
  crv::crvSpeedTreeForest::setVSShadows(nullptr, false);
  // The log covers the whole test, so this one check speaks for the passes drawn with both
  // settings.
  EXPECT_FALSE(Recorded("Failed to find FX constant"));
  // The same effect on a device that reports shader model 3 turns instancing on, so the earlier
  // result came from the device and not from the effect file.
  MakeDevice(0xFFFF0300u);
  EXPECT_TRUE(MakeRenderer("data/none")->Instancing());
}

class CompositeMapsTest : public test::ForestTest {
 protected:
  // Three trees that disagree on purpose: a names all five maps, b only a leaf map, and c five
  // other maps. The tests rely on the load order a, b, c, both for who supplies a map and for the
  // tree indices.
  void SetUp() override {
    ForestTest::SetUp();
    Put(u"data/trees/a.spt", test::TreeText("CompositeMap 0 atlas/leaves.tga\nCompositeMap 2 leaves_n.tga\n"
                                            "BillboardMap 0 bb.tga\nBillboardMap 2 bb_n.tga\nSelfShadowMap shadow.tga\n"
                                            "Billboard360Images 4\n"));
    Put(u"data/trees/b.spt", test::TreeText("CompositeMap 0 other\\leaves.tga\nBillboard360Images 0\n"));
    Put(u"data/trees/c.spt", test::TreeText("CompositeMap 0 leaves2.tga\nCompositeMap 2 leaves2_n.tga\n"
                                            "BillboardMap 0 bb2.tga\nBillboardMap 2 bb2_n.tga\n"
                                            "SelfShadowMap shadow2.tga\nBillboard360Images 2\n"));
    // The maps lie directly in the tree folder although a and b name them with subfolders: only
    // the file name of an entry counts, so "atlas/leaves.tga" is looked for as
    // "data/trees/leaves.tga".
    for (const char16_t* name : {u"data/trees/leaves.tga", u"data/trees/leaves_n.tga", u"data/trees/bb.tga",
                                 u"data/trees/bb_n.tga", u"data/trees/shadow.tga", u"data/trees/leaves2.tga",
                                 u"data/trees/leaves2_n.tga", u"data/trees/bb2.tga", u"data/trees/bb2_n.tga",
                                 u"data/trees/shadow2.tga"}) {
      // The files exist, so their names can be chosen, but their contents do not decode, which
      // gives the load failures that the texture test expects.
      Put(name, "not an image");
    }
  }
};

TEST_F(CompositeMapsTest, TheFirstTreeDecidesEachMapAndLaterOnesWarnExactly) {
  auto renderer = MakeRenderer("data/trees");
  CSpeedTreeForest::SCompositeMaps maps;
  renderer->FindCompositeMaps("data/trees", maps);
  EXPECT_EQ(maps.leafDiffuse, "data/trees/leaves.tga");
  EXPECT_EQ(maps.leafNormal, "data/trees/leaves_n.tga");
  EXPECT_EQ(maps.billboardDiffuse, "data/trees/bb.tga");
  EXPECT_EQ(maps.billboardNormal, "data/trees/bb_n.tga");
  EXPECT_EQ(maps.selfShadow, "data/trees/shadow.tga");
  // b names the same leaf file in another folder (no warning) and no billboard map: its leaf
  // map stands in and conflicts with a's billboard map.
  const std::string a = "data/trees/a.spt", b = "data/trees/b.spt", c = "data/trees/c.spt";
  // Builds the whole message: first the refused map with the tree that offered it, then the kept
  // map with its current supplier.
  const auto expected = [](const std::string& kind, const std::string& candidate, const std::string& by,
                           const std::string& kept, const std::string& supplier) {
    return "Conflicting " + kind + " reported:\n\t[" + candidate + "] by [" + by + "]\n\t[" + kept + "] by [" +
           supplier + "]\n";
  };
  EXPECT_TRUE(Recorded(expected("diffuse billboard map", "data/trees/leaves.tga", b, "data/trees/bb.tga", a)));
  EXPECT_FALSE(Recorded(expected("diffuse leaf map", "data/trees/leaves.tga", b, "data/trees/leaves.tga", a)));
  // A tree that reports the map already chosen becomes its supplier; the two leaf maps share one.
  EXPECT_TRUE(Recorded(expected("diffuse leaf map", "data/trees/leaves2.tga", c, "data/trees/leaves.tga", b)));
  // b names no normal leaf map, yet it is given as the supplier of a's "leaves_n.tga": by matching
  // the diffuse leaf map it took over the supplier that both leaf maps share.
  EXPECT_TRUE(Recorded(expected("normal leaf map", "data/trees/leaves2_n.tga", c, "data/trees/leaves_n.tga", b)));
  // Here a is still the supplier, because b's offer for the billboard map was a conflict and a
  // conflict does not change the supplier.
  EXPECT_TRUE(Recorded(expected("diffuse billboard map", "data/trees/bb2.tga", c, "data/trees/bb.tga", a)));
  EXPECT_TRUE(Recorded(expected("normal-map billboard map", "data/trees/bb2_n.tga", c, "data/trees/bb_n.tga", a)));
  EXPECT_TRUE(Recorded(expected("self-shadow map", "data/trees/shadow2.tga", c, "data/trees/shadow.tga", a)));
  // 4, 0 and 2 images over three trees: 360 billboards supported.
  EXPECT_TRUE(renderer->Supports360Billboards());
  // Four entries for each of the 4 + 0 + 2 = 6 images.
  EXPECT_EQ(renderer->BillboardCoords().size(), 24u);
  // Tree 2 is c. Its images follow the four of a and the none of b, so they start at index 4.
  EXPECT_EQ(renderer->GetBaseTree(2)->FirstBillboardImage(), 4);
}

TEST_F(CompositeMapsTest, CompositesThatDoNotLoadShowWhiteAndTheGeneratedTexturesHaveTheirColours) {
  auto renderer = MakeRenderer("data/trees");
  EXPECT_TRUE(Recorded("Failed to load leaf & frond diffuse composite texture [data/trees/leaves.tga]"));
  EXPECT_TRUE(Recorded("Failed to load billboard diffuse composite texture [data/trees/bb.tga]"));
  const crv::ForestDrawingDX9* side = test::DrawingDX9(*renderer);
  ASSERT_NE(side, nullptr);
  ASSERT_NE(side->solid(0xFFFFFFFFu), nullptr);
  // A picture that failed to load answers with the very same texture object as solid white, not
  // with a copy of it.
  EXPECT_EQ(side->picture("data/trees/leaves.tga"), side->solid(0xFFFFFFFFu));
  // The solid pictures a pass binds: white and the flat normal map.
  crv::ForestDrawingDX9 passes(CSpeedTreeForest::DeviceContext());
  // The colour has to be set on this side first so that solid() below can find its texture.
  passes.setSolidTexture(CSpeedTreeForest::kParameterNames[CSpeedTreeForest::kBranchNormalMapSlot], 0x7F7FFFFFu);
  const struct {
    std::shared_ptr<platform::d3d9::BaseTexture> texture;
    const char* name;
    uint32_t argb;
  } generated[] = {
      {side->solid(0xFFFFFFFFu), "white", 0xFFFFFFFFu},
      {passes.solid(0x7F7FFFFFu), "flat_normal_map", 0xFF7F7FFFu},
  };
  for (const auto& g : generated) {
    auto texture = std::dynamic_pointer_cast<platform::d3d9::Texture>(g.texture);
    ASSERT_NE(texture, nullptr) << g.name;
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    platform::d3d9::LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), platform::d3d9::Result::Ok);
    // Steps by the pitch to the second row, since a row in memory may be longer than its texels.
    // The second texel there shows that the fill goes beyond the first row and column.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) + locked.pitch);
    EXPECT_EQ(row[1], g.argb) << g.name;
    texture->UnlockRect(0);
  }
  // A second renderer shares the cached textures.
  auto other = MakeRenderer("data/trees");
  ASSERT_NE(test::DrawingDX9(*other), nullptr);
  // The pointers are compared, so an equal but separate white texture would fail.
  EXPECT_EQ(test::DrawingDX9(*other)->solid(0xFFFFFFFFu), side->solid(0xFFFFFFFFu));
}

}  // namespace

namespace {

TEST_F(ForestEffectTest, InitFxLoadsAgainWithTheSwitchesOfTheMoment) {
  // g_fClouds exists only when CLOUDS_LAYER is defined, so the parameter's presence shows which
  // defines the effect was compiled with.
  Put(kEffect, "#ifdef CLOUDS_LAYER\nfloat g_fClouds;\n#endif\nfloat g_fTreeScale;\ntechnique Branches { pass P0 { } }\n");
  auto renderer = MakeRenderer("data/none");
  ASSERT_NE(test::EffectOf(*renderer), nullptr);
  EXPECT_NE(test::EffectOf(*renderer)->GetParameterByName(0, "g_fClouds"), 0u);
  crv::crvSpeedTreeForest::setCloudsLayer(false);
  EXPECT_TRUE(renderer->InitFx());
  // Turning the switch back on does not touch the loaded effect, because switches are read only at
  // a load. The checks below still see the effect compiled without clouds.
  crv::crvSpeedTreeForest::setCloudsLayer(true);
  // The effect is fetched anew after InitFx, since a pointer taken before it could refer to the
  // effect that was replaced.
  EXPECT_EQ(test::EffectOf(*renderer)->GetParameterByName(0, "g_fClouds"), 0u);
  EXPECT_NE(test::EffectOf(*renderer)->GetParameterByName(0, "g_fTreeScale"), 0u);
  EXPECT_NE(test::EffectOf(*renderer)->GetTechniqueByName("Branches"), 0u);
}

TEST_F(ForestEffectTest, TheSampleTreesLoadWithTheirCompositeTextures) {
  const std::string folder = std::string(FIELDRUN_SAMPLE_DATA) + "/Models/PlantsSPT/Sample/";
  for (const char* name : {"bush.spt", "oak.spt", "pine.spt", "sample_composite.dds", "sample_composite_normal.dds",
                           "sample_billboards.dds", "sample_billboards_normal.dds", "sample_selfshadow.dds"}) {
    std::ifstream file(folder + name, std::ios::binary);
    // Stops at the first missing sample file and names it, before an empty entry could be served
    // in its place.
    ASSERT_TRUE(file.good()) << name;
    std::stringstream bytes;
    bytes << file.rdbuf();
    // Widens the name character by character, which is correct for plain ASCII names such as
    // these.
    const std::string n(name);
    Put(u"data/models/plantsspt/sample/" + std::u16string(n.begin(), n.end()), bytes.str());
  }
  auto renderer = MakeRenderer("data/models/plantsspt/sample");
  ASSERT_EQ(renderer->BaseTreeCount(), 3);
  EXPECT_FALSE(Recorded("SPT load failure"));
  // The three trees share one set of composite maps, so none of them may report a conflict.
  EXPECT_FALSE(Recorded("Conflicting"));
  EXPECT_FALSE(Recorded("Failed to load"));
  const std::string leaves = "data/models/plantsspt/sample/sample_composite.dds";
  EXPECT_EQ(renderer->CompositeMaps().leafDiffuse, leaves);
  ASSERT_NE(test::DrawingDX9(*renderer), nullptr);
  EXPECT_NE(test::DrawingDX9(*renderer)->picture(leaves), nullptr);
  // A failed load would show solid white, so being different from it proves that the picture was
  // really read.
  EXPECT_NE(test::DrawingDX9(*renderer)->picture(leaves), test::DrawingDX9(*renderer)->solid(0xFFFFFFFFu));
  EXPECT_EQ(renderer->CompositeMaps().billboardDiffuse, "data/models/plantsspt/sample/sample_billboards.dds");
  // 4, 0 and 2 images over three trees (bush, oak, pine).
  EXPECT_TRUE(renderer->Supports360Billboards());
}

}  // namespace
