// Material descriptions: the pass table, the name grammar, define variants and loading by name.
#include <gtest/gtest.h>

#include <string>

#include "engine/Renderer/MaterialBuilder.h"
#include "engine/Renderer/MaterialVariant.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/ShaderDefines.h"
#include "engine/Scene/Camera1.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Renderer/ShaderVariantFixture.h"

namespace {

using crv::MetaShader;
using crv::Pointer;
using crv::Shader;
using test::SelfShader;
using MaterialDescriptionTest = test::ShaderVariantTest;

// Setting quality 0 fills qualities 0 to 3 of the pass, while setting quality 2 replaces that
// entry alone. So after a at 0 and b at 2 the row reads a, a, b, a. The order matters here: the
// row is filled first and overridden afterwards.
TEST(MetaShaderTest, AHigherQualityOverridesOneEntryAndLeavesTheRowItFilled) {
  Pointer<MetaShader> material(new MetaShader());
  Pointer<Shader> a(new SelfShader());
  Pointer<Shader> b(new SelfShader());
  material->SetSpecialRenderShader(a.get(), crv::SHT_DEFAULT, 0);
  material->SetSpecialRenderShader(b.get(), crv::SHT_DEFAULT, 2);
  EXPECT_EQ(material->getShaderFor(crv::SHT_DEFAULT, 0), a.get());
  EXPECT_EQ(material->getShaderFor(crv::SHT_DEFAULT, 1), a.get());
  EXPECT_EQ(material->getShaderFor(crv::SHT_DEFAULT, 2), b.get());
  EXPECT_EQ(material->getShaderFor(crv::SHT_DEFAULT, 3), a.get());
  EXPECT_EQ(material->getShaderFor(crv::SHT_WATER, 0), nullptr);
}

TEST(MetaShaderTest, QualitiesAreClampedAndPassesOutsideTheTableAreRefused) {
  Pointer<MetaShader> material(new MetaShader());
  Pointer<Shader> a(new SelfShader());
  // Quality 9 is clamped to 3 on writing, and only that entry is filled; quality 2 stays null
  // because a quality above 0 does not spread along the row.
  material->SetSpecialRenderShader(a.get(), crv::SHT_SHADOW, 9);
  EXPECT_EQ(material->getShaderFor(crv::SHT_SHADOW, 3), a.get());
  EXPECT_EQ(material->getShaderFor(crv::SHT_SHADOW, 2), nullptr);
  // The pass index is not clamped as the quality is: SHT_TOTAL and -1 are dropped without touching
  // a neighbouring row or taking a reference.
  material->SetSpecialRenderShader(a.get(), crv::SHT_TOTAL, 0);
  material->SetSpecialRenderShader(a.get(), -1, 0);
  for (int32_t pass = -1; pass <= crv::SHT_TOTAL; ++pass) {
    // Reading does not clamp: quality 4 of the shadow pass gives null although its entry 3 is
    // filled.
    for (const int32_t quality : {-1, 0, 4}) {
      if (pass != crv::SHT_SHADOW || quality != 3) {
        EXPECT_EQ(material->getShaderFor(pass, quality), nullptr) << pass << " " << quality;
      }
    }
  }
  // The table holds its shaders: one reference each entry.
  EXPECT_EQ(a->getRefCount(), 2);
}

// ---- The name grammar ----

struct NameCase {
  const char16_t* name;
  bool accepted;
};

// Underscores separate the groups, and a letter counts only in its own group: l is refused in the
// second (rn_l) but taken in the third, even with the second left empty (rn__l). The extension may
// be missing when a second group is there, so rn_w passes where a bare rn does not.
TEST(MaterialBuilderTest, TheNameGrammarAcceptsAndRefusesAsItsGroupsAllow) {
  const NameCase cases[] = {
      {u"rn.msd", true},       {u"sa_w.msd", true},   {u"rng_tw_l.msd", true}, {u"RN.MSD", true},
      {u"rn__l.msd", true},    {u"rn_w", true},       {u"_rn.msd", false},     {u"r.msd", false},
      {u"rx_t.msd", false},    {u"rn_l.msd", false},  {u"rn", false},          {u"r_w.msd", false},
      {u"rn_w_x.msd", false},  {u"rn_w_", false},     {u"", false},
  };
  // One builder parses the whole list, so a refused name must not affect the verdict on the next.
  crv::MaterialBuilder builder;
  for (const NameCase& c : cases) {
    EXPECT_EQ(builder.parseName(c.name), c.accepted) << std::string(c.name, c.name + std::u16string(c.name).size());
  }
  EXPECT_FALSE(builder.parseName(nullptr));
}

// Options are written while the letters are read: r sets rigid, n sets normalMap, then x refuses
// the name. After a false result the options are therefore partly filled, and only the return
// value tells whether they describe a material.
TEST(MaterialBuilderTest, ARefusedNameKeepsTheOptionsReadBeforeTheRefusingLetter) {
  crv::MaterialBuilder builder;
  EXPECT_FALSE(builder.parseName(u"rnx.msd"));
  EXPECT_EQ(builder.options().rigid, 1);
  EXPECT_EQ(builder.options().normalMap, 1);
}

TEST_F(MaterialDescriptionTest, RnBuildsTheDefaultAndShadowedPassesOfARigidNormalMappedMaterial) {
  MetaShader* material = renderer->materialBuilder().buildFromName(u"rn.msd");
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(MaskOf(material, crv::SHT_DEFAULT), 0x5);
  // The shadowed pass is the default mask with bit 0x2 added: 0x5 | 0x2 = 0x7. The passes this
  // name does not ask for read as -1.
  EXPECT_EQ(MaskOf(material, crv::SHT_W_SHADS_CLDS), 0x7);
  EXPECT_EQ(MaskOf(material, crv::SHT_WATER), -1);
  EXPECT_EQ(MaskOf(material, crv::SHT_SHADOW), -1);
  // One request for each pass, not for each quality: the four qualities share the effect.
  ASSERT_EQ(backEnd.requests.size(), 2u);
  EXPECT_EQ(backEnd.requests[0].first, u"DATA/SHADERS/common.fx");
  // Registered under its name, and the last one built.
  EXPECT_EQ(renderer->metaShaders().findByName(u"rn.msd"), material);
  EXPECT_EQ(renderer->materialBuilder().lastBuilt(), material);
  // Every quality of a pass holds the same effect.
  EXPECT_EQ(material->getShaderFor(crv::SHT_DEFAULT, 3), material->getShaderFor(crv::SHT_DEFAULT, 0));
}

TEST_F(MaterialDescriptionTest, AnAlphaBlendedWaterMaterialBuildsFourPassesAndNoVariant) {
  crv::MaterialBuilder& builder = renderer->materialBuilder();
  MetaShader* material = builder.buildFromName(u"sb_w.msd");
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(MaskOf(material, crv::SHT_DEFAULT), 0x80);
  EXPECT_EQ(MaskOf(material, crv::SHT_W_SHADS_CLDS), 0x82);
  EXPECT_EQ(MaskOf(material, crv::SHT_WATER), 0x22);
  EXPECT_EQ(MaskOf(material, crv::SHT_SHADOW), 0x20);
  // Requests are kept in the order the passes are built, so indexes 2 and 3 below are the water
  // and shadow passes.
  ASSERT_EQ(backEnd.requests.size(), 4u);
  EXPECT_EQ(backEnd.requests[2].first, u"DATA/SHADERS/common_water.fx");
  EXPECT_EQ(backEnd.requests[3].first, u"DATA/SHADERS/common_shads.fx");
  EXPECT_FALSE(builder.buildVariant());
}

TEST_F(MaterialDescriptionTest, AThirdGroupOfLLeavesTheShadowsOutOfTheShadowedPass) {
  MetaShader* material = renderer->materialBuilder().buildFromName(u"rn__l.msd");
  ASSERT_NE(material, nullptr);
  // The pass is still built, but without bit 0x2: its mask is 0x5, the same as the default pass,
  // where plain rn.msd has 0x7.
  EXPECT_EQ(MaskOf(material, crv::SHT_W_SHADS_CLDS), 0x5);
  EXPECT_EQ(renderer->materialBuilder().buildFromName(u"rn_l.msd"), nullptr);
}

TEST_F(MaterialDescriptionTest, UpperCaseNamesAreParsedLowered) {
  MetaShader* material = renderer->materialBuilder().buildFromName(u"RN.MSD");
  ASSERT_NE(material, nullptr);
  // The description keeps the lowered name, not the spelling it was asked for.
  EXPECT_EQ(std::u16string(material->getName()), u"rn.msd");
  EXPECT_EQ(MaskOf(material, crv::SHT_DEFAULT), 0x5);
}

TEST_F(MaterialDescriptionTest, AStaticShadowTextureGroupAddsItsPassWithTheStaticRenderDefineAlone) {
  MetaShader* material = renderer->materialBuilder().buildFromName(u"rmj_t.msd");
  ASSERT_NE(material, nullptr);
  // The static shadow pass takes none of the material's own bits, and the t group in turn adds
  // nothing to the default pass below.
  EXPECT_EQ(MaskOf(material, crv::SHT_STATIC_SHADOW_TEXTURE), crv::STATIC_TEXTURE_RENDER);
  EXPECT_EQ(MaskOf(material, crv::SHT_DEFAULT), crv::RIGID_MESH | crv::MATERIALCOLOR_ENABLED | crv::GLOSS_VALUE);
}

// ---- Variants ----

TEST_F(MaterialDescriptionTest, MakeVariantTwiceGivesTheOneDescriptionItMadeFirst) {
  MetaShader* material = renderer->materialBuilder().buildFromName(u"rn.msd");
  ASSERT_NE(material, nullptr);
  // Drops the requests made while building rn.msd, so the counts below are the variant's alone.
  backEnd.requests.clear();
  const std::vector<crv::ShaderDefineItem> items = {{crv::SHT_DEFAULT, crv::MATERIALCOLOR_ENABLED},
                                                    {crv::SHT_WATER, crv::MATERIALCOLOR_ENABLED}};
  Pointer<MetaShader> first = crv::makeVariant(material, items);
  ASSERT_TRUE(first);
  EXPECT_NE(first.get(), material);
  // The prefix is the items' bits in decimal, joined by OR and not added: two items of 8192 still
  // give 8192. The water item counts towards nothing else, as rn.msd has no water pass.
  EXPECT_EQ(std::u16string(first->getName()), u"8192_rn.msd");
  EXPECT_EQ(first->getFlags(), crv::MATERIALCOLOR_ENABLED);
  EXPECT_EQ(MaskOf(first.get(), crv::SHT_DEFAULT), 0x5 | crv::MATERIALCOLOR_ENABLED);
  // The pass it did not change is the source's own effect.
  EXPECT_EQ(first->getShaderFor(crv::SHT_W_SHADS_CLDS, 0), material->getShaderFor(crv::SHT_W_SHADS_CLDS, 0));
  // Only the default pass needs a new effect; the shadowed pass is shared with the source and the
  // water pass stays out.
  ASSERT_EQ(backEnd.requests.size(), 1u);
  // The effect file is the pass effect's name without its "ex<mask>_" prefix.
  EXPECT_EQ(backEnd.requests[0].first, u"data/shaders/common.fx");

  // The same source and items must give back the same object without asking the back end again, so
  // the request count stays at one.
  Pointer<MetaShader> second = crv::makeVariant(material, items);
  EXPECT_EQ(second.get(), first.get());
  EXPECT_EQ(backEnd.requests.size(), 1u);
  // A variant asked for its own bits is itself.
  EXPECT_EQ(crv::makeVariant(first.get(), items).get(), first.get());
}

TEST_F(MaterialDescriptionTest, LoadingAnUnknownDescriptionBuildsItAndItsBlendedVariant) {
  Shader* loaded = renderer->loadShaderFromFile(u"rn.msd");
  ASSERT_NE(loaded, nullptr);
  // A second load returns the description already built instead of making another.
  EXPECT_EQ(renderer->loadShaderFromFile(u"rn.msd"), loaded);
  // The water item does not apply: rn.msd has no water pass.
  const uint32_t blend = crv::MATERIALCOLOR_ENABLED | crv::ALPHA_BLEND_LNS;
  // The variant is looked up under the name made from its combined bits, which shows that loading
  // registered it beside the plain description.
  MetaShader* variant = renderer->metaShaders().findByName(crv::MaterialVariantName(blend, u"rn.msd").c_str());
  ASSERT_NE(variant, nullptr);
  EXPECT_EQ(MaskOf(variant, crv::SHT_W_SHADS_CLDS), 0x7 | crv::MATERIALCOLOR_ENABLED | crv::ALPHA_BLEND_LNS);
  // Names the grammar refuses, and names without ".msd", give nothing here.
  EXPECT_EQ(renderer->Renderer::loadShaderFromFile(u"rx_t.msd"), nullptr);
  EXPECT_EQ(renderer->Renderer::loadShaderFromFile(u"glass.fx"), nullptr);
  EXPECT_EQ(renderer->Renderer::loadShaderFromFile(nullptr), nullptr);
}

TEST_F(MaterialDescriptionTest, ADescriptionPathOverTheLimitLoadsNothingAndIsLogged) {
  // The capture has to exist before the load, or the logged line would be missed.
  test::EngineLogCapture log;
  // "DATA/SHADERS/" is 13 characters: 242 more make 255.
  const std::u16string longName = std::u16string(238, u'r') + u".msd";
  EXPECT_EQ(renderer->Renderer::loadShaderFromFile(longName.c_str()), nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"Renderer::loadShaderFromFile"), std::u16string::npos);
  // The length is checked before anything is built, so the back end sees no request.
  EXPECT_TRUE(backEnd.requests.empty());
  // One character fewer is looked up and built.
  const std::u16string fits = std::u16string(237, u'r') + u".msd";
  // 13 + 237 + 4 = 254 characters is the longest path that loads. The name itself parses because
  // the grammar lets a letter repeat.
  EXPECT_NE(renderer->Renderer::loadShaderFromFile(fits.c_str()), nullptr);
}

TEST_F(MaterialDescriptionTest, WithoutTheDirectXBackEndTheBuiltDescriptionHasEmptyPasses) {
  crv::EngineBackEnd::install(nullptr);
  MetaShader* material = renderer->materialBuilder().buildFromName(u"rn.msd");
  // The back end is put back before the first assertion, since a failing ASSERT leaves the test at
  // once and would skip a later call.
  crv::EngineBackEnd::install(&backEnd);
  ASSERT_NE(material, nullptr);
  // Building without a back end still returns a description, so a caller has to expect null from
  // its passes.
  EXPECT_EQ(material->getShaderFor(crv::SHT_DEFAULT, 0), nullptr);
  // With the back end installed again, the free function gives the same shader as asking the back
  // end directly.
  EXPECT_EQ(crv::makeShaderDX9_Ex(u"x.fx", 1), backEnd.makeShaderDX9_Ex(u"x.fx", 1));
}

}  // namespace
